#include "platform/ui/event_loops.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>

#include "platform/runtime/dispatcher.h"

namespace ui {

namespace {

// Loops of the toolkit's own running now (there is one toolkit per process).
int g_toolkit_loops = 0;

// Counts a stretch of event handling, also when it is left by a throw.
struct Dispatching {
  explicit Dispatching(int& n) : n_(n) { ++n_; }
  ~Dispatching() { --n_; }
  int& n_;
};

}  // namespace

void EventLoops::Run() {
  ThrowHeld();
  if (end_pending_) {
    end_pending_ = false;
    ProcessEvents();
    return;
  }
  QEventLoop loop;
  loops_.push_back(&loop);
  {
    Dispatching d(dispatching_);
    loop.exec();
  }
  std::erase(loops_, &loop);
  ThrowHeld();
}

void EventLoops::End() {
  if (loops_.empty()) {
    end_pending_ = true;
    return;
  }
  loops_.back()->quit();
}

void EventLoops::ProcessEvents() {
  {
    Dispatching d(dispatching_);
    QCoreApplication::processEvents();
  }
  ThrowHeld();
}

bool EventLoops::dispatching() const { return dispatching_ > 0 || g_toolkit_loops > 0; }

ToolkitLoop::ToolkitLoop() { ++g_toolkit_loops; }
ToolkitLoop::~ToolkitLoop() { --g_toolkit_loops; }

void EventLoops::RunGuarded(const std::function<void()>& handler) {
  if (!handler) return;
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
  if (!held_) held_ = exit_code;
  for (QEventLoop* loop : loops_) loop->quit();
}

void EventLoops::ThrowHeld() {
  if (!held_) return;
  const int code = *held_;
  held_.reset();
  throw runtime::RunEnded(code);
}

}  // namespace ui
