/*
 * Keeps tables in memory behind the engine's interface so that tests can set up records, read a
 * log of calls and queue failures. Tables live in a map under their upper-case names; a work area
 * holds a table's name, its alias and a zero-based position, where the record count means end of
 * table. Calls that log do so through Logged, which is also where a queued failure comes out. A
 * small file on disk stands for each table, because Open and other code look for one.
 */
#include "fake_table_engine.h"

#include <fstream>

#include "platform/runtime/text.h"

namespace reorg {

using runtime::ToUpperAscii;
using xbase::Status;

namespace {

// Only the file's existence matters to this engine; the records are never read from it.
void Touch(const std::filesystem::path& p) { std::ofstream(p) << "fake"; }

}  // namespace

// Starts the table afresh: records and tags of an earlier table with that name are gone. Areas
// that have it open are not touched.
FakeTableEngine::FakeTable& FakeTableEngine::AddTable(const std::string& name,
                                                      std::vector<FieldInfo> fields) {
  FakeTable& t = tables[ToUpperAscii(name)];
  t = FakeTable{};
  t.fields = std::move(fields);
  Touch(files_.PathFor(ToUpperAscii(name) + ".dbf"));
  return t;
}

// The line is logged even when the call is made to fail. A failure applies to the first line that
// begins with its text, so "create" matches "create SPERCORR", and it is used up by that, so a
// retry succeeds.
Status FakeTableEngine::Logged(const std::string& line) {
  log.push_back(line);
  for (auto it = failures.begin(); it != failures.end(); ++it) {
    if (runtime::BeginsWith(line, it->first)) {
      // Copied first, because erasing the entry destroys the status it holds.
      Status s = it->second;
      failures.erase(it);
      return s;
    }
  }
  return Status::OK();
}

// An area without a table name counts as empty, just like a number that has no area, so callers
// need only one null check.
FakeTableEngine::Area* FakeTableEngine::Current() {
  auto it = areas_.find(selected_);
  return it == areas_.end() || it->second.table.empty() ? nullptr : &it->second;
}
const FakeTableEngine::Area* FakeTableEngine::Current() const {
  auto it = areas_.find(selected_);
  return it == areas_.end() || it->second.table.empty() ? nullptr : &it->second;
}

// Moves forward past deleted records while they are hidden, and stops at the record count if no
// live one follows. It never moves back.
void FakeTableEngine::Settle(Area& a) {
  const auto& recs = tables[a.table].records;
  while (settings_.deleted_hidden && a.pos < recs.size() && recs[a.pos].deleted) ++a.pos;
}

// Each row of the structure gives name, type, width and decimals. The new table is left open in
// the selected area and takes the place of whatever was open there.
Status FakeTableEngine::CreateTable(std::string_view name, const runtime::Value& structure) {
  const std::string n = ToUpperAscii(name);
  if (Status s = Logged("create " + n); !s.ok()) return s;
  std::vector<FieldInfo> fields;
  const runtime::Array& a = structure.array();
  for (size_t i = 0; i < a.rows(); ++i) {
    // Names are cut to ten characters here and in the lookups below, so a longer name still finds
    // its field.
    fields.push_back({ToUpperAscii(a.at(i, 0).text().substr(0, 10)), a.at(i, 1).text()[0],
                      static_cast<int>(a.at(i, 2).number()),
                      static_cast<int>(a.at(i, 3).number())});
  }
  AddTable(n, std::move(fields));
  areas_[selected_] = Area{n, n, 0};
  return Status::OK();
}

// Works on a closed table and counts deleted records too.
xbase::Result<uint32_t> FakeTableEngine::CountRecords(std::string_view name) {
  const std::string n = ToUpperAscii(name);
  if (Status s = Logged("count " + n); !s.ok()) return s;
  auto it = tables.find(n);
  if (it == tables.end()) return Status::NotFound("File '" + n + ".dbf' does not exist.");
  return static_cast<uint32_t>(it->second.records.size());
}

// The order goes into the log line but does not change the sequence of the records, which stays as
// stored. A queued failure leaves the area as it was; after that point its old table is closed
// even if the open fails.
Status FakeTableEngine::Open(std::string_view name, const OpenOptions& options) {
  const std::string n = ToUpperAscii(name);
  std::string line = "open " + n;
  if (!options.order.empty()) line += " order " + options.order;
  if (options.without_missing_index) line += " without-missing-index";
  if (Status s = Logged(line); !s.ok()) return s;
  areas_.erase(selected_);
  if (!tables.count(n) || !files_.Exists(n + ".dbf")) {
    return Status::NotFound("File '" + n + ".dbf' does not exist.");
  }
  const std::string alias = options.alias.empty() ? n : ToUpperAscii(options.alias);
  // Checked after the selected area was emptied, so a table can be opened again in its own area,
  // while an alias held by another area gives error 24.
  if (IsOpen(alias)) return Status::InvalidArgument("Alias name is already in use.", 24);
  areas_[selected_] = Area{n, alias, 0};
  Settle(areas_[selected_]);
  return Status::OK();
}

bool FakeTableEngine::IsOpen(std::string_view alias) const {
  for (const auto& [n, a] : areas_) {
    if (!a.table.empty() && runtime::EqualsNoCase(a.alias, alias)) return true;
  }
  return false;
}

Status FakeTableEngine::Select(std::string_view alias) {
  for (const auto& [n, a] : areas_) {
    if (!a.table.empty() && runtime::EqualsNoCase(a.alias, alias)) {
      selected_ = n;
      return Status::OK();
    }
  }
  return Status::NotFound("Alias '" + std::string(alias) + "' is not found.", 13);
}

// Takes the lowest free number, counting from 1. With areas 1 and 3 in use it selects 2. Nothing
// is opened or closed.
void FakeTableEngine::SelectFreeArea() {
  int n = 1;
  while (areas_.count(n) && !areas_[n].table.empty()) ++n;
  selected_ = n;
}

// The area is emptied even when a queued failure is returned. With no table open nothing is
// logged.
Status FakeTableEngine::CloseCurrent() {
  Status s;
  if (const Area* a = Current()) s = Logged("close " + a->table);
  areas_.erase(selected_);
  return s;
}

Status FakeTableEngine::CloseAll() {
  Status s = Logged("close all");
  areas_.clear();
  selected_ = 1;
  return s;
}

// Logged only: movement through the records still follows their stored sequence.
Status FakeTableEngine::SetOrder(std::string_view tag) {
  return Logged("order " + std::string(tag));
}

Status FakeTableEngine::Pack() {
  Area* a = Current();
  if (a == nullptr) return Status::InvalidArgument("No table is open.", 52);
  if (Status s = Logged("pack " + a->table); !s.ok()) return s;
  auto& recs = tables[a->table].records;
  // The records after a deleted one move up and get new numbers: of three with the second deleted,
  // the third becomes number 2.
  std::erase_if(recs, [](const Record& r) { return r.deleted; });
  a->pos = recs.size();
  return Status::OK();
}

// The key expression is kept as text beside its tag and is not evaluated, so a wrong one is not
// noticed here.
Status FakeTableEngine::BuildTag(std::string_view tag, std::string_view key_expression) {
  Area* a = Current();
  if (a == nullptr) return Status::InvalidArgument("No table is open.", 52);
  if (Status s = Logged("tag " + a->table + " " + std::string(tag) + " " +
                        std::string(key_expression));
      !s.ok()) {
    return s;
  }
  tables[a->table].tags.emplace_back(tag, key_expression);
  Touch(files_.PathFor(a->table + ".CDX"));
  return Status::OK();
}

Status FakeTableEngine::GoTop() {
  Area* a = Current();
  if (a == nullptr) return Status::InvalidArgument("No table is open.", 52);
  a->pos = 0;
  Settle(*a);
  return Status::OK();
}

Status FakeTableEngine::GoBottom() {
  Area* a = Current();
  if (a == nullptr) return Status::InvalidArgument("No table is open.", 52);
  const auto& recs = tables[a->table].records;
  // The end of the table is the answer if the search below finds no record to show.
  a->pos = recs.size();
  // The test comes before the decrement, so the unsigned index does not wrap and an empty table
  // skips the loop. With three records, the last deleted and hidden, it stops at index 1, record
  // 2.
  for (size_t i = recs.size(); i-- > 0;) {
    if (!settings_.deleted_hidden || !recs[i].deleted) {
      a->pos = i;
      break;
    }
  }
  return Status::OK();
}

// Record numbers start at 1, so 3 becomes position 2, and 0 means the end of the table. A deleted
// record is reached even while such records are hidden.
Status FakeTableEngine::Go(uint32_t recno) {
  Area* a = Current();
  if (a == nullptr) return Status::InvalidArgument("No table is open.", 52);
  a->pos = recno == 0 ? tables[a->table].records.size() : recno - 1;
  return Status::OK();
}

Status FakeTableEngine::Skip() {
  Area* a = Current();
  if (a == nullptr) return Status::InvalidArgument("No table is open.", 52);
  // At the end the position stays put, so repeated skips cannot run past the record count.
  if (a->pos < tables[a->table].records.size()) ++a->pos;
  Settle(*a);
  return Status::OK();
}

bool FakeTableEngine::Eof() const {
  const Area* a = Current();
  return a == nullptr || a->pos >= tables.at(a->table).records.size();
}

// Gives 0 at the end of the table as well as with no table open, so 0 is never a real record.
uint32_t FakeTableEngine::RecNo() const {
  const Area* a = Current();
  return a == nullptr || Eof() ? 0 : static_cast<uint32_t>(a->pos + 1);
}

xbase::Result<runtime::Value> FakeTableEngine::Get(std::string_view field) {
  Area* a = Current();
  if (a == nullptr) return Status::InvalidArgument("No table is open.", 52);
  const FakeTable& t = tables[a->table];
  for (size_t i = 0; i < t.fields.size(); ++i) {
    if (runtime::EqualsNoCase(t.fields[i].name, field.substr(0, 10))) {
      // At the end of the table a known field gives an empty value, not an error; an unknown name
      // is an error wherever the position is.
      if (a->pos >= t.records.size()) return runtime::Value();
      return t.records[a->pos].values[i];
    }
  }
  return Status::NotFound("Variable '" + ToUpperAscii(field) + "' is not found.", 12);
}

// Gives -1 both for an unknown field and when no table is open. Any other result can be passed to
// GetAt, which counts from 0 as well.
int FakeTableEngine::FieldIndex(std::string_view field) const {
  const Area* a = Current();
  if (a == nullptr) return -1;
  const FakeTable& t = tables.at(a->table);
  for (size_t i = 0; i < t.fields.size(); ++i) {
    if (runtime::EqualsNoCase(t.fields[i].name, field.substr(0, 10))) return static_cast<int>(i);
  }
  return -1;
}

xbase::Result<runtime::Value> FakeTableEngine::GetAt(size_t field) {
  Area* a = Current();
  if (a == nullptr) return Status::InvalidArgument("No table is open.", 52);
  const FakeTable& t = tables[a->table];
  if (field >= t.fields.size()) return Status::InvalidArgument("Field number out of range.");
  if (a->pos >= t.records.size()) return runtime::Value();
  return t.records[a->pos].values[field];
}

xbase::Result<FieldInfo> FakeTableEngine::Field(std::string_view field) {
  Area* a = Current();
  if (a == nullptr) return Status::InvalidArgument("No table is open.", 52);
  for (const FieldInfo& f : tables[a->table].fields) {
    if (runtime::EqualsNoCase(f.name, field.substr(0, 10))) return f;
  }
  return Status::NotFound("Field not found", 47);
}

xbase::Result<std::vector<FieldInfo>> FakeTableEngine::Fields() {
  Area* a = Current();
  if (a == nullptr) return Status::InvalidArgument("No table is open.", 52);
  return tables[a->table].fields;
}

// Stores the values as given, without checking their number, types or widths against the fields,
// and stops on the new record. Reading by field index relies on the caller having passed one value
// per field.
Status FakeTableEngine::Insert(const std::vector<runtime::Value>& values) {
  Area* a = Current();
  if (a == nullptr) return Status::InvalidArgument("No table is open.", 52);
  if (Status s = Logged("insert " + a->table); !s.ok()) return s;
  auto& recs = tables[a->table].records;
  recs.push_back({values, false});
  a->pos = recs.size() - 1;
  return Status::OK();
}

}  // namespace reorg
