// Field definitions: what a caller asks for (FieldSpec, one row of a
// structure array) and what a table stores (Field).
#ifndef PLATFORM_XBASE_FIELD_H_
#define PLATFORM_XBASE_FIELD_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/value.h"
#include "platform/xbase/status.h"

namespace xbase {

// One row of a structure array: name as defined (any length, any case),
// type letter, declared width and decimals.
struct FieldSpec {
  std::string name;
  char type = 'C';
  int width = 0;
  int decimals = 0;
};

// A stored field: the name under its first 10 characters, upper case.
struct Field {
  std::string name;
  char type = 'C';
  int width = 0;
  int decimals = 0;
  uint32_t offset = 0;  // in the record; the deletion flag is byte 0
  uint8_t flags = 0;
  bool is_memo() const { return type == 'M' || type == 'G' || type == 'P' || type == 'W'; }
  // The hidden null-flags column.
  bool is_system() const { return type == '0'; }
};

// Reads a structure array (rows x 4: name, type, width, decimals).
Result<std::vector<FieldSpec>> FieldSpecsFromArray(const runtime::Value& array);

// The stored form of a field name: first 10 characters, upper case.
std::string StoredFieldName(std::string_view name);

}  // namespace xbase

#endif  // PLATFORM_XBASE_FIELD_H_
