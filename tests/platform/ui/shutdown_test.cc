/*
 * Checks the two ways to reach a shutdown handler: a signal and a request to close the screen. A
 * signal is only noted on arrival and the handler runs later from the Qt event loop, so the test
 * must run a loop after raising it; a close request runs the handler at once. After Clear, signals
 * and closing behave as they do by default.
 */
#include "platform/ui/shutdown.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <csignal>

#include "platform/ui/screen.h"

namespace ui {
namespace {

void (*CurrentAction(int sig))(int) {
  struct sigaction sa {};
  // With a null new action, sigaction only reads the current one.
  sigaction(sig, nullptr, &sa);
  return sa.sa_handler;
}

// Runs the event loop until `done` or a few seconds have passed.
void RunUntil(const bool& done) {
  QEventLoop loop;
  QTimer poll;
  // The flag is held by reference, so each tick sees what the handler has written since.
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done) loop.quit();
  });
  poll.start(1);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
}

class ShutdownTest : public ::testing::TestWithParam<int> {};

TEST_P(ShutdownTest, SignalRunsTheHandlerFromTheEventLoop) {
  Screen screen;
  Shutdown shutdown(screen);
  bool ran = false;
  shutdown.Install([&] {
    ran = true;
    shutdown.Clear();
  });
  // raise returns after the signal has been handled in this thread, so the next check does not
  // depend on timing.
  ASSERT_EQ(::raise(GetParam()), 0);
  EXPECT_FALSE(ran);  // only noted so far
  RunUntil(ran);
  EXPECT_TRUE(ran);
  EXPECT_EQ(CurrentAction(GetParam()), SIG_DFL);  // cleared: default again
}

INSTANTIATE_TEST_SUITE_P(Signals, ShutdownTest, ::testing::Values(SIGTERM, SIGINT));

TEST(ShutdownCloseTest, ClosingTheScreenRunsTheHandler) {
  Screen screen;
  screen.Show();
  Shutdown shutdown(screen);
  int runs = 0;
  shutdown.Install([&] { ++runs; });
  EXPECT_FALSE(screen.RequestClose());
  EXPECT_EQ(runs, 1);
  shutdown.Clear();
  EXPECT_FALSE(shutdown.installed());
  EXPECT_TRUE(screen.RequestClose());
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace ui
