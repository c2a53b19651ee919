/*
 * Reads the variant through get_if, which gives null for another kind instead of throwing; plain()
 * returns a reference, so its fallback has to be static.
 */
#include "einvoice/types/sdt_value.h"

namespace einvoice {

const runtime::Value& SdtValue::plain() const {
  static const runtime::Value kNone;
  const runtime::Value* v = std::get_if<runtime::Value>(&v_);
  return v ? *v : kNone;
}

std::shared_ptr<Xsdt> SdtValue::object() const {
  const auto* p = std::get_if<std::shared_ptr<Xsdt>>(&v_);
  return p ? *p : nullptr;
}

std::shared_ptr<SdtCollection> SdtValue::collection() const {
  const auto* p = std::get_if<std::shared_ptr<SdtCollection>>(&v_);
  return p ? *p : nullptr;
}

}  // namespace einvoice
