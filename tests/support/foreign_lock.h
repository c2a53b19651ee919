// Another program holding a file, as other xBase engines and tools do: a
// child process that takes a flock(2) lock or a POSIX fcntl(2) lock on the
// whole file, and keeps it until released, until `hold_ms` have passed, or
// until the test process ends, whichever comes first.
#ifndef TESTS_SUPPORT_FOREIGN_LOCK_H_
#define TESTS_SUPPORT_FOREIGN_LOCK_H_

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

namespace testsupport {

enum class ForeignLockKind { kFlockExclusive, kFlockShared, kFcntlExclusive, kFcntlShared };

inline const char* ForeignLockName(ForeignLockKind kind) {
  switch (kind) {
    case ForeignLockKind::kFlockExclusive: return "flock(LOCK_EX)";
    case ForeignLockKind::kFlockShared: return "flock(LOCK_SH)";
    case ForeignLockKind::kFcntlExclusive: return "fcntl(F_WRLCK)";
    case ForeignLockKind::kFcntlShared: return "fcntl(F_RDLCK)";
  }
  return "?";
}

class ForeignLock {
 public:
  ForeignLock(const std::filesystem::path& path, ForeignLockKind kind, int hold_ms = -1) {
    int up[2], down[2];
    // Close-on-exec: a program the test starts meanwhile does not keep the
    // holder waiting.
    if (::pipe2(up, O_CLOEXEC) != 0 || ::pipe2(down, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      // Only the pipes stay open: the test's own files (and their locks)
      // are not this program's.
      if (::dup2(down[0], 0) < 0 || ::dup2(up[1], 1) < 0) ::_exit(3);
      ::close_range(3, ~0u, 0);
      ::_exit(Hold(path.c_str(), kind, hold_ms));
    }
    ::close(up[1]);
    ::close(down[0]);
    to_child_ = down[1];
    char ok = 'n';
    if (pid_ < 0 || ::read(up[0], &ok, 1) != 1) ok = 'n';
    ::close(up[0]);
    held_ = ok == 'y';
  }
  ~ForeignLock() { Release(); }
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;

  // The lock was taken.
  bool held() const { return held_; }
  // Ends the hold. True when, all along, the path named the file the holder
  // opened: nothing replaced it under the holder.
  bool Release() {
    if (pid_ > 0) {
      ::close(to_child_);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      still_named_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      pid_ = 0;
    }
    return still_named_;
  }

 private:
  // In the child: lock, say so, wait, and exit 0 when the path still names
  // the locked file.
  static int Hold(const char* path, ForeignLockKind kind, int hold_ms) {
    const bool shared = kind == ForeignLockKind::kFlockShared || kind == ForeignLockKind::kFcntlShared;
    const int fd = ::open(path, shared ? O_RDONLY : O_RDWR);
    bool locked = fd >= 0;
    if (locked && (kind == ForeignLockKind::kFlockExclusive || kind == ForeignLockKind::kFlockShared)) {
      locked = ::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0;
    } else if (locked) {
      struct flock fl;
      std::memset(&fl, 0, sizeof fl);
      fl.l_type = shared ? F_RDLCK : F_WRLCK;
      fl.l_whence = SEEK_SET;  // from 0 to the end of the file, and beyond
      locked = ::fcntl(fd, F_SETLK, &fl) == 0;
    }
    const char ok = locked ? 'y' : 'n';
    if (::write(1, &ok, 1) != 1 || !locked) return 2;
    struct pollfd p = {0, POLLIN, 0};
    while (::poll(&p, 1, hold_ms) < 0) {
    }
    struct stat held, named;
    if (::fstat(fd, &held) != 0 || ::stat(path, &named) != 0) return 1;
    return held.st_dev == named.st_dev && held.st_ino == named.st_ino ? 0 : 1;
  }

  pid_t pid_ = -1;
  int to_child_ = -1;
  bool held_ = false;
  bool still_named_ = false;
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_FOREIGN_LOCK_H_
