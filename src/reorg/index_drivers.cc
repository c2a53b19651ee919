#include "reorg/index_drivers.h"

#include <optional>

#include "platform/runtime/aside_file.h"
#include "platform/runtime/commit_queue.h"
#include "reorg/program_numbers.h"
#include "reorg/road_programs.h"
#include "shell/register_shell.h"

namespace reorg {

using runtime::Value;

namespace {

void CallWith(runtime::Runtime& rt, std::string_view name, const Value& arg) {
  rt.registry().Call(name, runtime::Args(&arg, 1));
}

// A failed change of the commit queue goes to the error handler at its
// place, under the program that made it, and is made again on a retry.
void HandleFailedChange(runtime::Runtime& rt, runtime::CommitQueue& queue,
                        const runtime::CommitQueue::Failure& failure) {
  runtime::Dispatcher& d = rt.dispatcher();
  d.PushProgram(failure.program);
  struct Pop {
    runtime::Dispatcher& d;
    ~Pop() { d.PopProgram(); }
  } pop{d};
  bool first = true;
  d.Run([&]() -> runtime::MaybeError {
    if (first) {
      first = false;
      return failure.error;
    }
    return queue.Redo();
  });
}

}  // namespace

void Indices(runtime::Runtime& rt) {
  CallWith(rt, shell::kWaitWindowProgram, Value::Text("SET"));
  CallWith(rt, kChkindxProgram, Value::Logical(false));
  CallWith(rt, shell::kWaitWindowProgram, Value::Text("RESET"));
}

void Chkindx(const Context& ctx, const Value& tzidxchk) {
  const Value flag = tzidxchk.absent() ? Value::Logical(false) : tzidxchk;
  ctx.tables().settings().confirm_overwrite = false;
  ctx.Do([&] { return ctx.tables().CloseAll(); });
  ctx.Do([&] { return runtime::RemoveLeftoverAsideFiles(ctx.rt.files()); });
  // In rebuild mode the index files are written, flushed and renamed on a
  // queue while the next tables are read and built.
  runtime::Runtime& rt = ctx.rt;
  std::optional<runtime::CommitQueue> queue;
  if (!flag.IsTrue()) {
    queue.emplace(runtime::CommitPreparers());
    queue->program_of = [&rt] { return rt.dispatcher().current_program(); };
    queue->on_failure = [&rt, &queue](const runtime::CommitQueue::Failure& f) {
      HandleFailedChange(rt, *queue, f);
    };
  }
  runtime::ScopedCommitQueue in_force(queue ? &*queue : nullptr);
  for (int n : IndexProgramNumbers()) CallWith(rt, ProgramName("tzi", n), flag);
  runtime::SettleCommits();
  ctx.Do([&] { return ctx.tables().CloseAll(); });
}

void RegisterIndexDrivers(const Context& ctx) {
  runtime::Runtime& rt = ctx.rt;
  runtime::Registry& r = rt.registry();
  r.Register("", kIndicesProgram, [&rt](runtime::Args) {
    Indices(rt);
    return Value();
  });
  r.Register("", kChkindxProgram, [&ctx](runtime::Args args) {
    Chkindx(ctx, args.empty() ? Value() : args[0]);
    return Value();
  });
}

}  // namespace reorg
