// One open table: the .dbf, its .fpt and its structural index set.
//
// Records are reached by number (1..record_count()). The current record is
// a raw buffer; Get/Replace convert between its bytes and runtime::Value.
// Every change of a record goes through Replace/SetDeleted/Append*, which
// also call the index set's hooks.
//
// Buffering: an exclusive table keeps a window of consecutive records in
// memory and writes changed ones when the window moves, on Flush and on
// Close (header count and the 0x1A end byte with them). A move away from
// the window (a walk in tag order) takes just that record, from a read-only
// map of the .dbf, so that records in any order cost no read call; the map
// is grown when records are read past it (after appends) and dropped
// before zap shrinks the file and when pack replaces it. A shared table
// re-reads the record at every move and writes every change at once, under
// the record's lock (the header lock for appends).
//
// Closing: what is pending is written and the files that were written are
// flushed to the disk before the table lets go of them. A close that fails
// (a full disk, a failing flush) returns its error and leaves the table
// open as it was, so that nothing pending is lost and a later Close tries
// again; a table that is destroyed unclosed lets go of it.
//
// Zap of an exclusive table writes the emptied table aside: until the
// table closes (or is packed) the old files stay as they were, and then
// the new ones are renamed over them, so that a crash in between leaves the
// old records, never none.
#ifndef PLATFORM_XBASE_TABLE_H_
#define PLATFORM_XBASE_TABLE_H_

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/file_resolver.h"
#include "platform/runtime/value.h"
#include "platform/xbase/dbf_header.h"
#include "platform/xbase/field.h"
#include "platform/xbase/file_handle.h"
#include "platform/xbase/file_map.h"
#include "platform/xbase/index_set.h"
#include "platform/xbase/memo_file.h"
#include "platform/xbase/record_view.h"
#include "platform/xbase/settings.h"
#include "platform/xbase/status.h"

namespace xbase {

enum class OpenMode { kShared, kExclusive };

struct OpenOptions {
  OpenMode mode = OpenMode::kExclusive;
  bool read_only = false;
  // Open even when the header names a structural index whose file is gone
  // (the table then opens without it); otherwise that is error 1707.
  bool ignore_missing_index = false;
  // Open even when the structural index file does not open as a valid index
  // (it is damaged or cut): the table opens without it, as without a
  // missing one, and damaged_index() names it. Otherwise that is an error.
  bool ignore_damaged_index = false;
  // Opens the structural index; none given: the table opens without it.
  IndexSetOpener index_opener;
};

class Table : public RecordView {
 public:
  // `name` is resolved through `files`; ".DBF" is added when it has no
  // extension.
  static Result<std::unique_ptr<Table>> Open(const runtime::FileResolver& files,
                                             std::string_view name, const OpenOptions& options);
  // Creates a free table (and its memo file when it has memo fields),
  // replacing any file of that name, and opens it exclusively.
  static Result<std::unique_ptr<Table>> Create(const runtime::FileResolver& files,
                                               std::string_view name,
                                               const std::vector<FieldSpec>& specs);
  ~Table() override;
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Writes what is pending, flushes it to the disk and releases files and
  // locks. Idempotent.
  Status Close();
  // A temporary table (a cursor): its files are erased when it closes.
  void set_temporary(bool temporary) { temporary_ = temporary; }
  // Writes what is pending: records, header and the open index files.
  Status Flush();

  const std::string& file_name() const { return dbf_.name(); }  // as on disk
  const std::filesystem::path& path() const { return dbf_.path(); }
  // The table name: the file name without its extension, upper case.
  const std::string& name() const { return name_; }
  OpenMode mode() const { return mode_; }
  bool read_only() const { return read_only_; }

  const std::vector<Field>& fields() const { return header_.fields; }
  // Field by name (stored 10-character name, any case; a longer name is
  // cut to 10). -1 when there is none. The null-flags column is not found.
  int FieldIndex(std::string_view name) const;
  const Field* FieldNamed(std::string_view name) const;
  const DbfHeader& header() const { return header_; }

  // What key expressions see (RecordView): fields by stored name and the
  // current record's values (a memo that cannot be read gives "").
  std::optional<KeyField> FindField(std::string_view name) const override;
  runtime::Value FieldValue(int index) const override;
  std::optional<std::string_view> RawField(int index) const override;
  uint32_t record_count() const { return header_.record_count; }
  uint16_t record_length() const { return header_.record_length; }
  bool has_structural_index_flag() const;
  // Sets or clears header byte 28 bit 0x01 (the index layer does, when it
  // creates or removes the structural .cdx).
  Status SetStructuralIndexFlag(bool on);
  // The structural index's path (beside the table, same stem, ".CDX").
  const std::filesystem::path& IndexPath() const;
  // The file name of the structural index the open left out because it is
  // damaged (OpenOptions::ignore_damaged_index); "" when none was.
  const std::string& damaged_index() const { return damaged_index_; }
  // Re-reads the record count (shared use: others may have appended).
  Status RefreshCount();

  // The memo file, when the table has memo fields.
  const MemoFile* memo() const { return memo_ ? &*memo_ : nullptr; }

  IndexSet* index_set() { return index_.get(); }
  void set_index_set(std::unique_ptr<IndexSet> index) { index_ = std::move(index); }
  // Closes and drops the index set (the index file stays).
  Status CloseIndexSet();

  // Makes record `recno` current. recno 0 or record_count()+1 gives the
  // blank end-of-table record; anything larger is an invalid argument.
  Status Go(uint32_t recno);
  uint32_t recno() const { return recno_; }
  // A hint that record `recno` is wanted soon: exclusive use starts
  // fetching its bytes from memory. Anything else is ignored.
  void Prefetch(uint32_t recno) const;
  bool at_phantom() const { return recno_ == 0 || recno_ > header_.record_count; }
  const uint8_t* record() const { return cur_; }
  bool deleted() const { return cur_[0] == '*'; }

  // Records first .. first + n - 1 as stored, into *out (n times
  // record_length() bytes), without moving the current one; pending
  // changes are written first. REQUIRES: 1 <= first, first + n - 1 <=
  // record_count().
  Status ReadRecords(uint32_t first, uint32_t n, std::vector<uint8_t>* out);

  // The current record's field as a value (memo contents read from the
  // .fpt; the blank record gives the type's empty value).
  Result<runtime::Value> Get(size_t field) const;
  // The field's value in a record's stored bytes (from ReadRecords());
  // safe to call from several threads at once.
  Result<runtime::Value> GetFrom(const uint8_t* record, size_t field) const;
  Result<runtime::Value> Get(std::string_view field) const;

  // Replaces fields of the current record; all or nothing. On the blank
  // end-of-table record this does nothing.
  struct Assignment {
    size_t field;
    runtime::Value value;
  };
  Status Replace(size_t field, const runtime::Value& value);
  Status Replace(const std::vector<Assignment>& assignments);
  Status SetDeleted(bool deleted);

  // Adds a blank record at the end and makes it current.
  Status AppendBlank();
  // Adds a record with `values` in field order (fewer values leave the rest
  // blank) and makes it current.
  Status AppendValues(const std::vector<runtime::Value>& values);
  // Adds a record of these bytes (record_length(), the deletion flag
  // first) and makes it current.
  Status AppendRecord(const uint8_t* record);

  // Removes deleted records for good and compacts the memo file: written
  // aside, then renamed over. A table without memo fields that has nothing
  // to remove is left as it is. Exclusive use only. Leaves no record
  // current.
  Status Pack();
  // Removes every record. Exclusive use only; see Zap above.
  Status Zap();

  // Record and file locks (shared use); exclusive use needs none. A lock
  // that another process holds is tried the settings' lock_retries more
  // times, then reported (109 for a record, 108 for the file).
  Status LockRecord(uint32_t recno);
  Status LockFile();
  Status UnlockAll();
  // The settings whose lock_retries apply (the work area's environment).
  void set_settings(const Settings* settings) { settings_ = settings; }

 private:
  Table() = default;
  // The files of a zapped table, written aside, and the old ones they
  // replace (still open, holding their locks).
  struct Replacement {
    explicit Replacement(const std::filesystem::path& dbf_path) : dbf(dbf_path) {}
    runtime::AsideFile dbf;
    std::optional<runtime::AsideFile> memo;
    FileHandle old_dbf;
    std::optional<MemoFile> old_memo;
  };

  Status Init(FileHandle dbf, const runtime::FileResolver& files, std::string_view dbf_name,
              const OpenOptions& options);
  // The window and the header written, and the written files flushed.
  Status WriteAndSync();
  Status SyncFiles();
  Status CommitReplacement();
  // Lets go of the files and locks, writing nothing.
  void Release();
  Result<bool> PackWouldKeepEverything();
  Status LoadWindow(uint32_t recno);
  Status ReadJump(uint64_t offset, uint8_t* to, size_t n);
  Status FlushWindow();
  Status WriteHeaderCounts();
  Status CheckWritable(const char* what) const;
  Status EncodeInto(uint8_t* rec, const std::vector<Assignment>& assignments);
  Status AppendPrepared(const uint8_t* rec);
  Status SharedWriteCurrent();
  void Touch();
  uint8_t* SlotFor(uint32_t recno);
  // Room in the window for `records`; it grows with what it holds, up to
  // window_capacity_.
  void WindowFor(uint32_t records);
  Status TryLock(uint64_t offset, uint64_t length);
  bool RecordHeld(uint32_t recno) const;
  bool InWindow(uint32_t recno) const {
    return recno >= win_first_ && recno < win_first_ + win_count_;
  }

  FileHandle dbf_;
  std::unique_ptr<Replacement> replacement_;
  FileMap map_;  // exclusive use: the .dbf, read-only
  std::optional<MemoFile> memo_;
  std::unique_ptr<IndexSet> index_;
  DbfHeader header_;
  std::vector<uint8_t> header_bytes_;
  std::string name_;
  std::filesystem::path memo_path_;
  std::string index_stem_;  // the table file's path without its extension
  mutable std::optional<std::filesystem::path> index_path_;
  std::string damaged_index_;
  std::vector<uint8_t> scratch_;
  OpenMode mode_ = OpenMode::kExclusive;
  bool read_only_ = false;
  bool ascii_memo_ = false;
  bool header_dirty_ = false;
  bool touched_ = false;
  bool temporary_ = false;

  std::vector<uint8_t> blank_;   // a blank record
  std::vector<uint8_t> window_;  // records win_first_.. in memory
  uint32_t window_capacity_ = 1;  // in records
  uint32_t win_first_ = 1;
  uint32_t win_count_ = 0;
  uint32_t dirty_lo_ = 0, dirty_hi_ = 0;  // changed records in the window
  uint8_t* cur_ = nullptr;
  uint32_t recno_ = 0;
  std::vector<uint32_t> record_locks_;
  bool file_locked_ = false;
  const Settings* settings_ = nullptr;
};

// The in-process registry of open table files, to tell "in use by this
// process" (error 3) from "in use by another" (108).
bool TableFileOpenHere(uint64_t device, uint64_t inode);
// A table's file was replaced by another (pack).
void TableFileRenamed(const FileHandle& old_file, const FileHandle& new_file);

}  // namespace xbase

#endif  // PLATFORM_XBASE_TABLE_H_
