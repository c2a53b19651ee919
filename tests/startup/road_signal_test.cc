// `menu -NOGUI` asked to stop by SIGTERM or SIGINT while it waits for a
// table that another process holds: it ends at once with exit code 2,
// standard error empty, and the next run finishes the reorganization.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "road_runs.h"

namespace road_testing {
namespace {

// Holds a table as another process's exclusive use does (the engine's use
// lock), until released.
class TableHolder {
 public:
  explicit TableHolder(const fs::path& table) : fd_(::open(table.c_str(), O_RDWR | O_CLOEXEC)) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x7FFFFFFF;
    lock.l_len = 1;
    held_ = fd_ >= 0 && ::fcntl(fd_, F_OFD_SETLK, &lock) == 0;
  }
  ~TableHolder() { Release(); }
  bool held() const { return held_; }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  bool held_ = false;
};

class RoadSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(RoadSignalTest, DuringTheBusyWaitTheRunEndsAtOnceAndTheRerunFinishes) {
  TempDir root;
  const fs::path base = root.path() / "base";
  ASSERT_TRUE(MakeSample(base));
  const auto done = ContentsAfterARun(base);
  ASSERT_FALSE(done.empty());

  const fs::path d = root.path() / "work";
  CopyDirectory(base, d);
  TableHolder holder(d / "CONTRAT.DBF");
  ASSERT_TRUE(holder.held());
  Child run = StartMenu(d);
  bool busy_shown = false;
  for (int i = 0; i < 1000 && !busy_shown; ++i) {
    busy_shown = ReadFile(run.out).find("'CONTRAT.DBF' is in use") != std::string::npos;
    if (!busy_shown) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(busy_shown);
  const auto signalled = std::chrono::steady_clock::now();
  ASSERT_EQ(::kill(run.pid, GetParam()), 0);
  const RunResult r = Wait(run, 30);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - signalled).count();
  EXPECT_TRUE(r.exited(2)) << r.Describe();
  // At the next retry at the latest, which comes two seconds after a try.
  EXPECT_LT(seconds, 2.5);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out.find("Reorganizacion completa"), std::string::npos) << r.out;
  holder.Release();
  EXPECT_EQ(CheckRerun(d, done), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, RoadSignalTest, ::testing::Values(SIGTERM, SIGINT));

}  // namespace
}  // namespace road_testing
