/*
 * Turns the metadata table into rows in memory and groups them by owner id, so that a type gets
 * its rows without going back to the table. Load chooses the work area, ReadAll checks the layout
 * once and walks the records, and ReadRow converts one record. The constructor then groups the
 * finished rows. Columns are addressed by 1-based position among the non-system fields, so the
 * layout check has to pass before a row is read.
 */
#include "einvoice/types/sdt_metadata.h"

#include "einvoice/types/sdt_data_format.h"
#include "platform/runtime/text.h"
#include "platform/xml/xml_writer.h"

namespace einvoice {

namespace {

using runtime::Value;
using xbase::Status;

// Positions in the record of the table's own columns (the hidden
// null-flags column left out).
std::vector<size_t> DataColumns(const xbase::Table& t) {
  // With a system field at index 0 the result starts 1, 2, 3, so column 3 is entry 2 and names
  // field 3.
  std::vector<size_t> out;
  for (size_t i = 0; i < t.fields().size(); ++i)
    if (!t.fields()[i].is_system()) out.push_back(i);
  return out;
}

bool IsTextColumn(char type) { return type == 'C' || type == 'V'; }
bool IsNumberColumn(char type) {
  return type == 'N' || type == 'F' || type == 'I' || type == 'B' || type == 'Y';
}

Status CheckLayout(const xbase::Table& t, const std::vector<size_t>& cols) {
  const std::string table = t.file_name();
  auto field = [&](size_t pos) -> const xbase::Field& { return t.fields()[cols[pos - 1]]; };
  // Must come before the checks below: field() indexes cols without a bounds check.
  if (cols.size() < sdtdata::kColumns)
    return Status::Corruption(table + " has " + std::to_string(cols.size()) + " columns; the type " +
                              "metadata needs " + std::to_string(sdtdata::kColumns));
  for (size_t pos : {sdtdata::kMember, sdtdata::kOwnerId, sdtdata::kItemClass,
                     sdtdata::kItemElement, sdtdata::kElement}) {
    if (!IsTextColumn(field(pos).type))
      return Status::Corruption(table + ": column " + std::to_string(pos) + " (" +
                                field(pos).name + ") is not a text column");
  }
  // The flags are later compared with the number 1, so a logical column is refused here instead of
  // reading as false in every row.
  for (size_t pos : {sdtdata::kCollection, sdtdata::kWriteEmpty}) {
    if (!IsNumberColumn(field(pos).type))
      return Status::Corruption(table + ": column " + std::to_string(pos) + " (" +
                                field(pos).name + ") is not a number column");
  }
  return Status::OK();
}

// Reads the current record's row.
Status ReadRow(const xbase::WorkArea& area, const std::vector<size_t>& cols, SdtRow* row) {
  // A value that is not text gives an empty string; a failed Get is what stops the row.
  auto text = [&](size_t pos, std::string* out) -> Status {
    xbase::Result<Value> v = area.Get(cols[pos - 1]);
    if (!v.ok()) return v.status();
    *out = v->is_text() ? runtime::TrimRight(v->text()) : "";
    return Status::OK();
  };
  // Exactly 1 counts as true; 2, -1 or a value that is not a number gives false.
  auto flag = [&](size_t pos, bool* out) -> Status {
    xbase::Result<Value> v = area.Get(cols[pos - 1]);
    if (!v.ok()) return v.status();
    *out = v->is_number() && v->number() == 1;
    return Status::OK();
  };
  Status s = text(sdtdata::kMember, &row->member);
  if (s.ok()) s = text(sdtdata::kOwnerId, &row->owner_id);
  if (s.ok()) s = text(sdtdata::kItemClass, &row->item_class);
  if (s.ok()) s = flag(sdtdata::kCollection, &row->collection);
  if (s.ok()) s = text(sdtdata::kItemElement, &row->item_name);
  if (s.ok()) s = text(sdtdata::kElement, &row->element);
  if (s.ok()) s = flag(sdtdata::kWriteEmpty, &row->write_empty);
  if (!s.ok()) return s;
  // In a column 30 wide, a 30-character name is marked as cut and a 29-character one is not. A
  // name that fits exactly is marked too, as the two cannot be told apart.
  row->cut_name = !row->element.empty() &&
                  row->element.size() >=
                      static_cast<size_t>(area.table()->fields()[cols[sdtdata::kElement - 1]].width);
  for (const std::string* name : {&row->element, &row->item_name}) {
    if (!name->empty() && !xml::IsXmlName(*name))
      return Status::Corruption(area.table()->file_name() + ": record " +
                                std::to_string(area.recno()) + " names the element '" + *name +
                                "', which is not an XML name");
  }
  return Status::OK();
}

Status ReadAll(xbase::WorkArea& area, bool hide_deleted, std::vector<SdtRow>* rows) {
  const xbase::Table& table = *area.table();
  std::vector<size_t> cols = DataColumns(table);
  Status s = CheckLayout(table, cols);
  if (!s.ok()) return s;
  const uint32_t count = area.record_count();
  for (uint32_t recno = 1; recno <= count; ++recno) {
    s = area.Go(recno);
    if (!s.ok()) return s;
    // Skipped before it is read, so a bad element name in a hidden record cannot fail the load.
    if (hide_deleted && area.deleted()) continue;
    SdtRow row;
    s = ReadRow(area, cols, &row);
    if (!s.ok()) return s;
    rows->push_back(std::move(row));
  }
  return Status::OK();
}

// Puts a caller's table back at the record it stood on.
Status Restore(xbase::WorkArea& area, uint32_t recno, bool eof) {
  // End of file is not a record that Go can reach. With 5 records it is reached by going to 5 and
  // skipping one; in an empty table GoBottom is already there.
  if (!eof && recno >= 1 && recno <= area.record_count()) return area.Go(recno);
  Status s = area.GoBottom();
  if (s.ok() && !area.eof()) s = area.Skip(1);
  return s;
}

}  // namespace

xbase::Result<std::unique_ptr<XObjIndex>> XObjIndex::Load(xbase::Environment& env) {
  const int remembered = env.selected();
  std::vector<SdtRow> rows;
  Status s;
  if (xbase::WorkArea* open = env.Find(sdtdata::kTableName)) {
    // Taken before ReadAll moves the record pointer, and put back even when reading fails; the
    // reading error is then the one reported.
    const uint32_t recno = open->recno();
    const bool eof = open->eof();
    s = ReadAll(*open, env.settings().deleted_hidden, &rows);
    Status back = Restore(*open, recno, eof);
    if (s.ok()) s = back;
  } else {
    xbase::UseOptions use;
    use.in_free_area = true;
    use.mode = xbase::OpenMode::kShared;
    use.read_only = true;
    use.ignore_missing_index = true;
    s = env.Use(sdtdata::kTableName, use);
    if (s.ok()) {
      xbase::WorkArea& area = env.current();
      s = ReadAll(area, env.settings().deleted_hidden, &rows);
      Status closed = area.Close();
      if (s.ok()) s = closed;
    }
  }
  // Runs after a failure as well, since opening the table in a free area changes the selection. An
  // earlier error takes precedence over one from here.
  Status back = env.Select(remembered);
  if (s.ok()) s = back;
  if (!s.ok()) return s;
  return std::make_unique<XObjIndex>(std::move(rows));
}

XObjIndex::XObjIndex(std::vector<SdtRow> rows)
    : cursor_(std::move(rows)), none_(std::make_shared<const SdtRows>()) {
  std::map<std::string, SdtRows, std::less<>> grouped;
  // Reads cursor_, because rows has been moved from. A row without an owner id stays in the cursor
  // but joins no group.
  for (const SdtRow& r : cursor_)
    if (!r.owner_id.empty()) grouped[r.owner_id].push_back(r);
  for (auto& [id, list] : grouped)
    by_owner_.emplace(id, std::make_shared<const SdtRows>(std::move(list)));
}

std::shared_ptr<const SdtRows> XObjIndex::RowsOf(std::string_view sdtid) const {
  // Owner ids were trimmed when read, so the key is trimmed alike; letter case still counts.
  auto it = by_owner_.find(runtime::TrimRight(sdtid));
  return it == by_owner_.end() ? none_ : it->second;
}

}  // namespace einvoice
