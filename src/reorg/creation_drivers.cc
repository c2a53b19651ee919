/*
 * Registers the creation drivers as programs and runs their steps through the same registry, so a
 * step is looked up by name only when its turn comes.
 */
#include "reorg/creation_drivers.h"

#include <string>

#include "platform/runtime/program_names.h"
#include "reorg/program_numbers.h"
#include "reorg/reorg_steps.h"
#include "reorg/road_programs.h"

namespace reorg {

using runtime::Value;

void Createdb() {}

void Create(runtime::Runtime& rt) {
  // Args takes a pointer to this value, so it must live until the call returns.
  const Value line = Value::Text(std::string(kLockMessage));
  rt.registry().Call(runtime::kMessageProgram, runtime::Args(&line, 1));
  rt.registry().Call(kLockProgram);
  for (int n : CreateProgramNumbers()) rt.registry().Call(ProgramName("tzt", n));
}

void RegisterCreationDrivers(runtime::Runtime& rt) {
  runtime::Registry& r = rt.registry();
  r.Register("", kCreateDbProgram, [](runtime::Args) {
    Createdb();
    return Value();
  });
  r.Register("", kCreateProgram, [&rt](runtime::Args) {
    Create(rt);
    return Value();
  });
}

}  // namespace reorg
