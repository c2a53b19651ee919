// A file system for the benchmarks: the real one, noting the time of
// every call that opens, closes, changes or flushes a file.
#ifndef BENCH_TIMING_FILE_SYSTEM_H_
#define BENCH_TIMING_FILE_SYSTEM_H_

#include <time.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/file_system.h"

namespace bench {

namespace fs = std::filesystem;

inline int64_t Ns(clockid_t clock) {
  timespec ts;
  clock_gettime(clock, &ts);
  return int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}
inline int64_t NowNs() { return Ns(CLOCK_MONOTONIC); }
// Processor time of the process, every thread.
inline int64_t CpuNs() { return Ns(CLOCK_PROCESS_CPUTIME_ID); }

// One file-system call: when it began and ended (and the process's
// processor time then), what it was and on which file (the name only).
struct Event {
  int64_t begin = 0;
  int64_t end = 0;
  int64_t cpu_begin = 0;
  int64_t cpu_end = 0;
  char op = 0;  // o open, c close, w write, s flush, d directory flush, r rename, x remove, t truncate
  int64_t bytes = 0;
  std::string file;
};

// The real file system, noting every call that changes or flushes a file.
class TimingFileSystem : public runtime::PosixFileSystem {
 public:
  TimingFileSystem() { events_.reserve(1 << 16); }

  int Open(const fs::path& path, int flags, unsigned mode) override {
    return Timed('o', path.filename().string(), [&] { return PosixFileSystem::Open(path, flags, mode); });
  }
  int Close(int fd) override {
    return Timed('c', fd, [&] { return PosixFileSystem::Close(fd); });
  }
  int64_t WriteAt(int fd, const void* buf, size_t n, uint64_t offset) override {
    return Timed('w', fd, [&] { return PosixFileSystem::WriteAt(fd, buf, n, offset); });
  }
  int Truncate(int fd, uint64_t size) override {
    return Timed('t', fd, [&] { return PosixFileSystem::Truncate(fd, size); });
  }
  int Sync(int fd) override {
    return Timed('s', fd, [&] { return PosixFileSystem::Sync(fd); });
  }
  int SyncDirectory(const fs::path& dir) override {
    return Timed('d', std::string(), [&] { return PosixFileSystem::SyncDirectory(dir); });
  }
  int Rename(const fs::path& from, const fs::path& to) override {
    return Timed('r', to.filename().string(), [&] { return PosixFileSystem::Rename(from, to); });
  }
  int Remove(const fs::path& path) override {
    return Timed('x', path.filename().string(), [&] { return PosixFileSystem::Remove(path); });
  }

  const std::vector<Event>& events() const { return events_; }


 private:
  // Runs `call`, noted as `op` on the file named `file`, or on the one
  // open as `file` when it is a descriptor; a write notes the bytes
  // written, an open the name of its descriptor.
  template <class File, class Call>
  auto Timed(char op, const File& file, Call call) -> decltype(call()) {
    const int64_t begin = NowNs(), cpu_begin = CpuNs();
    const auto r = call();
    const int64_t end = NowNs(), cpu_end = CpuNs();
    std::lock_guard<std::mutex> g(mu_);
    std::string name;
    if constexpr (std::is_same_v<File, int>) {
      auto it = names_.find(file);
      name = it == names_.end() ? "?" : it->second;
      if (op == 'c') names_.erase(file);
    } else {
      name = file;
      if (op == 'o' && r >= 0) names_[static_cast<int>(r)] = name;
    }
    events_.push_back({begin, end, cpu_begin, cpu_end, op, op == 'w' ? int64_t{r} : 0, std::move(name)});
    return r;
  }

  mutable std::mutex mu_;
  std::map<int, std::string> names_;
  std::vector<Event> events_;
};

// The seconds spent in the calls noted as any of `ops`.
inline double SecondsIn(const std::vector<Event>& events, std::string_view ops) {
  int64_t ns = 0;
  for (const Event& e : events) {
    if (ops.find(e.op) != std::string_view::npos) ns += e.end - e.begin;
  }
  return static_cast<double>(ns) / 1e9;
}

}  // namespace bench

#endif  // BENCH_TIMING_FILE_SYSTEM_H_
