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
#include <functional>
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
      : rt_(rt), tables_(tables), desktop_(desktop), current_(&tables), display_(*this) {
    // A shutdown signal while a program works ends the run at its next statement.
    desktop_.set_stop_request([&rt] { rt.dispatcher().RequestStop(); });
  }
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

  // The table environment the running program works in: the main
  // program's, unless a TableSession has put another in force.
  xbase::Environment& current_tables() { return *current_; }

  // Other table environments of the run (a form's private one), while they
  // live, so that the end of the run closes their tables too. Each is
  // handed to the preparers first (see OnNewTableEnvironment).
  void AddTableEnvironment(xbase::Environment& env);
  void RemoveTableEnvironment(xbase::Environment& env);
  // Runs `prepare` on every environment added from now on (a layer above
  // sets how its tables open their indexes, for instance).
  void OnNewTableEnvironment(std::function<void(xbase::Environment&)> prepare);
  // Closes every table of every environment of the run, which writes their
  // headers and gives up their locks. Every table is closed even when one
  // fails; the first failure is returned.
  xbase::Status CloseAllTables();

  // What the error handler tz_errw works on.
  ErrorScreen& error_screen() { return display_; }

 private:
  friend class TableSession;

  runtime::Runtime& rt_;
  xbase::Environment& tables_;
  ui::Desktop& desktop_;
  OutputDevice device_ = OutputDevice::kScreen;
  xbase::Environment* current_;
  std::vector<xbase::Environment*> other_tables_;
  std::vector<std::function<void(xbase::Environment&)>> preparers_;
  std::filesystem::path help_file_;
  bool input_field_border_ = true;
  Display display_;
};

// Puts a table environment in force for the programs run while it lives,
// and the one before it back on the way out (however that is left).
//
//   shell::TableSession session(sys, form_tables);   // an option runs here
class TableSession {
 public:
  TableSession(System& system, xbase::Environment& env);
  ~TableSession();
  TableSession(const TableSession&) = delete;
  TableSession& operator=(const TableSession&) = delete;

 private:
  System& system_;
  xbase::Environment* previous_;
};

}  // namespace shell

#endif  // SHELL_SYSTEM_H_
