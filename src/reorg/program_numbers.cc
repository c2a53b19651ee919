/*
 * Holds the numbers that name the create and index programs and turns them into names. Compact
 * ranges are expanded once, at the first call, into lists kept for the rest of the run; the
 * drivers walk these lists in order and pass each number to ProgramName. The index list merges the
 * catalogue's ranges with the reorganization's own numbers.
 */
#include "reorg/program_numbers.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace reorg {

namespace {

using Ranges = std::vector<std::pair<int, int>>;

// Both ends count: {1, 9} gives nine numbers and {66, 66} one. The output keeps the order of the
// ranges, so kCreateRanges, which is not sorted afterwards, must be listed ascending and without
// overlap.
std::vector<int> Expand(const Ranges& ranges) {
  std::vector<int> numbers;
  for (const auto& [from, to] : ranges) {
    for (int n = from; n <= to; ++n) numbers.push_back(n);
  }
  return numbers;
}

// The table catalogue's create programs.
const Ranges kCreateRanges = {
    {1, 9},     {12, 35},   {39, 49},   {55, 58},   {60, 64},   {66, 66},   {68, 70},
    {72, 84},   {86, 101},  {106, 106}, {108, 115}, {117, 118}, {120, 123}, {125, 125},
    {128, 129}, {132, 132}, {137, 151}, {153, 158}, {160, 172}, {175, 184}, {186, 188},
    {190, 190}, {192, 194}, {196, 198}, {200, 225}, {227, 242}, {244, 249}, {251, 251},
    {253, 257}, {261, 265}, {268, 270}, {272, 276}, {290, 291}, {293, 295}, {297, 299},
    {302, 302}, {305, 308}, {314, 317}, {325, 325}, {332, 332}, {334, 338}, {341, 344},
    {348, 348}, {350, 350}, {352, 356}, {358, 362}, {365, 366}, {369, 369}, {378, 382},
    {385, 391},
};

// The index catalogue's index programs.
const Ranges kCatalogueIndexRanges = {
    {1, 9},     {12, 35},   {39, 49},   {55, 58},   {60, 64},   {66, 66},   {68, 70},
    {72, 84},   {86, 101},  {106, 106}, {108, 115}, {117, 118}, {120, 123}, {125, 125},
    {128, 129}, {132, 132}, {137, 151}, {153, 158}, {160, 164}, {166, 172}, {175, 184},
    {186, 188}, {190, 190}, {193, 194}, {196, 198}, {200, 206}, {208, 214}, {216, 225},
    {227, 229}, {231, 242}, {244, 249}, {251, 251}, {253, 257}, {261, 263}, {268, 270},
    {272, 272}, {274, 276}, {290, 291}, {293, 295}, {297, 299}, {302, 302}, {305, 311},
    {313, 317}, {325, 325}, {332, 332}, {334, 338}, {341, 344}, {348, 348}, {350, 350},
    {352, 356}, {358, 362}, {365, 366}, {369, 369}, {371, 376}, {378, 382}, {385, 408},
    {412, 422}, {424, 424}, {427, 448}, {450, 453}, {455, 473}, {475, 475},
};

}  // namespace

const std::vector<int>& CreateProgramNumbers() {
  static const std::vector<int> numbers = Expand(kCreateRanges);
  return numbers;
}

const std::vector<int>& ReorgIndexProgramNumbers() {
  // None of these lies in kCatalogueIndexRanges, which skips 165 and 474 and ends at 475. A number
  // in both would make its program run twice, since the merge drops no duplicates.
  static const std::vector<int> numbers = {165, 474, 476, 477, 478, 479};
  return numbers;
}

const std::vector<int>& IndexProgramNumbers() {
  static const std::vector<int> numbers = [] {
    std::vector<int> all = Expand(kCatalogueIndexRanges);
    const std::vector<int>& reorg = ReorgIndexProgramNumbers();
    all.insert(all.end(), reorg.begin(), reorg.end());
    // The appended numbers stand at the end until this sort puts 165 between 164 and 166.
    std::sort(all.begin(), all.end());
    return all;
  }();
  return numbers;
}

std::string ProgramName(std::string_view prefix, int number) {
  char digits[16];
  // Pads to four digits, so "tzt" and 7 give "tzt0007"; a longer number keeps all its digits.
  std::snprintf(digits, sizeof digits, "%04d", number);
  return std::string(prefix) + digits;
}

}  // namespace reorg
