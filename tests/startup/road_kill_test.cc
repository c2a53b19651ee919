// `menu -NOGUI` killed with SIGKILL at 50 points spread over its whole run
// on a sample of 100,000 CONTRAT records: after each kill a rerun ends with
// exit 0 and exactly what an uninterrupted run leaves.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "road_runs.h"

namespace road_testing {
namespace {

constexpr int kContratRecords = 100000;
constexpr int kKills = 50;
constexpr size_t kWorkers = 6;

TEST(RoadKillTest, AKillAnywhereLeavesADirectoryTheNextRunFinishes) {
  const auto start = std::chrono::steady_clock::now();
  TempDir root;
  const fs::path base = root.path() / "base";
  ASSERT_TRUE(MakeSample(base, kContratRecords));
  ASSERT_EQ(Records(base / "CONTRAT.DBF").size(), 1u + kContratRecords);
  CopyDirectory(base, root.path() / "done");
  const RunResult whole = Menu(root.path() / "done");
  ASSERT_TRUE(whole.exited(0)) << whole.Describe();
  const auto done = Contents(root.path() / "done");
  CopyDirectory(base, root.path() / "count");
  // Every write, flush, rename and removal is a point the run can be killed
  // at; the kills are spread evenly over all of them, first and last too.
  const int points = CountPoints(root.path() / "count");
  ASSERT_GE(points, kKills);
  std::vector<int> at;
  for (int i = 0; i < kKills; ++i) at.push_back(1 + i * (points - 1) / (kKills - 1));

  std::vector<std::string> wrong(kKills);
  std::vector<double> killed_after(kKills), rerun_took(kKills);
  RunParallel(kKills, kWorkers, [&](size_t i) {
    const fs::path d = root.path() / ("kill" + std::to_string(at[i]));
    CopyDirectory(base, d);
    const RunResult r = Menu(d, "any " + std::to_string(at[i]) + " kill");
    killed_after[i] = r.seconds;
    if (r.signal != SIGKILL) {
      wrong[i] = "not killed: " + r.Describe();
      return;
    }
    wrong[i] = CheckRerun(d, done, &rerun_took[i]);
    std::error_code ec;
    fs::remove_all(d, ec);
  });
  for (int i = 0; i < kKills; ++i) EXPECT_EQ(wrong[i], "") << "killed at point " << at[i];

  const double total =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double longest_rerun = *std::max_element(rerun_took.begin(), rerun_took.end());
  std::printf("kill test: %d CONTRAT records, %d fault points, %d kills; uninterrupted run %.2f s, "
              "longest rerun %.2f s, whole test %.1f s\n",
              kContratRecords, points, kKills, whole.seconds, longest_rerun, total);
  RecordProperty("fault_points", points);
  RecordProperty("seconds", std::to_string(total));
#ifndef MENU_SANITIZED
  EXPECT_LT(total, 60.0);  // the checked build runs the program many times slower
#endif
}

}  // namespace
}  // namespace road_testing
