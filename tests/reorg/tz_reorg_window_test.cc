/*
 * Drives the reorganization window through its form and real Qt widgets, while the steps it runs
 * are replaced by the fixture's recorded ones. A test writes the files a road needs, opens the
 * window, runs it by click, key or Execute, and then compares the listed rows, status text,
 * buttons and step calls. Behaviour in the middle of a road is observed through the fixture's
 * hook, which has to be set before the run starts.
 */
#include "reorg/tz_reorg_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include "missing_cases.h"
#include "window_fixture.h"

namespace reorg {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

TEST_F(WindowTest, GeometryMembersAndCaptions) {
  auto w = Open("spa", "REO");
  ui::Form& f = *w->form();
  EXPECT_EQ(f.name(), "tzReorgWindow");
  EXPECT_TRUE(desk.forms().Exists("TZREORGWINDOW"));
  const ui::PixelRect g = f.geometry();
  // The fixture gives the screen 1000 by 700, so a centred window lies at (1000 - 500) / 2 = 250
  // and (700 - 400) / 2 = 150.
  EXPECT_EQ(g.width, 500);
  EXPECT_EQ(g.height, 400);
  EXPECT_EQ(g.left, 250);
  EXPECT_EQ(g.top, 150);
  EXPECT_EQ(f.caption(), "Reorganizacion Tessaly");
  EXPECT_EQ(MemberRect(*w, "messagetext"), QRect(10, 10, 480, 30));
  // The list ends at 50 + 320 = 370, which leaves five pixels above the buttons at 375.
  EXPECT_EQ(MemberRect(*w, "output"), QRect(10, 50, 480, 320));
  EXPECT_EQ(MemberRect(*w, "okbutton").topLeft(), QPoint(10, 375));
  EXPECT_EQ(MemberRect(*w, "okbutton").height(), 21);
  EXPECT_EQ(MemberRect(*w, "cancelbutton").topLeft(), QPoint(120, 375));
  EXPECT_EQ(MemberRect(*w, "cancelbutton").height(), 21);
  QWidget* label = ui::MemberWidget(f, "messagetext");
  EXPECT_TRUE(label->font().bold());
  EXPECT_EQ(label->font().pointSizeF(), 10);
  EXPECT_EQ(Status(*w), "");
  EXPECT_TRUE(Rows(*w).empty());
  EXPECT_EQ(f.Text("okbutton"), "Execute");
  EXPECT_EQ(f.Text("cancelbutton"), "Cancel");
  EXPECT_TRUE(f.Enabled("okbutton"));
  EXPECT_TRUE(f.Enabled("cancelbutton"));
}

// Presses `key` where the keyboard is in the window.
void Press(TzReorgWindow& w, Qt::Key key) {
  // Falls back to the window itself when no member has the focus, so that a key is never sent to a
  // null target.
  QWidget* target = ui::FormWindowWidget(*w.form()).focusWidget();
  if (target == nullptr) target = &ui::FormWindowWidget(*w.form());
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  // sendEvent returns only after the key has been handled, so a road started by Enter is already
  // over when Press returns. It does not take ownership of the event, which may therefore live on
  // the stack.
  QApplication::sendEvent(target, &press);
}

TEST_F(WindowTest, TheKeyboardRunsTheRoadAndLeavesTheWindow) {
  ReorgFiles();
  auto w = Open("spa", "REO");
  // Execute has the keyboard when the window opens; Enter presses it.
  EXPECT_EQ(w->form()->FocusMember(), "OKBUTTON");
  Press(*w, Qt::Key_Return);
  EXPECT_EQ(w->state().state(), WindowState::kDone);
  // Then the way out has it, and Escape leaves as Exit does.
  EXPECT_EQ(w->form()->FocusMember(), "CANCELBUTTON");
  Press(*w, Qt::Key_Escape);
  EXPECT_TRUE(w->released());
}

TEST_F(WindowTest, EscapeClosesTheReadyWindowAndEnterInTheListIsExecute) {
  auto ready = Open("spa", "REO");
  Press(*ready, Qt::Key_Escape);
  EXPECT_TRUE(ready->released());
  // A second window can open under the same form name because Escape has released the first.
  auto w = Open("spa", "REO");  // without the road's files: it fails
  w->form()->Focus("output");
  Press(*w, Qt::Key_Enter);
  EXPECT_EQ(w->state().state(), WindowState::kFailed);
  EXPECT_EQ(w->form()->FocusMember(), "CANCELBUTTON");
}

TEST_F(WindowTest, TheWindowKeepsItsSizeSoItsMembersStayInside) {
  auto w = Open("spa", "REO");
  QWidget* widget = &ui::FormWindowWidget(*w->form());
  // One size below and one above the fixed 500 by 400; both requests must be ignored.
  for (const QSize asked : {QSize(300, 200), QSize(900, 700)}) {
    widget->resize(asked);
    EXPECT_EQ(widget->size(), QSize(500, 400));
    for (const char* member : {"messagetext", "output", "okbutton", "cancelbutton"}) {
      EXPECT_TRUE(widget->rect().contains(MemberRect(*w, member))) << member;
    }
  }
}

TEST_F(WindowTest, CaptionInEachLanguage) {
  // An empty language falls back to English.
  const std::pair<const char*, const char*> cases[] = {
      {"spa", "Reorganizacion Tessaly"}, {"por", "Reorganizacao Tessaly"},
      {"ita", "Riorganizzazione Tessaly"}, {"eng", "Tessaly Reorganization"},
      {"", "Tessaly Reorganization"}};
  for (auto [language, caption] : cases) {
    auto w = Open(language, "REO");
    EXPECT_EQ(w->form()->caption(), caption) << language;
  }
}

class MissingFileWindow : public WindowTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingFileWindow, ListsItsLineShowsTheFailTextAndTouchesNothing) {
  const MissingCase& c = GetParam();
  // Each file's contents include its own name, so the comparison below would also notice files
  // swapped or overwritten.
  for (const std::string& f : c.files) dir.Write(f, "bytes of " + f);
  const auto before = Snapshot(dir.path());
  auto w = Open(c.language, c.type);
  ASSERT_TRUE(w->form()->Click("okbutton"));
  EXPECT_THAT(Rows(*w), ElementsAre(c.line));
  EXPECT_EQ(Status(*w), c.status);
  EXPECT_FALSE(w->form()->Enabled("okbutton"));
  EXPECT_TRUE(w->form()->Enabled("cancelbutton"));
  EXPECT_EQ(w->form()->Text("cancelbutton"), "Cancel");
  // The missing file is noticed before the first step is called.
  EXPECT_TRUE(calls.empty());
  // The one file made: the lock by which the road holds the directory.
  auto after = Snapshot(dir.path());
  // erase returns the number of entries removed, so this demands that the lock exists and also
  // takes it out of the comparison that follows.
  EXPECT_EQ(after.erase(std::string(kReorgLock)), 1u);
  EXPECT_EQ(after, before);
  // A failed window cannot run again.
  EXPECT_FALSE(w->form()->Click("okbutton"));
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingFileWindow, ::testing::ValuesIn(MissingCases()),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(WindowTest, RunningTextInEachLanguageWhileTheRoadRuns) {
  const std::pair<const char*, const char*> reorg[] = {
      {"spa", "Reorganizacion en proceso ..."},
      {"por", "Reorganizacao em processo ..."},
      {"ita", "Riorganizzazione del modello in esecuzione ..."},
      {"eng", "Model reorganization in progress ..."}};
  const std::pair<const char*, const char*> create[] = {
      {"spa", "Creacion de la base de datos en proceso ..."},
      {"por", "Criacao da base de dados em processo ..."},
      {"ita", "Creazione della Base Dati in esecuzione ..."},
      {"eng", "Database creation in progress ..."}};
  // Road 0 is the reorganization and road 1 the database creation, each run in four languages.
  for (int road = 0; road < 2; ++road) {
    for (int i = 0; i < 4; ++i) {
      // Written anew on every pass, so that no run depends on what the one before left in the
      // directory.
      ReorgFiles();
      dir.Write("CREATE.PRG", "c");
      const auto& [language, text] = road == 0 ? reorg[i] : create[i];
      auto w = Open(language, road == 0 ? "REO" : "CRE");
      std::string seen;
      // Both start as true, so the checks below fail if the hook is never reached.
      bool execute = true, cancel = true;
      during_step_name = road == 0 ? "reorgtbl" : "create";
      // The hook holds references to this pass's locals. It must be replaced before another road
      // runs, as it is at the start of the next pass.
      during_step = [&] {
        seen = Status(*w);
        execute = w->form()->Enabled("okbutton");
        cancel = w->form()->Enabled("cancelbutton");
      };
      w->Execute();
      EXPECT_EQ(seen, text);
      EXPECT_FALSE(execute);
      EXPECT_FALSE(cancel);
    }
  }
}

TEST_F(WindowTest, SuccessListsEveryLineInOrderAndOffersExit) {
  ReorgFiles();
  auto w = Open("eng", "REO");
  w->Execute();
  // The steps send their lines in Spanish whatever the window's language. Only the last row is the
  // window's own text and follows "eng".
  std::vector<std::string> expected = SuccessRows();
  expected.back() = "Deleting reorganization specifications";
  EXPECT_THAT(Rows(*w), ElementsAreArray(expected));
  EXPECT_EQ(Status(*w), "Reorganization complete");
  EXPECT_FALSE(w->form()->Enabled("okbutton"));
  EXPECT_TRUE(w->form()->Enabled("cancelbutton"));
  EXPECT_EQ(w->form()->Text("cancelbutton"), "Exit");
  EXPECT_THAT(calls, ElementsAre("reorgtbl", "tz_rpgm2", "reorgrnm", "reindex", "tz_cmdl"));
  // Exit releases the window.
  ASSERT_TRUE(w->form()->Click("cancelbutton"));
  EXPECT_TRUE(w->released());
  EXPECT_FALSE(desk.forms().Exists("tzReorgWindow"));
}

TEST_F(WindowTest, LockStatusNotZeroStopsTheRoadAfterTheFirstStep) {
  ReorgFiles();
  // Open sets tz_reorg_status to 0, so a status set before it would be lost. The fixture's
  // reorgtbl sets this value while it runs.
  lock_status = 1;
  auto w = Open("spa", "REO");
  w->Execute();
  // The first step still finishes and lists all its lines; the status is acted on only after it
  // returns.
  EXPECT_THAT(Rows(*w), ElementsAreArray(kStepLines));
  EXPECT_EQ(Status(*w), "Reorganizacion no completada");
  EXPECT_THAT(calls, ElementsAre("reorgtbl"));
  EXPECT_FALSE(w->form()->Enabled("okbutton"));
  EXPECT_TRUE(w->form()->Enabled("cancelbutton"));
  EXPECT_EQ(w->form()->Text("cancelbutton"), "Cancel");
  // The specification file is kept when the road does not complete.
  EXPECT_TRUE(dir.Has("REORGPGM.GEN"));
}

TEST_F(WindowTest, CloseBoxDuringTheRoadWaitsUntilItReturns) {
  ReorgFiles();
  auto w = Open("spa", "REO");
  bool exists_after_close = false;
  during_step_name = "reorgrnm";
  // Asks for the close from inside the third step. The form must still exist right afterwards, and
  // the two remaining steps must still run.
  during_step = [&] {
    w->form()->RequestClose();
    exists_after_close = desk.forms().Exists("tzReorgWindow");
  };
  ASSERT_TRUE(w->form()->Click("okbutton"));
  EXPECT_TRUE(exists_after_close);
  EXPECT_THAT(calls, ElementsAre("reorgtbl", "tz_rpgm2", "reorgrnm", "reindex", "tz_cmdl"));
  EXPECT_EQ(w->state().state(), WindowState::kDone);
  // The held close request released the window once the road was over.
  EXPECT_TRUE(w->released());
}

TEST_F(WindowTest, ShutdownDuringTheRoadIsPassedOnAfterIt) {
  ReorgFiles();
  int shutdowns = 0;
  desk.shutdown().Install([&] { ++shutdowns; });
  auto w = Open("spa", "REO");
  // Starts at -1 so that a hook that never ran is not mistaken for a shutdown count of 0.
  int during = -1;
  during_step_name = "tz_rpgm2";
  during_step = [&] {
    desk.screen().RequestClose();  // the operator closes the screen
    during = shutdowns;
  };
  w->Execute();
  EXPECT_EQ(during, 0);
  EXPECT_EQ(shutdowns, 1);
  EXPECT_EQ(w->state().state(), WindowState::kDone);
  // The installed handler refers to the local counter, so it is removed before that goes out of
  // scope.
  desk.shutdown().Clear();
}

TEST_F(WindowTest, ScreenshotAfterASuccessfulRoad) {
  ReorgFiles();
  auto w = Open("spa", "REO");
  w->Execute();
  // Saved in the build directory and not in the test's temporary one, so the picture can be looked
  // at afterwards.
  const std::string path = std::string(MENU_BUILD_DIR) + "/reorganization_window_done.png";
  ASSERT_TRUE(w->form()->SaveImage(path));
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace reorg
