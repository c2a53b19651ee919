/*
 * Drives tzreorgw and tz_upgrw through a real window loop, and without a window for the NOGUI
 * types. The call blocks until its window is closed, so a test queues the operator's actions with
 * Later before it calls, and they run inside the loop. What must be seen while the window lives is
 * copied to locals there and checked after the return. Other tests end the run from within a step
 * and check that the window is gone and that no further step was called.
 */
#include "reorg/reorg_windows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <csignal>

#include "shell/tz_errw.h"
#include "window_fixture.h"

namespace reorg {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Runs `action` once the window's loop has started.
void Later(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

// The arguments live on this frame, which is enough because Run comes back only after the window
// has closed.
runtime::CallResult RunTzreorgw(runtime::Runtime& rt, const std::string& language,
                                const std::string& type) {
  const Value args[] = {Value::Text(language), Value::Text(type)};
  return rt.registry().Run("tzreorgw", args);
}

// The first call sets the status to 0. The 4 put there between the calls survives the second, so
// an existing value is not reset.
TEST_F(WindowTest, TzreorgwMakesItsValuesOnTheFirstCallOnly) {
  EXPECT_FALSE(rt.values().Exists("tz_reorg_status"));
  Later([this] { windows.otzreorgwindow()->ReleaseAll(); });
  ASSERT_TRUE(RunTzreorgw(rt, "spa", "REO").ok());
  EXPECT_EQ(rt.values().Get("tz_reorg_status"), Value::Num(0));
  EXPECT_EQ(rt.values().Get("otzreorgwindow"), Value::Logical(false));
  rt.values().Set("tz_reorg_status", Value::Num(4));
  Later([this] { windows.otzreorgwindow()->ReleaseAll(); });
  ASSERT_TRUE(RunTzreorgw(rt, "spa", "REO").ok());
  EXPECT_EQ(rt.values().Get("tz_reorg_status"), Value::Num(4));
}

// Clicking okbutton runs the whole road before Click returns, so the rows can be read on the next
// line. They are read before cancelbutton closes the window and its form goes.
TEST_F(WindowTest, TzreorgwRunsTheWindowsLoopUntilExit) {
  ReorgFiles();
  std::vector<std::string> rows;
  Later([&] {
    TzReorgWindow* w = windows.otzreorgwindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->form()->visible());
    w->form()->Click("okbutton");
    rows = w->form()->Rows("output");
    EXPECT_EQ(w->form()->Text("cancelbutton"), "Exit");
    w->form()->Click("cancelbutton");
  });
  const runtime::CallResult r = RunTzreorgw(rt, "spa", "REO");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value, Value::Logical(true));
  EXPECT_EQ(rows, SuccessRows());
  EXPECT_EQ(windows.otzreorgwindow(), nullptr);
  EXPECT_FALSE(desk.forms().Exists("tzReorgWindow"));
}

// The second window must owe nothing to the first: no rows, the ready state, and the caption of
// its own language. The road does not start by itself in a window, although the files are there.
TEST_F(WindowTest, CloseBoxEndsTheLoopAndALaterCallMakesAFreshWindow) {
  Later([this] { windows.otzreorgwindow()->form()->RequestClose(); });
  ASSERT_TRUE(RunTzreorgw(rt, "ita", "REO").ok());
  EXPECT_EQ(windows.otzreorgwindow(), nullptr);
  ReorgFiles();
  Later([this] {
    TzReorgWindow* w = windows.otzreorgwindow();
    EXPECT_TRUE(w->form()->Rows("output").empty());
    EXPECT_EQ(w->state().state(), WindowState::kReady);
    EXPECT_EQ(w->form()->caption(), "Tessaly Reorganization");
    w->ReleaseAll();
  });
  ASSERT_TRUE(RunTzreorgw(rt, "eng", "CRE").ok());
}

// tz_upgrw gets no arguments: the language comes from tz_msgl, and the road is the reorganization.
TEST_F(WindowTest, TzUpgrwOpensTheReorganizationInTheRunsLanguage) {
  rt.values().Set("tz_msgl", Value::Text("por"));
  std::string caption;
  Later([&] {
    caption = windows.otzreorgwindow()->form()->caption();
    EXPECT_EQ(windows.otzreorgwindow()->state().road(), Road::kReorganize);
    windows.otzreorgwindow()->form()->Click("cancelbutton");
  });
  ASSERT_TRUE(rt.registry().Run("tz_upgrw").ok());
  EXPECT_EQ(caption, "Reorganizacao Tessaly");
  EXPECT_FALSE(desk.forms().Exists("tzReorgWindow"));
}

// The exception starts inside a button's handler, and Qt does not support exceptions thrown
// through its event loop. The test checks that it still reaches tzreorgw's caller with its exit
// code, after the form is gone.
TEST_F(WindowTest, RunEndedInsideTheRoadEndsTheWindowThenPassesOn) {
  ReorgFiles();
  during_step_name = "tz_rpgm2";
  during_step = [this] { rt.dispatcher().EndRun(runtime::kExitEndedAtOnce); };
  Later([this] { windows.otzreorgwindow()->form()->Click("okbutton"); });
  try {
    (void)RunTzreorgw(rt, "spa", "REO");
    FAIL() << "the run should have ended";
  } catch (const runtime::RunEnded& e) {
    EXPECT_EQ(e.exit_code(), runtime::kExitEndedAtOnce);
  }
  EXPECT_FALSE(desk.forms().Exists("tzReorgWindow"));
  EXPECT_THAT(calls, ElementsAre("reorgtbl", "tz_rpgm2"));
}

// A table stays busy during the road; while its row is shown and the error
// handler waits, the operator presses Escape (0) or the run gets a shutdown
// signal: the run ends at once, nothing after the busy statement is done.
class BusyWaitStop : public WindowTest, public ::testing::WithParamInterface<int> {};

// The step's statement finds its file busy and the error handler starts to wait. The timer set
// just before it then fires within that wait and gives the stop.
TEST_P(BusyWaitStop, EndsTheRunAtOnce) {
  ReorgFiles();
  rt.set_keys(&desk.keys());
  shell::InstallTzErrw(rt, system.error_screen());
  int shutdowns = 0;
  desk.shutdown().Install([&] { ++shutdowns; });
  const int stop = GetParam();
  int tries = 0;
  bool went_on = false;
  during_step_name = "tz_rpgm2";
  during_step = [&] {
    // Set before the statement, because nothing after the statement runs while it waits.
    QTimer::singleShot(100, [&] {
      if (stop != 0) {
        ::raise(stop);
        return;
      }
      // Where the keyboard is: the busy form's button.
      QWidget* target = QApplication::focusWidget();
      if (target == nullptr) target = &ui::FormWindowWidget(*windows.otzreorgwindow()->form());
      // sendEvent delivers at once and does not take the event over, so it can live on the stack.
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(target, &press);
    });
    // Free after two tries, so that a stop that does not work ends too.
    rt.dispatcher().Run([&]() -> runtime::MaybeError {
      // Tries 1 and 2 find the file busy and the third would succeed. A stop that works leaves the
      // count at 1, as the statement is not tried again.
      if (++tries > 2) return std::nullopt;
      return runtime::MakeError(runtime::err::kFileInUseByOther,
                                "File 'ACREED.DBF' is in use by another user");
    });
    went_on = true;
  };
  Later([this] { windows.otzreorgwindow()->form()->Click("okbutton"); });
  // Should the road go on to its end, the window is closed after it.
  QTimer::singleShot(8000, [this] {
    if (TzReorgWindow* w = windows.otzreorgwindow()) w->ReleaseAll();
  });
  // Stays -1 if tzreorgw returns normally, which no exit code expected here can be mistaken for.
  int code = -1;
  try {
    (void)RunTzreorgw(rt, "spa", "REO");
  } catch (const runtime::RunEnded& e) {
    code = e.exit_code();
  }
  // The callback holds a reference to the local shutdowns, so it must be gone before the test
  // returns.
  desk.shutdown().Clear();
  EXPECT_EQ(code, runtime::kExitEndedAtOnce);
  EXPECT_EQ(tries, 1);
  EXPECT_FALSE(went_on);
  // The signal ended the run by way of the wait itself; the callback installed for shutdowns was
  // not called as well.
  EXPECT_EQ(shutdowns, 0);
  EXPECT_THAT(calls, ElementsAre("reorgtbl", "tz_rpgm2"));
  EXPECT_FALSE(desk.forms().Exists("tzReorgWindow"));
}

// 0 is no signal to raise, so it stands for the Escape key.
INSTANTIATE_TEST_SUITE_P(Stops, BusyWaitStop, ::testing::Values(0, SIGTERM, SIGINT));

// These tests queue no clicks: with a NOGUI type tzreorgw starts the road itself and returns when
// it is over.
class UnattendedTest : public WindowTest {
 protected:
  UnattendedTest() : WindowTest(/*unattended=*/true) {}
};

TEST_F(UnattendedTest, ReorganizationRunsAtOnceAndWritesRowsAndStatus) {
  ReorgFiles();
  ::testing::internal::CaptureStdout();
  const runtime::CallResult r = RunTzreorgw(rt, "spa", "NOGUI_REO");
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(r.ok());
  std::string expected;
  // The rows come first, one to a line, and the final status is the last line written.
  for (const std::string& row : SuccessRows()) expected += row + "\n";
  expected += "Reorganizacion completa\n";
  EXPECT_EQ(out, expected);
  EXPECT_FALSE(desk.forms().Exists("tzReorgWindow"));
  EXPECT_EQ(windows.otzreorgwindow(), nullptr);
}

TEST_F(UnattendedTest, CreationRunsAtOnce) {
  dir.Write("CREATE.PRG", "c");
  dir.Write("TZ_ATT.DBF", "a");
  ::testing::internal::CaptureStdout();
  const runtime::CallResult r = RunTzreorgw(rt, "eng", "NOGUI_CRE");
  const std::string out = ::testing::internal::GetCapturedStdout();
  ASSERT_TRUE(r.ok());
  // The steps used here write nothing, so the final status is the whole output; the text shown
  // while the road runs is not part of it.
  EXPECT_EQ(out, "Create complete\n");
  EXPECT_THAT(calls, ElementsAre("createdb", "create", "indices", "tz_cmdl"));
}

// TZ_ATT is missing, so the road fails before its first step. The line and the status are written
// out, and the status is also the message of the failed call.
TEST_F(UnattendedTest, FailureTextEndsTzreorgwInFailure) {
  dir.Write("REORGPGM.GEN", "p");
  ::testing::internal::CaptureStdout();
  const runtime::CallResult r = RunTzreorgw(rt, "spa", "NOGUI_REO");
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error.message, "Reorganizacion no completada");
  EXPECT_EQ(out, "El archivo \"TZ_ATT\" no existe\nReorganizacion no completada\n");
  EXPECT_FALSE(desk.forms().Exists("tzReorgWindow"));
  // Nothing was reported as an error of the platform: the window said it.
  EXPECT_TRUE(reporter.errors.empty());
}

// Here a step raises an error of the platform, so the reporter gets it as well as the failure
// status being written, unlike a missing file. The specifications stay for another run.
TEST_F(UnattendedTest, FailedStepIsReportedAndEndsInFailure) {
  ReorgFiles();
  rt.registry().Register("", "reorgrnm", [this](runtime::Args) -> Value {
    rt.dispatcher().Raise(runtime::MakeError(runtime::err::kFileDoesNotExist, "File 'TZA0474.dbf' does not exist."));
  });
  ::testing::internal::CaptureStdout();
  const runtime::CallResult r = RunTzreorgw(rt, "spa", "NOGUI_REO");
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_FALSE(r.ok());
  // The leading line break asks for at least one earlier line: what reorgtbl sent before the
  // failure was written out too.
  EXPECT_THAT(out, HasSubstr("\nReorganizacion no completada\n"));
  EXPECT_THAT(out, ::testing::Not(HasSubstr("Reorganizacion completa")));
  EXPECT_THAT(reporter.Messages(), ElementsAre("File 'TZA0474.dbf' does not exist."));
  EXPECT_TRUE(dir.Has("REORGPGM.GEN"));
}

}  // namespace
}  // namespace reorg
