// Event loops: the main loop and the loops nested inside handlers (a
// window that waits for its own end while the main loop's handler runs).
// Ending the event loop ends the innermost loop that runs: it stops once
// the handler that is running returns to it.
//
// No exception may cross the toolkit's event handling. A handler that the
// toolkit calls runs through RunGuarded: a run ended at once inside it
// (runtime::RunEnded) is held, every running loop is ended, and Run() or
// ProcessEvents() throws it again once control is back in this class,
// outside the toolkit; it climbs so from loop to loop up to the main
// program. A failure the platform has reported (runtime::ProgramFailed)
// ends just that handler.
#ifndef PLATFORM_UI_EVENT_LOOPS_H_
#define PLATFORM_UI_EVENT_LOOPS_H_

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QEventLoop;

namespace ui {

class EventLoops {
 public:
  EventLoops() = default;
  EventLoops(const EventLoops&) = delete;
  EventLoops& operator=(const EventLoops&) = delete;

  // Processes events until End() is called for this loop (or an End()
  // came while no loop ran; see below). Returns then, or throws the run
  // ended at once that a handler held meanwhile.
  void Run();
  // Ends the innermost running loop. With no loop running, the next Run()
  // returns as soon as it has processed what is pending: an end asked for
  // before its loop started is not lost.
  void End();
  // Lets the toolkit handle what is pending, without waiting; throws a run
  // ended at once meanwhile, as Run() does.
  void ProcessEvents();
  // Loops running now; 0 outside every loop.
  size_t depth() const { return loops_.size(); }

  // Runs a handler (see the header comment). Called outside Run() and
  // ProcessEvents(), as program code calls a handler directly, it lets
  // everything pass.
  void RunGuarded(const std::function<void()>& handler);
  // True while Run() or ProcessEvents() hands events to the toolkit, or a
  // loop of the toolkit's own runs (ToolkitLoop).
  bool dispatching() const;
  // True while the innermost loop of this class waits for events with
  // nothing started inside it: no handler of RunGuarded runs that began in
  // it, and no loop of the toolkit's own runs. False outside every loop.
  bool idle() const;

 private:
  void HoldEndedRun(int exit_code);
  void ThrowHeld();

  struct Running {
    QEventLoop* loop;
    int handlers;       // handlers_ when it started
    int toolkit_loops;  // loops of the toolkit's own when it started
  };
  std::vector<Running> loops_;  // innermost last
  bool end_pending_ = false;
  int dispatching_ = 0;
  int handlers_ = 0;  // handlers running (RunGuarded)
  std::optional<int> held_;  // exit code of a run ended at once
};

// Marks a loop of the toolkit's own that the window layer runs (a modal
// read of a character window, a message box, a wait for a key) while it
// lives: the handlers called in it run guarded too, and a run ended at once
// there is thrown by the next Run() or ProcessEvents(). A loop given to it
// is also ended by StopAll, and the mark then says stopped().
class ToolkitLoop {
 public:
  explicit ToolkitLoop(QEventLoop* loop = nullptr);
  ~ToolkitLoop();
  ToolkitLoop(const ToolkitLoop&) = delete;
  ToolkitLoop& operator=(const ToolkitLoop&) = delete;

  bool stopped() const { return stopped_; }
  // Ends every marked loop that was given one (the run is asked to end
  // while they wait).
  static void StopAll();
  // Marked loops running now.
  static int running();

 private:
  QEventLoop* loop_;
  bool stopped_ = false;
};

}  // namespace ui

#endif  // PLATFORM_UI_EVENT_LOOPS_H_
