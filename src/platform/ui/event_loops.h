// Event loops: the main loop and the loops nested inside handlers (a
// window that waits for its own end while the main loop's handler runs).
// Ending the event loop ends the innermost loop that runs: it stops once
// the handler that is running returns to it.
#ifndef PLATFORM_UI_EVENT_LOOPS_H_
#define PLATFORM_UI_EVENT_LOOPS_H_

#include <cstddef>
#include <vector>

class QEventLoop;

namespace ui {

class EventLoops {
 public:
  EventLoops() = default;
  EventLoops(const EventLoops&) = delete;
  EventLoops& operator=(const EventLoops&) = delete;

  // Processes events until End() is called for this loop (or an End()
  // came while no loop ran; see below). Returns then.
  void Run();
  // Ends the innermost running loop. With no loop running, the next Run()
  // returns as soon as it has processed what is pending: an end asked for
  // before its loop started is not lost.
  void End();
  // Lets the toolkit handle what is pending, without waiting.
  void ProcessEvents();
  // Loops running now; 0 outside every loop.
  size_t depth() const { return loops_.size(); }

 private:
  std::vector<QEventLoop*> loops_;  // innermost last
  bool end_pending_ = false;
};

}  // namespace ui

#endif  // PLATFORM_UI_EVENT_LOOPS_H_
