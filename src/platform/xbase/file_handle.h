// An open file of a table (the .dbf, .fpt): positioned reads and writes
// that either do all the bytes or fail, and open-file-description locks,
// which also conflict between two opens inside one process.
#ifndef PLATFORM_XBASE_FILE_HANDLE_H_
#define PLATFORM_XBASE_FILE_HANDLE_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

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

  // Reads exactly n bytes; a short read is a damaged (truncated) file.
  Status ReadAt(uint64_t offset, void* buf, size_t n) const;
  // Reads up to n bytes; returns how many.
  Result<size_t> ReadSome(uint64_t offset, void* buf, size_t n) const;
  Status WriteAt(uint64_t offset, const void* buf, size_t n);
  Result<uint64_t> Size() const;
  Status Truncate(uint64_t size);
  Status Sync();

  // Non-blocking lock of [offset, offset+length): Busy when another open
  // holds a conflicting lock.
  Status Lock(uint64_t offset, uint64_t length, bool exclusive);
  void Unlock(uint64_t offset, uint64_t length);

  // Device and inode, to know one file under two names.
  uint64_t device() const { return dev_; }
  uint64_t inode() const { return ino_; }

  void Close();

 private:
  int fd_ = -1;
  uint64_t dev_ = 0, ino_ = 0;
  std::filesystem::path path_;
  std::string name_;
};

// The status for a failed open(2) of `path` (errno in `error`).
Status OpenFailure(int error, const std::filesystem::path& path);

}  // namespace xbase

#endif  // PLATFORM_XBASE_FILE_HANDLE_H_
