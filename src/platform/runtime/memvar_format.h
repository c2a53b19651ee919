// Layout of a memory-variable file (the SAVE TO / RESTORE FROM file).
//
// The file is a run of variable records with no file header, then one 0x1A:
//
//   +--------------------+------------------+-------------+-----+
//   | 32-byte header     | [long-name block]| value data  | ... | 1A
//   +--------------------+------------------+-------------+-----+
//
// Record header (all numbers little-endian unless noted):
//
//   OFFSET  SIZE  MEANING
//   0x00    11    name, upper case, NUL-padded (first 10 characters)
//   0x0B    1     type letter; 0x80 may be added (older writers); lower case
//                 means a long-name block follows the header
//   0x0C    1     0 (reserved)
//   0x0D    4     BE32 length of a long string in some writers (bytes 13-16)
//   0x10    1     C: length low byte (NUL counted); N: width; L: 1
//   0x11    1     N: decimals; C: length high byte (classic form)
//   0x12    14    reserved (0x19 may hold a code-page mark; never read)
//
// Long-name block: LE16 count, then that many name bytes, no terminator.
//
// Value data by type:
//   C, H  `length` bytes, the last one a NUL
//   N     LE double
//   D     LE double, the Julian day number
//   T     LE double, Julian day + fraction of the day
//   L     1 byte, non-zero is true
//   A     LE16 rows, LE16 columns (0 = one dimension), then
//         rows x max(columns, 1) complete element records, row-major
#ifndef PLATFORM_RUNTIME_MEMVAR_FORMAT_H_
#define PLATFORM_RUNTIME_MEMVAR_FORMAT_H_

#include <cstddef>
#include <cstdint>

namespace runtime::memvar {

constexpr size_t kHeaderSize = 32;
constexpr size_t kNameOffset = 0x00;
constexpr size_t kNameFieldSize = 11;
constexpr size_t kTypeOffset = 0x0B;
constexpr size_t kReservedOffset = 0x0C;
constexpr size_t kLongLengthOffset = 0x0D;  // BE32 over 0x0D..0x10
constexpr size_t kLengthLowOffset = 0x10;
constexpr size_t kLengthHighOffset = 0x11;  // also the decimals of N
constexpr size_t kCodePageOffset = 0x19;
constexpr size_t kLongNameCountSize = 2;
constexpr size_t kNumberSize = 8;
constexpr size_t kLogicalSize = 1;
constexpr size_t kArrayDimensionsSize = 4;

constexpr uint8_t kEndOfFile = 0x1A;
constexpr uint8_t kCodePage1252 = 0x03;  // the mark the reference engine writes
constexpr uint8_t kHighBit = 0x80;

constexpr char kCharacter = 'C';
constexpr char kHugeCharacter = 'H';
constexpr char kNumeric = 'N';
constexpr char kDate = 'D';
constexpr char kDateTime = 'T';
constexpr char kLogical = 'L';
constexpr char kArray = 'A';

// The longest name the reference engine keeps.
constexpr size_t kMaxLongName = 254;

// Largest array SAVE TO writes.
constexpr size_t kMaxArrayElements = 65000;

// A date or date-time stored at or above this, at or below 0, or not finite
// is the empty value.
constexpr double kBlankDateLimit = 1e100;

}  // namespace runtime::memvar

#endif  // PLATFORM_RUNTIME_MEMVAR_FORMAT_H_
