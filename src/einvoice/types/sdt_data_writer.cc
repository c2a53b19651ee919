/*
 * Turns class definitions into rows of the metadata table and writes such rows to disk. RecordsOf
 * makes one record per member row; WriteSdtData then lays each record out as column values,
 * measures them against kLayout and inserts them, stopping at the first failure. The table is
 * built in a file aside and committed only once it has closed without error, so a failure before
 * that returns with the table of that name not yet replaced.
 */
#include "einvoice/types/sdt_data_writer.h"

#include "einvoice/types/sdt_data_format.h"
#include "platform/runtime/text.h"
#include "platform/runtime/aside_file.h"
#include "platform/xbase/environment.h"
#include "platform/xbase/file_handle.h"
#include "platform/xbase/table_files.h"

namespace einvoice {

namespace {

using runtime::Value;

const char* KindLetter(SdtMemberKind k) {
  switch (k) {
    case SdtMemberKind::kText: return "C";
    case SdtMemberKind::kNumber: return "N";
    case SdtMemberKind::kObject: return "O";
    case SdtMemberKind::kList: return "L";
  }
  return "";
}

std::string NamespaceName(const SdtClassDef& d) {
  switch (d.ns) {
    case SdtNamespace::kCfe: return "CFE";
    case SdtNamespace::kDsig: return "DSig";
    case SdtNamespace::kWs: return "WS";
    case SdtNamespace::kText: return d.ns_text;
    case SdtNamespace::kNone: break;
  }
  return "";
}

std::vector<Value> ValuesOf(const SdtDataRecord& r) {
  auto flag = [](bool b) { return Value::Num(b ? 1 : 0); };
  // The order here must be that of kLayout, because CheckFits pairs value and column by position
  // alone.
  return {Value::Text(r.owner_class),     Value::Num(r.order),        Value::Text(r.member),
          Value::Text(r.kind),            Value::Text(r.object_class), Value::Text(r.owner_id),
          Value::Text(r.item_class),      Value::Text(r.owner_element),
          Value::Text(r.owner_namespace), flag(r.wrapped),            flag(r.collection),
          Value::Text(r.item_element),    Value::Text(r.element),     flag(r.plain_items),
          Value::Text(r.note),            Value::Text(r.reserved),    flag(r.write_empty)};
}

// A text longer than its column would be cut without a word.
xbase::Status CheckFits(const std::vector<Value>& values, size_t record) {
  for (size_t i = 0; i < values.size(); ++i) {
    const sdtdata::Column& col = sdtdata::kLayout[i];
    // Only texts are measured, in bytes: an element name of 30 fits XMLNAME, one of 31 is refused.
    if (values[i].is_text() && values[i].text().size() > static_cast<size_t>(col.width))
      return xbase::Status::InvalidArgument(
          "Record " + std::to_string(record) + ": '" + values[i].text() + "' does not fit column " +
          std::string(col.name) + " (" + std::to_string(col.width) + ")");
  }
  return xbase::Status::OK();
}

// The members in the order of their rows.
std::vector<const SdtMemberDef*> RowMembers(const SdtClassDef& d) {
  std::vector<const SdtMemberDef*> out;
  if (d.row_order.empty()) {
    for (const SdtMemberDef& m : d.members) out.push_back(&m);
    return out;
  }
  // A member that row_order leaves out gets no row, and a name that matches no member adds none.
  for (const std::string& name : d.row_order)
    for (const SdtMemberDef& m : d.members)
      if (m.name == name) out.push_back(&m);
  return out;
}

}  // namespace

std::vector<SdtDataRecord> RecordsOf(const std::vector<SdtClassDef>& classes) {
  std::vector<SdtDataRecord> out;
  for (const SdtClassDef& d : classes) {
    // Numbering starts again at 1 for each class.
    int order = 0;
    for (const SdtMemberDef* member : RowMembers(d)) {
      const SdtMemberDef& m = *member;
      const bool list = m.kind == SdtMemberKind::kList;
      SdtDataRecord r;
      r.owner_class = d.name;
      r.order = ++order;
      r.member = m.name;
      r.kind = KindLetter(m.kind);
      r.object_class = m.cls;
      r.owner_id = d.sdtid;
      // The underscore is the one character that follows the mark, so dgi_Adenda is stored as
      // sdt_dgi_Adenda. Lists of plain values keep this column empty.
      if (list && !m.item_class.empty())
        r.item_class = std::string(sdtdata::kItemClassMark) + "_" + m.item_class;
      r.owner_element = d.xmlname;
      r.owner_namespace = NamespaceName(d);
      // List gives element and item the same name, so cfes (CFE, CFE) records 0; montos (Montos,
      // Mnts_Rem_Item) records 1.
      r.wrapped = list && !runtime::BeginsWith(m.element, m.as);
      r.collection = list;
      if (list) r.item_element = m.as;
      r.element = m.element;
      r.plain_items = list && m.item_class.empty();
      // kElement counts from 1 and the array from 0, hence the subtraction.
      if (m.element.size() == static_cast<size_t>(sdtdata::kLayout[sdtdata::kElement - 1].width))
        r.note = "nombre cortado: se lee por su comienzo";
      r.write_empty = m.write_empty;
      out.push_back(std::move(r));
    }
  }
  return out;
}

xbase::Status WriteSdtData(const runtime::FileResolver& files, std::string_view name,
                           const std::vector<SdtDataRecord>& records) {
  std::vector<xbase::FieldSpec> specs;
  for (const sdtdata::Column& c : sdtdata::kLayout)
    specs.push_back({std::string(c.name), c.type, c.width, 0});
  runtime::AsideFile aside(files.PathFor(xbase::WithDefaultExtension(name, ".dbf")));
  xbase::Environment env(files, xbase::Settings::EngineDefaults());
  xbase::Status s = env.Create(aside.path().string(), specs);
  for (size_t i = 0; s.ok() && i < records.size(); ++i) {
    std::vector<Value> values = ValuesOf(records[i]);
    // Checked before the insert, so an oversized text ends the loop without being stored; records
    // are numbered from 1 in the message.
    s = CheckFits(values, i + 1);
    if (s.ok()) s = env.current().Insert(values);
  }
  // Closing happens even after a failed insert, and the earlier error is the one reported.
  xbase::Status closed = env.CloseAll();
  if (s.ok()) s = closed;
  if (!s.ok()) return s;
  aside.Adopt();
  return xbase::CommitAside(aside);
}

}  // namespace einvoice
