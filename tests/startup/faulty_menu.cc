// `menu` with a fault plan: the program itself, run on a FaultFileSystem.
//
//   MENU_FAULT="write@TZA0165.dbf 1+ ENOSPC" menu_faults -NOGUI
//   MENU_FAULT="count" MENU_FAULT_COUNT=points.txt menu_faults -NOGUI
//
// MENU_FAULT is the plan (tests/support/fault_file_system.h); without it
// nothing fails. MENU_FAULT_COUNT names a file that receives the number of
// fault points the run met.
#include <cstdio>
#include <cstdlib>

#include "support/fault_file_system.h"
#include "startup/menu_main.h"

int main(int argc, char** argv) {
  testing_support::FaultPlan plan;
  if (const char* text = std::getenv("MENU_FAULT")) {
    std::optional<testing_support::FaultPlan> parsed = testing_support::ParseFaultPlan(text);
    if (!parsed) {
      std::fprintf(stderr, "menu_faults: bad MENU_FAULT '%s'\n", text);
      return 99;
    }
    plan = *parsed;
  }
  testing_support::FaultFileSystem files(plan);
  runtime::SetFileSystem(&files);
  const int code = startup::MenuMain(argc, argv);
  runtime::SetFileSystem(nullptr);
  if (const char* out = std::getenv("MENU_FAULT_COUNT")) {
    if (FILE* f = std::fopen(out, "w")) {
      std::fprintf(f, "%llu\n", static_cast<unsigned long long>(files.points()));
      std::fclose(f);
    }
  }
  return code;
}
