// What the reorganization programs reach: the run (program-wide values,
// programs by name, error dispatch, the working directory) and the table
// engine of the main program's environment.
#ifndef REORG_CONTEXT_H_
#define REORG_CONTEXT_H_

#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/commit_queue.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/key_assignments.h"
#include "platform/xbase/status.h"
#include "reorg/table_engine.h"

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
  runtime::Runtime& rt;
  TableEngine& tables;
  // A conversion program's cancel flag, asked after every copied record;
  // nothing in the system sets it.
  std::function<bool()> user_cancel;
  // The run's key bindings; nullptr when the run has none.
  ui::KeyAssignments* key_assignments = nullptr;

  // Shows one progress line through tz_msgw (once the changes on the
  // commit queue before it are made).
  void Message(std::string_view text) const;
  // Runs one engine call as a statement: a failure goes to the error
  // handler, after those of the changes on the commit queue before it, and
  // the call is retried or the program ends.
  template <class F>
  void Do(F&& call) const {
    rt.dispatcher().Run([&]() -> runtime::MaybeError {
      runtime::MaybeError e = ToError(call());
      if (e) runtime::SettleCommits();
      return e;
    });
  }
  // Raises an error of the general case in the running program.
  [[noreturn]] void Fail(int number, std::string message) const;
};

// Table file names in the working directory.
std::string TableFile(std::string_view table);
std::string IndexFile(std::string_view table);

}  // namespace reorg

#endif  // REORG_CONTEXT_H_
