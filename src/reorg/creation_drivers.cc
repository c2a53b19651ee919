#include "reorg/creation_drivers.h"

#include <string>

#include "reorg/program_numbers.h"
#include "reorg/reorg_steps.h"

namespace reorg {

using runtime::Value;

void Createdb() {}

void Create(runtime::Runtime& rt) {
  const Value line = Value::Text(std::string(kLockMessage));
  rt.registry().Call("tz_msgw", runtime::Args(&line, 1));
  rt.registry().Call(kTzlock);
  for (int n : CreateProgramNumbers()) rt.registry().Call(ProgramName("tzt", n));
}

void RegisterCreationDrivers(runtime::Runtime& rt) {
  runtime::Registry& r = rt.registry();
  r.Register("", kCreatedb, [](runtime::Args) {
    Createdb();
    return Value();
  });
  r.Register("", kCreate, [&rt](runtime::Args) {
    Create(rt);
    return Value();
  });
}

}  // namespace reorg
