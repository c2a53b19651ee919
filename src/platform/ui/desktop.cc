#include "platform/ui/desktop.h"

namespace ui {

Desktop::Desktop(DesktopOptions options)
    : options_(options),
      windows_(screen_, stack_),
      status_bar_(screen_),
      prompter_(&screen_, options.unattended) {}

std::string Desktop::TitleOf(std::string_view name) const {
  if (const CharWindow* w = windows_.Find(name)) return w->spec().title;
  return {};
}

}  // namespace ui
