/*
 * Converts between the bytes of a table header and DbfHeader, and checks what passes through.
 * ParseDbfHeader() accepts a header only when its lengths, field list and record count agree with
 * each other and with the file size. For a new table, LayOutFields() turns the requested fields
 * into stored ones with offsets, and BuildDbfHeader() writes them out. Later changes of count,
 * date or flags need only StoreDbfHeaderCounts(), which BuildDbfHeader() also uses. StampToday()
 * changes the struct alone, so it must run before the bytes are stored.
 */
#include "platform/xbase/dbf_header.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <set>

#include "platform/runtime/text.h"
#include "platform/xbase/coding.h"
#include "platform/xbase/dbf_format.h"

namespace xbase {

namespace {

bool KnownVersion(uint8_t v) {
  switch (v) {
    case 0x02: case dbf::kVersionDbase3: case dbf::kVersionFree: case dbf::kVersionAutoinc:
    case dbf::kVersionVarchar: case 0x43: case 0x63: case dbf::kVersionDbase3Memo:
    case 0x8B: case 0xCB: case dbf::kVersionFoxMemo: case dbf::kVersionFoxBase:
      return true;
    default:
      return false;
  }
}

bool KnownType(char t) {
  // strchr() also matches the string's closing NUL, so a zero type byte has to be ruled out
  // separately.
  return std::strchr("CNFDTLMGPWIYBVQ0+@O", t) != nullptr && t != '\0';
}

// Besides the header's length, this split decides how memo pointers are stored and whether a
// character field's decimals byte extends its width.
bool HasBacklink(uint8_t version) {
  return version == dbf::kVersionFree || version == dbf::kVersionAutoinc ||
         version == dbf::kVersionVarchar;
}

}  // namespace

bool DbfHeader::ascii_memo_pointers() const { return !HasBacklink(version); }

bool DbfHeader::has_memo_fields() const {
  for (const Field& f : fields)
    if (f.is_memo()) return true;
  return false;
}

// Reads the length field as stored, without any check; ParseDbfHeader() judges it once the bytes
// are loaded.
size_t DbfHeaderLengthHint(const uint8_t* first32) {
  return LoadLE16(first32 + dbf::kHeaderLengthOffset);
}

Result<DbfHeader> ParseDbfHeader(const std::vector<uint8_t>& bytes, uint64_t file_size,
                                 const std::string& name) {
  auto bad = [&](const std::string& what) {
    return Status::Corruption("Table " + name + " is damaged: " + what);
  };
  if (bytes.size() < dbf::kFixedHeaderSize) return bad("the header is truncated");
  const uint8_t* p = bytes.data();
  DbfHeader h;
  h.version = p[dbf::kVersionOffset];
  if (!KnownVersion(h.version)) return bad("not a table (unknown version byte)");
  h.year = p[dbf::kDateOffset];
  h.month = p[dbf::kDateOffset + 1];
  h.day = p[dbf::kDateOffset + 2];
  h.record_count = LoadLE32(p + dbf::kRecordCountOffset);
  h.header_length = LoadLE16(p + dbf::kHeaderLengthOffset);
  h.record_length = LoadLE16(p + dbf::kRecordLengthOffset);
  h.flags = p[dbf::kFlagsOffset];
  h.code_page = p[dbf::kCodePageOffset];
  // At least the fixed part and a terminator must fit. Since the length is also held to
  // bytes.size(), the loop below needs to test positions only against header_length.
  if (h.header_length < dbf::kFixedHeaderSize + 1 || h.header_length > bytes.size() ||
      h.header_length > file_size)
    return bad("the header length is out of range");
  if (h.record_length < 1) return bad("the record length is zero");

  // Offset 0 is the deletion flag. Offsets are summed from the widths, and the displacement stored
  // in the descriptor is not read: widths 10 and 8 give offsets 1 and 11, and a record length of
  // 19.
  uint32_t offset = 1;
  std::set<std::string> names;
  size_t pos = dbf::kFixedHeaderSize;
  for (;;) {
    // Tested before the byte is read, so a list without a terminator cannot run past the header.
    if (pos >= h.header_length) return bad("the field list has no terminator");
    if (p[pos] == dbf::kHeaderTerminator) break;
    if (pos + dbf::kDescriptorSize > h.header_length)
      return bad("a field descriptor overruns the header");
    const uint8_t* d = p + pos;
    Field f;
    // A name may fill all 11 bytes with no NUL after it, so the scan is bounded by the size.
    size_t len = 0;
    while (len < dbf::kFieldNameSize && d[dbf::kFieldNameOffset + len] != 0) ++len;
    f.name.assign(reinterpret_cast<const char*>(d + dbf::kFieldNameOffset), len);
    f.type = static_cast<char>(d[dbf::kFieldTypeOffset]);
    f.width = d[dbf::kFieldLengthOffset];
    f.decimals = d[dbf::kFieldDecimalsOffset];
    f.flags = d[dbf::kFieldFlagsOffset];
    if (!KnownType(f.type)) return bad("field " + f.name + " has an unknown type");
    // A stored width of 44 with decimals 1 means 44 + 256 = 300. This must come before the
    // zero-width test, because a width of 256 is stored with a low byte of 0.
    if (f.type == 'C' && !HasBacklink(h.version) && f.decimals != 0) {
      // Older writers keep the high byte of a long character field here.
      f.width += f.decimals * 256;
      f.decimals = 0;
    }
    if (f.name.empty() || f.width == 0) return bad("a field descriptor is invalid");
    // Names are compared in upper case, so two that differ only in case count as the same.
    if (!names.insert(runtime::ToUpperAscii(f.name)).second)
      return bad("field " + f.name + " appears twice");
    f.offset = offset;
    offset += static_cast<uint32_t>(f.width);
    // Checked after each field, so the sum stays within the 16-bit record length.
    if (offset > h.record_length) return bad("the fields overrun the record length");
    h.fields.push_back(std::move(f));
    pos += dbf::kDescriptorSize;
  }
  if (h.fields.empty()) return bad("it has no fields");
  // Record 1 starts right after the field list: its terminator and, in the
  // tables that have one, the backlink. Other writers' older tables may
  // keep private bytes after the terminator.
  const size_t list_end = pos + 1 + (HasBacklink(h.version) ? dbf::kBacklinkSize : 0);
  // Two fields put the terminator at 96, so a table with a backlink must have exactly 97 + 263 =
  // 360 bytes of header, and one without needs at least 97.
  if (HasBacklink(h.version) ? h.header_length != list_end : h.header_length < list_end)
    return bad("the header length does not match the field list");
  // After the loop, offset is the deletion flag plus all widths, which must leave no gap at the
  // end of the record.
  if (offset != h.record_length) return bad("the record length does not match the fields");
  // Computed in 64 bits, as a 32-bit count times a 16-bit length can overflow 32. A file longer
  // than data_end is accepted.
  uint64_t data_end = static_cast<uint64_t>(h.header_length) +
                      static_cast<uint64_t>(h.record_count) * h.record_length;
  if (data_end > file_size) return bad("the record count is beyond the end of the file");
  return h;
}

// Cuts to 10 bytes, which leaves room for a NUL in the 11-byte name slot.
std::string StoredFieldName(std::string_view name) {
  return runtime::ToUpperAscii(name.substr(0, std::min(name.size(), dbf::kFieldNameMax)));
}

// Works on the stored form of each name and stops at the first bad field. The types with a fixed
// size ignore the requested width.
Result<std::vector<Field>> LayOutFields(const std::vector<FieldSpec>& specs) {
  if (specs.empty()) return Status::InvalidArgument("A table needs at least one field");
  if (specs.size() > dbf::kMaxFields) return Status::InvalidArgument("Too many fields");
  std::vector<Field> out;
  std::set<std::string> names;
  uint32_t offset = 1;
  for (const FieldSpec& s : specs) {
    Field f;
    f.name = StoredFieldName(runtime::Trim(s.name));
    auto fail = [&](const std::string& why) {
      return Status::InvalidArgument("Field " + s.name + ": " + why);
    };
    if (f.name.empty()) return fail("the name is empty");
    for (char c : f.name)
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return fail("invalid name");
    if (std::isdigit(static_cast<unsigned char>(f.name[0]))) return fail("invalid name");
    // Compared after the cut to 10 bytes, so CUSTOMER_NAME1 and CUSTOMER_NAME2 clash as
    // CUSTOMER_N.
    if (!names.insert(f.name).second) return fail("a field of that name exists");
    f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(s.type)));
    f.width = s.width;
    f.decimals = 0;
    switch (f.type) {
      case 'C':
        if (s.width < 1 || s.width > 254) return fail("width out of range");
        break;
      case 'N':
      case 'F':
        if (s.width < 1 || s.width > 20) return fail("width out of range");
        // Decimals need two more places, for the point and a digit before it: width 5 allows up to
        // 3. Zero decimals are tested apart so that width 1 remains valid.
        if (s.decimals < 0 || (s.decimals > 0 && s.decimals > s.width - 2))
          return fail("decimals out of range");
        f.decimals = s.decimals;
        break;
      case 'D': f.width = dbf::kDateWidth; break;
      case 'T': f.width = dbf::kDateTimeWidth; f.flags = dbf::kFieldFlagBinary; break;
      case 'L': f.width = dbf::kLogicalWidth; break;
      case 'M': f.width = dbf::kMemoWidth; break;
      // Binary numbers: only to copy the structure of tables that have them.
      case 'I': f.width = 4; f.flags = dbf::kFieldFlagBinary; break;
      case 'Y': f.width = 8; f.decimals = 4; f.flags = dbf::kFieldFlagBinary; break;
      case 'B':
        f.width = 8;
        // Out-of-range decimals are pulled into 0 to 18 here, where N and F reject them.
        f.decimals = std::clamp(s.decimals, 0, 18);
        f.flags = dbf::kFieldFlagBinary;
        break;
      default: return fail("unsupported type");
    }
    f.offset = offset;
    offset += static_cast<uint32_t>(f.width);
    out.push_back(std::move(f));
  }
  if (offset > dbf::kMaxRecordLength) return Status::InvalidArgument("The record is too long");
  return out;
}

std::vector<uint8_t> BuildDbfHeader(const DbfHeader& h) {
  // The length is worked out from the fields, and h.header_length is ignored: two fields give 32 +
  // 64 + 1 + 263 = 360. The backlink is counted whatever h.version says.
  size_t length = dbf::kFixedHeaderSize + dbf::kDescriptorSize * h.fields.size() + 1 +
                  dbf::kBacklinkSize;
  // Zero filling supplies the name padding, the reserved bytes and the backlink, none of which are
  // written below.
  std::vector<uint8_t> out(length, 0);
  uint8_t* p = out.data();
  p[dbf::kVersionOffset] = h.version;
  StoreDbfHeaderCounts(p, h);
  StoreLE16(p + dbf::kHeaderLengthOffset, static_cast<uint16_t>(length));
  StoreLE16(p + dbf::kRecordLengthOffset, h.record_length);
  p[dbf::kCodePageOffset] = h.code_page;
  size_t pos = dbf::kFixedHeaderSize;
  for (const Field& f : h.fields) {
    uint8_t* d = p + pos;
    std::memcpy(d + dbf::kFieldNameOffset, f.name.data(),
                std::min(f.name.size(), dbf::kFieldNameMax));
    d[dbf::kFieldTypeOffset] = static_cast<uint8_t>(f.type);
    StoreLE32(d + dbf::kFieldDisplacementOffset, f.offset);
    // One byte is enough for fields from LayOutFields(), whose widths do not exceed 254.
    d[dbf::kFieldLengthOffset] = static_cast<uint8_t>(f.width);
    d[dbf::kFieldDecimalsOffset] = static_cast<uint8_t>(f.decimals);
    d[dbf::kFieldFlagsOffset] = f.flags;
    pos += dbf::kDescriptorSize;
  }
  p[pos] = dbf::kHeaderTerminator;
  return out;
}

void StampToday(DbfHeader& h) {
  std::time_t now = std::time(nullptr);
  std::tm tm;
  localtime_r(&now, &tm);
  // tm_year counts from 1900, so 2024 arrives as 124 and is stored as 24; tm_mon starts at 0,
  // hence the 1 added below.
  h.year = static_cast<uint8_t>(tm.tm_year % 100);
  h.month = static_cast<uint8_t>(tm.tm_mon + 1);
  h.day = static_cast<uint8_t>(tm.tm_mday);
}

// Touches only bytes 1 to 7 and the flags byte, so lengths, code page and field descriptors in an
// existing header stay as they are.
void StoreDbfHeaderCounts(uint8_t* p, const DbfHeader& h) {
  p[dbf::kDateOffset] = h.year;
  p[dbf::kDateOffset + 1] = h.month;
  p[dbf::kDateOffset + 2] = h.day;
  StoreLE32(p + dbf::kRecordCountOffset, h.record_count);
  p[dbf::kFlagsOffset] = h.flags;
}

}  // namespace xbase
