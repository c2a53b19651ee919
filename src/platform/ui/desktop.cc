/*
 * Joins the parts of one run through callbacks and answers questions by name across character
 * windows and forms. A new window on top is brought in front, and shutdown signals are first
 * offered to StopOnSignal.
 */
#include "platform/ui/desktop.h"

#include <QWidget>

#include "platform/ui/form_internal.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/screen_internal.h"

namespace ui {

Desktop::Desktop(DesktopOptions options)
    : options_(options),
      windows_(screen_, stack_),
      status_bar_(screen_),
      menu_bar_(screen_, &loops_),
      prompter_(&screen_, options.unattended, &windows_),
      shutdown_(screen_),
      forms_(screen_, stack_, loops_, options.unattended) {
  shutdown_.set_stop_rule([this] { return StopOnSignal(); });
  prompter_.set_desktop(this);
  stack_.set_on_top_change([this] { FrontWindowOnTop(); });
}

Desktop::~Desktop() {
  // The windows left go after the forms: nothing is brought in front then.
  stack_.set_on_top_change(nullptr);
  prompter_.set_desktop(nullptr);
}

std::string Desktop::TitleOnTop() const {
  std::string title = TitleOf(WindowOnTop());
  return title.empty() ? screen_.caption() : title;
}

void Desktop::FrontWindowOnTop() {
  const std::string top = WindowOnTop();
  QWidget* window = nullptr;
  if (Form* f = forms_.Find(top)) {
    // A hidden form leaves `window` null, so nothing is raised and the focus stays where it is.
    if (f->visible()) window = f->impl().widget;
  } else if (windows_.PixelsOf(top).visible && screen_.visible()) {
    window = &screen_.impl().window;
  }
  if (window == nullptr) return;
  RaiseOnDisplay(window);
  window->activateWindow();
}

bool Desktop::StopOnSignal() {
  // When idle, false declines the signal. Otherwise the waits are told to quit before the programs
  // are asked to end.
  if (loops_.idle()) return false;
  ToolkitLoop::StopAll();
  if (stop_request_) stop_request_();
  return true;
}

std::string Desktop::TitleOf(std::string_view name) const {
  // Character windows are looked up first, and one without a title gives "", which TitleOnTop
  // replaces with the screen's caption.
  if (const CharWindow* w = windows_.Find(name)) return w->spec().title;
  if (const Form* f = forms_.Find(name)) return f->caption();
  return {};
}

bool Desktop::Activate(std::string_view name) {
  if (windows_.Activate(name, true)) return true;
  if (Form* f = forms_.Find(name)) {
    f->Show();
    return true;
  }
  return false;
}

}  // namespace ui
