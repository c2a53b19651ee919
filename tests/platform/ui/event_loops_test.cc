#include "platform/ui/event_loops.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "platform/ui/desktop.h"
#include "platform/ui/form_widget.h"

namespace ui {
namespace {

class EventLoopsTest : public ::testing::Test {
 protected:
  EventLoopsTest() { desk_.screen().Show(); }
  Desktop desk_;
  EventLoops& loops_ = desk_.loops();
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
    while (desk_.forms().Exists("tzReorgWindow")) loops_.ProcessEvents();
    loops_.End();  // the option's caller then ends the main loop
  });
  main.Show();
  QTimer::singleShot(0, [&] {
    QTest::mouseClick(main.impl().widget->findChild<QPushButton*>(), Qt::LeftButton);
  });
  loops_.Run();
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
  loops_.Run();
  EXPECT_TRUE(after_end);
}

TEST_F(EventLoopsTest, EndBeforeTheLoopStartsIsNotLost) {
  loops_.End();
  loops_.Run();  // returns at once
  EXPECT_EQ(loops_.depth(), 0u);
  // Used up: a later loop runs until ended again.
  bool ran = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    loops_.End();
  });
  loops_.Run();
  EXPECT_TRUE(ran);
}

TEST_F(EventLoopsTest, ProcessEventsRunsWhatIsPending) {
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  loops_.ProcessEvents();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace ui
