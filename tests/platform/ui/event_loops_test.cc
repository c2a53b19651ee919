#include "platform/ui/event_loops.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/runtime/dispatcher.h"
#include "platform/ui/desktop.h"
#include "platform/ui/form_internal.h"
#include "support/loop_guard.h"

namespace ui {
namespace {

class EventLoopsTest : public ::testing::Test {
 protected:
  EventLoopsTest() { desk_.screen().Show(); }
  // Runs the main loop; loops that have not ended within five seconds are
  // ended, and the test fails.
  void RunBounded() {
    guard_.Arm();
    struct Disarm {
      testsupport::LoopGuard& guard;
      ~Disarm() { guard.Disarm(); }
    } disarm{guard_};
    loops_.Run();
    EXPECT_FALSE(guard_.fired()) << "the loop did not end by itself";
  }
  Desktop desk_;
  EventLoops& loops_ = desk_.loops();
  testsupport::LoopGuard guard_{loops_};
};

TEST_F(EventLoopsTest, NestedLoopEndedByAButtonReturnsToTheOuterLoop) {
  std::vector<std::string> trace;
  Form& main = desk_.forms().Create("TZMainForm");
  // The main window's option opens a window and waits for its end in a
  // loop of its own, inside the option's handler.
  main.AddButton("option", {0, 0, 80, 21}, "Option", [&] {
    Form& w = desk_.forms().Create("tzReorgWindow");
    w.AddButton("cancelbutton", {0, 0, 80, 21}, "Cancel", [&] {
      trace.push_back("cancel");
      desk_.forms().Release(w);
      loops_.End();
    });
    w.Show();
    QTimer::singleShot(0, [&] {
      EXPECT_EQ(loops_.depth(), 2u);
      QTest::mouseClick(w.impl().widget->findChild<QPushButton*>(), Qt::LeftButton);
    });
    loops_.Run();
    trace.push_back("inner loop returned");
    while (desk_.forms().Exists("tzReorgWindow") && !guard_.fired()) loops_.ProcessEvents();
    loops_.End();  // the option's caller then ends the main loop
  });
  main.Show();
  QTimer::singleShot(0, [&] {
    QTest::mouseClick(main.impl().widget->findChild<QPushButton*>(), Qt::LeftButton);
  });
  RunBounded();
  trace.push_back("main loop returned");
  EXPECT_EQ(trace, (std::vector<std::string>{"cancel", "inner loop returned", "main loop returned"}));
  EXPECT_EQ(loops_.depth(), 0u);
}

TEST_F(EventLoopsTest, EndStopsTheLoopOnlyWhenTheRunningHandlerReturns) {
  bool after_end = false;
  QTimer::singleShot(0, [&] {
    loops_.End();
    after_end = true;  // the handler goes on to its end
  });
  RunBounded();
  EXPECT_TRUE(after_end);
}

TEST_F(EventLoopsTest, EndBeforeTheLoopStartsIsNotLost) {
  loops_.End();
  RunBounded();  // returns at once
  EXPECT_EQ(loops_.depth(), 0u);
  // Used up: a later loop runs until ended again.
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    loops_.End();
  });
  RunBounded();
  EXPECT_TRUE(ran);
}

TEST_F(EventLoopsTest, RunEndedInsideAHandlerLeavesEveryLoopAndIsThrownOutsideTheToolkit) {
  Form& main = desk_.forms().Create("main");
  Form& inner = desk_.forms().Create("inner");
  bool after_inner_loop = false;
  inner.AddButton("stop", {0, 0, 80, 21}, "Stop", [] { throw runtime::RunEnded(2); });
  main.AddButton("open", {0, 0, 80, 21}, "Open", [&] {
    inner.Show();
    QTimer::singleShot(0, [&] { QTest::mouseClick(inner.impl().widget->findChild<QPushButton*>(), Qt::LeftButton); });
    loops_.Run();  // throws once the inner loop has ended
    after_inner_loop = true;
  });
  main.Show();
  QTimer::singleShot(0, [&] { QTest::mouseClick(main.impl().widget->findChild<QPushButton*>(), Qt::LeftButton); });
  try {
    RunBounded();
    ADD_FAILURE() << "the main loop returned normally";
  } catch (const runtime::RunEnded& ended) {
    EXPECT_EQ(ended.exit_code(), 2);
  }
  EXPECT_FALSE(after_inner_loop);
  EXPECT_EQ(loops_.depth(), 0u);
  EXPECT_FALSE(main.busy());
  // Nothing is held afterwards.
  loops_.End();
  RunBounded();
}

TEST_F(EventLoopsTest, AFailedHandlerEndsAloneAndDirectCallsLetEverythingPass) {
  Form& f = desk_.forms().Create("f");
  int clicks = 0;
  f.AddButton("fail", {0, 0, 80, 21}, "Fail", [&] {
    ++clicks;
    throw runtime::ProgramFailed(runtime::MakeError(1, "reported"));
  });
  f.Show();
  QTimer::singleShot(0, [&] {
    QTest::mouseClick(f.impl().widget->findChild<QPushButton*>(), Qt::LeftButton);
    loops_.End();
  });
  RunBounded();
  EXPECT_EQ(clicks, 1);
  // Called by program code, not by the toolkit: nothing is held back.
  EXPECT_THROW(f.Click("fail"), runtime::ProgramFailed);
  f.AddButton("stop", {30, 0, 80, 21}, "Stop", [] { throw runtime::RunEnded(2); });
  EXPECT_THROW(f.Click("stop"), runtime::RunEnded);
  EXPECT_FALSE(f.busy());
}

TEST_F(EventLoopsTest, ProcessEventsRunsWhatIsPending) {
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  loops_.ProcessEvents();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace ui
