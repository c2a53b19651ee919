// Field bytes <-> runtime::Value, for every field type but memo contents
// (the table reads those through its memo file).
//
//   type   stored                          value
//   -----  ------------------------------  ----------------------------
//   C V Q  raw bytes, blank padded         text, raw bytes as stored
//   N F    ASCII decimal, right aligned    number (blank = 0)
//   D      "YYYYMMDD" (blank = empty)      date
//   T      LE int32 JDN, LE int32 ms       date-time (JDN 0 = empty)
//   L      T/t/Y/y true, else false        logical
//   I      LE int32                        number
//   Y      LE int64, value x 10000         number, 4 decimals
//   B      LE double                       number, the field's decimals
//   M G    block number (LE or ASCII)      (memo text, by the table)
#ifndef PLATFORM_XBASE_FIELD_CODEC_H_
#define PLATFORM_XBASE_FIELD_CODEC_H_

#include <cstdint>
#include <string_view>

#include "platform/runtime/value.h"
#include "platform/xbase/field.h"
#include "platform/xbase/status.h"

namespace xbase {

// The number in the stored text of an N or F field (blanks, a sign, digits,
// a point and digits; other forms as strtod reads them); blanks give 0.
double ParseDecimal(const uint8_t* text, int width);

// REQUIRES: !field.is_memo(). `field_bytes` points at the field in a record.
runtime::Value DecodeField(const Field& field, const uint8_t* field_bytes);

// Stores `value` into the field's bytes; a value of the wrong kind is a
// data type mismatch and leaves the bytes unchanged. REQUIRES: !is_memo().
Status EncodeField(const Field& field, const runtime::Value& value, uint8_t* field_bytes);

// Whether `text`, the stored text of a numeric field with `decimals`
// decimals, is the form its value is written in at the field's own width
// (runtime::FormatNumber, which STR gives too): blanks, an optional minus,
// the whole digits without leading zeros (one 0 when the whole part is 0),
// then the point and exactly `decimals` digits; not a negative zero; at
// most 15 digits, which a double carries exactly.
bool PlainNumberText(std::string_view text, int decimals);

// True when EncodeField(DecodeField(field_bytes)) gives these very bytes
// back, so that the field goes into another field of the same definition as
// it is stored: texts always; numbers in their plain form (PlainNumberText);
// dates that are dates or blank; logicals "T" and "F"; date-times that are
// valid or empty. False for every other form and type.
bool StoredAsWritten(const Field& field, const uint8_t* field_bytes);

// The blank form of a field (new records, append blank).
void BlankField(const Field& field, uint8_t* field_bytes, bool ascii_memo);

// Memo block numbers: 4-byte fields hold a little-endian number, wider
// ones (older tables) ASCII digits.
uint32_t LoadMemoBlock(const Field& field, const uint8_t* field_bytes, bool ascii_memo);
void StoreMemoBlock(const Field& field, uint8_t* field_bytes, uint32_t block, bool ascii_memo);

// The empty value of a field's type (what an end-of-table record reads).
runtime::Value EmptyValue(const Field& field);

}  // namespace xbase

#endif  // PLATFORM_XBASE_FIELD_CODEC_H_
