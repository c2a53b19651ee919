// SdtValue: what a data type's member or a collection's slot holds: a
// plain value (runtime::Value: text, number, date, date-time, logical, or
// no value at all), a data type, or a collection. Data types and
// collections are held by shared reference: a value copied still names
// the same object, as an object reference does.
#ifndef EINVOICE_TYPES_SDT_VALUE_H_
#define EINVOICE_TYPES_SDT_VALUE_H_

#include <memory>
#include <variant>

#include "platform/runtime/value.h"

namespace einvoice {

class Xsdt;
class SdtCollection;

class SdtValue {
 public:
  SdtValue() = default;  // no value
  SdtValue(runtime::Value v) : v_(std::move(v)) {}  // NOLINT: implicit on purpose
  SdtValue(std::shared_ptr<Xsdt> object) : v_(std::move(object)) {}  // NOLINT
  SdtValue(std::shared_ptr<SdtCollection> list) : v_(std::move(list)) {}  // NOLINT

  bool is_plain() const { return std::holds_alternative<runtime::Value>(v_); }
  bool is_object() const { return std::holds_alternative<std::shared_ptr<Xsdt>>(v_) && object(); }
  bool is_collection() const {
    return std::holds_alternative<std::shared_ptr<SdtCollection>>(v_) && collection();
  }
  // The plain value; no value for a data type or a collection.
  const runtime::Value& plain() const;
  // The data type or collection held, else nullptr.
  std::shared_ptr<Xsdt> object() const;
  std::shared_ptr<SdtCollection> collection() const;

  // The logical false that marks an emptied slot.
  bool IsFalse() const { return is_plain() && plain().is_logical() && !plain().logical(); }

 private:
  std::variant<runtime::Value, std::shared_ptr<Xsdt>, std::shared_ptr<SdtCollection>> v_;
};

}  // namespace einvoice

#endif  // EINVOICE_TYPES_SDT_VALUE_H_
