// The program's file access: every open, read, write, flush, rename, removal
// and lock of a file goes through one FileSystem, so that a test can make any
// of them fail, or stop the process at it.
//
// Calls return 0 (or a descriptor, or a byte count) on success and a negated
// errno value on failure. The real file system is in force unless a test has
// put another in its place with SetFileSystem().
#ifndef PLATFORM_RUNTIME_FILE_SYSTEM_H_
#define PLATFORM_RUNTIME_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/runtime/error.h"

namespace runtime {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // open(2) with O_CLOEXEC added: a descriptor, or -errno.
  virtual int Open(const std::filesystem::path& path, int flags, unsigned mode) = 0;
  virtual int Close(int fd) = 0;
  // One pread(2)/pwrite(2): the bytes moved, or -errno (EINTR is retried).
  virtual int64_t ReadAt(int fd, void* buf, size_t n, uint64_t offset) = 0;
  virtual int64_t WriteAt(int fd, const void* buf, size_t n, uint64_t offset) = 0;
  virtual int Truncate(int fd, uint64_t size) = 0;
  // Flushes the file's data to the disk.
  virtual int Sync(int fd) = 0;
  // Flushes the entries of directory `dir` (after a rename or a create).
  virtual int SyncDirectory(const std::filesystem::path& dir) = 0;
  // rename(2): `to` is replaced atomically when it exists.
  virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  virtual int Remove(const std::filesystem::path& path) = 0;
  // Non-blocking open-file-description lock of [offset, offset + length):
  // -EAGAIN when another open holds a conflicting one. Unlock never fails.
  virtual int Lock(int fd, bool exclusive, uint64_t offset, uint64_t length) = 0;
  virtual void Unlock(int fd, uint64_t offset, uint64_t length) = 0;
  // Non-blocking flock(2) of the whole file, which on Linux neither sees
  // the locks above nor is seen by them: -EAGAIN when another open holds a
  // conflicting one. UnlockWhole never fails.
  virtual int LockWhole(int fd, bool exclusive) = 0;
  virtual void UnlockWhole(int fd) = 0;
};

// The operating system's files.
class PosixFileSystem : public FileSystem {
 public:
  int Open(const std::filesystem::path& path, int flags, unsigned mode) override;
  int Close(int fd) override;
  int64_t ReadAt(int fd, void* buf, size_t n, uint64_t offset) override;
  int64_t WriteAt(int fd, const void* buf, size_t n, uint64_t offset) override;
  int Truncate(int fd, uint64_t size) override;
  int Sync(int fd) override;
  int SyncDirectory(const std::filesystem::path& dir) override;
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int Remove(const std::filesystem::path& path) override;
  int Lock(int fd, bool exclusive, uint64_t offset, uint64_t length) override;
  void Unlock(int fd, uint64_t offset, uint64_t length) override;
  int LockWhole(int fd, bool exclusive) override;
  void UnlockWhole(int fd) override;
};

// The file system in force.
FileSystem& Files();
// Puts `fs` in force (not owned; it must outlive its use); nullptr puts the
// real one back.
void SetFileSystem(FileSystem* fs);

// The use lock that other programs see, as they may take either kind: the
// byte at `offset` by Lock, and for exclusive use LockWhole as well; a
// shared use first checks that nobody holds the file by LockWhole. 0,
// -EAGAIN when it is held, or -errno.
int LockForUse(FileSystem& fs, int fd, uint64_t offset, bool exclusive);

// Writes all n bytes at `offset`, call after call: 0 or -errno.
int WriteFully(FileSystem& fs, int fd, const void* buf, size_t n, uint64_t offset);

// The error for a failed call on `file` (`errnum` a positive errno value):
// no permission or a read-only file system is err::kPermissionDenied, a
// missing file err::kFileDoesNotExist, anything else `number`. The message
// reads "<action> '<file>': <the system's text>".
Error FileError(int errnum, int number, std::string_view action, std::string_view file);

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_FILE_SYSTEM_H_
