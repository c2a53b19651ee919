// The delimited-text reader on any file: checked, then appended into a table
// with a field of each type, which is emptied after each input.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "fuzz_dir.h"
#include "platform/runtime/calendar.h"
#include "platform/xbase/environment.h"
#include "platform/xbase/table_text.h"

namespace {

// Makes the table that all inputs share, with British dates, so day first. The two character
// fields differ in width, 10 and 3, so the same text may fit one and be too long for the other. A
// failure here has nothing to do with the input, so it traps.
std::unique_ptr<xbase::Environment> MakeEnvironment() {
  auto env = xbase::Environment::Main(fuzz::Dir().files());
  env->settings().date.format = runtime::DateFormat::kBritish;
  const xbase::Status made = env->Create("T.DBF", {{"C", 'C', 10, 0},
                                                   {"N", 'N', 8, 2},
                                                   {"F", 'F', 6, 1},
                                                   {"D", 'D', 8, 0},
                                                   {"T", 'T', 8, 0},
                                                   {"L", 'L', 1, 0},
                                                   {"I", 'I', 4, 0},
                                                   {"Y", 'Y', 8, 4},
                                                   {"B", 'B', 8, 2},
                                                   {"M", 'M', 10, 0},
                                                   {"C2", 'C', 3, 0}});
  if (!made.ok()) __builtin_trap();
  return env;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Kept across inputs, so the table is created only once.
  static std::unique_ptr<xbase::Environment> env = MakeEnvironment();
  fuzz::Dir().Put("ROWS.TXT", data, size);
  xbase::WorkArea& area = env->current();
  (void)xbase::CheckDelimited(area, fuzz::Dir().files(), "ROWS.TXT");
  (void)xbase::AppendFromDelimited(area, fuzz::Dir().files(), "ROWS.TXT");
  // Empties the table so that no input depends on rows left by an earlier one. If that fails,
  // later runs would not be repeatable, hence the trap.
  if (!area.Zap().ok()) __builtin_trap();
  return 0;
}
