// Xsdt's XML writing: ToXml and ToString over the member walk.
#include "einvoice/types/sdt_value_text.h"
#include "einvoice/types/xsdt.h"
#include "platform/runtime/text.h"
#include "platform/xml/xml_writer.h"

namespace einvoice {

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// Rows never written as elements: `version` is an attribute, and the
// signature is added to the written text by the signing.
bool NeverWritten(const SdtRow& row) {
  const std::string lower = runtime::ToLowerAscii(row.element);
  return runtime::BeginsWith(lower, "version") || runtime::BeginsWith(lower, "signature");
}

}  // namespace

void Xsdt::WriteVersion(xml::Writer& w) const {
  const SdtValue* version = Member("version");
  if (version && version->plain().is_text()) w.Attribute("version", version->plain().text());
}

void Xsdt::WriteMembers(xml::Writer& w, bool document) const {
  for (const SdtRow& row : *rows_) {
    if (!Takes(row) || NeverWritten(row)) continue;
    const SdtValue* m = Member(row.member);
    if (!m) continue;
    if (std::shared_ptr<SdtCollection> list = m->collection()) {
      if (list->EsNulo()) continue;
      if (!row.collection) {
        // A list without the flag is written as a data type would be: its
        // items one after another.
        w.Raw(list->ToString());
        continue;
      }
      const bool wrapper = !runtime::BeginsWith(row.element, row.item_name);
      if (wrapper) w.StartElement(row.element);
      list->WriteItems(w, row.item_name);
      if (wrapper) w.EndElement();
      continue;
    }
    if (std::shared_ptr<Xsdt> o = m->object()) {
      if (!o->EsNulo()) w.Raw(o->ToString());
      continue;
    }
    const runtime::Value& v = m->plain();
    switch (v.kind()) {
      case runtime::Value::Kind::kText:
        if (!IsBlank(v.text()) || (document && row.write_empty)) w.Element(row.element, v.text());
        break;
      case runtime::Value::Kind::kNumber:
        if (v.number() != 0 || row.write_empty) w.Element(row.element, NumberText(v.number()));
        break;
      case runtime::Value::Kind::kDate:
      case runtime::Value::Kind::kDateTime:
        w.Element(row.element, *PlainText(v));
        break;
      default:  // logical, or no value: nothing
        break;
    }
  }
}

std::string Xsdt::ToXml() const {
  if (xmlname_.empty()) return "";
  xml::Writer w;
  w.Raw(kDeclaration);
  w.StartElement(xmlname_);
  WriteVersion(w);
  w.Attribute("xmlns", xmlnspace_);
  WriteMembers(w, true);
  w.EndElement();
  if (!w.ok()) return "";
  std::string text = w.text();
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

std::string Xsdt::ToString() const {
  if (xmlname_.empty()) return "";
  xml::Writer w;
  w.StartElement(xmlname_);
  WriteVersion(w);
  if (rows_->empty()) {
    // A type without rows writes the items of its first contained object
    // when that is a list.
    const SdtValue* first = FirstContained();
    if (first && first->is_collection() && first->collection()->count() > 0)
      w.Raw(first->collection()->ToString());
  }
  WriteMembers(w, false);
  w.EndElement();
  return w.ok() ? w.text() : "";
}

}  // namespace einvoice
