/*
 * Builds the definition lists and sorted number lists that decide which create and index programs
 * run and in what order. The lists returned by reference are built once, on first use, and shared
 * for the rest of the run.
 */
#include "reorg/program_numbers.h"

#include <algorithm>
#include <cstdio>

#include "catalog/indexes/index_definitions.h"
#include "catalog/tables/table_definitions.h"
#include "reorg/reorg_set.h"

namespace reorg {

// Extends a copy, so the catalogue's own definitions stay without the added key fields.
const std::vector<catalog::TableDefinition>& CreatedTableDefinitions() {
  static const std::vector<catalog::TableDefinition> tables = [] {
    std::vector<catalog::TableDefinition> all = catalog::TableDefinitions();
    for (catalog::TableDefinition& t : all) {
      if (t.table == "REJPE" || t.table == "REJHD") t.fields.push_back({"RjCodHade", 'N', 3, 0});
      if (t.table == "ESTCUR") t.fields.push_back({"EcFecha", 'D', 8, 0});
    }
    return all;
  }();
  return tables;
}

const std::vector<int>& CreateProgramNumbers() {
  static const std::vector<int> numbers = [] {
    std::vector<int> out;
    for (const catalog::TableDefinition& t : CreatedTableDefinitions()) out.push_back(t.number);
    std::sort(out.begin(), out.end());
    return out;
  }();
  return numbers;
}

// Merges both sets as pointers to the definitions themselves; sorting moves the pointers and
// leaves the sets in their own order. Two definitions with the same number would come out in
// unspecified relative order.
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

// Needs no sort of its own, since AllIndexDefinitions already returns ascending numbers.
const std::vector<int>& IndexProgramNumbers() {
  static const std::vector<int> numbers = [] {
    std::vector<int> out;
    for (const catalog::IndexDefinition* d : AllIndexDefinitions()) out.push_back(d->number);
    return out;
  }();
  return numbers;
}

// Pads with zeros to at least four digits: "tzt" and 1 give "tzt0001", while 12345 would keep all
// five.
std::string ProgramName(std::string_view prefix, int number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%04d", number);
  return std::string(prefix) + digits;
}

}  // namespace reorg
