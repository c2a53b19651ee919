// Builds the records of one table from the stored records of another,
// without going through values: each field of the target takes the bytes
// of a source field of the same type, width and decimals, or the encoding
// of a fixed value, worked out once.
//
// The result is byte for byte what appending the source's values would
// write. A source field whose bytes would not come back the same from
// their value (StoredAsWritten) makes the record one to convert value by
// value instead, except a blank number, which is written as the zero it
// reads as.
#ifndef PLATFORM_XBASE_RECORD_COPIER_H_
#define PLATFORM_XBASE_RECORD_COPIER_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/runtime/value.h"
#include "platform/xbase/table.h"

namespace xbase {

class RecordCopier {
 public:
  // Where one field of the target (in field order, the null-flags column
  // left out) takes its value: the source's field `source`, or `value`.
  struct FieldSource {
    int source = -1;  // index in the source's fields; -1: `value`
    runtime::Value value;
  };

  // nullopt when some field cannot go over as stored: a source field of
  // another definition or type, a memo field, a value its field does not
  // take, or a plan that does not cover the target's fields.
  static std::optional<RecordCopier> Make(const Table& from, const Table& to,
                                          const std::vector<FieldSource>& plan);

  // Writes the target record for the source record `source` into `record`
  // (the target's record length); false when it must be converted value
  // by value (`record` is then undefined).
  bool Build(const uint8_t* source, uint8_t* record) const;
  uint16_t record_length() const { return static_cast<uint16_t>(blank_.size()); }

 private:
  struct Copy {
    Field field;       // the source's
    uint32_t to = 0;   // offset in the target record
    bool numeric = false;
    std::vector<uint8_t> zero;  // a numeric field's encoding of 0
  };
  RecordCopier() = default;

  std::vector<uint8_t> blank_;  // the fixed values in place
  std::vector<Copy> copies_;
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_RECORD_COPIER_H_
