// Key and filter expressions, compiled once per tag against a table's
// fields and evaluated for each record.
//
// The language is the one stored keys use:
//   field                 by stored name, any case (C N F D T L I Y B)
//   "text" 'text' 12.50   constants
//   a + b                 texts: concatenation; numbers: sum
//   a - b, -a             numbers
//   STR(n[, w[, d]])      n as decimal text, w wide (10), d decimals (0)
//   DTOS(d)               "YYYYMMDD" of a date or date-time; blanks if empty
//   TTOC(t, 1)            "YYYYMMDDhhmmss" of a date-time; blanks if empty
//   UPPER(c)              upper case in the table's code page (Windows-1252)
//   name(args...)         a user function from KeyFunctions
//   .T. .F.               logical constants (filters)
// Unknown fields and functions, wrong argument types and bad syntax are
// compile errors. The result width of a user function is taken from a call
// on blank arguments at compile time.
#ifndef PLATFORM_XBASE_KEY_EXPRESSION_H_
#define PLATFORM_XBASE_KEY_EXPRESSION_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/value.h"
#include "platform/xbase/key_functions.h"
#include "platform/xbase/record_view.h"
#include "platform/xbase/status.h"

namespace xbase {

namespace key_internal {
class Node;
}

class KeyExpression {
 public:
  // `schema` gives the fields; `functions` must outlive the expression.
  static Result<KeyExpression> Compile(std::string_view text, const RecordView& schema,
                                       const KeyFunctions& functions);

  const std::string& text() const { return text_; }
  // 'C', 'N', 'D', 'T' or 'L'.
  char type() const;
  // The width of a character result (0 for other types).
  uint32_t width() const;

  runtime::Value Evaluate(const RecordView& record) const;
  // REQUIRES: type() == 'C'. Replaces *out with the key: exactly width()
  // bytes.
  void EvaluateKey(const RecordView& record, std::string* out) const;
  // True only for a logical true result.
  bool EvaluateCondition(const RecordView& record) const;

  // A key that is nothing but fields' stored bytes, one after the other: a
  // character field, DTOS of an eight-byte date field, STR of a numeric
  // field at its own width and decimals. `number` marks a numeric field, whose stored text
  // is its part only in its plain form (PlainNumberText); a record where it
  // is not goes through EvaluateKey. Empty for any other key.
  struct StoredPart {
    int field;  // the schema's field number
    uint32_t width;
    bool number;
    int decimals;
  };
  const std::vector<StoredPart>& stored_parts() const { return stored_parts_; }

 private:
  KeyExpression(std::string text, std::shared_ptr<const key_internal::Node> root);
  std::string text_;
  std::shared_ptr<const key_internal::Node> root_;
  std::vector<StoredPart> stored_parts_;
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_KEY_EXPRESSION_H_
