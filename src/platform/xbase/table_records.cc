// Table: moving between records, reading and changing them, appending.
#include <algorithm>
#include <cstring>

#include "platform/xbase/coding.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/fpt_format.h"
#include "platform/xbase/table.h"

namespace xbase {

// Valid only for a record inside the window. With win_first_ 11 and 50-byte records, record 13
// starts at byte (13 - 11) * 50 = 100.
uint8_t* Table::SlotFor(uint32_t recno) {
  return window_.data() + static_cast<size_t>(recno - win_first_) * header_.record_length;
}

// Grows the buffer and never shrinks it. A resize may move the bytes, so cur_ has to be set again
// through SlotFor afterwards.
void Table::WindowFor(uint32_t records) {
  const size_t want = static_cast<size_t>(records) * header_.record_length;
  if (window_.size() < want) window_.resize(want);
}

Status Table::Go(uint32_t recno) {
  if (!dbf_.is_open())
    return Status::InvalidArgument("No table is open", runtime::err::kNoTableOpen);
  // Record 0 and the place just past the last record are accepted as positions without a record,
  // with cur_ on the blank image. In a table of 10 records Go(11) succeeds and Go(12) fails.
  // Changes waiting in the window stay there, unwritten.
  if (recno == 0 || recno > header_.record_count) {
    if (recno > header_.record_count + 1)
      return Status::InvalidArgument("Record " + std::to_string(recno) + " is out of range in " +
                                         dbf_.name(),
                                     runtime::err::kRecordOutOfRange);
    cur_ = blank_.data();
    recno_ = recno;
    return Status::OK();
  }
  // The window answers only in exclusive use. In shared use another user may have changed the
  // record since it was read, so each move reads it again.
  if (mode_ == OpenMode::kExclusive && InWindow(recno)) {
    cur_ = SlotFor(recno);
    recno_ = recno;
    return Status::OK();
  }
  // LoadWindow overwrites the buffer, so changed records must reach the file first; if they can't,
  // the position stays as it was.
  Status s = FlushWindow();
  if (s.ok()) s = LoadWindow(recno);
  return s;
}

Status Table::LoadWindow(uint32_t recno) {
  // A jump away from the window (a walk in tag order) reads just the
  // record; reading on from either end of it reads a whole window.
  bool adjacent = win_count_ == 0 || recno == win_first_ + win_count_ || recno + 1 == win_first_;
  uint32_t capacity = adjacent ? window_capacity_ : 1;
  uint32_t first = recno;
  // Reading backwards, the window ends at the wanted record, so the records before it are at hand
  // next. With a capacity of 4, record 10 loads 7 to 10, while record 3 starts the window at 1.
  if (win_count_ > 0 && recno < win_first_ && capacity > 1)
    first = recno >= capacity ? recno - capacity + 1 : 1;
  // Cut at the end of the table: from record 10 of 12 with a capacity of 8, three records are
  // read.
  uint32_t n = std::min(capacity, header_.record_count - first + 1);
  size_t rl = header_.record_length;
  // The old window is given up before its bytes are overwritten, so a failed read can't leave
  // half-read records that still count as loaded.
  win_count_ = 0;
  WindowFor(n);
  uint64_t offset = header_.header_length + static_cast<uint64_t>(first - 1) * rl;
  Status s = capacity == 1 ? ReadJump(offset, window_.data(), n * rl)
                           : dbf_.ReadAt(offset, window_.data(), n * rl);
  // After a failed read the table stands at record 0 on the blank image, not at the record it was
  // on before.
  if (!s.ok()) {
    cur_ = blank_.data();
    recno_ = 0;
    return s;
  }
  win_first_ = first;
  win_count_ = n;
  cur_ = SlotFor(recno);
  recno_ = recno;
  return Status::OK();
}

// A whole window is read with one call. A jump, in exclusive use, comes
// from the map of the file instead: no call per record, and only the pages
// that jumps touch are mapped in. Nobody else changes the file then, so the
// map stays right; records past it (appended since) grow it to the file.
Status Table::ReadJump(uint64_t offset, uint8_t* to, size_t n) {
  // Coverage is tested again after mapping because the new map may still end before the wanted
  // bytes; the plain read below then takes over.
  if (mode_ == OpenMode::kExclusive && (map_.Covers(offset, n) || map_.Map(dbf_)) &&
      map_.Covers(offset, n)) {
    std::memcpy(to, map_.data() + offset, n);
    return Status::OK();
  }
  return dbf_.ReadAt(offset, to, n);
}

// Only a hint to the processor: it moves nothing, reports nothing and doesn't create a map.
// Without a map that covers the record it does nothing.
void Table::Prefetch(uint32_t recno) const {
  if (recno == 0 || recno > header_.record_count) return;
  size_t rl = header_.record_length;
  uint64_t offset = header_.header_length + static_cast<uint64_t>(recno - 1) * rl;
  if (!map_.Covers(offset, rl)) return;
  // The first and last byte are asked for because a record may cross a cache line.
  __builtin_prefetch(map_.data() + offset);
  __builtin_prefetch(map_.data() + offset + rl - 1);
}

// Writes one run from dirty_lo_ to dirty_hi_, with any unchanged records between them. If the
// window starts at 11, records are 50 bytes and 12 and 15 changed, 200 bytes go out from byte 50
// of the window.
Status Table::FlushWindow() {
  // Record numbers start at 1, so 0 marks an empty dirty range.
  if (dirty_hi_ == 0) return Status::OK();
  size_t rl = header_.record_length;
  const uint8_t* from = window_.data() + static_cast<size_t>(dirty_lo_ - win_first_) * rl;
  size_t n = static_cast<size_t>(dirty_hi_ - dirty_lo_ + 1) * rl;
  uint64_t offset = header_.header_length + static_cast<uint64_t>(dirty_lo_ - 1) * rl;
  Status s;
  if (dirty_hi_ == header_.record_count) {
    // The end of the table: the records and the end byte in one write.
    scratch_.assign(from, from + n);
    scratch_.push_back(dbf::kEndOfFile);
    s = dbf_.WriteAt(offset, scratch_.data(), scratch_.size());
  } else {
    s = dbf_.WriteAt(offset, from, n);
  }
  // The dirty range is kept on failure, so a later flush tries the same records again.
  if (!s.ok()) return s;
  dirty_lo_ = dirty_hi_ = 0;
  // The count follows the records, so the header in the file doesn't count records that are not
  // written yet.
  if (header_dirty_) return WriteHeaderCounts();
  return Status::OK();
}



// Reads past the window, straight from the file, so pending changes are flushed first. Neither
// cur_ nor recno_ moves. The caller keeps first at 1 or more and the range inside the table.
Status Table::ReadRecords(uint32_t first, uint32_t n, std::vector<uint8_t>* out) {
  Status s = FlushWindow();
  if (!s.ok()) return s;
  const size_t rl = header_.record_length;
  out->resize(static_cast<size_t>(n) * rl);
  if (n == 0) return Status::OK();
  return dbf_.ReadAt(header_.header_length + static_cast<uint64_t>(first - 1) * rl, out->data(),
                     out->size());
}

// Without a current record a known field gives its empty value; a bad index still goes on to
// GetFrom for the error.
Result<runtime::Value> Table::Get(size_t field) const {
  if (field < header_.fields.size() && at_phantom()) return EmptyValue(header_.fields[field]);
  return GetFrom(cur_, field);
}

// The bytes may come from any buffer laid out like a record of this table, not just the window.
Result<runtime::Value> Table::GetFrom(const uint8_t* record, size_t field) const {
  if (field >= header_.fields.size())
    return Status::InvalidArgument("No such field", runtime::err::kFieldNotFound);
  const Field& f = header_.fields[field];
  if (f.is_memo()) {
    uint32_t block = LoadMemoBlock(f, record + f.offset, ascii_memo_);
    // Block 0 means that no memo was stored. It reads as empty text, as does a memo field in a
    // table without a memo file.
    if (!memo_ || block == 0) return runtime::Value::Text("");
    Result<std::string> text = memo_->Read(block);
    if (!text.ok()) return text.status();
    return runtime::Value::Text(std::move(*text));
  }
  return DecodeField(f, record + f.offset);
}

Result<runtime::Value> Table::Get(std::string_view field) const {
  int i = FieldIndex(field);
  if (i < 0)
    return Status::NotFound("Field '" + std::string(field) + "' is not in table " + dbf_.name(),
                            runtime::err::kVariableNotFound);
  return Get(static_cast<size_t>(i));
}

// Values are stored one by one, so a failure leaves rec partly changed. Callers therefore pass a
// copy and use it only on success. Memo text goes to the memo file at once, before the record
// itself is written.
Status Table::EncodeInto(uint8_t* rec, const std::vector<Assignment>& assignments) {
  for (const Assignment& a : assignments) {
    if (a.field >= header_.fields.size())
      return Status::InvalidArgument("No such field", runtime::err::kFieldNotFound);
    const Field& f = header_.fields[a.field];
    if (f.is_memo()) {
      if (!a.value.is_text())
        return Status::InvalidArgument("Data type mismatch for field " + f.name,
                                       runtime::err::kDataTypeMismatch);
      if (!memo_)
        return Status::NotFound("Table " + dbf_.name() + " has no memo file",
                                runtime::err::kMemoFileInvalid);
      uint32_t block = 0;
      // Empty text adds nothing to the memo file and stores block 0, which GetFrom reads back as
      // "".
      if (!a.value.text().empty()) {
        // Other users may have added memos since this table last looked at the file, so its state
        // is refreshed before the append.
        if (mode_ == OpenMode::kShared) {
          Status s = memo_->Refresh();
          if (!s.ok()) return s;
        }
        Result<uint32_t> b =
            memo_->Append(a.value.text(), f.type == 'M' ? fpt::kTypeText : fpt::kTypeObject);
        if (!b.ok()) return b.status();
        block = *b;
      }
      StoreMemoBlock(f, rec + f.offset, block, ascii_memo_);
      continue;
    }
    Status s = EncodeField(f, a.value, rec + f.offset);
    if (!s.ok()) return s;
  }
  return Status::OK();
}

Status Table::Replace(size_t field, const runtime::Value& value) {
  return Replace(std::vector<Assignment>{{field, value}});
}

// Without a current record this changes nothing and still returns OK.
Status Table::Replace(const std::vector<Assignment>& assignments) {
  Status s = CheckWritable("update");
  if (!s.ok() || at_phantom()) return s;
  const uint32_t target = recno_;
  bool auto_lock = false;
  // A record or file lock that the caller already holds is used as it is and kept after the
  // update.
  if (mode_ == OpenMode::kShared && !RecordHeld(recno_)) {
    s = LockRecord(recno_);
    if (!s.ok()) return s;
    auto_lock = true;
    s = LoadWindow(recno_);  // the latest bytes, now that we hold the record
    if (!s.ok()) return s;
  }
  // Encoding works on a copy, so a value that can't be stored leaves the record in the window
  // unchanged.
  scratch_.assign(cur_, cur_ + header_.record_length);
  s = EncodeInto(scratch_.data(), assignments);
  // Runs while the window still holds the old bytes; AfterUpdate runs once the new ones are in
  // place.
  if (s.ok() && index_) s = index_->BeforeUpdate(recno_);
  if (s.ok() && recno_ != target) s = Go(target);  // the hook moved the record
  if (s.ok()) {
    std::memcpy(cur_, scratch_.data(), header_.record_length);
    Touch();
    if (mode_ == OpenMode::kShared) {
      s = SharedWriteCurrent();
    } else {
      // With nothing dirty the low end is 0, and a plain minimum would keep it there, so the
      // record number is taken instead. With 12 to 15 dirty, a change to 10 widens the range to 10
      // to 15.
      dirty_lo_ = dirty_lo_ ? std::min(dirty_lo_, recno_) : recno_;
      dirty_hi_ = std::max(dirty_hi_, recno_);
    }
    if (s.ok() && index_) s = index_->AfterUpdate(recno_);
  }
  if (auto_lock) {
    dbf_.Unlock(RecordLockOffset(recno_), 1);
    record_locks_.erase(std::find(record_locks_.begin(), record_locks_.end(), recno_));
  }
  return s;
}

// Shared use keeps no dirty range: the record goes to the file at once. It already lies before the
// end byte, so that byte isn't written again.
Status Table::SharedWriteCurrent() {
  Status s = dbf_.WriteAt(header_.header_length +
                              static_cast<uint64_t>(recno_ - 1) * header_.record_length,
                          cur_, header_.record_length);
  if (s.ok() && header_dirty_) s = WriteHeaderCounts();
  return s;
}

// Only the flag in the first byte changes; the record keeps its place and number until a pack.
// Setting the flag it already has writes nothing.
Status Table::SetDeleted(bool deleted) {
  Status s = CheckWritable("update");
  if (!s.ok() || at_phantom()) return s;
  uint8_t flag = deleted ? dbf::kDeletedFlag : dbf::kLiveFlag;
  if (cur_[0] == flag) return Status::OK();
  if (mode_ == OpenMode::kShared) {
    bool held = RecordHeld(recno_);
    if (!held) {
      s = LockRecord(recno_);
      if (!s.ok()) return s;
    }
    cur_[0] = flag;
    Touch();
    s = SharedWriteCurrent();
    if (!held) {
      dbf_.Unlock(RecordLockOffset(recno_), 1);
      // LockRecord put this record's number last in the list, so removing the last entry is
      // enough.
      record_locks_.pop_back();
    }
    return s;
  }
  cur_[0] = flag;
  Touch();
  dirty_lo_ = dirty_lo_ ? std::min(dirty_lo_, recno_) : recno_;
  dirty_hi_ = std::max(dirty_hi_, recno_);
  return Status::OK();
}

Status Table::AppendBlank() {
  Status s = CheckWritable("append to");
  if (!s.ok()) return s;
  return AppendPrepared(blank_.data());
}

// Values fill the fields in order, passing over system fields. With fields A, a system field and
// B, two values go to A and B. Fields left without a value stay blank, and too many values fail
// before anything is appended.
Status Table::AppendValues(const std::vector<runtime::Value>& values) {
  Status s = CheckWritable("append to");
  if (!s.ok()) return s;
  std::vector<Assignment> as;
  size_t field = 0;
  for (const runtime::Value& v : values) {
    while (field < header_.fields.size() && header_.fields[field].is_system()) ++field;
    if (field >= header_.fields.size())
      return Status::InvalidArgument("More values than fields in " + dbf_.name());
    as.push_back({field++, v});
  }
  std::vector<uint8_t> rec = blank_;
  s = EncodeInto(rec.data(), as);
  if (!s.ok()) return s;
  return AppendPrepared(rec.data());
}

// Takes a full record image of record_length bytes, flag byte included, and stores it without
// checking its fields.
Status Table::AppendRecord(const uint8_t* record) {
  Status s = CheckWritable("append to");
  if (!s.ok()) return s;
  return AppendPrepared(record);
}

Status Table::AppendPrepared(const uint8_t* rec) {
  size_t rl = header_.record_length;
  // One more record would wrap the 32-bit number round to 0, which means no record.
  if (header_.record_count == 0xFFFFFFFFu)
    return Status::InvalidArgument("Table " + dbf_.name() + " is full");
  Status s;
  if (mode_ == OpenMode::kShared) {
    // The file lock already covers the header lock byte, so that byte is taken only without it.
    s = file_locked_ ? Status::OK() : TryLock(kHeaderLockOffset, 1);
    if (s.IsBusy())
      return Status::Busy("Table " + dbf_.name() + " is being appended to by another user",
                          runtime::err::kRecordInUse);
    if (!s.ok()) return s;
    // Others may have appended since the count was read. It has to be current, and stay so under
    // the lock, because it decides where the record goes.
    s = RefreshCount();
    if (s.ok()) {
      std::vector<uint8_t> buf(rec, rec + rl);
      buf.push_back(dbf::kEndOfFile);
      // The record lands on the old end byte. With a 100-byte header and three 50-byte records, it
      // goes to byte 250 and the new end byte to 300.
      s = dbf_.WriteAt(header_.header_length + static_cast<uint64_t>(header_.record_count) * rl,
                       buf.data(), buf.size());
    }
    if (s.ok()) {
      ++header_.record_count;
      Touch();
      header_dirty_ = true;
      s = WriteHeaderCounts();
      // If the header could not be written, the count in memory goes back too, so the record isn't
      // counted here.
      if (!s.ok()) --header_.record_count;
    }
    if (!file_locked_) dbf_.Unlock(kHeaderLockOffset, 1);
    if (!s.ok()) return s;
    std::memcpy(window_.data(), rec, rl);
    win_first_ = header_.record_count;
    win_count_ = 1;
  } else {
    uint32_t next = header_.record_count + 1;
    // A record joins the window only when the window ends at the table's last record and has room.
    // Otherwise pending changes are written and a new window starts at this record, so a run of
    // appends is written in batches.
    if (win_count_ == 0 || win_first_ + win_count_ != next || win_count_ >= window_capacity_) {
      s = FlushWindow();
      if (!s.ok()) return s;
      win_first_ = next;
      win_count_ = 0;
    }
    std::vector<uint8_t> copy;
    if (rec >= window_.data() && rec < window_.data() + window_.size()) {
      copy.assign(rec, rec + rl);  // the window may move as it grows
      rec = copy.data();
    }
    WindowFor(win_count_ + 1);
    std::memcpy(window_.data() + static_cast<size_t>(win_count_) * rl, rec, rl);
    ++win_count_;
    header_.record_count = next;
    Touch();
    header_dirty_ = true;
    // An earlier low end stays; the new record has the highest number, so it is the high end.
    dirty_lo_ = dirty_lo_ ? dirty_lo_ : next;
    dirty_hi_ = next;
  }
  recno_ = header_.record_count;
  // Set only now, since the buffer may have moved while growing.
  cur_ = SlotFor(recno_);
  if (index_) return index_->AfterAppend(recno_);
  return Status::OK();
}

}  // namespace xbase
