// The program `menu` itself, run as a process in a working directory of the
// test's own; every run is bounded in time.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "road_runs.h"

namespace road_testing {
namespace {

class MenuTest : public ::testing::Test {
 protected:
  // Runs menu with `args` and waits for its end, a minute at the most.
  RunResult Menu(const std::vector<std::string>& args) {
    Child c = StartProgram(dir, args);
    return Wait(c, 60);
  }

  TempDir temp{"menu"};
  const fs::path dir = temp.path();
};

TEST_F(MenuTest, SwitchRoadOpensTheReorganizationWindow) {
  // Nothing to reorganize here: the window lists why and ends in failure.
  const RunResult r = Menu({"-nogui"});
  EXPECT_TRUE(r.exited(1)) << r.Describe();
  EXPECT_EQ(r.out, "No existen especificaciones de reorganizacion\nReorganizacion no completada\n");
}

// Without a display a run with an operator says so in one line and ends
// with exit code 1; the toolkit is never started (it would abort).
TEST_F(MenuTest, WithoutADisplayOneLineSaysSoAndTheRunEndsWithOne) {
  const std::string line =
      "menu: there is no display to show the windows on; 'menu -NOGUI' runs the unattended "
      "reorganization.\n";
  const std::vector<std::vector<std::string>> cases = {
      {"DISPLAY=", "QT_QPA_PLATFORM=", "WAYLAND_DISPLAY="},
      {"DISPLAY=:65001", "QT_QPA_PLATFORM=xcb"},
  };
  for (const auto& env : cases) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"--help"}, {"-x"}}) {
      Child c = StartProgram(dir, args, env);
      const RunResult r = Wait(c, 20);
      EXPECT_TRUE(r.exited(1)) << env[0] << " " << r.Describe();
      EXPECT_EQ(r.err, line) << env[0];
      EXPECT_EQ(r.out, "");
    }
  }
  // Nothing was made in the working directory.
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(MenuTest, DamagedSavedValuesFileIsReportedAndEndsTheRun) {
  WriteFile(dir / "TZ_POSKY.DAT", std::string("TZ_MSGL\0\0\0\0C", 12));
  const RunResult r = Menu({"-NOGUI"});
  EXPECT_TRUE(r.exited(1)) << r.Describe();
  EXPECT_NE(r.err.find("TZ_POSKY.DAT"), std::string::npos) << r.err;
  // The run ended before its road: the window listed nothing.
  EXPECT_EQ(r.out, "");
}

TEST_F(MenuTest, MenuRoadOpensTheMainWindowOnTheSampleAndEndsOnShutdown) {
  const fs::path work = dir / "work";
  ASSERT_TRUE(MakeSample(work));
  Child c = StartProgram(work, {}, {"QT_QPA_PLATFORM=offscreen"});
  ASSERT_GT(c.pid, 0);
  // The loader has run once the main source file has become its previous copy.
  for (int i = 0; i < 500 && !fs::exists(work / "MREODB.RQO"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(fs::exists(work / "MREODB.RQO"));
  EXPECT_FALSE(fs::exists(work / "MREODB.RQM"));
  EXPECT_TRUE(fs::exists(work / "MREODB.DBM"));
  EXPECT_TRUE(fs::exists(work / "MREODB.CDM"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The operating system asks the run to shut down: TZDestroyAll ends it.
  ::kill(c.pid, SIGTERM);
  const RunResult r = Wait(c, 60);
  EXPECT_TRUE(r.exited(0)) << r.Describe();
  EXPECT_EQ(r.err.find("Error"), std::string::npos) << r.err;
  // Nothing was reorganized.
  EXPECT_TRUE(fs::exists(work / "REORGPGM.GEN"));
}

}  // namespace
}  // namespace road_testing
