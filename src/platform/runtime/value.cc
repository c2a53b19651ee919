/*
 * Implements the tagged value as a variant whose index is its kind, and the array as one flat
 * row-major vector of values. The factories wrap their argument in the storage type, and the
 * accessors read it back through std::get, which throws std::bad_variant_access on another kind.
 * Copies of an array value share one Array, so a change through one is seen through the others.
 */
#include "platform/runtime/value.h"

#include <cassert>

namespace runtime {

// Columns 0 still takes one cell per row: 5 by 0 makes 5 cells, 3 by 2 makes 6.
Array::Array(size_t rows, size_t columns)
    : rows_(rows), columns_(columns), cells_(rows * (columns == 0 ? 1 : columns),
                                             Value::Logical(false)) {}

Value& Array::at(size_t row, size_t column) {
  const size_t width = columns_ == 0 ? 1 : columns_;
  assert(row < rows_ && column < width);
  // With 3 columns, row 1 and column 2 give cell 1 * 3 + 2 = 5.
  return cells_[row * width + column];
}

const Value& Array::at(size_t row, size_t column) const {
  return const_cast<Array*>(this)->at(row, column);
}

Value& Array::element(size_t i) {
  assert(i < cells_.size());
  return cells_[i];
}

// Checks the index in every build, throwing std::out_of_range.
const Value& Array::element(size_t i) const { return cells_.at(i); }

void Array::AddRow() {
  ++rows_;
  // The width is unchanged, so existing cells keep their index, but growth may move them and
  // invalidate references from at() or element().
  cells_.resize(rows_ * (columns_ == 0 ? 1 : columns_), Value::Logical(false));
}

Value Value::Text(std::string bytes) { return Value(Storage(std::move(bytes))); }
Value Value::Num(double v, int decimals) { return Value(Storage(Number{v, decimals})); }
Value Value::OfDate(Date d) { return Value(Storage(d)); }
Value Value::OfDateTime(DateTime t) { return Value(Storage(t)); }
Value Value::Logical(bool b) { return Value(Storage(b)); }
Value Value::OfArray(std::shared_ptr<Array> a) { return Value(Storage(std::move(a))); }
Value Value::NewArray(size_t rows, size_t columns) {
  return OfArray(std::make_shared<Array>(rows, columns));
}

// Kind must list its enumerators in the order of the Storage alternatives; kLetters below follows
// the same order.
Value::Kind Value::kind() const { return static_cast<Kind>(v_.index()); }

char Value::type() const {
  static constexpr char kLetters[] = {'U', 'C', 'N', 'D', 'T', 'L', 'A'};
  return kLetters[v_.index()];
}

const std::string& Value::text() const { return std::get<std::string>(v_); }
double Value::number() const { return std::get<Number>(v_).value; }
int Value::decimals() const { return std::get<Number>(v_).decimals; }
Date Value::date() const { return std::get<Date>(v_); }
DateTime Value::datetime() const { return std::get<DateTime>(v_); }
bool Value::logical() const { return std::get<bool>(v_); }
Array& Value::array() const { return *std::get<std::shared_ptr<Array>>(v_); }
const std::shared_ptr<Array>& Value::array_ptr() const {
  return std::get<std::shared_ptr<Array>>(v_);
}

// Numbers compare by value without their decimals; arrays are equal only when they are the same
// shared object, whatever their cells hold.
bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

}  // namespace runtime
