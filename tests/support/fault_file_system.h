// A file system for tests: every call goes to the real one, and the calls
// that change files are counted as fault points (writes and truncations,
// flushes of files and directories, renames, removals; opens only when a
// plan asks for them). At the point a plan names, the call fails with an
// errno value instead, or the process stops there with SIGKILL, as a crash
// would stop it.
//
//   FaultPlan plan = *ParseFaultPlan("write@TZA0165.dbf 1+ ENOSPC");
//   FaultFileSystem fs(plan);
//   runtime::SetFileSystem(&fs);   ...   runtime::SetFileSystem(nullptr);
#ifndef TESTS_SUPPORT_FAULT_FILE_SYSTEM_H_
#define TESTS_SUPPORT_FAULT_FILE_SYSTEM_H_

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/file_system.h"

namespace testing_support {

enum FaultKind : unsigned {
  kFaultWrite = 1,   // WriteAt, Truncate
  kFaultSync = 2,    // Sync, SyncDirectory
  kFaultRename = 4,
  kFaultRemove = 8,
  kFaultOpen = 16,
  kFaultChanges = kFaultWrite | kFaultSync | kFaultRename | kFaultRemove,
};

struct FaultPlan {
  unsigned kinds = kFaultChanges;  // the calls that count
  std::string file;     // only calls on a file whose name matches this
                        // pattern ("*", "?", any case); "" for every file.
                        // A rename counts under the name it had.
  uint64_t at = 0;      // the point that fails, from 1; 0: none fails
  bool onwards = false; // that point and every later one fail
  int error = 0;        // the errno value to fail with; 0 stops the process
  bool no_flush = false;  // flushes count but do nothing (no power is cut)
};

// "<kinds>[@<file>] <n>[+] <ENOSPC|EIO|EACCES|EPERM|EROFS|EBUSY|kill>",
// kinds one of write, sync, rename, remove, open, any (the changes) joined
// by ",", or "count" (no fault). A trailing " noflush" sets no_flush.
std::optional<FaultPlan> ParseFaultPlan(std::string_view text);

class FaultFileSystem : public runtime::PosixFileSystem {
 public:
  explicit FaultFileSystem(FaultPlan plan) : plan_(std::move(plan)) {}

  // The fault points met so far.
  uint64_t points() const {
    std::lock_guard<std::mutex> g(mu_);
    return points_;
  }

  int Open(const std::filesystem::path& path, int flags, unsigned mode) override;
  int Close(int fd) override;
  int64_t WriteAt(int fd, const void* buf, size_t n, uint64_t offset) override;
  int Truncate(int fd, uint64_t size) override;
  int Sync(int fd) override;
  int SyncDirectory(const std::filesystem::path& dir) override;
  int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  int Remove(const std::filesystem::path& path) override;

 private:
  // Counts a point of `kind` on `file`; the injected result (-errno) when
  // it is the one to fail, else 0. Stops the process there.
  int Point(FaultKind kind, const std::filesystem::path& file);
  std::string NameOf(int fd) const;

  FaultPlan plan_;
  mutable std::mutex mu_;  // calls come from several threads
  uint64_t points_ = 0;
  std::map<int, std::filesystem::path> open_;
};

}  // namespace testing_support

#endif  // TESTS_SUPPORT_FAULT_FILE_SYSTEM_H_
