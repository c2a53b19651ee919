/*
 * Carries out file calls on POSIX and reports failures as negated errno values, so that callers
 * need not look at errno. Files() picks the FileSystem in force, the POSIX one unless
 * SetFileSystem has set another. WriteFully and LockForUse are built on that interface and so work
 * with a replacement too. FileError turns an errno value, made positive again, into the program's
 * own error.
 */
#include "platform/runtime/file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace runtime {

namespace {

PosixFileSystem& Posix() {
  // Made at the first call, so file access also works while other static objects are being set up.
  static PosixFileSystem posix;
  return posix;
}

// Read without a lock, so it should change only while no other thread is using files.
FileSystem* current = nullptr;

// Must come straight after the failed call, before another call can change errno.
int Failed() { return -errno; }

}  // namespace

FileSystem& Files() { return current != nullptr ? *current : Posix(); }

void SetFileSystem(FileSystem* fs) { current = fs; }

int PosixFileSystem::Open(const std::filesystem::path& path, int flags, unsigned mode) {
  for (;;) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EINTR) return Failed();
  }
}

// Not repeated on EINTR: Linux has freed the descriptor by then, and a second close could hit one
// that another thread has just opened.
int PosixFileSystem::Close(int fd) { return ::close(fd) == 0 ? 0 : Failed(); }

int64_t PosixFileSystem::ReadAt(int fd, void* buf, size_t n, uint64_t offset) {
  for (;;) {
    const ssize_t r = ::pread(fd, buf, n, static_cast<off_t>(offset));
    if (r >= 0) return r;
    if (errno != EINTR) return Failed();
  }
}

int64_t PosixFileSystem::WriteAt(int fd, const void* buf, size_t n, uint64_t offset) {
  for (;;) {
    const ssize_t r = ::pwrite(fd, buf, n, static_cast<off_t>(offset));
    if (r >= 0) return r;
    if (errno != EINTR) return Failed();
  }
}

int PosixFileSystem::Truncate(int fd, uint64_t size) {
  return ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? 0 : Failed();
}

int PosixFileSystem::Sync(int fd) { return ::fdatasync(fd) == 0 ? 0 : Failed(); }

int PosixFileSystem::SyncDirectory(const std::filesystem::path& dir) {
  // The parent_path() of a bare file name is empty and stands for the current directory.
  const int fd = Open(dir.empty() ? std::filesystem::path(".") : dir, O_RDONLY | O_DIRECTORY, 0);
  if (fd < 0) return fd;
  // The result is taken before close(2), which could overwrite errno.
  const int r = ::fsync(fd) == 0 ? 0 : Failed();
  ::close(fd);
  return r;
}

int PosixFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : Failed();
}

int PosixFileSystem::Remove(const std::filesystem::path& path) {
  return ::unlink(path.c_str()) == 0 ? 0 : Failed();
}

int PosixFileSystem::Lock(int fd, bool exclusive, uint64_t offset, uint64_t length) {
  struct flock fl;
  // Open-file-description locks require l_pid to be 0; the call fails with EINVAL otherwise.
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  for (;;) {
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return 0;
    if (errno == EINTR) continue;
    // A conflicting lock is EAGAIN or EACCES, as the system chooses.
    return errno == EACCES ? -EAGAIN : Failed();
  }
}

void PosixFileSystem::Unlock(int fd, uint64_t offset, uint64_t length) {
  struct flock fl;
  std::memset(&fl, 0, sizeof fl);
  fl.l_type = F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = static_cast<off_t>(length);
  ::fcntl(fd, F_OFD_SETLK, &fl);
}

int PosixFileSystem::LockWhole(int fd, bool exclusive) {
  for (;;) {
    if (::flock(fd, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0) return 0;
    if (errno != EINTR) return errno == EWOULDBLOCK ? -EAGAIN : Failed();
  }
}

void PosixFileSystem::UnlockWhole(int fd) { ::flock(fd, LOCK_UN); }

int WriteFully(FileSystem& fs, int fd, const void* buf, size_t n, uint64_t offset) {
  const auto* p = static_cast<const uint8_t*>(buf);
  size_t done = 0;
  while (done < n) {
    const int64_t w = fs.WriteAt(fd, p + done, n - done, offset + done);
    if (w < 0) return static_cast<int>(w);
    // Without this a write that moves nothing would repeat for ever. On an error the bytes written
    // so far stay in the file.
    if (w == 0) return -EIO;
    done += static_cast<size_t>(w);
  }
  return 0;
}

// Shared use keeps only the byte lock: the whole-file lock is taken and dropped at once, as a
// test. Exclusive use keeps both, so its holder has both to release. In either case a LockWhole
// failure other than -EAGAIN is passed over and the byte lock decides.
int LockForUse(FileSystem& fs, int fd, uint64_t offset, bool exclusive) {
  if (!exclusive) {
    // Checked before the byte is locked: unlocking an emulated flock(2)
    // unlocks the whole file.
    const int whole = fs.LockWhole(fd, false);
    if (whole == -EAGAIN) return whole;
    if (whole == 0) fs.UnlockWhole(fd);
  }
  if (int e = fs.Lock(fd, exclusive, offset, 1); e != 0) return e;
  if (exclusive && fs.LockWhole(fd, true) == -EAGAIN) {
    // Gives the byte back, so that a refused caller leaves no lock behind.
    fs.Unlock(fd, offset, 1);
    return -EAGAIN;
  }
  return 0;
}

Error FileError(int errnum, int number, std::string_view action, std::string_view file) {
  std::string text = std::string(action) + " '" + std::string(file) + "': " + std::strerror(errnum);
  switch (errnum) {
    case EACCES:
    case EPERM:
    case EROFS:
      return MakeError(err::kPermissionDenied, std::move(text));
    case ENOENT:
    // ENOTDIR means a leading part of the path is not a directory, so the file cannot be there
    // either.
    case ENOTDIR:
      return MakeError(err::kFileDoesNotExist, "File '" + std::string(file) + "' does not exist.");
    default:
      return MakeError(number, std::move(text));
  }
}

}  // namespace runtime
