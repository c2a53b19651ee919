// The error handler's view of the screen (ErrorScreen) over the window
// layer of a System.
#ifndef SHELL_DISPLAY_H_
#define SHELL_DISPLAY_H_

#include "shell/error_screen.h"

namespace shell {

class System;

class Display : public ErrorScreen {
 public:
  explicit Display(System& system) : system_(system) {}

  std::string TopWindow() const override;
  bool WindowExists(std::string_view name) const override;
  void DefineMessagePlaceholder() override;
  void ActivateWindow(std::string_view name, bool show) override;
  void ReleaseWindow(std::string_view name) override;
  void ShowMessage(const runtime::Value& value) override;
  void SetOutputDevice(OutputDevice device) override;
  void ReleaseEverything() override;

 private:
  System& system_;
};

}  // namespace shell

#endif  // SHELL_DISPLAY_H_
