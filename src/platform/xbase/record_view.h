// What key and filter expressions see of a table: its fields by stored
// name, and the current record's field values.
#ifndef PLATFORM_XBASE_RECORD_VIEW_H_
#define PLATFORM_XBASE_RECORD_VIEW_H_

#include <optional>
#include <string_view>

#include "platform/runtime/value.h"

namespace xbase {

struct KeyField {
  int index = 0;      // the view's own field number
  char type = 'C';    // stored type letter: C N F D T L I Y B M ...
  int width = 0;
  int decimals = 0;
};

class RecordView {
 public:
  virtual ~RecordView() = default;
  // By stored (10-character) name, any case; nullopt when there is none.
  virtual std::optional<KeyField> FindField(std::string_view name) const = 0;
  // The current record's value of field `index` (from FindField).
  virtual runtime::Value FieldValue(int index) const = 0;
  // The field's stored bytes, when the view holds the record as stored
  // (C: the text; N/F: decimal text; D: "YYYYMMDD" or blanks). Optional: a
  // fast path for building keys.
  virtual std::optional<std::string_view> RawField(int /*index*/) const { return std::nullopt; }
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_RECORD_VIEW_H_
