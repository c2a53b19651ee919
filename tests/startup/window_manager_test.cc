// `menu` on a real display with a window manager (Xvfb and openbox, driven
// with xdotool and read with xprop and xwininfo): which window is in front
// with the keyboard after each window and message box, and where the
// screen's frame lies. Skipped only when one of these tools is missing.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "road_runs.h"
#include "support/command.h"

namespace road_testing {
namespace {

using testsupport::RunCommand;

bool Have(const std::string& tool) { return RunCommand("command -v " + tool + " >/dev/null").ok(); }

class WindowManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo"}) {
      if (!Have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup installs it)";
    }
    // A free display, chosen by the server itself; both bounded in time.
    const fs::path number = temp.path() / "display";
    const std::string start = "timeout 180 Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>'" +
                              number.string() + "' >/dev/null 2>&1 & echo $!";
    xvfb_pid = std::stoi(RunCommand(start).output);
    for (int i = 0; i < 500 && ReadFile(number).find('\n') == std::string::npos; ++i) Sleep(10);
    const std::string n = ReadFile(number);
    ASSERT_FALSE(n.empty()) << "Xvfb did not start";
    display = ":" + n.substr(0, n.find('\n'));
    wm_pid = std::stoi(
        RunCommand("DISPLAY=" + display + " timeout 180 openbox >/dev/null 2>&1 & echo $!").output);
    for (int i = 0; i < 500 && X("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") ==
                                   std::string::npos;
         ++i) {
      Sleep(10);
    }
    ASSERT_TRUE(MakeSample(work));
  }
  void TearDown() override {
    if (menu.pid > 0) {
      ::kill(menu.pid, SIGKILL);
      (void)Wait(menu, 5);
    }
    for (int pid : {wm_pid, xvfb_pid}) {
      if (pid > 0) ::kill(pid, SIGTERM);
    }
  }

  static void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
  std::string X(const std::string& command) {
    return RunCommand("DISPLAY=" + display + " timeout 10 " + command + " 2>/dev/null").output;
  }
  // The client windows, bottom first, and the one with the keyboard.
  std::vector<std::string> Stacking() {
    std::vector<std::string> ids;
    const std::string out = X("xprop -root _NET_CLIENT_LIST_STACKING");
    const size_t hash = out.find('#');
    if (hash == std::string::npos) return ids;
    std::istringstream in(out.substr(hash + 1));
    for (std::string id; in >> id;) {
      if (id.back() == ',') id.pop_back();
      ids.push_back(id);
    }
    return ids;
  }
  std::string Active() {
    const std::string out = X("xprop -root _NET_ACTIVE_WINDOW");
    const size_t hash = out.find("# ");
    return hash == std::string::npos ? "" : out.substr(hash + 2, out.find_first_of(",\n", hash) - hash - 2);
  }
  std::string Title(const std::string& id) {
    const std::string out = X("xprop -id " + id + " WM_NAME");
    const size_t q = out.find('"');
    return q == std::string::npos ? "" : out.substr(q + 1, out.rfind('"') - q - 1);
  }
  // Waits until `done` holds, five seconds at the most.
  bool Until(const std::function<bool()>& done) {
    for (int i = 0; i < 250; ++i) {
      if (done()) return true;
      Sleep(20);
    }
    return done();
  }
  // True when `id` is the top window and has the keyboard.
  bool InFront(const std::string& id) {
    return Until([&] {
      const std::vector<std::string> s = Stacking();
      return !s.empty() && s.back() == id && Active() == id;
    });
  }
  void Keys(const std::string& keys) { X("xdotool key --delay 50 " + keys); }

  TempDir temp{"wm"};
  const fs::path work = temp.path() / "work";
  std::string display;
  int xvfb_pid = -1, wm_pid = -1;
  Child menu;
};

TEST_F(WindowManagerTest, TheWindowTheOperatorUsesIsInFrontAfterEveryWindowAndBox) {
  menu = StartProgram(work, {},
                      {"DISPLAY=" + display, "QT_QPA_PLATFORM=xcb",
                       "LSAN_OPTIONS=suppressions=" + std::string(MENU_FIXTURE_DIR) +
                           "/sanitizer/lsan_system_libraries.supp"});
  ASSERT_TRUE(Until([&] { return Stacking().size() == 2; })) << "screen and main window";
  std::string screen, main;
  for (const std::string& id : Stacking()) (Title(id).ends_with(" - pantalla") ? screen : main) = id;
  ASSERT_FALSE(screen.empty());
  ASSERT_FALSE(main.empty());
  EXPECT_EQ(Title(main), "Reorganizacion de la base de datos");
  EXPECT_TRUE(InFront(main));

  // The screen's client area lies within the display, below the title bar.
  const std::string geometry = X("xwininfo -id " + screen);
  auto value = [&](const std::string& key) {
    const size_t at = geometry.find(key);
    return at == std::string::npos ? -1 : std::stoi(geometry.substr(at + key.size()));
  };
  EXPECT_GT(value("Absolute upper-left Y:"), 0);
  EXPECT_LE(value("Absolute upper-left Y:") + value("Height:"), 768) << geometry;
  EXPECT_LE(value("Absolute upper-left X:") + value("Width:"), 1024) << geometry;

  // The export window is drawn in the screen: the screen comes in front.
  Keys("Down Down Return");
  EXPECT_TRUE(InFront(screen)) << "export window";
  Keys("Escape");
  EXPECT_TRUE(InFront(main)) << "after the export window";

  // The index rebuild stops at a table the sample lacks: its box is in
  // front, and once it is read the main window is again.
  Keys("Up Return");
  std::string box;
  ASSERT_TRUE(Until([&] {
    const std::vector<std::string> s = Stacking();
    if (s.size() != 3) return false;
    box = s.back();
    return Active() == box;
  })) << "the error box";
  EXPECT_EQ(Title(box), "Reorganizacion de la base de datos");
  Keys("Return");
  EXPECT_TRUE(InFront(main)) << "after the box";
  EXPECT_EQ(Stacking().size(), 2u);

  // Escape in the main window ends the run.
  Keys("Escape");
  const RunResult r = Wait(menu, 20);
  menu.pid = -1;
  EXPECT_TRUE(r.exited(0)) << r.Describe();
}

}  // namespace
}  // namespace road_testing
