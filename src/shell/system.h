// shell::System: the objects of one run that the shell, and every layer
// above it, reaches: the runtime (values, programs by name, errors, seams),
// the main program's table environment, the window layer (screen,
// character windows, status bar, forms), and the run's platform settings
// that belong to no table (output device, help file, input-field border).
// One per run, made by the main program, passed by reference; it owns none
// of the objects it is given.
//
//   shell::System sys(rt, tables, desktop);
//   shell::RegisterShell(sys);            // tz_msgw & co. callable by name
//   shell::TzMsgw(sys, Value::Text("..."));
#ifndef SHELL_SYSTEM_H_
#define SHELL_SYSTEM_H_

#include <filesystem>
#include <vector>

#include "platform/runtime/calendar.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/desktop.h"
#include "platform/xbase/environment.h"
#include "shell/display.h"
#include "shell/error_screen.h"

namespace shell {

class System {
 public:
  System(runtime::Runtime& rt, xbase::Environment& tables, ui::Desktop& desktop)
      : rt_(rt), tables_(tables), desktop_(desktop), display_(*this) {}
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  runtime::Runtime& rt() { return rt_; }
  // The main program's table environment (tables open exclusively).
  xbase::Environment& tables() { return tables_; }
  ui::Desktop& desktop() { return desktop_; }
  ui::Forms& forms() { return desktop_.forms(); }

  // Where output goes (SET DEVICE); the screen at the start of a run.
  OutputDevice device() const { return device_; }
  void set_device(OutputDevice device) { device_ = device; }

  // The date format in which messages show dates: the main program's.
  runtime::DateSettings date_settings() const { return tables_.settings().date; }

  // The help file; empty until one is set.
  const std::filesystem::path& help_file() const { return help_file_; }
  void set_help_file(std::filesystem::path path) { help_file_ = std::move(path); }

  // Whether input fields are drawn with a border (they are not, from
  // start-up on).
  bool input_field_border() const { return input_field_border_; }
  void set_input_field_border(bool border) { input_field_border_ = border; }

  // Other table environments of the run (a form's private one), while they
  // live, so that the end of the run closes their tables too.
  void AddTableEnvironment(xbase::Environment& env);
  void RemoveTableEnvironment(xbase::Environment& env);
  // Closes every table of every environment of the run, which writes their
  // headers and gives up their locks. Every table is closed even when one
  // fails; the first failure is returned.
  xbase::Status CloseAllTables();

  // What the error handler tz_errw works on.
  ErrorScreen& error_screen() { return display_; }

 private:
  runtime::Runtime& rt_;
  xbase::Environment& tables_;
  ui::Desktop& desktop_;
  OutputDevice device_ = OutputDevice::kScreen;
  std::vector<xbase::Environment*> other_tables_;
  std::filesystem::path help_file_;
  bool input_field_border_ = true;
  Display display_;
};

}  // namespace shell

#endif  // SHELL_SYSTEM_H_
