/*
 * Moves a record pointer over one open table and runs the edits, scans, copies and seeks that
 * start from it. The table holds the record number, while eof_ and bof_ here tell how to read it,
 * so code that appends or moves through table_ directly has to set the flags as well. StepRaw
 * works out the next record number, MoveTo and ToEnd carry out the move, and GoTop, GoBottom, Skip
 * and Seek add the passing over of hidden records. Locate and Scan are loops of GoTop and Skip(1).
 * Public operations check for a table first, because the private helpers use table_ unchecked.
 */
#include "platform/xbase/work_area.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace xbase {

namespace err = runtime::err;

namespace {

constexpr int kReadAhead = 8;
// Records taken from the tag at a time by CopyRecords.
constexpr size_t kCopyBatch = 1024;

}  // namespace

// The table is taken before the move to the top, so when GoTop fails its status is returned with
// the table already attached.
Status WorkArea::Attach(std::unique_ptr<Table> table, std::string alias) {
  table_ = std::move(table);
  table_->set_settings(settings_);
  alias_ = std::move(alias);
  found_ = false;
  return GoTop();
}

Status WorkArea::Close() {
  if (!table_) return Status::OK();
  Status s = table_->Close();
  if (!s.ok()) return s;  // the table stays here, nothing lost, for a retry
  table_.reset();
  alias_.clear();
  eof_ = bof_ = true;
  found_ = false;
  return Status::OK();
}

Status WorkArea::NeedTable() const {
  if (table_) return Status::OK();
  return Status::InvalidArgument("No table is open in work area " + std::to_string(number_),
                                 err::kNoTableOpen);
}

// Needs an open table. The const_cast is there because index_set() is called through a non-const
// Table; only the order's name is read.
bool WorkArea::ordered() const {
  const IndexSet* idx = const_cast<Table*>(table_.get())->index_set();
  return idx != nullptr && !idx->order().empty();
}

bool WorkArea::Hidden() const { return settings_->deleted_hidden && table_->deleted(); }

uint32_t WorkArea::recno() const { return table_ ? table_->recno() : 0; }
uint32_t WorkArea::record_count() const { return table_ ? table_->record_count() : 0; }
bool WorkArea::deleted() const { return table_ && !eof_ && table_->deleted(); }

// The flags change only once the table has moved, so a failed Go leaves eof_ and bof_ as they
// were.
Status WorkArea::MoveTo(uint32_t recno) {
  Status s = table_->Go(recno);
  if (!s.ok()) return s;
  eof_ = bof_ = false;
  return Status::OK();
}

// Leaves bof_ alone: callers that find no visible record at all, or run off the front, set it
// themselves afterwards.
Status WorkArea::ToEnd() {
  eof_ = true;
  return table_->Go(table_->record_count() + 1);
}

// Finds the neighbour of the current record without moving and without regard to hidden records; 0
// in *next means there is none in that direction.
Status WorkArea::StepRaw(int direction, uint32_t* next) {
  uint32_t count = table_->record_count();
  if (ordered()) {
    IndexSet* idx = table_->index_set();
    // At the end there is no current record to step from in the tag: forward gives 0, backward
    // gives the tag's last record.
    Result<uint32_t> r = eof_ ? (direction > 0 ? Result<uint32_t>(0u) : idx->Last())
                              : (direction > 0 ? idx->Next(table_->recno()) : idx->Prev(table_->recno()));
    if (!r.ok()) return r.status();
    *next = *r;
    // Records in tag order lie anywhere in the file: start fetching the
    // ones a few steps on while this one is read.
    if (*next != 0 && table_->mode() == OpenMode::kExclusive)
      table_->Prefetch(idx->Ahead(direction > 0 ? kReadAhead : -kReadAhead));
    return Status::OK();
  }
  // The end counts as one past the last record, so with 5 records a step back from it goes from 6
  // to 5. The std::min brings a current number lying further past the count back to the last
  // record.
  uint32_t cur = eof_ ? count + 1 : table_->recno();
  if (direction > 0) *next = cur >= count ? 0 : cur + 1;
  else *next = cur <= 1 ? 0 : std::min(cur - 1, count);
  return Status::OK();
}

// From the current record, moves in `direction` while the record is hidden;
// false in *moved_off when it ran off the table.
Status WorkArea::Settle(int direction) {
  while (Hidden()) {
    uint32_t next = 0;
    Status s = StepRaw(direction, &next);
    if (!s.ok()) return s;
    // Running out of records is not a failure: the status is OK and callers look at eof_ to learn
    // of it.
    if (next == 0) return ToEnd();
    s = MoveTo(next);
    if (!s.ok()) return s;
  }
  return Status::OK();
}

Status WorkArea::GoTop() {
  Status s = NeedTable();
  if (!s.ok()) return s;
  s = table_->RefreshCount();
  if (!s.ok()) return s;
  uint32_t first = table_->record_count() ? 1 : 0;
  if (ordered()) {
    Result<uint32_t> r = table_->index_set()->First();
    if (!r.ok()) return r.status();
    first = *r;
  }
  if (first == 0) {
    s = ToEnd();
  } else {
    s = MoveTo(first);
    if (s.ok()) s = Settle(+1);
  }
  // Both flags together mean that no record is visible, either because there is none or because
  // Settle passed over them all.
  if (s.ok() && eof_) bof_ = true;
  return s;
}

Status WorkArea::GoBottom() {
  Status s = NeedTable();
  if (!s.ok()) return s;
  s = table_->RefreshCount();
  if (!s.ok()) return s;
  uint32_t last = table_->record_count();
  if (ordered()) {
    Result<uint32_t> r = table_->index_set()->Last();
    if (!r.ok()) return r.status();
    last = *r;
  }
  if (last == 0) {
    s = ToEnd();
  } else {
    s = MoveTo(last);
    // Settles backwards, so that hidden records at the bottom lead to the last visible one before
    // them.
    if (s.ok()) s = Settle(-1);
  }
  if (s.ok() && eof_) bof_ = true;
  return s;
}

// Each of the n steps lands on a visible record, however many hidden ones lie between. Running off
// either end returns at once with OK and drops the steps left: from record 1 of 3, Skip(5) stops
// at the end. Only a further call in that direction gives the error.
Status WorkArea::Skip(int64_t n) {
  Status s = NeedTable();
  if (!s.ok()) return s;
  if (n == 0) return eof_ ? Status::OK() : table_->Go(table_->recno());
  int direction = n > 0 ? 1 : -1;
  for (int64_t i = 0; i < (n > 0 ? n : -n); ++i) {
    if (direction > 0 && eof_)
      return Status::InvalidArgument("End of file encountered in " + table_->file_name(),
                                     err::kEndOfFileEncountered);
    if (direction < 0 && bof_)
      return Status::InvalidArgument("Beginning of file encountered in " + table_->file_name(),
                                     err::kBeginningOfFileEncountered);
    uint32_t from = eof_ ? 0 : table_->recno();
    bool was_eof = eof_;
    for (;;) {
      uint32_t next = 0;
      s = StepRaw(direction, &next);
      if (!s.ok()) return s;
      if (next == 0) {
        if (direction > 0) return ToEnd();
        // Before the first record: stay on the first visible one.
        if (was_eof || from == 0) {
          s = ToEnd();
          bof_ = true;
          return s;
        }
        // Back to where this step began, since the search may have moved onto hidden records. With
        // record 1 hidden, Skip(-1) from record 2 tries 1, finds nothing before it and returns to
        // 2. MoveTo clears bof_, so it has to be set after the call.
        s = MoveTo(from);
        bof_ = true;
        return s;
      }
      s = MoveTo(next);
      if (!s.ok()) return s;
      if (!Hidden()) break;
    }
  }
  return Status::OK();
}

Status WorkArea::Go(uint32_t recno) {
  Status s = NeedTable();
  if (!s.ok()) return s;
  s = table_->RefreshCount();
  if (!s.ok()) return s;
  if (recno < 1 || recno > table_->record_count())
    return Status::InvalidArgument("Record " + std::to_string(recno) + " is out of range in " +
                                       table_->file_name(),
                                   err::kRecordOutOfRange);
  // No Settle here: the record asked for becomes current even when it is hidden.
  return MoveTo(recno);
}

Result<runtime::Value> WorkArea::Get(std::string_view field) const {
  Status s = NeedTable();
  if (!s.ok()) return s;
  return table_->Get(field);
}

Result<runtime::Value> WorkArea::Get(size_t field) const {
  Status s = NeedTable();
  if (!s.ok()) return s;
  return table_->Get(field);
}

Status WorkArea::Replace(std::string_view field, const runtime::Value& value) {
  return Replace({{std::string(field), value}});
}

Status WorkArea::Replace(const std::vector<std::pair<std::string, runtime::Value>>& assignments) {
  Status s = NeedTable();
  if (!s.ok()) return s;
  std::vector<Table::Assignment> as;
  as.reserve(assignments.size());
  // Every name is resolved before the table is touched, so an unknown field fails with nothing
  // written.
  for (const auto& [name, value] : assignments) {
    int i = table_->FieldIndex(name);
    if (i < 0)
      return Status::NotFound("Field '" + name + "' is not in table " + table_->file_name(),
                              err::kVariableNotFound);
    as.push_back({static_cast<size_t>(i), value});
  }
  return table_->Replace(as);
}

Status WorkArea::AppendBlank() {
  Status s = NeedTable();
  if (s.ok()) s = table_->AppendBlank();
  if (s.ok()) eof_ = bof_ = false;
  return s;
}

Status WorkArea::Insert(const std::vector<runtime::Value>& values) {
  Status s = NeedTable();
  if (s.ok()) s = table_->AppendValues(values);
  if (s.ok()) eof_ = bof_ = false;
  return s;
}

// Each round copies the current record, then marks the move to the next one as due; the move
// itself is made at the start of the next round, or of the next call.
Result<CopyStop> WorkArea::CopyRecords(WorkArea& target, const RecordCopier& copier,
                                       const std::function<bool()>& go_on, CopyProgress* progress) {
  Status s = NeedTable();
  if (s.ok()) s = target.NeedTable();
  if (!s.ok()) return s;
  if (copier.record_length() != target.table_->record_length())
    return Status::InvalidArgument("The record copy does not fit table " + target.table_->file_name());
  // One buffer serves every record; the length check above makes it fit what the target's
  // AppendRecord takes.
  std::vector<uint8_t> record(copier.record_length());
  // In tag order the records to come are taken from the tag a batch at a
  // time, each fetched ahead while the ones before it are copied.
  IndexSet* idx = ordered() && table_->mode() == OpenMode::kExclusive ? table_->index_set() : nullptr;
  std::vector<uint32_t> ahead;
  size_t at = 0;
  auto next = [&]() -> Status {
    if (idx == nullptr) return Skip(1);
    for (;;) {
      // True on the first call too, as both are 0. A new batch starts after the table's current
      // record, which by then is the last one of the batch before, so no record is skipped or
      // repeated.
      if (at == ahead.size()) {
        ahead.resize(kCopyBatch);
        Result<size_t> n = idx->NextRecords(table_->recno(), ahead);
        if (!n.ok()) return n.status();
        ahead.resize(*n);
        at = 0;
        if (ahead.empty()) return ToEnd();
      }
      if (at + kReadAhead < ahead.size()) table_->Prefetch(ahead[at + kReadAhead]);
      Status m = MoveTo(ahead[at++]);
      if (!m.ok() || !Hidden()) return m;
    }
  };
  for (;;) {
    if (progress->move_due) {
      s = next();
      if (!s.ok()) return s;
      // Cleared only after the move succeeded, and before go_on is asked: a copy stopped by go_on
      // leaves the next record current and not yet copied, ready for a later call.
      progress->move_due = false;
      if (go_on && !go_on()) return CopyStop::kStopped;
    }
    if (eof_) return CopyStop::kEnd;
    if (!copier.Build(table_->record(), record.data())) return CopyStop::kByValue;
    s = target.table_->AppendRecord(record.data());
    if (!s.ok()) return s;
    target.eof_ = target.bof_ = false;
    ++progress->copied;
    // Set before the unlock. If Unlock fails after the second record, progress holds copied = 2
    // with the move due, and calling again moves on first instead of appending the second record
    // twice.
    progress->move_due = true;
    s = target.Unlock();
    if (!s.ok()) return s;
  }
}

Status WorkArea::Delete() {
  Status s = NeedTable();
  if (!s.ok() || eof_) return s;
  return table_->SetDeleted(true);
}

Status WorkArea::Recall() {
  Status s = NeedTable();
  if (!s.ok() || eof_) return s;
  return table_->SetDeleted(false);
}

// Counts only records not already marked. A failure ends the scan, but the marks set before it
// stay.
Result<uint32_t> WorkArea::DeleteFor(const RecordPredicate& cond) {
  uint32_t marked = 0;
  Status s = Scan(cond, [&](WorkArea& area) -> Result<bool> {
    if (!area.table_->deleted()) {
      Status d = area.table_->SetDeleted(true);
      if (!d.ok()) return d;
      ++marked;
    }
    return true;
  });
  if (!s.ok()) return s;
  return marked;
}

// found_ is cleared first, so it stays false when the move or the condition fails. On a hit the
// pointer stays on that record.
Status WorkArea::Locate(const RecordPredicate& cond) {
  found_ = false;
  Status s = GoTop();
  while (s.ok() && !eof_) {
    Result<bool> hit = cond(*this);
    if (!hit.ok()) return hit.status();
    if (*hit) {
      found_ = true;
      return Status::OK();
    }
    s = Skip(1);
  }
  return s;
}

Status WorkArea::Scan(const RecordPredicate& cond,
                      const std::function<Result<bool>(WorkArea&)>& body) {
  Status s = GoTop();
  while (s.ok() && !eof_) {
    bool take = true;
    if (cond) {
      Result<bool> hit = cond(*this);
      if (!hit.ok()) return hit.status();
      take = *hit;
    }
    if (take) {
      Result<bool> go_on = body(*this);
      if (!go_on.ok()) return go_on.status();
      // The body may move the pointer, and the scan goes on from wherever it left it. If it
      // reached the end, stopping here avoids the end-of-file error Skip would give.
      if (!*go_on || eof_) break;
    }
    s = Skip(1);
  }
  return s;
}

Status WorkArea::Pack() {
  Status s = NeedTable();
  if (s.ok()) s = table_->Pack();
  // The old position and flags may no longer fit the table's records, so the pointer is set anew
  // from the top.
  if (s.ok()) s = GoTop();
  return s;
}

Status WorkArea::Zap() {
  Status s = NeedTable();
  if (s.ok()) s = table_->Zap();
  if (s.ok()) s = GoTop();
  return s;
}

Status WorkArea::LockRecord() {
  Status s = NeedTable();
  if (!s.ok() || eof_) return s;
  return table_->LockRecord(table_->recno());
}

Status WorkArea::LockFile() {
  Status s = NeedTable();
  if (!s.ok()) return s;
  return table_->LockFile();
}

Status WorkArea::Unlock() {
  if (!table_) return Status::OK();
  return table_->UnlockAll();
}

std::string WorkArea::order() const {
  if (!table_) return "";
  const IndexSet* idx = const_cast<Table*>(table_.get())->index_set();
  return idx ? idx->order() : "";
}

Status WorkArea::SetOrder(std::string_view tag) {
  Status s = NeedTable();
  if (!s.ok()) return s;
  IndexSet* idx = table_->index_set();
  if (!idx) {
    // Without an index set record order already holds, so asking for no tag succeeds.
    if (tag.empty()) return Status::OK();
    return Status::NotFound("Index tag '" + std::string(tag) + "' is not found for " +
                                table_->file_name(),
                            err::kTagNotFound);
  }
  return idx->SetOrder(tag);
}

Status WorkArea::Seek(const runtime::Value& key, bool near) {
  Status s = NeedTable();
  if (!s.ok()) return s;
  found_ = false;
  if (!ordered())
    return Status::InvalidArgument("Table " + table_->file_name() + " has no order set",
                                   err::kNoOrderSet);
  IndexSet* idx = table_->index_set();
  Result<IndexSet::SeekResult> r = idx->Seek(key);
  if (!r.ok()) return r.status();
  if (r->recno == 0 || (!r->found && !near)) return ToEnd();
  s = MoveTo(r->recno);
  if (s.ok()) s = Settle(+1);  // past hidden records, in tag order
  if (!s.ok() || eof_) return s;
  found_ = r->found;
  // Settle moved on, so the match must be checked again. Seeking "AB" with a hidden "ABC" followed
  // by a visible "ACD" ends on "ACD", which does not begin with "AB": found_ becomes false.
  if (found_ && table_->recno() != r->recno) {
    // The hidden records passed over may have held the only matches.
    // Keys are compared over the tag's key length, as the seek does.
    std::optional<std::string> at = idx->CurrentKey();
    // The sought text is cut to the tag's key length first, so "ABCDE" still matches a three-byte
    // key "ABC".
    found_ = at && key.is_text() &&
             at->starts_with(std::string_view(key.text()).substr(0, at->size()));
  }
  // Needed a second time because the check above can turn a match into none; with `near` the
  // pointer stays on the record reached.
  if (!found_ && !near) return ToEnd();
  return Status::OK();
}

Result<uint32_t> WorkArea::CopyToArray(const RecordPredicate& cond, runtime::Value* array) {
  Status s = NeedTable();
  if (!s.ok()) return s;
  std::vector<size_t> columns;
  for (size_t i = 0; i < table_->fields().size(); ++i) {
    const Field& f = table_->fields()[i];
    if (!f.is_memo() && !f.is_system()) columns.push_back(i);
  }
  // Cells are gathered flat, row after row, because the row count is known only after the scan.
  // With 3 columns, cells[3] is the first column of the second row. The caller's array is assigned
  // last, so a failed scan leaves it untouched.
  std::vector<runtime::Value> cells;
  uint32_t rows = 0;
  s = Scan(cond, [&](WorkArea& a) -> Result<bool> {
    for (size_t c : columns) {
      Result<runtime::Value> v = a.Get(c);
      if (!v.ok()) return v.status();
      cells.push_back(std::move(*v));
    }
    ++rows;
    return true;
  });
  if (!s.ok()) return s;
  if (rows == 0) return 0u;
  runtime::Value out = runtime::Value::NewArray(rows, columns.size());
  for (size_t i = 0; i < cells.size(); ++i) out.array().element(i) = std::move(cells[i]);
  *array = std::move(out);
  return rows;
}

}  // namespace xbase
