// A bound on a test's event loops. Once armed, the loops still running when
// the time is up are ended: the innermost at once and, while any runs, the
// next one every 10 ms (a loop ends only when the handler running in it
// returns, so they cannot all be ended from one handler). A test whose loop
// would never end so fails instead of waiting; fired() tells it happened.
//
//   testsupport::LoopGuard guard(desktop.loops());
//   guard.Arm(5000);  ... desktop.loops().Run() ...  guard.Disarm();
//   EXPECT_FALSE(guard.fired());
#ifndef TESTS_SUPPORT_LOOP_GUARD_H_
#define TESTS_SUPPORT_LOOP_GUARD_H_

#include <QTimer>

#include "platform/ui/event_loops.h"

namespace testsupport {

class LoopGuard {
 public:
  explicit LoopGuard(ui::EventLoops& loops) : loops_(loops) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      fired_ = true;
      timer_.setInterval(10);
      if (loops_.depth() > 0) loops_.End();
    });
  }
  LoopGuard(const LoopGuard&) = delete;
  LoopGuard& operator=(const LoopGuard&) = delete;

  void Arm(int milliseconds = 5000) {
    fired_ = false;
    timer_.start(milliseconds);
  }
  void Disarm() { timer_.stop(); }
  bool fired() const { return fired_; }

 private:
  ui::EventLoops& loops_;
  QTimer timer_;
  bool fired_ = false;
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_LOOP_GUARD_H_
