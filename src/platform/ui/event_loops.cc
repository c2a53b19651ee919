#include "platform/ui/event_loops.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>

namespace ui {

void EventLoops::Run() {
  if (end_pending_) {
    end_pending_ = false;
    ProcessEvents();
    return;
  }
  QEventLoop loop;
  loops_.push_back(&loop);
  loop.exec();
  std::erase(loops_, &loop);
}

void EventLoops::End() {
  if (loops_.empty()) {
    end_pending_ = true;
    return;
  }
  loops_.back()->quit();
}

void EventLoops::ProcessEvents() { QCoreApplication::processEvents(); }

}  // namespace ui
