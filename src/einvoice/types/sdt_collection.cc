/*
 * Keeps a list whose count, stated capacity and real storage move apart: set_count can raise the
 * count without storing anything, and SetSlot can store beyond the count. Item and WriteItems
 * therefore check both limits, and a slot with no storage reads as false.
 */
#include "einvoice/types/sdt_collection.h"

#include <algorithm>

#include "einvoice/types/sdt_value_text.h"
#include "einvoice/types/xsdt.h"
#include "platform/xml/xml_writer.h"

namespace einvoice {

namespace {

const SdtValue& EmptySlot() {
  static const SdtValue kFalse(runtime::Value::Logical(false));
  return kFalse;
}

}  // namespace

// For 1001 slots the capacity goes from 1000 to 2000; it never shrinks.
void SdtCollection::Hold(size_t slots) {
  while (tope_ < slots) tope_ += kCapacityStep;
}

void SdtCollection::Add(SdtValue item) {
  ++count_;
  Hold(count_);
  // Renames the shared object itself, so an item added to two collections bears the later one's
  // name.
  if (std::shared_ptr<Xsdt> o = item.object()) o->set_xmlname(xmlname_);
  SetSlot(count_, std::move(item));
}

void SdtCollection::Clear() {
  slots_.clear();
  count_ = 0;
}

bool SdtCollection::Remove(size_t idx) {
  if (idx == 0) idx = count_;
  if (idx < 1 || idx > count_) return false;
  SetSlot(idx, EmptySlot());
  // With count 3, Remove(2) leaves 3; a following Remove() gives 2, and Item(2) is false.
  if (idx == count_) --count_;
  return true;
}

SdtValue SdtCollection::Item(size_t idx) const {
  if (idx < 1 || idx > count_ || idx > slots_.size()) return EmptySlot();
  return slots_[idx - 1];
}

void SdtCollection::SetSlot(size_t idx, SdtValue value) {
  if (idx < 1) return;
  Hold(idx);
  if (idx > slots_.size()) slots_.resize(idx, EmptySlot());
  slots_[idx - 1] = std::move(value);
}

void SdtCollection::set_count(size_t count) {
  Hold(count);
  count_ = count;
}

void SdtCollection::WriteItems(xml::Writer& w, const std::string& fallback_name) const {
  const std::string& name = xmlname_.empty() ? fallback_name : xmlname_;
  const size_t stored = std::min(count_, slots_.size());
  for (size_t i = 0; i < stored; ++i) {
    const SdtValue& slot = slots_[i];
    if (std::shared_ptr<Xsdt> o = slot.object()) {
      w.Raw(o->ToString());
      continue;
    }
    std::optional<std::string> text = PlainText(slot.plain());
    if (!text || (slot.plain().is_text() && IsBlank(*text))) continue;
    w.Element(name, *text);
  }
}

std::string SdtCollection::ToString() const {
  xml::Writer w;
  WriteItems(w, xmlname_);
  return w.text();
}

}  // namespace einvoice
