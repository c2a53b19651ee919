/*
 * Runs nested event loops and carries the end of a run out through them. An exception must not
 * pass through Qt's event handling, so RunGuarded catches it, HoldEndedRun keeps the exit code and
 * quits the loops, and ThrowHeld throws it again once control is back outside.
 */
#include "platform/ui/event_loops.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>

#include "platform/runtime/dispatcher.h"

namespace ui {

namespace {

// Loops of the toolkit's own running now (there is one toolkit per process).
std::vector<ToolkitLoop*> g_toolkit_loops;

// Counts a stretch (of event handling, of a handler), also when it is left
// by a throw.
struct Counting {
  explicit Counting(int& n) : n_(n) { ++n_; }
  ~Counting() { --n_; }
  int& n_;
};

}  // namespace

void EventLoops::Run() {
  ThrowHeld();
  // An End that came before any loop makes this Run handle the waiting events once and return.
  if (end_pending_) {
    end_pending_ = false;
    ProcessEvents();
    return;
  }
  QEventLoop loop;
  loops_.push_back(Running{&loop, handlers_, ToolkitLoop::running()});
  {
    Counting d(dispatching_);
    loop.exec();
  }
  std::erase_if(loops_, [&](const Running& r) { return r.loop == &loop; });
  ThrowHeld();
}

void EventLoops::End() {
  if (loops_.empty()) {
    end_pending_ = true;
    return;
  }
  loops_.back().loop->quit();
}

void EventLoops::ProcessEvents() {
  {
    Counting d(dispatching_);
    QCoreApplication::processEvents();
  }
  ThrowHeld();
}

bool EventLoops::dispatching() const { return dispatching_ > 0 || !g_toolkit_loops.empty(); }

// Compares the counts saved when the innermost loop started. A loop started at 0 handlers is busy
// while one runs; a loop started inside that handler saved 1 and is idle again.
bool EventLoops::idle() const {
  return !loops_.empty() && loops_.back().handlers == handlers_ &&
         loops_.back().toolkit_loops == ToolkitLoop::running();
}

ToolkitLoop::ToolkitLoop(QEventLoop* loop) : loop_(loop) { g_toolkit_loops.push_back(this); }

ToolkitLoop::~ToolkitLoop() { std::erase(g_toolkit_loops, this); }

void ToolkitLoop::StopAll() {
  for (ToolkitLoop* t : g_toolkit_loops) {
    if (t->loop_ != nullptr) {
      t->stopped_ = true;
      t->loop_->quit();
    }
  }
}

int ToolkitLoop::running() { return static_cast<int>(g_toolkit_loops.size()); }

void EventLoops::RunGuarded(const std::function<void()>& handler) {
  if (!handler) return;
  Counting counted(handlers_);
  // Outside event handling there are no Qt frames to cross, so exceptions go straight to the
  // caller.
  if (!dispatching()) {
    handler();
    return;
  }
  try {
    handler();
  } catch (const runtime::RunEnded& ended) {
    HoldEndedRun(ended.exit_code());
  } catch (const runtime::ProgramFailed&) {
    // Reported already; it ends this handler only.
  }
}

void EventLoops::HoldEndedRun(int exit_code) {
  // The first exit code wins if several handlers end the run.
  if (!held_) held_ = exit_code;
  for (const Running& r : loops_) r.loop->quit();
}

void EventLoops::ThrowHeld() {
  if (!held_) return;
  const int code = *held_;
  // Cleared before the throw, so a held end is thrown once.
  held_.reset();
  throw runtime::RunEnded(code);
}

}  // namespace ui
