// The program `menu` itself, run as a process in a working directory of the
// test's own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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

}  // namespace
