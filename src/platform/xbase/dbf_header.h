// Parsing and building the .dbf header (layout in dbf_format.h).
#ifndef PLATFORM_XBASE_DBF_HEADER_H_
#define PLATFORM_XBASE_DBF_HEADER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/xbase/field.h"
#include "platform/xbase/status.h"

namespace xbase {

struct DbfHeader {
  uint8_t version = 0;
  uint8_t year = 0, month = 0, day = 0;  // last update, as stored
  uint32_t record_count = 0;
  uint16_t header_length = 0;
  uint16_t record_length = 0;
  uint8_t flags = 0;
  uint8_t code_page = 0;
  std::vector<Field> fields;  // the null-flags column included, last
  // True for 0x03/0x83/0xF5 tables, whose memo fields hold 10 ASCII digits.
  bool ascii_memo_pointers() const;
  bool has_memo_fields() const;
};

// Parses the header in `bytes` (the file's first bytes, at least the whole
// header when the file holds one). `file_size` is checked against the record
// count; `name` goes into every message. Never reads past `bytes`.
Result<DbfHeader> ParseDbfHeader(const std::vector<uint8_t>& bytes, uint64_t file_size,
                                 const std::string& name);

// The bytes needed to see the whole header, from the first 32.
size_t DbfHeaderLengthHint(const uint8_t* first32);

// Validates specs and lays out the stored fields of a new free table.
Result<std::vector<Field>> LayOutFields(const std::vector<FieldSpec>& specs);

// Builds the header bytes of a free table (version 0x30, backlink).
std::vector<uint8_t> BuildDbfHeader(const DbfHeader& header);

// Sets the date of last update to today.
void StampToday(DbfHeader& header);

// Rewrites the count, date and flags of an existing header image.
void StoreDbfHeaderCounts(uint8_t* first32, const DbfHeader& header);

}  // namespace xbase

#endif  // PLATFORM_XBASE_DBF_HEADER_H_
