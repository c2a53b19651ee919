// The program `menu` itself, run as a process in a working directory of the
// test's own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class MenuTest : public ::testing::Test {
 protected:

  // Runs menu with `args`; returns its exit code, standard error in err.
  int Menu(const std::string& args) {
    const std::string cmd = "cd '" + dir.string() + "' && '" MENU_BUILD_DIR "/src/startup/menu' " +
                            args + " >out.txt 2>err.txt";
    const int status = std::system(cmd.c_str());
    std::ifstream in(dir / "err.txt");
    err.assign(std::istreambuf_iterator<char>(in), {});
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  testsupport::TempDir temp{"menu"};
  const fs::path dir = temp.path();
  std::string err;
};

TEST_F(MenuTest, SwitchRoadOpensTheReorganizationWindow) {
  // Nothing to reorganize here: the window lists why and ends in failure.
  EXPECT_EQ(Menu("-nogui"), 1);
  std::ifstream in(dir / "out.txt");
  const std::string out(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(out, "No existen especificaciones de reorganizacion\nReorganizacion no completada\n");
}

TEST_F(MenuTest, DamagedSavedValuesFileIsReportedAndEndsTheRun) {
  std::ofstream(dir / "TZ_POSKY.DAT", std::ios::binary) << std::string("TZ_MSGL\0\0\0\0C", 12);
  EXPECT_EQ(Menu("-NOGUI"), 1);
  EXPECT_NE(err.find("TZ_POSKY.DAT"), std::string::npos) << err;
  // The run ended before its road: the window listed nothing.
  std::ifstream in(dir / "out.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "");
}

// Waits up to `seconds` for the child to end; its exit code, or -1 when it
// had to be killed.
int WaitForExit(pid_t pid, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -1;
}

TEST_F(MenuTest, MenuRoadOpensTheMainWindowOnTheSampleAndEndsOnShutdown) {
  ASSERT_EQ(std::system(("'" MENU_BUILD_DIR "/tools/make_sample/make_sample' '" + (dir / "work").string() +
                         "' >/dev/null")
                            .c_str()),
            0);
  const fs::path work = dir / "work";
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (::chdir(work.c_str()) != 0) ::_exit(100);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::freopen((dir / "err.txt").c_str(), "w", stderr);
    ::execl(MENU_BUILD_DIR "/src/startup/menu", "menu", static_cast<char*>(nullptr));
    ::_exit(101);
  }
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
  ::kill(pid, SIGTERM);
  EXPECT_EQ(WaitForExit(pid, 20), 0);
  std::ifstream in(dir / "err.txt");
  const std::string errors(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(errors.find("Error"), std::string::npos) << errors;
  // Nothing was reorganized.
  EXPECT_TRUE(fs::exists(work / "REORGPGM.GEN"));
}

}  // namespace
