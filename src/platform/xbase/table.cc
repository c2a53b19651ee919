/*
 * Takes a table from file name to open object and back: it locks and parses the .dbf, attaches
 * memo file and index, and at close writes, syncs and releases them in that order. A process-wide
 * registry, keyed by device and inode, is entered as the last step of a successful open and left
 * at release, so a second open in the same process is told from another process's lock. Close()
 * keeps everything open on failure and can be repeated, while the destructor lets go regardless.
 * Header changes gather in memory behind two flags, one for a pending write and one for any change
 * since the open.
 */
#include "platform/xbase/table.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <mutex>
#include <map>
#include <utility>

#include "platform/runtime/aside_file.h"
#include "platform/runtime/commit_queue.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/text.h"
#include "platform/xbase/coding.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/fpt_format.h"
#include "platform/xbase/table_files.h"

namespace xbase {

namespace {

// An upper limit for an exclusive table's window in bytes; Init() turns it into a number of whole
// records.
constexpr size_t kWindowBytes = 256 * 1024;

// Open table files of this process. A forked child inherits the map but not
// the opens, so entries are kept with the process that made them.
std::mutex& RegistryMutex() {
  static std::mutex m;
  return m;
}
std::map<std::pair<uint64_t, uint64_t>, pid_t>& Registry() {
  static std::map<std::pair<uint64_t, uint64_t>, pid_t> s;
  return s;
}
void Register(const FileHandle& f) {
  std::lock_guard<std::mutex> g(RegistryMutex());
  // Assignment rather than insert(): a forked child may have inherited an entry for this same
  // file, and insert() would keep the parent's process id, so that the child's own open went
  // unnoticed.
  Registry()[{f.device(), f.inode()}] = ::getpid();
}
void Unregister(const FileHandle& f) {
  std::lock_guard<std::mutex> g(RegistryMutex());
  Registry().erase({f.device(), f.inode()});
}

// Takes the use lock: 3 when this process holds the file, 108 for another.
Status TakeUseLock(FileHandle& f, bool exclusive) {
  // Asked before the lock, so that a file this process already holds is reported as kFileInUse
  // whatever the lock call would have answered. Failures of LockUse() other than busy are passed
  // on unchanged.
  if (TableFileOpenHere(f.device(), f.inode()))
    return Status::Busy("File '" + f.name() + "' is in use", runtime::err::kFileInUse);
  Status s = f.LockUse(exclusive);
  if (s.IsBusy())
    return Status::Busy("File '" + f.name() + "' is in use by another user",
                        runtime::err::kFileInUseByOther);
  return s;
}

}  // namespace

// Both steps happen under one lock, so no other thread can find the table under neither identity.
// The mutex is not recursive: the registry functions must not be called while it is held.
void TableFileRenamed(const FileHandle& old_file, const FileHandle& new_file) {
  std::lock_guard<std::mutex> g(RegistryMutex());
  Registry().erase({old_file.device(), old_file.inode()});
  Registry()[{new_file.device(), new_file.inode()}] = ::getpid();
}

bool TableFileOpenHere(uint64_t device, uint64_t inode) {
  std::lock_guard<std::mutex> g(RegistryMutex());
  auto it = Registry().find({device, inode});
  // An entry with another process id was inherited through a fork and does not count as open here.
  return it != Registry().end() && it->second == ::getpid();
}

Table::~Table() {
  // Past this line the close has failed and nobody can try again, so the rest lets go without
  // writing. After a zap the registry still holds the old file's identity, not that of dbf_, so it
  // is removed separately before Release().
  if (Close().ok()) return;
  index_.reset();
  if (replacement_) {
    Unregister(replacement_->old_dbf);
    replacement_.reset();  // the aside files go, the old files stay
  }
  Release();
}

Result<std::unique_ptr<Table>> Table::Open(const runtime::FileResolver& files,
                                           std::string_view name, const OpenOptions& options) {
  std::string dbf_name = WithDefaultExtension(name, ".DBF");
  std::filesystem::path path = files.PathFor(dbf_name);
  // Runs before the file is opened and its header read; if it fails, the table is not opened at
  // all.
  Status s = CompleteJournalOf(path);
  if (!s.ok()) return s;
  Result<FileHandle> f = FileHandle::Open(path, !options.read_only);
  if (!f.ok()) return f.status();
  std::unique_ptr<Table> t(new Table());
  s = t->Init(std::move(*f), files, dbf_name, options);
  if (!s.ok()) return s;
  return t;
}

Status Table::Init(FileHandle dbf, const runtime::FileResolver& files, std::string_view dbf_name,
                   const OpenOptions& options) {
  mode_ = options.mode;
  read_only_ = options.read_only;
  // A read-only open does not ask for the exclusive lock even when its mode is kExclusive, which
  // is the default in OpenOptions.
  bool exclusive_lock = mode_ == OpenMode::kExclusive && !read_only_;
  Status s = TakeUseLock(dbf, exclusive_lock);
  if (!s.ok()) return s;

  Result<uint64_t> size = dbf.Size();
  if (!size.ok()) return size.status();
  // The header is read in two steps, as its length is known only from its fixed part. The hint is
  // capped by the file size: a hint of 296 in a file of 200 bytes reads 200, and ParseDbfHeader()
  // judges the result. A file shorter than the fixed part reaches the parser as the bytes it has.
  std::vector<uint8_t> bytes(dbf::kFixedHeaderSize);
  Result<size_t> got = dbf.ReadSome(0, bytes.data(), bytes.size());
  if (!got.ok()) return got.status();
  bytes.resize(*got);
  if (bytes.size() == dbf::kFixedHeaderSize) {
    size_t want = std::min<uint64_t>(DbfHeaderLengthHint(bytes.data()), *size);
    if (want > bytes.size()) {
      bytes.resize(want);
      s = dbf.ReadAt(0, bytes.data(), want);
      if (!s.ok()) return s;
    }
  }
  Result<DbfHeader> h = ParseDbfHeader(bytes, *size, dbf.name());
  if (!h.ok()) return h.status();
  header_ = std::move(*h);
  // The bytes are kept as read, so that WriteHeaderCounts() can update them in place.
  header_bytes_.assign(bytes.begin(), bytes.begin() + header_.header_length);
  ascii_memo_ = header_.ascii_memo_pointers();
  name_ = runtime::ToUpperAscii(StemOf(dbf_name));

  // Sibling files take the stem of the table file as it is on disk.
  std::string stem_name = WithoutExtension(dbf.path().string());
  if (header_.has_memo_fields()) {
    memo_path_ = files.PathFor(stem_name + (header_.version == dbf::kVersionDbase3Memo ? ".DBT" : ".FPT"));
    Result<MemoFile> m =
        MemoFile::Open(memo_path_, !read_only_, header_.version == dbf::kVersionDbase3Memo);
    if (!m.ok()) {
      if (m.status().IsNotFound())
        return Status::NotFound("Memo file '" + memo_path_.filename().string() + "' is missing",
                                runtime::err::kMemoFileInvalid);
      return m.status();
    }
    s = m->file().LockUse(exclusive_lock);
    if (!s.ok()) return Status::Busy("File '" + m->file().name() + "' is in use by another user",
                                     runtime::err::kFileInUseByOther);
    memo_.emplace(std::move(*m));
  }

  // Byte 0, the deletion flag, stays a space, so a blank record counts as not deleted. The fields
  // are then blanked one by one, because a field's empty value depends on its type.
  blank_.assign(header_.record_length, ' ');
  for (const Field& fd : header_.fields) BlankField(fd, blank_.data() + fd.offset, ascii_memo_);
  // With records of 100 bytes an exclusive table gets 262144 / 100 = 2621 records. A shared table
  // gets one, since it re-reads at every move.
  window_capacity_ = mode_ == OpenMode::kExclusive
                         ? std::max<uint32_t>(1, kWindowBytes / header_.record_length)
                         : 1;
  window_.assign(header_.record_length, 0);
  // No record is current yet: recno 0 with the blank record is the same state that at_phantom()
  // reports.
  cur_ = blank_.data();
  recno_ = 0;

  // The structural index is looked for only when the header names one;
  // else IndexPath() finds its name when it is asked for.
  index_stem_ = stem_name;
  // The handle moves into the table before the index is opened, because index_opener is given
  // *this and may use it. From here on a failing path must close dbf_ itself: the destructor's
  // Close() then finds nothing open and does not run Release() for a table that was never
  // registered.
  dbf_ = std::move(dbf);
  if (header_.flags & dbf::kFlagStructuralIndex) {
    index_path_ = files.PathFor(stem_name + ".CDX");
    // An index file whose erase is on the commit queue is gone already
    // for an open without it; any other open waits for the queue.
    bool erased = false;
    if (runtime::CommitQueue* q = runtime::ActiveCommitQueue(); q && q->Pending(*index_path_)) {
      if (options.ignore_missing_index) {
        erased = true;
        index_path_ = stem_name + ".CDX";
      } else {
        runtime::SettleCommits();
      }
    }
    if (erased || !std::filesystem::exists(*index_path_)) {
      if (!options.ignore_missing_index) {
        dbf_.Close();
        return Status::IndexMissing("Structural index file '" + index_path_->filename().string() +
                                    "' of table '" + std::string(dbf_name) + "' is missing");
      }
    } else if (options.index_opener) {
      Result<std::unique_ptr<IndexSet>> idx = options.index_opener(*this, *index_path_);
      if (idx.ok()) {
        index_ = std::move(*idx);
      } else if (options.ignore_damaged_index && idx.status().IsCorruption()) {
        // Only corruption is tolerated here; index_ stays empty and the name is kept for
        // damaged_index(). Any other failure still stops the open.
        damaged_index_ = index_path_->filename().string();
      } else {
        dbf_.Close();
        return idx.status();
      }
    }
  }
  // Last, so that a failed open leaves no entry that would make the next try report the file as in
  // use.
  Register(dbf_);
  return Status::OK();
}

Result<std::unique_ptr<Table>> Table::Create(const runtime::FileResolver& files,
                                             std::string_view name,
                                             const std::vector<FieldSpec>& specs) {
  Result<std::vector<Field>> fields = LayOutFields(specs);
  if (!fields.ok()) return fields.status();
  std::string dbf_name = WithDefaultExtension(name, ".DBF");
  std::filesystem::path path = files.PathFor(dbf_name);
  std::string stem_name = WithoutExtension(path.string());

  // A table that someone holds is not replaced.
  if (std::filesystem::exists(path)) {
    Result<FileHandle> old = FileHandle::Open(path, true);
    if (!old.ok()) return old.status();
    Status s = TakeUseLock(*old, true);
    if (!s.ok()) return s;
  }

  DbfHeader h;
  h.version = dbf::kVersionFree;
  StampToday(h);
  h.code_page = 0x03;
  h.fields = std::move(*fields);
  // Starts at 1 for the deletion flag: fields of width 10 and 8 give a record of 19 bytes.
  uint32_t length = 1;
  for (const Field& f : h.fields) length += static_cast<uint32_t>(f.width);
  h.record_length = static_cast<uint16_t>(length);
  if (h.has_memo_fields()) h.flags |= dbf::kFlagMemo;
  std::vector<uint8_t> bytes = BuildDbfHeader(h);
  // With no records, the end byte directly follows the header.
  bytes.push_back(dbf::kEndOfFile);

  // The new table is built beside the target, so an error before CommitAside() leaves an existing
  // table as it was. Adopt() is called only once the aside file has been created, and the inner
  // scope ends the writing handle before the rename.
  runtime::AsideFile dbf_aside(path);
  {
    Result<FileHandle> out = FileHandle::Create(dbf_aside.path());
    if (!out.ok()) return out.status();
    dbf_aside.Adopt();
    Status s = out->WriteAt(0, bytes.data(), bytes.size());
    if (!s.ok()) return s;
  }
  std::optional<runtime::AsideFile> memo_aside;
  if (h.has_memo_fields()) {
    memo_aside.emplace(files.PathFor(stem_name + ".FPT"));
    Result<MemoFile> m = MemoFile::Create(memo_aside->path());
    if (!m.ok()) return m.status();
    memo_aside->Adopt();
  }
  // The table first: an empty table beside an old memo file points into
  // nothing, while an old table would point into an empty memo file.
  Status s = CommitAside(dbf_aside);
  if (s.ok() && memo_aside) s = CommitAside(*memo_aside);
  if (!s.ok()) return s;
  // The result comes from a normal open, so the new files pass through the same parsing, locking
  // and registration as any others.
  OpenOptions options;
  options.mode = OpenMode::kExclusive;
  return Open(files, dbf_name, options);
}

Status Table::Close() {
  if (!dbf_.is_open()) return Status::OK();
  // The order matters: data reaches the new files before they replace the old ones, and locks are
  // released only when nothing can fail any more. A step that succeeded before a failure leaves
  // little for the next call, for example a committed replacement_ is already reset.
  Status s = WriteAndSync();
  if (s.ok() && replacement_) s = CommitReplacement();
  if (s.ok() && index_) s = index_->Close();
  if (!s.ok()) return s;  // still open as it was: a later Close tries again
  index_.reset();
  Release();
  return Status::OK();
}

Status Table::WriteAndSync() {
  Status s = FlushWindow();
  // touched_ makes the close write the header once more even if a Flush() has already cleared
  // header_dirty_. The header goes after the records it counts.
  if (s.ok() && (header_dirty_ || touched_)) s = WriteHeaderCounts();
  // A cursor's files are erased at close: nothing of them need reach the disk.
  if (s.ok() && !temporary_) s = SyncFiles();
  return s;
}

Status Table::SyncFiles() {
  Status s;
  if (dbf_.needs_sync()) s = dbf_.Sync();
  if (s.ok() && memo_ && memo_->file().needs_sync()) s = memo_->file().Sync();
  return s;
}

// The new files are flushed (WriteAndSync) before this renames them over
// the old ones: the table first, then its memo file, since an emptied table
// points into no memo file.
Status Table::CommitReplacement() {
  Status s = CommitAside(replacement_->dbf);
  if (s.ok() && replacement_->memo) s = CommitAside(*replacement_->memo);
  if (!s.ok()) return s;
  // The handles stay open across the rename and only learn their new paths. The registry then
  // moves to the new file's identity, and replacement_ goes last because it holds the old files
  // open with their locks.
  dbf_.Renamed(replacement_->dbf.target());
  if (replacement_->memo) memo_->file().Renamed(replacement_->memo->target());
  TableFileRenamed(replacement_->old_dbf, dbf_);
  replacement_.reset();
  return Status::OK();
}

void Table::Release() {
  (void)UnlockAll();
  // Unregister() needs the device and inode of dbf_ and the removal below needs its path, so both
  // are taken before the handle closes. A failed unlock is ignored, since the files are closed
  // next anyway.
  Unregister(dbf_);
  map_.Reset();
  std::filesystem::path dbf_path = dbf_.path();
  dbf_.Close();
  memo_.reset();
  if (temporary_) {
    runtime::Files().Remove(dbf_path);
    if (!memo_path_.empty()) runtime::Files().Remove(memo_path_);
  }
}

// Unlike Close(), this does not sync the files to the disk, and it leaves a zapped table's
// replacement uncommitted.
Status Table::Flush() {
  Status s = FlushWindow();
  if (s.ok() && header_dirty_) s = WriteHeaderCounts();
  if (s.ok() && index_) s = index_->Flush();
  return s;
}

int Table::FieldIndex(std::string_view name) const {
  // Cutting to ten characters lets "CustomerNumber" find the field CUSTOMERNU. The first match
  // wins, so names that differ only after the tenth character cannot be told apart.
  std::string stored = StoredFieldName(runtime::Trim(name));
  for (size_t i = 0; i < header_.fields.size(); ++i) {
    const Field& f = header_.fields[i];
    if (!f.is_system() && runtime::EqualsNoCase(f.name, stored)) return static_cast<int>(i);
  }
  return -1;
}

const Field* Table::FieldNamed(std::string_view name) const {
  int i = FieldIndex(name);
  return i < 0 ? nullptr : &header_.fields[i];
}

std::optional<KeyField> Table::FindField(std::string_view name) const {
  int i = FieldIndex(name);
  if (i < 0) return std::nullopt;
  const Field& f = header_.fields[i];
  return KeyField{i, f.type, f.width, f.decimals};
}

runtime::Value Table::FieldValue(int index) const {
  Result<runtime::Value> v = Get(static_cast<size_t>(index));
  if (v.ok()) return std::move(*v);
  // RecordView has no way to return a status, so any failure of Get() becomes empty text, whatever
  // the field's type.
  return runtime::Value::Text("");
}

std::optional<std::string_view> Table::RawField(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= header_.fields.size()) return std::nullopt;
  const Field& f = header_.fields[index];
  if (f.type != 'C' && f.type != 'N' && f.type != 'F' && f.type != 'D') return std::nullopt;
  // The view points into the current record's buffer and must not be kept across a move or a
  // change. It covers the full stored width: "ABC" in a C field of width 10 comes with its seven
  // trailing blanks.
  return std::string_view(reinterpret_cast<const char*>(cur_) + f.offset, f.width);
}

const std::filesystem::path& Table::IndexPath() const {
  // Worked out on first use and kept, which is why index_path_ is mutable. The stem already
  // carries the table's directory, so a default resolver is enough.
  if (!index_path_) index_path_ = runtime::FileResolver().PathFor(index_stem_ + ".CDX");
  return *index_path_;
}

bool Table::has_structural_index_flag() const {
  return (header_.flags & dbf::kFlagStructuralIndex) != 0;
}

Status Table::SetStructuralIndexFlag(bool on) {
  Status s = CheckWritable("change");
  if (!s.ok()) return s;
  uint8_t flags = on ? (header_.flags | dbf::kFlagStructuralIndex)
                     : (header_.flags & ~dbf::kFlagStructuralIndex);
  // An unchanged flag costs no write. A changed one is written at once rather than left to the
  // next flush.
  if (flags == header_.flags) return Status::OK();
  const uint8_t before = header_.flags;
  header_.flags = flags;
  s = WriteHeaderCounts();
  if (!s.ok()) header_.flags = before;  // a retry writes it again
  return s;
}

Status Table::CloseIndexSet() {
  if (!index_) return Status::OK();
  Status s = index_->Close();
  // Kept on failure, so that the caller can try the close again.
  if (s.ok()) index_.reset();
  return s;
}

// `what` is the verb of the message, as in "Cannot change table ...". The open test comes first,
// because a closed table has no use for the read-only answer.
Status Table::CheckWritable(const char* what) const {
  if (!dbf_.is_open())
    return Status::InvalidArgument("No table is open", runtime::err::kNoTableOpen);
  if (read_only_)
    return Status::AccessDenied(std::string("Cannot ") + what + " table '" + dbf_.name() +
                                "': it is open read-only");
  return Status::OK();
}

Status Table::RefreshCount() {
  // An exclusive table's own count is the newest one; the file may lag behind appends still held
  // in the window, and reading it would lose them.
  if (mode_ == OpenMode::kExclusive) return Status::OK();
  uint8_t b[4];
  Status s = dbf_.ReadAt(dbf::kRecordCountOffset, b, 4);
  if (!s.ok()) return s;
  uint32_t count = LoadLE32(b);
  // The size is read after the count, so it is at least as recent when another process is
  // appending. With a 296-byte header and 100 records of 50 bytes, the file must hold 5296 bytes.
  // The sum is done in 64 bits to avoid wrapping, and a failed check keeps the old count.
  Result<uint64_t> size = dbf_.Size();
  if (!size.ok()) return size.status();
  if (header_.header_length + static_cast<uint64_t>(count) * header_.record_length > *size)
    return Status::Corruption("Table " + dbf_.name() +
                              " is damaged: the record count is beyond the end of the file");
  header_.record_count = count;
  return Status::OK();
}

Status Table::WriteHeaderCounts() {
  StoreDbfHeaderCounts(header_bytes_.data(), header_);
  // Only the fixed part is written; the field descriptions behind it stay untouched. header_dirty_
  // is cleared on success alone, so a failed write is tried again by the next Flush() or Close().
  Status s = dbf_.WriteAt(0, header_bytes_.data(), dbf::kFixedHeaderSize);
  if (s.ok()) header_dirty_ = false;
  return s;
}

void Table::Touch() {
  // Only the first change stamps the date and marks the header; later calls return here at once.
  if (touched_) return;
  touched_ = true;
  StampToday(header_);
  header_dirty_ = true;
}

}  // namespace xbase
