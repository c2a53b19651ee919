// An exclusive lock on a lock file, as one run holds a directory against
// another: an open-file-description lock and a flock(2) lock, one of which
// every other program sees, which two opens inside one process see too,
// and which end with the process however it ends. The lock file itself stays (removing it would let two
// runs lock two different files of one name).
#ifndef PLATFORM_RUNTIME_FILE_LOCK_H_
#define PLATFORM_RUNTIME_FILE_LOCK_H_

#include <filesystem>
#include <string>

#include "platform/runtime/error.h"

namespace runtime {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Makes `path` when it is missing and takes its lock without waiting.
  // Held by another: err::kFileInUseByOther with `busy_message`, so the
  // error handler waits and tries again as for a busy table.
  MaybeError Acquire(const std::filesystem::path& path, const std::string& busy_message);
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_FILE_LOCK_H_
