/*
 * Holds an exclusive lock on a file, created if absent, for as long as its descriptor stays open;
 * acquiring a held lock succeeds at once, and releasing a free one does nothing.
 */
#include "platform/runtime/file_lock.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/runtime/file_system.h"

namespace runtime {

MaybeError FileLock::Acquire(const std::filesystem::path& path, const std::string& busy_message) {
  if (held()) return std::nullopt;
  FileSystem& fs = Files();
  const int fd = fs.Open(path, O_RDWR | O_CREAT, 0666);
  if (fd < 0) return FileError(-fd, err::kReadError, "Cannot open", path.filename().string());
  if (const int e = LockForUse(fs, fd, 0, /*exclusive=*/true); e != 0) {
    fs.Close(fd);
    // Errors arrive as negative errno values; -EAGAIN is the one reported with the caller's busy
    // message.
    if (e == -EAGAIN) return MakeError(err::kFileInUseByOther, busy_message);
    return FileError(-e, err::kReadError, "Cannot lock", path.filename().string());
  }
  fd_ = fd;
  return std::nullopt;
}

void FileLock::Release() {
  if (fd_ < 0) return;
  Files().Close(fd_);  // closing the description ends its lock
  fd_ = -1;
}

}  // namespace runtime
