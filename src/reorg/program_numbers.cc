#include "reorg/program_numbers.h"

#include <algorithm>
#include <cstdio>

#include "catalog/indexes/index_definitions.h"
#include "catalog/tables/table_definitions.h"
#include "reorg/reorg_set.h"

namespace reorg {

const std::vector<int>& CreateProgramNumbers() {
  static const std::vector<int> numbers = [] {
    std::vector<int> out;
    for (const catalog::TableDefinition& t : catalog::TableDefinitions()) out.push_back(t.number);
    std::sort(out.begin(), out.end());
    return out;
  }();
  return numbers;
}

std::vector<const catalog::IndexDefinition*> AllIndexDefinitions() {
  std::vector<const catalog::IndexDefinition*> all;
  for (const catalog::IndexDefinition& d : catalog::IndexDefinitions()) all.push_back(&d);
  for (const catalog::IndexDefinition& d : ReorgIndexDefinitions()) all.push_back(&d);
  std::sort(all.begin(), all.end(), [](const auto* a, const auto* b) { return a->number < b->number; });
  return all;
}

const std::vector<int>& ReorgIndexProgramNumbers() {
  static const std::vector<int> numbers = [] {
    std::vector<int> out;
    for (const catalog::IndexDefinition& d : ReorgIndexDefinitions()) out.push_back(d.number);
    std::sort(out.begin(), out.end());
    return out;
  }();
  return numbers;
}

const std::vector<int>& IndexProgramNumbers() {
  static const std::vector<int> numbers = [] {
    std::vector<int> out;
    for (const catalog::IndexDefinition* d : AllIndexDefinitions()) out.push_back(d->number);
    return out;
  }();
  return numbers;
}

std::string ProgramName(std::string_view prefix, int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", number);
  return std::string(prefix) + digits;
}

}  // namespace reorg
