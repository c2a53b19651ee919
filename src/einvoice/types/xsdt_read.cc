// Xsdt's XML reading: FromXml and FromNode.
#include <filesystem>

#include "einvoice/types/sdt_data_format.h"
#include "einvoice/types/sdt_types.h"
#include "einvoice/types/sdt_value_text.h"
#include "einvoice/types/xsdt.h"
#include "platform/runtime/text.h"
#include "platform/xml/xml_document.h"

namespace einvoice {

namespace {

using runtime::Value;

// The tag name after its first colon (the whole name when it has none).
std::string LocalName(const xml::Node& n) {
  std::string tag = n.tag_name();
  const size_t colon = tag.find(':');
  return colon == std::string::npos ? tag : tag.substr(colon + 1);
}

// An element pairs with a row whose element name it equals, or begins
// with when the row's name was cut short.
bool Pairs(const std::string& local, const SdtRow& row) {
  return local == row.element || (row.cut_name && runtime::BeginsWith(local, row.element));
}

std::string Latin1Text(const xml::Node& n) { return runtime::Utf8ToLatin1(n.text()); }

}  // namespace

runtime::Value Xsdt::FromXml(std::string_view path) {
  std::optional<std::filesystem::path> found = types_.files().Find(path);
  if (!found || !std::filesystem::is_regular_file(*found)) return Value::Text("");
  std::string bytes;
  if (types_.files().Read(found->string(), &bytes)) return Value::Logical(false);
  std::unique_ptr<xml::Document> doc = xml::Document::Parse(bytes);
  if (!doc) return Value::Logical(false);
  FromNode(doc->root());
  return Value::Logical(true);
}

void Xsdt::FromNode(const xml::Node& node) {
  for (const xml::Node& child : node.children()) {
    if (!child.is_element()) continue;
    const std::string local = LocalName(child);
    for (const SdtRow& row : *rows_) {
      if (!Takes(row)) continue;
      if (Pairs(local, row)) {
        if (SdtValue* m = Member(row.member)) ReadChild(row, *m, child);
      } else if (runtime::BeginsWith(row.element, "version")) {
        if (SdtValue* version = Member("version")) {
          std::optional<std::string> v = node.attribute("version");
          *version = v ? Value::Text(runtime::Utf8ToLatin1(*v)) : Value();
        }
      }
    }
  }
}

std::shared_ptr<Xsdt> Xsdt::MakeItem(const SdtRow& row) const {
  if (!runtime::BeginsWith(row.item_class, sdtdata::kItemClassMark) ||
      row.item_class.size() <= sdtdata::kItemClassPrefix)
    return nullptr;
  return types_.MakeWithRows(runtime::TrimRight(row.item_class.substr(sdtdata::kItemClassPrefix)));
}

void Xsdt::ReadChild(const SdtRow& row, SdtValue& member, const xml::Node& child) {
  if (row.collection) {
    std::shared_ptr<SdtCollection> list = member.collection();
    if (!list) return;
    if (runtime::BeginsWith(row.element, row.item_name)) {
      // The child is an item.
      if (std::shared_ptr<Xsdt> item = MakeItem(row)) {
        item->FromNode(child);
        list->Add(std::move(item));
      }
      return;
    }
    // The child is the list's wrapper: its item elements are the items.
    for (const xml::Node& e : child.children()) {
      if (!e.is_element() || LocalName(e) != row.item_name) continue;
      if (std::shared_ptr<Xsdt> item = MakeItem(row)) {
        item->FromNode(e);
        list->Add(std::move(item));
      }
    }
    return;
  }
  if (std::shared_ptr<Xsdt> o = member.object()) {
    o->FromNode(child);
    return;
  }
  if (member.is_collection()) return;  // a list without the flag reads nothing
  const Value& v = member.plain();
  switch (v.kind()) {
    case Value::Kind::kText: {
      std::string text = Latin1Text(child);
      if (!IsBlank(text)) member = Value::Text(std::move(text));
      break;
    }
    case Value::Kind::kNumber: {
      const std::string text = child.text();
      if (!IsBlank(text)) member = ReadNumber(text);
      break;
    }
    case Value::Kind::kDate: member = Value::OfDate(ReadDate(child.text())); break;
    case Value::Kind::kDateTime: member = Value::OfDateTime(ReadDateTime(child.text())); break;
    default: break;  // logical, or no value: nothing
  }
}

}  // namespace einvoice
