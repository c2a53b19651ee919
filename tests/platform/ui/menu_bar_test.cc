/*
 * Checks a menu bar from two sides: what it answers itself (positions, prompts, counts) and the Qt
 * actions it puts in the window's menu bar. The fixture shows a screen, attaches the bar to it and
 * can add a development pad whose popup items append to a shared list or act on the menu itself.
 * Tests that need the default File and Edit pads restore them first. A separate table test covers
 * the marking of access keys.
 */
#include "platform/ui/menu_bar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/ui/qt_convert.h"
#include "platform/ui/screen.h"
#include "platform/ui/screen_internal.h"

namespace ui {
namespace {

class MenuBarTest : public ::testing::Test {
 protected:
  MenuBarTest() { screen_.Show(); }

  // Reads the labels from the Qt window, not from menu_, so a bar and window that fall out of step
  // are noticed. The texts keep Qt's & marks.
  std::vector<std::string> QtPadTexts() {
    std::vector<std::string> texts;
    for (QAction* a : screen_.impl().window.menuBar()->actions()) texts.push_back(ToUtf8(a->text()));
    return texts;
  }

  // Bar 3 is a separator and bar 5 has no action. Bar 4 restores the default menu, which removes
  // the very pad its popup belongs to.
  void AddDevelopmentPad() {
    menu_.DefinePopup("tzutilpup", {BarSpec{1, "Build", 'B', [this] { chosen_.push_back("Build"); }},
                                    BarSpec{2, "Export", 'E', [this] { chosen_.push_back("Export"); }},
                                    BarSpec{3, "", 0, nullptr, true},
                                    BarSpec{4, "Wren Menu", 0, [this] { menu_.RestoreDefault(); }},
                                    BarSpec{5, "DDE Server", 0, nullptr}});
    menu_.DefinePad(PadSpec{"tzutils", "Tessaly", 'T', "Alt+G", "tzutilpup"});
  }

  // Must stay ahead of menu_, which is built from it; members are destroyed in reverse order, so
  // the menu goes first.
  Screen screen_;
  MenuBar menu_{screen_};
  std::vector<std::string> chosen_;
};

TEST_F(MenuBarTest, PadsAreFoundByPositionInUpperCase) {
  menu_.RestoreDefault();
  AddDevelopmentPad();
  EXPECT_EQ(menu_.pad_count(), 3u);
  EXPECT_EQ(menu_.PadAt(1), "_MSM_FILE");
  EXPECT_EQ(menu_.PadAt(2), "_MSM_EDIT");
  EXPECT_EQ(menu_.PadAt(3), "TZUTILS");
  // Positions count from 1, so with three pads both 4 and 0 give no value.
  EXPECT_EQ(menu_.PadAt(4), std::nullopt);
  EXPECT_EQ(menu_.PadAt(0), std::nullopt);
  EXPECT_EQ(QtPadTexts(), (std::vector<std::string>{"&File", "&Edit", "&Tessaly"}));
}

TEST_F(MenuBarTest, RemovingEveryPadLeavesAnEmptyBar) {
  menu_.RestoreDefault();
  AddDevelopmentPad();
  menu_.RemoveAllPads();
  EXPECT_EQ(menu_.pad_count(), 0u);
  EXPECT_EQ(menu_.PadAt(1), std::nullopt);
  EXPECT_TRUE(QtPadTexts().empty());
}

TEST_F(MenuBarTest, RestoringTheDefaultDropsTheDevelopmentPadOnly) {
  menu_.RestoreDefault();
  AddDevelopmentPad();
  EXPECT_TRUE(menu_.Choose("TZUTILPUP", 4));  // "Wren Menu"
  EXPECT_FALSE(menu_.HasPad("tzutils"));
  EXPECT_TRUE(menu_.HasPad("_msm_file"));
  EXPECT_EQ(menu_.pad_count(), 2u);
}

TEST_F(MenuBarTest, PopupBarsAndSeparatorsInOrderAndChosenBarsRun) {
  AddDevelopmentPad();
  EXPECT_EQ(menu_.BarPrompts("tzutilpup"),
            (std::vector<std::string>{"Build", "Export", "", "Wren Menu", "DDE Server"}));
  // The default menu is not restored in this test, so the development pad is the only one and has
  // index 0.
  QMenu* popup = screen_.impl().window.menuBar()->actions()[0]->menu();
  ASSERT_NE(popup, nullptr);
  const QList<QAction*> bars = popup->actions();
  ASSERT_EQ(bars.size(), 5);
  EXPECT_TRUE(bars[2]->isSeparator());
  EXPECT_EQ(ToUtf8(bars[0]->text()), "&Build");
  // Triggers the Qt action itself, while Choose goes by bar number; both must reach the same
  // callbacks. The refused choices below add nothing to chosen_.
  bars[1]->trigger();
  EXPECT_TRUE(menu_.Choose("tzutilpup", 1));
  EXPECT_FALSE(menu_.Choose("tzutilpup", 3));  // a separator
  EXPECT_FALSE(menu_.Choose("nosuch", 1));
  EXPECT_EQ(chosen_, (std::vector<std::string>{"Export", "Build"}));
}

TEST_F(MenuBarTest, RedefiningAPadKeepsItsPlace) {
  menu_.RestoreDefault();
  // The name matches the default File pad, so position 1 stays and only the label changes.
  menu_.DefinePad(PadSpec{"_msm_file", "Archivo", 'A', "", "_msm_file"});
  EXPECT_EQ(menu_.PadAt(1), "_MSM_FILE");
  EXPECT_EQ(QtPadTexts()[0], "&Archivo");
  EXPECT_TRUE(menu_.RemovePad("_MSM_EDIT"));
  EXPECT_FALSE(menu_.RemovePad("_MSM_EDIT"));
  EXPECT_EQ(menu_.pad_count(), 1u);
}

TEST_F(MenuBarTest, DefaultExitAsksTheScreenToClose) {
  menu_.RestoreDefault();
  int closes = 0;
  screen_.set_close_handler([&] { ++closes; });
  EXPECT_TRUE(menu_.Choose("_msm_file", 1));
  EXPECT_EQ(closes, 1);
}

TEST(MarkAccessKeyTest, MarksTheFirstMatchingLetterAndEscapesAmpersands) {
  struct Case {
    const char* prompt;
    char key;
    const char* marked;
  };
  // The key matches in either case, and a key of 0 or one not in the prompt leaves no mark. A
  // literal ampersand is doubled so that Qt shows it: "A & B" with 'B' becomes "A && &B".
  const Case cases[] = {{"Tessaly", 'T', "&Tessaly"},  {"Build", 'b', "&Build"},
                        {"Exit", 'x', "E&xit"},        {"Wren Menu", 0, "Wren Menu"},
                        {"A & B", 'B', "A && &B"},     {"None", 'z', "None"}};
  for (const Case& c : cases) EXPECT_EQ(MarkAccessKey(c.prompt, c.key), c.marked) << c.prompt;
}

}  // namespace
}  // namespace ui
