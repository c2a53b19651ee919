/*
 * Compares an ordered container of (key, record number) pairs, and the sorter that produces one,
 * with what the standard library gives for the same input. All turns a container into a plain
 * vector, so that both sides can be compared with one equality. The hand-written cases pin down
 * single rules of order, while the random ones check against a std::set or a std::sort of the same
 * pairs. That reference works because std::string compares its bytes as unsigned, then std::pair
 * falls back on the record number.
 */
#include "platform/xbase/tag_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <set>
#include <tuple>

#include "platform/xbase/tag_sorter.h"

namespace xbase {
namespace {

using Pair = std::pair<std::string, uint32_t>;

// Copies each key into its own string, so the result stays usable after a temporary container,
// such as the one Finish returns, is gone.
std::vector<Pair> All(const TagKeys& t) {
  std::vector<Pair> out;
  for (TagKeys::Pos p = t.Begin(); !t.AtEnd(p); t.Next(&p)) out.emplace_back(std::string(t.key(p)), t.recno(p));
  return out;
}

// With 25 possible keys and 3000 records there are 75,000 possible pairs, so 20,000 steps make
// inserts of pairs already there and erases of missing ones as well as plain changes.
TEST(TagKeys, InsertsAndErasesLikeAnOrderedSet) {
  std::mt19937 rng(3);
  TagKeys t(3);
  std::set<Pair> model;
  for (int i = 0; i < 20000; ++i) {
    std::string k = {static_cast<char>('A' + rng() % 5), static_cast<char>('A' + rng() % 5), ' '};
    uint32_t r = rng() % 3000 + 1;
    if (rng() % 3 == 0) {
      // The return value is checked too: erasing reports true only if the pair was present, and
      // inserting only if it was not.
      EXPECT_EQ(t.Erase(k, r), model.erase({k, r}) == 1);
    } else {
      EXPECT_EQ(t.Insert(k, r), model.insert({k, r}).second);
    }
  }
  EXPECT_EQ(t.size(), model.size());
  EXPECT_EQ(All(t), std::vector<Pair>(model.begin(), model.end()));
  // Walk back from the end.
  TagKeys::Pos p = t.End();
  // Prev moves first and then tells whether it landed on a pair, so the walk may start at End,
  // which holds no key. The check after the loop catches a walk that stops early.
  auto it = model.rbegin();
  while (t.Prev(&p)) {
    ASSERT_EQ(std::string(t.key(p)), it->first);
    ++it;
  }
  EXPECT_EQ(it, model.rend());
}

// Record 0 lies below the records used, so LowerBound with it finds the first pair of a key, here
// record 1. Asking for record 2 of the same key skips to 5. UpperBoundPrefix gives the first pair
// past the prefix, the one with record 3, and an empty prefix matches from the very first pair.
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
  // Byte D1 is negative where char is signed. It is expected last, after the letters, so keys must
  // be compared as unsigned bytes.
  s.Add("\xD1         ", 3);
  s.Add("          ", 5);
  EXPECT_EQ(All(s.Finish(false)), (std::vector<Pair>{{"          ", 5}, {"ABCDEFGHAA", 2}, {"ABCDEFGHAA", 4},
                                                     {"ABCDEFGHZZ", 1}, {"\xD1         ", 3}}));
  // Keys that agree on their first 16 bytes are ordered by the rest.
  TagSorter l(20);
  // The first three keys differ only at byte 19. The fourth has its B at byte 16, so it goes last
  // although its later bytes are lower.
  l.Add("AAAAAAAAAAAAAAAAAAZ ", 1);
  l.Add("AAAAAAAAAAAAAAAAAAB ", 2);
  l.Add("AAAAAAAAAAAAAAAAAAB ", 3);
  l.Add("AAAAAAAAAAAAAAABAAA ", 4);
  EXPECT_EQ(All(l.Finish(false)), (std::vector<Pair>{{"AAAAAAAAAAAAAAAAAAB ", 2}, {"AAAAAAAAAAAAAAAAAAB ", 3},
                                                     {"AAAAAAAAAAAAAAAAAAZ ", 1}, {"AAAAAAAAAAAAAAABAAA ", 4}}));
  // BB is added with record 3 before record 1, and 1 survives: the pair kept is the one with the
  // lowest record, not the one added first.
  TagSorter u(2);
  u.Add("BB", 3);
  u.Add("AA", 2);
  u.Add("BB", 1);
  EXPECT_EQ(All(u.Finish(true)), (std::vector<Pair>{{"AA", 2}, {"BB", 1}}));
}

// Sets of keys of every shape the radix sorts meet, few and many, in and
// out of record order, sorted as a comparison of (key, record) sorts them.
TEST(TagSorter, SortsEveryShapeAsAComparisonOfKeyThenRecordWould) {
  // One generator feeds the shapes and the shuffles in turn, so adding or moving a case changes
  // the data of those after it.
  std::mt19937 rng(41);
  const struct {
    const char* shape;
    uint32_t length;
    std::function<std::string()> make;
  } shapes[] = {
      {"random bytes", 12, [&] { std::string k(12, ' '); for (char& c : k) c = static_cast<char>(rng()); return k; }},
      {"type and padded numbers", 17, [&] {
         // The widths 4, 9 and 4 make up the declared key length of 17.
         char b[32];
         std::snprintf(b, sizeof b, "%4s%9u%4u", rng() % 2 ? "CONT" : "SERV", static_cast<unsigned>(rng() % 99999),
                       static_cast<unsigned>(rng() % 25));
         return std::string(b, 17); }},
      {"few values", 25, [&] { std::string k = "BANCO " + std::to_string(rng() % 40); k.resize(25, ' '); return k; }},
      {"ties past sixteen bytes", 40, [&] {
         // Only bytes 21 and 40 vary, giving nine distinct keys that all share their first sixteen
         // bytes.
         std::string k(40, 'A');
         k[20] = static_cast<char>('A' + rng() % 3);
         k[39] = static_cast<char>('A' + rng() % 3);
         return k; }},
      {"differences either side of byte sixteen", 30, [&] {
         // Byte 16 is the last of the first sixteen and byte 19 lies beyond them, so keys equal in
         // the former still need the latter.
         std::string k(30, 'A');
         k[15] = static_cast<char>('A' + rng() % 3);
         k[18] = static_cast<char>('A' + rng() % 26);
         return k; }},
      {"one byte", 1, [&] { return std::string(1, static_cast<char>('0' + rng() % 10)); }},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.shape);
    // Each tuple is the number of records, whether they arrive in record order, and whether only
    // one pair per key is kept. At 70,000 the record numbers no longer fit in 16 bits.
    for (const auto& [n, in_order, unique] : {std::tuple{20000u, true, false}, {20000u, false, false},
                                              {20000u, false, true}, {200u, false, false}, {90u, true, false},
                                              {70000u, false, false}, {70000u, false, true}}) {
      {
        std::vector<uint32_t> recnos(n);
        for (uint32_t i = 0; i < n; ++i) recnos[i] = i + 1;
        if (!in_order) std::shuffle(recnos.begin(), recnos.end(), rng);
        TagSorter sorter(shape.length);
        std::vector<Pair> want;
        for (uint32_t r : recnos) {
          const std::string k = shape.make();
          sorter.Add(k, r);
          want.emplace_back(k, r);
        }
        std::sort(want.begin(), want.end());
        if (unique) {
          // The pairs are sorted by now, so std::unique, which keeps the first of each run, leaves
          // the lowest record of every key.
          want.erase(std::unique(want.begin(), want.end(), [](const Pair& a, const Pair& b) { return a.first == b.first; }),
                     want.end());
        }
        ASSERT_EQ(All(sorter.Finish(unique)), want) << in_order << unique;
      }
    }
    // Keys that already go up with the records, as in a table written in
    // key order, repeats among them; and the same with one pair swapped.
    for (const auto& [swapped, unique] : {std::pair{false, false}, {false, true}, {true, false}, {true, true}}) {
      std::vector<std::string> keys(5000);
      for (std::string& k : keys) k = shape.make();
      std::sort(keys.begin(), keys.end());
      // Records are numbered by position after the swap, so record 1001 gets the key that stood at
      // index 4000, and the input no longer rises throughout.
      if (swapped) std::swap(keys[1000], keys[4000]);
      TagSorter sorter(shape.length);
      std::vector<Pair> want;
      for (uint32_t i = 0; i < keys.size(); ++i) {
        sorter.Add(keys[i], i + 1);
        want.emplace_back(keys[i], i + 1);
      }
      std::sort(want.begin(), want.end());
      if (unique) {
        want.erase(std::unique(want.begin(), want.end(), [](const Pair& a, const Pair& b) { return a.first == b.first; }),
                   want.end());
      }
      ASSERT_EQ(All(sorter.Finish(unique)), want) << swapped << unique;
    }
  }
}

}  // namespace
}  // namespace xbase
