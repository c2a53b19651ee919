// Table: record and file locks for shared use.
#include <algorithm>
#include <cstring>

#include "platform/xbase/coding.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/fpt_format.h"
#include "platform/xbase/table.h"

namespace xbase {

Status Table::LockRecord(uint32_t recno) {
  if (mode_ == OpenMode::kExclusive || RecordHeld(recno)) return Status::OK();
  Status s = TryLock(RecordLockOffset(recno), 1);
  if (s.IsBusy())
    return Status::Busy("Record " + std::to_string(recno) + " of " + dbf_.name() +
                            " is in use by another user",
                        runtime::err::kRecordInUse);
  if (!s.ok()) return s;
  record_locks_.push_back(recno);
  return Status::OK();
}

// The file lock covers the record lock bytes below the header lock byte and
// that byte itself, so it stops appends too (opens use the byte above).
constexpr uint64_t kFileLockLength = 0x08000000;

Status Table::TryLock(uint64_t offset, uint64_t length) {
  int tries = 1 + (settings_ ? std::max(0, settings_->lock_retries) : 0);
  Status s;
  for (int i = 0; i < tries; ++i) {
    s = dbf_.Lock(offset, length, true);
    if (!s.IsBusy()) break;
  }
  return s;
}

bool Table::RecordHeld(uint32_t recno) const {
  return file_locked_ ||
         std::find(record_locks_.begin(), record_locks_.end(), recno) != record_locks_.end();
}

Status Table::LockFile() {
  if (mode_ == OpenMode::kExclusive || file_locked_) return Status::OK();
  Status s = TryLock(kHeaderLockOffset + 1 - kFileLockLength, kFileLockLength);
  if (s.IsBusy())
    return Status::Busy("File '" + dbf_.name() + "' is in use by another user",
                        runtime::err::kFileInUseByOther);
  if (s.ok()) file_locked_ = true;
  return s;
}

Status Table::UnlockAll() {
  if (file_locked_) dbf_.Unlock(kHeaderLockOffset + 1 - kFileLockLength, kFileLockLength);
  file_locked_ = false;
  for (uint32_t r : record_locks_) dbf_.Unlock(RecordLockOffset(r), 1);
  record_locks_.clear();
  return Status::OK();
}

}  // namespace xbase
