// Two `menu -NOGUI` in one directory: the second waits for the first as for
// a busy table, then finds nothing to do, or completes after it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/runtime/file_lock.h"
#include "road_runs.h"

namespace road_testing {
namespace {

using ::testing::EndsWith;

constexpr char kWaitLine[] =
    "Another reorganization of this directory is running (file 'TZREORG.LCK' is in use)";

int Count(const std::string& text, const std::string& line) {
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

TEST(RoadTwoRunsTest, ARunWaitsWhileAnotherHoldsTheDirectory) {
  TempDir root;
  const fs::path d = root.path() / "work";
  ASSERT_TRUE(MakeSample(d));
  runtime::FileLock other;  // what a run in another process holds
  ASSERT_FALSE(other.Acquire(d / "TZREORG.LCK", "held"));
  const std::string contrat = ReadFile(d / "CONTRAT.DBF");
  Child run = StartMenu(d);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  // Nothing touched while it waits.
  EXPECT_EQ(ReadFile(d / "CONTRAT.DBF"), contrat);
  EXPECT_FALSE(fs::exists(d / "TZA0474.DBF"));
  EXPECT_FALSE(fs::exists(d / "REORGPGM.exp"));
  other.Release();
  const RunResult r = Wait(run, 30);
  ASSERT_TRUE(r.exited(0)) << r.Describe();
  // One line at every try, about two seconds apart; nothing touched meanwhile.
  EXPECT_GE(Count(r.out, kWaitLine), 1) << r.out;
  EXPECT_LE(Count(r.out, kWaitLine), 3) << r.out;
  EXPECT_EQ(r.out.find(kWaitLine), 0u) << r.out;
  EXPECT_GE(r.seconds, 3.0);
  EXPECT_NE(Records(d / "CONTRAT.DBF").front().find("FCLISTATUS"), std::string::npos);
  EXPECT_THAT(r.out, EndsWith("Reorganizacion completa\n"));
}

TEST(RoadTwoRunsTest, TwoRunsStartedTogetherConvertOnce) {
  constexpr int kTries = 20;
  TempDir root;
  const fs::path base = root.path() / "base";
  ASSERT_TRUE(MakeSample(base));
  const auto done = ContentsAfterARun(base);
  ASSERT_FALSE(done.empty());

  std::vector<std::string> wrong(kTries);
  std::vector<int> waited(kTries, 0);
  RunParallel(kTries, 5, [&](size_t i) {
    const fs::path d = root.path() / ("try" + std::to_string(i));
    CopyDirectory(base, d);
    Child a = StartMenu(d), b = StartMenu(d);
    RunResult ra = Wait(a), rb = Wait(b);
    const RunResult* first = &ra;
    const RunResult* second = &rb;
    if (!ra.exited(0)) std::swap(first, second);
    if (!first->exited(0) || first->out.find(kWaitLine) != std::string::npos) {
      wrong[i] = "no run completed without waiting:\n" + ra.Describe() + "\n" + rb.Describe();
      return;
    }
    const bool nothing_to_do =
        second->exited(1) &&
        second->out.ends_with("No existen especificaciones de reorganizacion\n"
                              "Reorganizacion no completada\n");
    if (!nothing_to_do && !second->exited(0)) wrong[i] = "the other run: " + second->Describe();
    waited[i] = Count(second->out, kWaitLine);
    const std::string diff = Differences(Contents(d), done);
    if (!diff.empty()) wrong[i] += " the directory: " + diff;
  });
  int tries_that_waited = 0;
  for (int i = 0; i < kTries; ++i) {
    EXPECT_EQ(wrong[i], "") << "try " << i;
    if (waited[i] > 0) ++tries_that_waited;
  }
  // Started together, the second nearly always finds the first at work.
  EXPECT_GT(tries_that_waited, 0);
}

}  // namespace
}  // namespace road_testing
