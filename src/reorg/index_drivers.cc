#include "reorg/index_drivers.h"

#include "platform/runtime/aside_file.h"
#include "reorg/program_numbers.h"
#include "reorg/road_programs.h"
#include "shell/register_shell.h"

namespace reorg {

using runtime::Value;

namespace {

void CallWith(runtime::Runtime& rt, std::string_view name, const Value& arg) {
  rt.registry().Call(name, runtime::Args(&arg, 1));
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
  for (int n : IndexProgramNumbers()) CallWith(ctx.rt, ProgramName("tzi", n), flag);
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
