#include "reorg/program_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "catalog/indexes/index_definitions.h"
#include "reorg/reorg_set.h"

namespace reorg {
namespace {

TEST(ProgramNumbers, CreateListHolds281AscendingFrom1To391) {
  const std::vector<int>& n = CreateProgramNumbers();
  EXPECT_EQ(n.size(), 281u);
  EXPECT_TRUE(std::is_sorted(n.begin(), n.end()));
  EXPECT_EQ(std::set<int>(n.begin(), n.end()).size(), n.size());
  EXPECT_EQ(n.front(), 1);
  EXPECT_EQ(n.back(), 391);
  // The reorganization set's create programs are not in it.
  for (int k : {474, 476, 477, 478, 479}) EXPECT_EQ(std::count(n.begin(), n.end(), k), 0);
}

TEST(ProgramNumbers, IndexListHolds364WithTheReorganizationSetInPlace) {
  const std::vector<int>& n = IndexProgramNumbers();
  EXPECT_EQ(n.size(), 364u);
  EXPECT_TRUE(std::is_sorted(n.begin(), n.end()));
  EXPECT_EQ(std::set<int>(n.begin(), n.end()).size(), n.size());
  EXPECT_EQ(n.front(), 1);
  EXPECT_EQ(n.back(), 479);
  for (int k : ReorgIndexProgramNumbers()) EXPECT_EQ(std::count(n.begin(), n.end(), k), 1);
  // Numbers with no index program.
  for (int k : {10, 11, 192, 207, 215, 226, 230, 273, 312, 409, 423, 449, 454})
    EXPECT_EQ(std::count(n.begin(), n.end(), k), 0) << k;
}

// Five tables are created under one number and indexed under another.
TEST(ProgramNumbers, FiveTablesAreIndexedUnderAnotherNumber) {
  const std::vector<int>& create = CreateProgramNumbers();
  const std::vector<int>& index = IndexProgramNumbers();
  const std::pair<int, int> moved[] = {{192, 435}, {207, 416}, {215, 414}, {264, 412}, {265, 413}};
  for (auto [created, indexed] : moved) {
    EXPECT_EQ(std::count(create.begin(), create.end(), created), 1) << created;
    EXPECT_EQ(std::count(index.begin(), index.end(), created), 0) << created;
    EXPECT_EQ(std::count(index.begin(), index.end(), indexed), 1) << indexed;
    EXPECT_EQ(std::count(create.begin(), create.end(), indexed), 0) << indexed;
  }
  // Besides those five, two created tables have no index program.
  std::vector<int> unindexed;
  for (int n : create) {
    if (std::count(index.begin(), index.end(), n) == 0) unindexed.push_back(n);
  }
  EXPECT_EQ(unindexed, (std::vector<int>{192, 207, 215, 230, 264, 265, 273}));
  // The database's 366 tables: those created here (the catalogue's and the
  // four new ones) and those only indexed, each of the five counted once.
  const size_t new_tables = 4;  // 476 to 479, indexed under their numbers
  const size_t created = create.size() + new_tables;
  const size_t only_indexed = index.size() - (create.size() - unindexed.size()) - new_tables;
  EXPECT_EQ(created + only_indexed - std::size(moved), 366u);
}

// Each number on the list has one index definition, the catalogue's or
// this version's, named after it; the 954 tags are unique across the
// database.
TEST(ProgramNumbers, EachIndexNumberHasOneDefinition) {
  std::vector<const catalog::IndexDefinition*> all;
  for (const catalog::IndexDefinition& d : catalog::IndexDefinitions()) all.push_back(&d);
  for (const catalog::IndexDefinition& d : ReorgIndexDefinitions()) all.push_back(&d);
  std::sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->number < b->number; });
  std::vector<int> numbers;
  std::set<std::string> tags;
  size_t tag_count = 0;
  for (const catalog::IndexDefinition* d : all) {
    numbers.push_back(d->number);
    EXPECT_EQ(d->program, ProgramName("tzi", d->number));
    for (const catalog::TagDefinition& t : d->tags) {
      tags.insert(t.name);
      ++tag_count;
    }
  }
  EXPECT_EQ(numbers, IndexProgramNumbers());
  EXPECT_EQ(tag_count, 954u);
  EXPECT_EQ(tags.size(), 954u);
}

TEST(ProgramNumbers, NamesHaveFourDigits) {
  EXPECT_EQ(ProgramName("tzt", 1), "tzt0001");
  EXPECT_EQ(ProgramName("tzi", 479), "tzi0479");
  EXPECT_EQ(ProgramName("tza", 165), "tza0165");
}

}  // namespace
}  // namespace reorg
