// What the reorganization programs reach: the run (program-wide values,
// programs by name, error dispatch, the working directory) and the table
// environment in force, with the key functions its tables' indexes call.
#ifndef REORG_CONTEXT_H_
#define REORG_CONTEXT_H_

#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/runtime.h"
#include "platform/ui/key_assignments.h"
#include "platform/xbase/environment.h"
#include "platform/xbase/key_functions.h"
#include "platform/xbase/status.h"
#include "shell/system.h"

namespace reorg {

// Errors of this system's own (the error handler's general case).
namespace err {
// An old value does not fit the field that is to take it.
constexpr int kValueDoesNotFit = 3001;
// A conversion program ended before it had copied every record.
constexpr int kConversionIncomplete = 3002;
// A key part whose type mark has no encoding.
constexpr int kUnknownKeyType = 3003;
}  // namespace err

struct Context {
  Context(runtime::Runtime& run, xbase::Environment& main, const xbase::KeyFunctions& functions,
          shell::System* sys = nullptr)
      : rt(run), main_tables(main), key_functions(functions), system(sys) {}

  runtime::Runtime& rt;
  // The main program's table environment; its tables open their
  // structural indexes with `key_functions`.
  xbase::Environment& main_tables;
  const xbase::KeyFunctions& key_functions;
  // The run's system, nullptr without a shell: the programs work in its
  // current table environment, and it holds the input-field border.
  shell::System* system = nullptr;
  // A conversion program's cancel flag, asked after every copied record;
  // nothing in the system sets it.
  std::function<bool()> user_cancel;
  // The run's key bindings; nullptr when the run has none.
  ui::KeyAssignments* key_assignments = nullptr;
  // Conversions copy records as stored where both tables allow it; false
  // copies every record value by value.
  bool copy_as_stored = true;

  // The table environment the running program works in.
  xbase::Environment& tables() const {
    return system != nullptr ? system->current_tables() : main_tables;
  }
  // The selected work area of tables().
  xbase::WorkArea& area() const { return tables().current(); }
  // Sets the run's input-field border (nothing without a system).
  void SetInputFieldBorder(bool border) const {
    if (system != nullptr) system->set_input_field_border(border);
  }

  // Shows one progress line through tz_msgw.
  void Message(std::string_view text) const;
  // Runs one engine call as a statement: a failure goes to the error
  // handler, and the call is retried or the program ends.
  template <class F>
  void Do(F&& call) const {
    rt.dispatcher().Run(std::forward<F>(call));
  }
  // Raises an error of the general case in the running program.
  [[noreturn]] void Fail(int number, std::string message) const;
};

// Table file names in the working directory.
std::string TableFile(std::string_view table);
std::string IndexFile(std::string_view table);

}  // namespace reorg

#endif  // REORG_CONTEXT_H_
