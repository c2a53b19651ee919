// runtime::Value: the one tagged value of the interpreter stand-in.
//
//   kind        type()  holds                          empty value
//   ----------  ------  -----------------------------  -----------------
//   kAbsent     'U'     nothing (a name not made yet)  -
//   kText       'C'     raw single-byte text           ""
//   kNumber     'N'     double + decimals it was made  0
//   kDate       'D'     Julian day number, 0 = empty   {}
//   kDateTime   'T'     Julian day + ms of the day     {}
//   kLogical    'L'     bool                           false
//   kArray      'A'     rows x columns of Values       (no empty form)
//
// Conversions: none are implicit. AsText()/AsNumber()/... REQUIRE the kind;
// callers test kind() first, as xBase code tests TYPE(). Equality (==) is
// exact and kind-sensitive; the "over the length of the constant" rule is
// text.h's BeginsWith, applied where the system compares with a constant.
// Arrays are shared on copy, as xBase passes arrays by reference.
#ifndef PLATFORM_RUNTIME_VALUE_H_
#define PLATFORM_RUNTIME_VALUE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace runtime {

struct Date {
  int32_t jdn = 0;  // 0 is the empty date
  bool empty() const { return jdn <= 0; }
  friend bool operator==(const Date&, const Date&) = default;
  friend auto operator<=>(const Date&, const Date&) = default;
};

struct DateTime {
  int32_t jdn = 0;     // 0 is the empty date-time
  int32_t millis = 0;  // milliseconds since midnight
  bool empty() const { return jdn <= 0; }
  friend bool operator==(const DateTime&, const DateTime&) = default;
  friend auto operator<=>(const DateTime&, const DateTime&) = default;
};

struct Number {
  double value = 0;
  int decimals = 0;  // the decimals the number was made with
  friend bool operator==(const Number& a, const Number& b) { return a.value == b.value; }
};

class Array;

class Value {
 public:
  enum class Kind { kAbsent, kText, kNumber, kDate, kDateTime, kLogical, kArray };

  Value() = default;  // absent
  static Value Text(std::string bytes);
  static Value Num(double v, int decimals = 0);
  static Value OfDate(Date d);
  static Value OfDateTime(DateTime t);
  static Value Logical(bool b);
  static Value OfArray(std::shared_ptr<Array> a);
  static Value NewArray(size_t rows, size_t columns = 0);

  Kind kind() const;
  // The xBase type letter of the table above.
  char type() const;
  bool absent() const { return kind() == Kind::kAbsent; }
  bool is_text() const { return kind() == Kind::kText; }
  bool is_number() const { return kind() == Kind::kNumber; }
  bool is_date() const { return kind() == Kind::kDate; }
  bool is_datetime() const { return kind() == Kind::kDateTime; }
  bool is_logical() const { return kind() == Kind::kLogical; }
  bool is_array() const { return kind() == Kind::kArray; }

  // REQUIRES: the matching kind.
  const std::string& text() const;
  double number() const;
  int decimals() const;
  Date date() const;
  DateTime datetime() const;
  bool logical() const;
  Array& array() const;
  const std::shared_ptr<Array>& array_ptr() const;

  // True for a logical true only; every other kind is not true.
  bool IsTrue() const { return is_logical() && logical(); }

  friend bool operator==(const Value& a, const Value& b);

 private:
  struct Absent {
    friend bool operator==(const Absent&, const Absent&) = default;
  };
  using Storage = std::variant<Absent, std::string, Number, Date, DateTime, bool,
                               std::shared_ptr<Array>>;
  explicit Value(Storage s) : v_(std::move(s)) {}
  Storage v_;
};

// A one- or two-dimensional array. A one-dimensional array has columns 0.
class Array {
 public:
  Array(size_t rows, size_t columns);
  size_t rows() const { return rows_; }
  size_t columns() const { return columns_; }
  // REQUIRES: row < rows(), column < max(columns(), 1).
  Value& at(size_t row, size_t column = 0);
  const Value& at(size_t row, size_t column = 0) const;
  // Element count, row-major, as xBase numbers the elements.
  size_t size() const { return cells_.size(); }
  Value& element(size_t i);
  const Value& element(size_t i) const;
  // Adds one row of empty (false) values at the end.
  void AddRow();

 private:
  size_t rows_;
  size_t columns_;
  std::vector<Value> cells_;
};

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_VALUE_H_
