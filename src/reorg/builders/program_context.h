// What a create or index program reaches: the run (program-wide values,
// programs by name, error dispatch, the working directory) and the table
// environment in force, with the key functions its tables' indexes call.
#ifndef REORG_BUILDERS_PROGRAM_CONTEXT_H_
#define REORG_BUILDERS_PROGRAM_CONTEXT_H_

#include <string>
#include <string_view>
#include <utility>

#include "platform/runtime/commit_queue.h"
#include "platform/runtime/runtime.h"
#include "platform/xbase/environment.h"
#include "platform/xbase/key_functions.h"
#include "shell/system.h"

namespace reorg {

struct ProgramContext {
  ProgramContext(runtime::Runtime& run, xbase::Environment& main,
                 const xbase::KeyFunctions& functions, shell::System* sys = nullptr)
      : rt(run), main_tables(main), key_functions(functions), system(sys) {}

  runtime::Runtime& rt;
  // The main program's table environment; its tables open their
  // structural indexes with `key_functions`.
  xbase::Environment& main_tables;
  const xbase::KeyFunctions& key_functions;
  // The run's system, nullptr without a shell: the programs work in its
  // current table environment.
  shell::System* system = nullptr;

  // The table environment the running program works in.
  xbase::Environment& tables() const {
    return system != nullptr ? system->current_tables() : main_tables;
  }
  // The selected work area of tables().
  xbase::WorkArea& area() const { return tables().current(); }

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

// OK when `area` holds a table, else the error of a statement that needs
// one (runtime::err::kNoTableOpen).
xbase::Status NeedTable(const xbase::WorkArea& area);

// Table file names in the working directory.
std::string TableFile(std::string_view table);
std::string IndexFile(std::string_view table);

}  // namespace reorg

#endif  // REORG_BUILDERS_PROGRAM_CONTEXT_H_
