#include "reorg/program_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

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

TEST(ProgramNumbers, IndexListMatchesTheDriversRanges) {
  // The list of the index-rebuild driver, written out as its ranges.
  const std::vector<std::pair<int, int>> ranges = {
      {1, 9},     {12, 35},   {39, 49},   {55, 58},   {60, 64},   {66, 66},   {68, 70},
      {72, 84},   {86, 101},  {106, 106}, {108, 115}, {117, 118}, {120, 123}, {125, 125},
      {128, 129}, {132, 132}, {137, 151}, {153, 158}, {160, 172}, {175, 184}, {186, 188},
      {190, 190}, {193, 194}, {196, 198}, {200, 206}, {208, 214}, {216, 225}, {227, 229},
      {231, 242}, {244, 249}, {251, 251}, {253, 257}, {261, 263}, {268, 270}, {272, 272},
      {274, 276}, {290, 291}, {293, 295}, {297, 299}, {302, 302}, {305, 311}, {313, 317},
      {325, 325}, {332, 332}, {334, 338}, {341, 344}, {348, 348}, {350, 350}, {352, 356},
      {358, 362}, {365, 366}, {369, 369}, {371, 376}, {378, 382}, {385, 408}, {412, 422},
      {424, 424}, {427, 448}, {450, 453}, {455, 479}};
  std::vector<int> expected;
  for (auto [a, b] : ranges)
    for (int k = a; k <= b; ++k) expected.push_back(k);
  EXPECT_EQ(IndexProgramNumbers(), expected);
}

TEST(ProgramNumbers, NamesHaveFourDigits) {
  EXPECT_EQ(ProgramName("tzt", 1), "tzt0001");
  EXPECT_EQ(ProgramName("tzi", 479), "tzi0479");
  EXPECT_EQ(ProgramName("tza", 165), "tza0165");
}

}  // namespace
}  // namespace reorg
