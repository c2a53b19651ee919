// The index rebuild: chkindx in rebuild mode over tables that have an index
// program, each holding the same number of generated records (1 in 50
// marked deleted).
//
//   index_rebuild_bench [records per table] [upper|lower] [tables] [runs]
//                       [preparers]
//                        (defaults 10,000, upper, all, 3 and the program's)
//
// `tables` is "all" (every table with an index program), a number N (the N
// tables with the most tags) or a table's name; the programs of the other
// tables do nothing. With "lower" every file of the database carries its
// name in lower case, as the tables of many a user's directory do.
// `preparers` is how many index files are written aside and flushed side
// by side on the commit queue (0: one after another, on the queue's one
// thread).
//
// The tables are made by reorg::MakeIndexedTable: from their definitions,
// and from their keys where no create program makes them. Each database is
// made first and indexed once, outside the measured runs, so that each run
// erases and rebuilds every index file as it would on a user's database.
// Prints per run the wall and processor time, the time in each kind of file
// call (flushes on any thread: the commit queue's too), the directory reads
// for lookups ignoring case and the peak resident memory.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "platform/runtime/commit_queue.h"
#include "platform/runtime/file_resolver.h"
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

// Every file of `dir` renamed to its name in lower case.
void LowerCaseNames(const std::filesystem::path& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    std::string n = e.path().filename().string();
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    std::filesystem::rename(e.path(), dir / n);
  }
}

// The tables that `which` names among `all`.
std::vector<const catalog::IndexDefinition*> Chosen(
    const std::vector<const catalog::IndexDefinition*>& all, const std::string& which) {
  if (which == "all") return all;
  std::vector<const catalog::IndexDefinition*> out;
  if (!which.empty() && std::isdigit(static_cast<unsigned char>(which[0]))) {
    out = all;
    std::stable_sort(out.begin(), out.end(), [](const auto* a, const auto* b) {
      return a->tags.size() > b->tags.size();
    });
    out.resize(std::min(out.size(), static_cast<size_t>(std::atol(which.c_str()))));
    return out;
  }
  for (const catalog::IndexDefinition* d : all)
    if (d->table == which) out.push_back(d);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const long records = argc > 1 ? std::atol(argv[1]) : 10'000;
  const bool lower = argc > 2 && std::string(argv[2]) == "lower";
  const std::string which = argc > 3 ? argv[3] : "all";
  const int runs = argc > 4 ? std::atoi(argv[4]) : 3;
  if (argc > 5) runtime::SetCommitPreparers(static_cast<unsigned>(std::atoi(argv[5])));
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("index-rebuild-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  bool ok = true;
  {
    const std::vector<const catalog::IndexDefinition*> all = reorg::AllIndexDefinitions();
    const std::vector<const catalog::IndexDefinition*> chosen = Chosen(all, which);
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
    size_t tags = 0;
    for (const catalog::IndexDefinition* d : all) {
      if (std::find(chosen.begin(), chosen.end(), d) != chosen.end()) {
        ok = ok && Check(reorg::MakeIndexedTable(*env, *d, records), d->table);
        tags += d->tags.size();
      } else {
        rt.registry().Register("", d->program, [](runtime::Args) { return Value(); });
      }
    }
    ok = ok && Rebuild(rt, &messages).ok;
    if (ok && lower) {
      ok = Check(env->CloseAll(), "close");
      LowerCaseNames(dir);
    }
    uintmax_t bytes = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) bytes += e.file_size();
    std::printf("%zu tables of %ld records, %zu tags, %s-case names (%.0f MB), made in %.1f s\n",
                chosen.size(), records, tags, lower ? "lower" : "upper", bytes / 1e6, Seconds(t));

    for (int i = 0; i < runs && ok; ++i) {
      ResetPeak();
      bench::TimingFileSystem files;
      runtime::SetFileSystem(&files);
      const size_t reads = runtime::DirectoryReads();
      const Run r = Rebuild(rt, &messages);
      runtime::SetFileSystem(nullptr);
      ok = r.ok;
      const std::vector<bench::Event>& e = files.events();
      std::printf("  rebuild  %.3f s wall, %.3f s cpu, %ld messages, peak %ld MB%s\n", r.wall, r.cpu,
                  r.messages, PeakMegabytes(), ok ? "" : "  FAILED");
      std::printf("    open/close %.3f s, write %.3f s, flush %.3f s, rename/remove %.3f s; "
                  "%zu directory reads\n",
                  bench::SecondsIn(e, "oc"), bench::SecondsIn(e, "wt"), bench::SecondsIn(e, "sd"),
                  bench::SecondsIn(e, "rx"), runtime::DirectoryReads() - reads);
    }
  }
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
