/*
 * Passes the error handler's screen requests on to the desktop, the forms and the message
 * procedure of one System, holding nothing but the reference to it.
 */
#include "shell/display.h"

#include "shell/system.h"
#include "shell/tz_msgw.h"
#include "shell/window_names.h"

namespace shell {

std::string Display::TopWindow() const { return system_.desktop().WindowOnTop(); }

// A name may belong to a character window or to a form, so either match counts.
bool Display::WindowExists(std::string_view name) const {
  return system_.desktop().windows().Exists(name) || system_.forms().Exists(name);
}

void Display::DefineMessagePlaceholder() {
  ui::CharWindowSpec spec;
  spec.row = 1;
  spec.col = 1;
  spec.rows = 2;
  spec.cols = 2;
  system_.desktop().windows().Define(kMessageWindow, spec);
}

void Display::ActivateWindow(std::string_view name, bool show) {
  // The hidden case goes straight to the character windows, the layer in which the message
  // placeholder is defined.
  if (show) {
    system_.desktop().Activate(name);
  } else {
    system_.desktop().windows().Activate(name, /*show=*/false);
  }
}

void Display::ReleaseWindow(std::string_view name) { system_.desktop().windows().Release(name); }

void Display::ShowMessage(const runtime::Value& value) { TzMsgw(system_, value); }

void Display::SetOutputDevice(OutputDevice device) { system_.set_device(device); }

void Display::ReleaseEverything() {
  system_.desktop().menu_bar().RestoreDefault();
  system_.desktop().windows().ReleaseAll();
  system_.forms().ReleaseAll();
}

}  // namespace shell
