#include "platform/ui/desktop.h"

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
}

bool Desktop::StopOnSignal() {
  if (loops_.idle()) return false;
  ToolkitLoop::StopAll();
  if (stop_request_) stop_request_();
  return true;
}

std::string Desktop::TitleOf(std::string_view name) const {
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
