#include "platform/ui/key_input.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>

#include "platform/ui/event_loops.h"
#include "platform/ui/key_codes.h"
#include "platform/ui/qt_keys_internal.h"

namespace ui {

namespace {
KeyInput* g_key_input = nullptr;  // the one KeyInput of the run
}  // namespace

struct KeyInput::Impl : public QObject {
  explicit Impl(KeyInput& owner) : owner(owner) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) return OnKey(watched, static_cast<QKeyEvent*>(event));
    if (waiting != nullptr && watched->isWidgetType() &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
         type == QEvent::MouseButtonDblClick || type == QEvent::KeyRelease)) {
      return true;
    }
    return false;
  }

  bool OnKey(QObject* watched, QKeyEvent* event) {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // The same event climbs from the focus widget to its parents; take it
    // once, at the first widget.
    if (event == last_event && last_widget != nullptr && widget != last_widget &&
        widget->isAncestorOf(last_widget)) {
      return waiting != nullptr;
    }
    last_event = event;
    last_widget = widget;
    const int code = KeyCodeOf(*event);
    if (code == runtime::key::kNone) return false;
    if (owner.assignments_.Run(code)) return true;
    if (waiting == nullptr) return false;  // the windows have it first
    Buffer(code);
    waiting->quit();
    return true;
  }

  void Buffer(int code) {
    if (buffer.size() < kTypeAhead) buffer.push_back(code);
  }

  // Installed for the length of a wait, so that it sees input before every
  // filter installed after the permanent one (a busy form's gate takes its
  // input away from the form's widgets).
  struct WaitFilter : public QObject {
    explicit WaitFilter(Impl& impl) : impl(impl) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
      return impl.eventFilter(watched, event);
    }
    Impl& impl;
  };

  KeyInput& owner;
  std::deque<int> buffer;
  // Points at the loop on WaitKey's stack; null outside a wait.
  QEventLoop* waiting = nullptr;
  const QEvent* last_event = nullptr;
  QPointer<QWidget> last_widget;
};

// impl_ is built before assignments_, so Impl's constructor may only store the reference; the
// filter goes in once both exist.
KeyInput::KeyInput() : impl_(std::make_unique<Impl>(*this)) {
  QCoreApplication::instance()->installEventFilter(impl_.get());
  g_key_input = this;
}

KeyInput::~KeyInput() {
  if (g_key_input == this) g_key_input = nullptr;
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(impl_.get());
}

void KeyInput::NoteUnusedKey(int code) {
  if (g_key_input != nullptr && code != runtime::key::kNone) g_key_input->impl_->Buffer(code);
}

int KeyInput::WaitKey(double seconds) {
  if (impl_->buffer.empty() && impl_->waiting == nullptr) {
    if (seconds > 0) {
      QEventLoop loop;
      QTimer timer;
      timer.setSingleShot(true);
      QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
      timer.start(static_cast<int>(seconds * 1000));
      Impl::WaitFilter first(*impl_);
      QCoreApplication::instance()->installEventFilter(&first);
      impl_->waiting = &loop;
      {
        ToolkitLoop marked(&loop);
        loop.exec();
        // The run is asked to end: the wait ends as Escape ends it.
        if (marked.stopped()) impl_->buffer.push_front(runtime::key::kEscape);
      }
      impl_->waiting = nullptr;
      QCoreApplication::instance()->removeEventFilter(&first);
    } else {
      QCoreApplication::processEvents();
    }
  }
  if (impl_->buffer.empty()) return runtime::key::kNone;
  const int code = impl_->buffer.front();
  impl_->buffer.pop_front();
  return code;
}

void KeyInput::ClearTypeAhead() { impl_->buffer.clear(); }

size_t KeyInput::typed_ahead() const { return impl_->buffer.size(); }

}  // namespace ui
