#include "reorg/creation_drivers.h"

#include <algorithm>
#include <string>
#include <vector>

#include "reorg/program_numbers.h"
#include "reorg/reorg_steps.h"

namespace reorg {

using runtime::Value;

namespace {

void CallWith(runtime::Runtime& rt, std::string_view name, const Value& arg) {
  rt.registry().Call(name, runtime::Args(&arg, 1));
}

}  // namespace

void Createdb() {}

void Create(runtime::Runtime& rt) {
  CallWith(rt, "tz_msgw", Value::Text(std::string(kLockMessage)));
  rt.registry().Call("tzlock");
  for (int n : CreateProgramNumbers()) rt.registry().Call(ProgramName("tzt", n));
}

void Indices(runtime::Runtime& rt) {
  CallWith(rt, "tzauxwin", Value::Text("SET"));
  CallWith(rt, "chkindx", Value::Logical(false));
  CallWith(rt, "tzauxwin", Value::Text("RESET"));
}

void Chkindx(const Context& ctx, const Value& tzidxchk) {
  const Value flag = tzidxchk.absent() ? Value::Logical(false) : tzidxchk;
  ctx.tables().settings().confirm_overwrite = false;
  ctx.Do([&] { return ctx.tables().CloseAll(); });
  for (int n : IndexProgramNumbers()) CallWith(ctx.rt, ProgramName("tzi", n), flag);
  ctx.Do([&] { return ctx.tables().CloseAll(); });
}

void RegisterCreationDrivers(const Context& ctx) {
  runtime::Runtime& rt = ctx.rt;
  runtime::Registry& r = rt.registry();
  r.Register("", "createdb", [](runtime::Args) {
    Createdb();
    return Value();
  });
  r.Register("", "create", [&rt](runtime::Args) {
    Create(rt);
    return Value();
  });
  r.Register("", "indices", [&rt](runtime::Args) {
    Indices(rt);
    return Value();
  });
  r.Register("", "chkindx", [&ctx](runtime::Args args) {
    Chkindx(ctx, args.empty() ? Value() : args[0]);
    return Value();
  });
}

}  // namespace reorg
