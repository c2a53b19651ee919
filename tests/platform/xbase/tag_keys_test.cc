#include "platform/xbase/tag_keys.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "platform/xbase/tag_sorter.h"

namespace xbase {
namespace {

using Pair = std::pair<std::string, uint32_t>;

std::vector<Pair> All(const TagKeys& t) {
  std::vector<Pair> out;
  for (TagKeys::Pos p = t.Begin(); !t.AtEnd(p); t.Next(&p)) out.emplace_back(std::string(t.key(p)), t.recno(p));
  return out;
}

TEST(TagKeys, InsertsAndErasesLikeAnOrderedSet) {
  std::mt19937 rng(3);
  TagKeys t(3);
  std::set<Pair> model;
  for (int i = 0; i < 20000; ++i) {
    std::string k = {static_cast<char>('A' + rng() % 5), static_cast<char>('A' + rng() % 5), ' '};
    uint32_t r = rng() % 3000 + 1;
    if (rng() % 3 == 0) {
      EXPECT_EQ(t.Erase(k, r), model.erase({k, r}) == 1);
    } else {
      EXPECT_EQ(t.Insert(k, r), model.insert({k, r}).second);
    }
  }
  EXPECT_EQ(t.size(), model.size());
  EXPECT_EQ(All(t), std::vector<Pair>(model.begin(), model.end()));
  // Walk back from the end.
  TagKeys::Pos p = t.End();
  auto it = model.rbegin();
  while (t.Prev(&p)) {
    ASSERT_EQ(std::string(t.key(p)), it->first);
    ++it;
  }
  EXPECT_EQ(it, model.rend());
}

TEST(TagKeys, BoundsByPairAndByPrefix) {
  TagKeys t(4);
  for (const Pair& p : std::vector<Pair>{{"AA  ", 2}, {"AB  ", 1}, {"AB  ", 5}, {"AC  ", 3}}) t.Append(p.first, p.second);
  EXPECT_EQ(t.recno(t.LowerBound("AB  ", 0)), 1u);
  EXPECT_EQ(t.recno(t.LowerBound("AB  ", 2)), 5u);
  EXPECT_EQ(t.recno(t.LowerBoundPrefix("AB")), 1u);
  EXPECT_EQ(t.recno(t.UpperBoundPrefix("AB")), 3u);
  EXPECT_TRUE(t.AtEnd(t.LowerBoundPrefix("B")));
  EXPECT_EQ(t.recno(t.LowerBoundPrefix("")), 2u);
}

TEST(TagSorter, SortsByKeyBytesThenRecordAndKeepsFirstOfUnique) {
  TagSorter s(10);
  // Equal first 8 bytes, differing after: the tail decides.
  s.Add("ABCDEFGHZZ", 1);
  s.Add("ABCDEFGHAA", 4);
  s.Add("ABCDEFGHAA", 2);
  s.Add("\xD1         ", 3);
  s.Add("          ", 5);
  EXPECT_EQ(All(s.Finish(false)), (std::vector<Pair>{{"          ", 5}, {"ABCDEFGHAA", 2}, {"ABCDEFGHAA", 4},
                                                     {"ABCDEFGHZZ", 1}, {"\xD1         ", 3}}));
  // Keys that agree on their first 16 bytes are ordered by the rest.
  TagSorter l(20);
  l.Add("AAAAAAAAAAAAAAAAAAZ ", 1);
  l.Add("AAAAAAAAAAAAAAAAAAB ", 2);
  l.Add("AAAAAAAAAAAAAAAAAAB ", 3);
  l.Add("AAAAAAAAAAAAAAABAAA ", 4);
  EXPECT_EQ(All(l.Finish(false)), (std::vector<Pair>{{"AAAAAAAAAAAAAAAAAAB ", 2}, {"AAAAAAAAAAAAAAAAAAB ", 3},
                                                     {"AAAAAAAAAAAAAAAAAAZ ", 1}, {"AAAAAAAAAAAAAAABAAA ", 4}}));
  TagSorter u(2);
  u.Add("BB", 3);
  u.Add("AA", 2);
  u.Add("BB", 1);
  EXPECT_EQ(All(u.Finish(true)), (std::vector<Pair>{{"AA", 2}, {"BB", 1}}));
}

}  // namespace
}  // namespace xbase
