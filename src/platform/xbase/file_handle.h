// An open file of a table (the .dbf, .fpt, .cdx): positioned reads and
// writes that either do all the bytes or fail, and open-file-description
// locks, which also conflict between two opens inside one process. Every
// call goes through the file system in force (runtime::Files()).
//
// A failed Sync() is final: later ones fail the same way, since a flush
// that failed once leaves no way to know what reached the disk.
#ifndef PLATFORM_XBASE_FILE_HANDLE_H_
#define PLATFORM_XBASE_FILE_HANDLE_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/aside_file.h"
#include "platform/xbase/status.h"

namespace xbase {

// Lock bytes far beyond any data. The use lock is held for as long as the
// file is open: exclusive for an exclusive open, shared for a shared one.
constexpr uint64_t kUseLockOffset = 0x7FFFFFFF;
constexpr uint64_t kHeaderLockOffset = 0x7FFFFFFE;
// Record n is locked at kHeaderLockOffset - n.
constexpr uint64_t RecordLockOffset(uint32_t recno) { return kHeaderLockOffset - recno; }

class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(FileHandle&& other) noexcept;
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  // Opens an existing file. Messages name it by its file name.
  static Result<FileHandle> Open(const std::filesystem::path& path, bool writable);
  // Creates (or truncates) a file for writing.
  static Result<FileHandle> Create(const std::filesystem::path& path);

  bool is_open() const { return fd_ >= 0; }
  // The open file's descriptor (-1 when closed), for mapping it.
  int descriptor() const { return fd_; }
  const std::string& name() const { return name_; }
  const std::filesystem::path& path() const { return path_; }
  // The open file was renamed to `path`.
  void Renamed(const std::filesystem::path& path) {
    path_ = path;
    name_ = path.filename().string();
  }

  // Reads exactly n bytes; a short read is a damaged (truncated) file.
  Status ReadAt(uint64_t offset, void* buf, size_t n) const;
  // Reads up to n bytes; returns how many.
  Result<size_t> ReadSome(uint64_t offset, void* buf, size_t n) const;
  Status WriteAt(uint64_t offset, const void* buf, size_t n);
  Result<uint64_t> Size() const;
  Status Truncate(uint64_t size);
  // Flushes what was written to the disk.
  Status Sync();
  // Something was written since the last Sync().
  bool needs_sync() const { return unsynced_; }
  // What was written is on the disk, flushed through another descriptor
  // (the commit of the aside file this one wrote).
  void Flushed() { unsynced_ = false; }

  // Non-blocking lock of [offset, offset+length): Busy when another open
  // holds a conflicting lock.
  Status Lock(uint64_t offset, uint64_t length, bool exclusive);
  void Unlock(uint64_t offset, uint64_t length);
  // The use lock, held while the file is open, as other programs see it:
  // the use byte through an open-file-description lock and, for exclusive
  // use, the whole file through flock(2) too, since other programs take
  // either kind and on Linux neither sees the other. Shared use only checks
  // that no one holds the whole file exclusively: a shared flock(2) held
  // for the open's life would, where the system emulates flock(2) with a
  // whole-file byte-range lock (NFS, SMB), conflict with every other
  // user's record locks. Busy when another open holds a conflicting lock.
  // Where flock(2) is not supported nobody can take it, and the use byte
  // alone holds.
  Status LockUse(bool exclusive);

  // Device and inode, to know one file under two names.
  uint64_t device() const { return dev_; }
  uint64_t inode() const { return ino_; }

  void Close();

 private:
  int fd_ = -1;
  uint64_t dev_ = 0, ino_ = 0;
  bool unsynced_ = false;
  Status sync_failure_;
  std::filesystem::path path_;
  std::string name_;
};

// The status for a failed open(2) of `path` (errno in `error`): no
// permission or a read-only file system is AccessDenied, a missing file
// NotFound, a file the system holds busy (1101), anything else an I/O error.
Status OpenFailure(int error, const std::filesystem::path& path);
// The status for a failed write, flush, rename or removal of `file`.
Status WriteFailure(int error, const std::string& file);
// file.Commit(), as a status.
Status CommitAside(runtime::AsideFile& file);
// Completes the renames that a step about `file` (a table's pack) left
// half-done in its journal, when there is one.
Status CompleteJournalOf(const std::filesystem::path& file);
// runtime::ReplaceFile(path, bytes), as a status.
Status WriteReplacing(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace xbase

#endif  // PLATFORM_XBASE_FILE_HANDLE_H_
