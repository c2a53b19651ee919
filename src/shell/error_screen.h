// What the error handler tz_errw needs of the screen: the window on top,
// the one-line message window `_wmsg` and its hidden placeholder, the
// message procedure, the output device and the printer abort's release of
// everything. shell::Display implements it over the window layer.
#ifndef SHELL_ERROR_SCREEN_H_
#define SHELL_ERROR_SCREEN_H_

#include <string>
#include <string_view>

#include "platform/runtime/value.h"

namespace shell {

// Where output goes (SET DEVICE): the screen or the printer.
enum class OutputDevice { kScreen, kPrinter };

class ErrorScreen {
 public:
  virtual ~ErrorScreen() = default;

  // The name of the window on top as it was made, "" when none is.
  virtual std::string TopWindow() const = 0;
  // Names compare without regard to letter case.
  virtual bool WindowExists(std::string_view name) const = 0;
  // Defines the hidden placeholder `_wmsg` from row 1, column 1 to row 2,
  // column 2 of the screen (redefining a `_wmsg` that exists).
  virtual void DefineMessagePlaceholder() = 0;
  // Makes `name` the window on top; `show` false leaves it hidden.
  virtual void ActivateWindow(std::string_view name, bool show) = 0;
  virtual void ReleaseWindow(std::string_view name) = 0;
  // The message procedure tz_msgw.
  virtual void ShowMessage(const runtime::Value& value) = 0;
  virtual void SetOutputDevice(OutputDevice device) = 0;
  // The printer abort: restores the default system menu and releases every
  // window and menu.
  virtual void ReleaseEverything() = 0;
};

}  // namespace shell

#endif  // SHELL_ERROR_SCREEN_H_
