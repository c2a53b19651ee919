// The index rebuild over a whole database: chkindx in rebuild mode over
// every table that has an index program, each holding the same number of
// generated records (1 in 50 marked deleted); then one table of many
// records with all its tags.
//
//   index_rebuild_bench [records per table] [big table] [big records] [runs]
//                        (defaults 10,000, DEUDOR, 1,000,000 and 1)
//
// The tables are made by reorg::MakeIndexedTable: from their definitions,
// and from their keys where no create program makes them. Each
// database is made first and indexed once, outside the measured run, so
// that the run erases and rebuilds every index file as it would on a
// user's database. Prints the wall and processor time of each run and the
// peak resident memory of the second.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "platform/runtime/program_names.h"
#include "platform/runtime/runtime.h"
#include "platform/xbase/environment.h"
#include "reorg/context.h"
#include "reorg/index_drivers.h"
#include "reorg/program_numbers.h"
#include "reorg/reorg_programs.h"
#include "reorg/road_programs.h"
#include "support/indexed_tables.h"
#include "support/reorg_run.h"
#include "timing_file_system.h"

namespace {

using bench::Clock;
using bench::CpuSeconds;
using bench::PeakMegabytes;
using bench::ResetPeak;
using bench::Seconds;
using runtime::Value;

bool Check(const xbase::Status& s, const std::string& what) {
  if (s.ok()) return true;
  std::fprintf(stderr, "%s: %s\n", what.c_str(), s.message().c_str());
  return false;
}

bool Fill(xbase::Environment& env, const catalog::IndexDefinition& index, long records) {
  return Check(reorg::MakeIndexedTable(env, index, records), index.table);
}

struct Run {
  double wall = 0, cpu = 0;
  long messages = 0;
  bool ok = false;
};

// chkindx(false), timed.
Run Rebuild(runtime::Runtime& rt, long* messages) {
  *messages = 0;
  const Value rebuild = Value::Logical(false);
  Clock::time_point t = Clock::now();
  const double cpu = CpuSeconds();
  const runtime::CallResult r = rt.registry().Run(reorg::kChkindxProgram, runtime::Args(&rebuild, 1));
  Run run{Seconds(t), CpuSeconds() - cpu, *messages, r.ok()};
  if (!r.ok()) std::fprintf(stderr, "chkindx: %s\n", r.error.message.c_str());
  return run;
}

void Report(const char* what, const Run& first, const Run& second) {
  std::printf("%s\n  first build   %.3f s wall, %.3f s cpu\n", what, first.wall, first.cpu);
  std::printf("  rebuild       %.3f s wall, %.3f s cpu, %ld messages, peak %ld MB%s\n", second.wall,
              second.cpu, second.messages, PeakMegabytes(), first.ok && second.ok ? "" : "  FAILED");
}

}  // namespace

int main(int argc, char** argv) {
  const long records = argc > 1 ? std::atol(argv[1]) : 10'000;
  const std::string big_table = argc > 2 ? argv[2] : "DEUDOR";
  const long big_records = argc > 3 ? std::atol(argv[3]) : 1'000'000;
  const int runs = argc > 4 ? std::atoi(argv[4]) : 1;
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("index-rebuild-bench-" + std::to_string(::getpid()));
  bool ok = true;

  const std::vector<const catalog::IndexDefinition*> all = reorg::AllIndexDefinitions();

  for (int pass = 0; pass < 2 && ok; ++pass) {
    const bool whole = pass == 0;
    const std::filesystem::path dir = root / (whole ? "whole" : "big");
    std::filesystem::create_directories(dir);
    runtime::Runtime rt(dir);
    testsupport::ReorgRun run(rt);
    xbase::Environment* env = &run.env();
    reorg::Context& ctx = run.ctx();
    long messages = 0;
    rt.registry().Register("", runtime::kMessageProgram, [&messages](runtime::Args) {
      ++messages;
      return Value();
    });
    reorg::RegisterReorgPrograms(ctx);
    reorg::RegisterIndexDrivers(ctx);

    Clock::time_point t = Clock::now();
    long total = 0;
    for (const catalog::IndexDefinition* d : all) {
      if (whole) {
        ok = ok && Fill(*env, *d, records);
        total += records;
      } else if (d->table == big_table) {
        ok = ok && Fill(*env, *d, big_records);
        total += big_records;
      } else {
        // Only the big table is rebuilt.
        rt.registry().Register("", d->program, [](runtime::Args) { return Value(); });
      }
    }
    if (!ok) break;
    uintmax_t bytes = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) bytes += e.file_size();
    std::printf("%s: %ld records (%.0f MB) made in %.1f s\n",
                whole ? "whole database" : big_table.c_str(), total, bytes / 1e6, Seconds(t));
    const Run first = Rebuild(rt, &messages);
    ok = first.ok;
    for (int i = 0; i < runs && ok; ++i) {
      ResetPeak();
      bench::TimingFileSystem files;
      runtime::SetFileSystem(&files);
      const Run again = Rebuild(rt, &messages);
      runtime::SetFileSystem(nullptr);
      ok = again.ok;
      Report(whole ? "whole database" : big_table.c_str(), first, again);
      const std::vector<bench::Event>& e = files.events();
      std::printf("  of which      open/close %.3f s, write %.3f s, flush %.3f s, rename/remove %.3f s\n",
                  bench::SecondsIn(e, "oc"), bench::SecondsIn(e, "wt"), bench::SecondsIn(e, "sd"),
                  bench::SecondsIn(e, "rx"));
    }
  }
  std::filesystem::remove_all(root);
  return ok ? 0 : 1;
}
