// Conversion of a large old CONTRAT: c474 copying every record, in the
// order of its primary tag, into TZA0474. Prints the figures.
//
//   reorg_bench [records]      (default 1,000,000)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include <unistd.h>

#include "platform/runtime/program_names.h"
#include "platform/runtime/runtime.h"
#include "platform/xbase/cdx_index_commands.h"
#include "platform/xbase/environment.h"
#include "platform/xbase/table.h"
#include "reorg/context.h"
#include "reorg/reorg_programs.h"
#include "support/reorg_run.h"

namespace {

using Clock = std::chrono::steady_clock;
using runtime::Value;

// Uses the steady clock, so a change of the system's time cannot distort a figure.
double Since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// Reports and returns false instead of exiting, so that main can skip the remaining steps and
// still remove its directory.
bool Check(const xbase::Status& s, const char* what) {
  if (s.ok()) return true;
  std::fprintf(stderr, "%s: %s\n", what, s.message().c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const long records = argc > 1 ? std::atol(argv[1]) : 1'000'000;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("reorg-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);

  runtime::Runtime rt(dir);
  // env, functions and ctx below all refer into this object, so it has to outlive their use.
  testsupport::ReorgRun run(rt);
  xbase::Environment* env = &run.env();
  const xbase::KeyFunctions& functions = run.functions();
  reorg::Context& ctx = run.ctx();
  // Messages from the programs end in this stub, which answers with an empty Value.
  rt.registry().Register("", runtime::kMessageProgram, [](runtime::Args) { return Value(); });
  reorg::RegisterReorgPrograms(ctx);
  rt.values().Set("tzreadevents", Value::Logical(false));

  // The old table, in random physical order, with its primary tag.
  Clock::time_point t = Clock::now();
  bool ok = Check(env->Create("CONTRAT", std::vector<xbase::FieldSpec>{{"CarpTipo", 'C', 4, 0},
                                                                      {"CarpNro", 'N', 9, 0},
                                                                      {"FldSubCli", 'N', 4, 0},
                                                                      {"CarpVieja", 'C', 10, 0}}),
                  "create CONTRAT");
  // The fixed seed makes the same records in the same order on every run.
  std::mt19937 rng(474);
  // No type is longer than the four characters of CarpTipo. The numbers drawn below reach at most
  // 999,999,998 and 9,998, so they fit their 9 and 4 digits.
  const char* tipos[] = {"AB", "CT", "VE", "ZZZZ", "MN"};
  for (long i = 0; ok && i < records; ++i) {
    ok = Check(env->current().Insert({Value::Text(tipos[rng() % 5]),
                                      Value::Num(static_cast<double>(rng() % 999'999'999)),
                                      Value::Num(static_cast<double>(rng() % 9999)),
                                      Value::Text("viejo")}),
               "insert");
  }
  // The tag is built once, after all the inserts. STR pads on the left, so numbers sort correctly
  // as text: 42 becomes seven spaces and "42", ahead of 100. The whole key is 17 characters.
  ok = ok && Check(xbase::IndexOn(*env->current().table(), functions,
                                  "carptipo+STR(carpnro,9)+STR(fldsubcli,4)", "contsc"),
                   "index contsc");
  ok = ok && Check(env->CloseAll(), "close");
  const double setup = Since(t);

  double copy = 0;
  if (ok) {
    // Both calls come before the clock is set again, so running tza0474 and loading c474 stay out
    // of the copy's time. A true result from LoadOnly counts as failure.
    ok = rt.registry().Run("tza0474").ok() && !rt.registry().LoadOnly("c474");
    t = Clock::now();
    const runtime::CallResult r = ok ? rt.registry().Run("c474") : runtime::CallResult{};
    copy = Since(t);
    rt.registry().DropAll();
    // The call must succeed and the program itself must return true.
    ok = ok && r.ok() && r.value.IsTrue();
  }
  uint32_t copied = 0;
  if (ok) {
    xbase::OpenOptions read;
    read.read_only = true;
    // Only the record count is wanted, so the table may open without its index.
    read.ignore_missing_index = true;
    xbase::Result<std::unique_ptr<xbase::Table>> t = xbase::Table::Open(rt.files(), "TZA0474", read);
    // A table that cannot be opened counts as 0 records.
    copied = t.ok() ? (*t)->record_count() : 0;
    if (t.ok()) (void)(*t)->Close();
  }
  std::printf("old CONTRAT: %ld records, built with its tag in %.2f s\n", records, setup);
  // copy stays 0 when the setup failed, hence the guard on the division. A copy of 1,000,000
  // records in 2 s prints 500000 records/s.
  std::printf("c474 copy:   %u records in %.3f s (%.0f records/s)%s\n", copied, copy,
              copy > 0 ? copied / copy : 0.0, ok ? "" : "  FAILED");
  std::filesystem::remove_all(dir);
  // Success also needs the copy to hold as many records as were asked for, so a short copy gives
  // exit status 1.
  return ok && copied == static_cast<uint32_t>(records) ? 0 : 1;
}
