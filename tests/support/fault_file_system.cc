/*
 * Makes chosen file operations fail, or kills the process at one, following a plan parsed from
 * text. Every overridden call except Close first asks Point; a nonzero answer is returned at once
 * and the real operation is not carried out. Calls on a descriptor carry no path, so Open and
 * Close keep a table that NameOf reads. NameOf and Point each take the same non-recursive mutex,
 * one after the other; calling one inside the other's lock would deadlock.
 */
#include "support/fault_file_system.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>

#include "platform/runtime/file_resolver.h"

namespace testing_support {

namespace {

// "kill" gives 0, which Point takes as the order to stop the process, so an unknown name has to be
// nullopt rather than 0.
std::optional<int> ErrnoNamed(const std::string& name) {
  static const std::map<std::string, int> kNames = {
      {"ENOSPC", ENOSPC}, {"EIO", EIO},   {"EACCES", EACCES}, {"EPERM", EPERM},
      {"EROFS", EROFS},   {"EBUSY", EBUSY}, {"kill", 0},
  };
  auto it = kNames.find(name);
  if (it == kNames.end()) return std::nullopt;
  return it->second;
}

// "write,sync" gives 1 | 2 = 3; one unknown name rejects the whole list.
std::optional<unsigned> KindsNamed(const std::string& names) {
  static const std::map<std::string, unsigned> kKinds = {
      {"write", kFaultWrite},   {"sync", kFaultSync}, {"rename", kFaultRename},
      {"remove", kFaultRemove}, {"open", kFaultOpen}, {"any", kFaultChanges},
  };
  unsigned kinds = 0;
  std::istringstream in(names);
  for (std::string k; std::getline(in, k, ',');) {
    auto it = kKinds.find(k);
    if (it == kKinds.end()) return std::nullopt;
    kinds |= it->second;
  }
  return kinds;
}

}  // namespace

std::optional<FaultPlan> ParseFaultPlan(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string what, at, action, flag;
  FaultPlan plan;
  if (!(in >> what)) return std::nullopt;
  if (what == "count") {
    if (in >> flag) plan.no_flush = flag == "noflush";
    // The point number stays 0, so calls are counted and none fails.
    return plan;
  }
  if (!(in >> at >> action)) return std::nullopt;
  if (in >> flag) {
    if (flag != "noflush") return std::nullopt;
    plan.no_flush = true;
  }
  const size_t amp = what.find('@');
  std::optional<unsigned> kinds = KindsNamed(what.substr(0, amp));
  if (!kinds) return std::nullopt;
  plan.kinds = *kinds;
  // Without an "@" the whole word was read as kinds, and the empty pattern stands for every file.
  if (amp != std::string::npos) plan.file = what.substr(amp + 1);
  plan.onwards = !at.empty() && at.back() == '+';
  // The "+" has to go before the check for digits: "3+" becomes 3 with onwards set.
  if (plan.onwards) at.pop_back();
  if (at.empty() || at.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  plan.at = std::stoull(at);
  std::optional<int> error = ErrnoNamed(action);
  if (!error) return std::nullopt;
  plan.error = *error;
  return plan;
}

int FaultFileSystem::Point(FaultKind kind, const std::filesystem::path& file) {
  // Calls that the plan doesn't cover return before the count, so they don't shift the number of
  // the point that fails.
  if ((plan_.kinds & kind) == 0) return 0;
  if (!plan_.file.empty() && !runtime::MatchesPattern(file.filename().string(), plan_.file)) return 0;
  std::lock_guard<std::mutex> g(mu_);
  ++points_;
  // With at = 3, points 1 and 2 pass and 3 fails; 4 passes again unless onwards is set.
  if (plan_.at == 0 || points_ < plan_.at || (points_ > plan_.at && !plan_.onwards)) return 0;
  // SIGKILL can't be caught, so no destructor or exit handler tidies up.
  if (plan_.error == 0) ::kill(::getpid(), SIGKILL);
  return -plan_.error;
}

std::string FaultFileSystem::NameOf(int fd) const {
  {
    std::lock_guard<std::mutex> g(mu_);
    auto it = open_.find(fd);
    if (it != open_.end()) return it->second.string();
  }
  // Opened before this file system was put in force.
  std::error_code ec;
  const std::filesystem::path p =
      std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  // If the link can't be read the name is empty, and a plan without a file pattern still counts
  // the call.
  return ec ? std::string() : p.string();
}

int FaultFileSystem::Open(const std::filesystem::path& path, int flags, unsigned mode) {
  if (int e = Point(kFaultOpen, path)) return e;
  const int fd = PosixFileSystem::Open(path, flags, mode);
  if (fd >= 0) {
    std::lock_guard<std::mutex> g(mu_);
    open_[fd] = path;
  }
  return fd;
}

int FaultFileSystem::Close(int fd) {
  {
    // Erased before the real close: afterwards another thread's Open may get the same number, and
    // a late erase would drop its entry.
    std::lock_guard<std::mutex> g(mu_);
    open_.erase(fd);
  }
  return PosixFileSystem::Close(fd);
}

int64_t FaultFileSystem::WriteAt(int fd, const void* buf, size_t n, uint64_t offset) {
  // The failure comes before any byte is written, so a partial write is never simulated.
  if (int e = Point(kFaultWrite, NameOf(fd))) return e;
  return PosixFileSystem::WriteAt(fd, buf, n, offset);
}

int FaultFileSystem::Truncate(int fd, uint64_t size) {
  if (int e = Point(kFaultWrite, NameOf(fd))) return e;
  return PosixFileSystem::Truncate(fd, size);
}

int FaultFileSystem::Sync(int fd) {
  if (int e = Point(kFaultSync, NameOf(fd))) return e;
  return plan_.no_flush ? 0 : PosixFileSystem::Sync(fd);
}

int FaultFileSystem::SyncDirectory(const std::filesystem::path& dir) {
  // The pattern is matched against the directory's own name, so "*.dbf" leaves out the flush of a
  // folder named "work".
  if (int e = Point(kFaultSync, dir)) return e;
  return plan_.no_flush ? 0 : PosixFileSystem::SyncDirectory(dir);
}

int FaultFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (int e = Point(kFaultRename, from)) return e;
  return PosixFileSystem::Rename(from, to);
}

int FaultFileSystem::Remove(const std::filesystem::path& path) {
  if (int e = Point(kFaultRemove, path)) return e;
  return PosixFileSystem::Remove(path);
}

}  // namespace testing_support
