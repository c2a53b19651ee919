// The .dbf table file, as written for free tables (version byte 0x30).
//
//   offset  size  field
//   ------  ----  -----------------------------------------------------
//   0       1     version: 0x30 free table (0x31/0x32 variants; 0x03,
//                 0x83, 0xF5 from older writers are read too)
//   1       3     date of last update: YY (year mod 100), MM, DD
//   4       4 LE  record count, deleted records included
//   8       2 LE  header length = offset of record 1
//   10      2 LE  record length, deletion flag included
//   12      16    reserved, zero
//   28      1     flags: 0x01 structural .cdx, 0x02 memo file
//   29      1     code-page mark
//   30      2     reserved, zero
//   32      32*n  field descriptors (below), then 0x0D
//   +1      263   backlink (all zero: free table); only for 0x30-0x32
//
// Field descriptor (32 bytes):
//   0   11    name, ASCII, upper case, 0x00 padded
//   11  1     type letter
//   12  4 LE  displacement in the record (first field at 1)
//   16  1     length
//   17  1     decimals
//   18  1     flags: 0x01 system column, 0x02 nullable, 0x04 binary
//   19  4 LE  autoincrement next value
//   23  1     autoincrement step
//   24  8     reserved
//
// Records: deletion flag (' ' live, '*' deleted), then the fields in
// descriptor order. One 0x1A byte follows the last record.
#ifndef PLATFORM_XBASE_DBF_FORMAT_H_
#define PLATFORM_XBASE_DBF_FORMAT_H_

#include <cstddef>
#include <cstdint>

namespace xbase::dbf {

constexpr uint8_t kVersionFree = 0x30;
constexpr uint8_t kVersionAutoinc = 0x31;
constexpr uint8_t kVersionVarchar = 0x32;
constexpr uint8_t kVersionDbase3 = 0x03;
constexpr uint8_t kVersionDbase3Memo = 0x83;
constexpr uint8_t kVersionFoxMemo = 0xF5;
constexpr uint8_t kVersionFoxBase = 0xFB;

constexpr size_t kVersionOffset = 0;
constexpr size_t kDateOffset = 1;
constexpr size_t kRecordCountOffset = 4;
constexpr size_t kHeaderLengthOffset = 8;
constexpr size_t kRecordLengthOffset = 10;
constexpr size_t kFlagsOffset = 28;
constexpr size_t kCodePageOffset = 29;
constexpr size_t kFixedHeaderSize = 32;

constexpr uint8_t kFlagStructuralIndex = 0x01;
constexpr uint8_t kFlagMemo = 0x02;
constexpr uint8_t kFlagDatabase = 0x04;

constexpr size_t kDescriptorSize = 32;
constexpr size_t kFieldNameOffset = 0;
constexpr size_t kFieldNameSize = 11;
constexpr size_t kFieldNameMax = 10;
constexpr size_t kFieldTypeOffset = 11;
constexpr size_t kFieldDisplacementOffset = 12;
constexpr size_t kFieldLengthOffset = 16;
constexpr size_t kFieldDecimalsOffset = 17;
constexpr size_t kFieldFlagsOffset = 18;

constexpr uint8_t kFieldFlagSystem = 0x01;
constexpr uint8_t kFieldFlagNullable = 0x02;
constexpr uint8_t kFieldFlagBinary = 0x04;

constexpr uint8_t kHeaderTerminator = 0x0D;
constexpr size_t kBacklinkSize = 263;
constexpr uint8_t kEndOfFile = 0x1A;

constexpr uint8_t kLiveFlag = ' ';
constexpr uint8_t kDeletedFlag = '*';

constexpr size_t kMaxRecordLength = 65500;
constexpr size_t kMaxFields = 255;

// Stored sizes that do not depend on the declared width.
constexpr int kMemoWidth = 4;       // M, G: block number in the .fpt
constexpr int kDateWidth = 8;       // D: "YYYYMMDD"
constexpr int kDateTimeWidth = 8;   // T: JDN, milliseconds (LE int32 each)
constexpr int kLogicalWidth = 1;

// The name of the hidden null-flags column.
constexpr const char kNullFlagsName[] = "_NullFlags";

}  // namespace xbase::dbf

#endif  // PLATFORM_XBASE_DBF_FORMAT_H_
