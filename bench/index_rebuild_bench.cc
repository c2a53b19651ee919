// The index rebuild: chkindx in rebuild mode over tables that have an index
// program, each holding the same number of generated records (1 in 50
// marked deleted).
//
//   index_rebuild_bench [records per table] [upper|lower] [tables] [runs]
//                        (defaults 10,000, upper, all and 3)
//
// `tables` is "all" (every table with an index program), a number N (the N
// tables with the most tags) or a table's name; the programs of the other
// tables do nothing. With "lower" every file of the database carries its
// name in lower case, as the tables of many a user's directory do.
//
// The tables are made as reorg::IndexedTableLayout gives them: from their
// definitions, and from their keys where no create program makes them. Each
// database is made first and indexed once, outside the measured runs, so
// that each run erases and rebuilds every index file as it would on a
// user's database. Prints per run the wall and processor time, the time of
// each stage, the time spent waiting for flushes, the directory reads and
// the peak resident memory.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "platform/runtime/calendar.h"
#include "platform/runtime/file_resolver.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/runtime.h"
#include "platform/xbase/environment.h"
#include "reorg/context.h"
#include "reorg/creation_drivers.h"
#include "reorg/forwarding_table_engine.h"
#include "reorg/indexed_tables.h"
#include "reorg/reorg_programs.h"
#include "reorg/xbase_table_engine.h"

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

// A value for a field; about one in eight is blank or empty.
Value Generate(const catalog::FieldDefinition& f, std::mt19937& rng) {
  const bool blank = rng() % 8 == 0;
  switch (f.type) {
    case 'N': {
      double top = 1;
      for (int i = 0; i < f.width - (f.decimals ? f.decimals + 1 : 0) - 1; ++i) top *= 10;
      double v = blank ? 0 : static_cast<double>(rng() % static_cast<uint64_t>(top));
      for (int i = 0; i < f.decimals; ++i) v += static_cast<double>(rng() % 10) / 10;
      return Value::Num(v, f.decimals);
    }
    case 'D':
      return Value::OfDate({blank ? 0 : runtime::JulianDayFromYmd({1990, 1, 1}) +
                                            static_cast<int32_t>(rng() % 15000)});
    case 'T':
      return Value::OfDateTime({blank ? 0 : runtime::JulianDayFromYmd({1990, 1, 1}) +
                                                static_cast<int32_t>(rng() % 15000),
                                static_cast<int32_t>(rng() % 86400) * 1000});
    default: {
      // A memo holds a short text.
      const unsigned width = static_cast<unsigned>(f.type == 'M' ? 40 : f.width);
      std::string s(blank ? 0 : 1 + rng() % width, ' ');
      for (char& c : s) c = static_cast<char>('A' + rng() % 26);
      return Value::Text(s);
    }
  }
}

bool Fill(xbase::Environment& env, const catalog::IndexDefinition& index, long records) {
  const catalog::TableDefinition layout = reorg::IndexedTableLayout(index);
  std::vector<xbase::FieldSpec> specs;
  for (const catalog::FieldDefinition& f : layout.fields) {
    specs.push_back({f.name, f.type, f.width, f.decimals});
  }
  if (!Check(env.Create(index.table, specs), "create " + index.table)) return false;
  std::mt19937 rng(static_cast<unsigned>(index.number));
  std::vector<Value> values(layout.fields.size());
  for (long i = 0; i < records; ++i) {
    for (size_t f = 0; f < values.size(); ++f) values[f] = Generate(layout.fields[f], rng);
    if (!Check(env.current().Insert(values), "insert into " + index.table)) return false;
    if (rng() % 50 == 0 && !Check(env.current().table()->SetDeleted(true), "delete")) return false;
  }
  return Check(env.Close(), "close " + index.table);
}

// The engine, with the time spent in each kind of call added up.
class TimedEngine : public reorg::ForwardingTableEngine {
 public:
  explicit TimedEngine(reorg::TableEngine& e) : ForwardingTableEngine(e) {}
  double open = 0, close = 0, pack = 0, build = 0;

  xbase::Status Open(std::string_view n, const reorg::OpenOptions& o) override {
    return Timed(&open, [&] { return ForwardingTableEngine::Open(n, o); });
  }
  xbase::Status CloseCurrent() override {
    return Timed(&close, [&] { return ForwardingTableEngine::CloseCurrent(); });
  }
  xbase::Status CloseAll() override {
    return Timed(&close, [&] { return ForwardingTableEngine::CloseAll(); });
  }
  xbase::Status Pack() override {
    return Timed(&pack, [&] { return ForwardingTableEngine::Pack(); });
  }
  xbase::Status BuildTag(std::string_view t, std::string_view k) override {
    return Timed(&build, [&] { return ForwardingTableEngine::BuildTag(t, k); });
  }
  size_t BuildTags(const std::vector<TagBuild>& t) override {
    Clock::time_point start = Clock::now();
    size_t n = ForwardingTableEngine::BuildTags(t);
    build += Seconds(start);
    return n;
  }
  void Reset() { open = close = pack = build = 0; }

 private:
  template <class F>
  xbase::Status Timed(double* sum, F&& call) {
    Clock::time_point t = Clock::now();
    xbase::Status s = call();
    *sum += Seconds(t);
    return s;
  }
};

// The real file system, with the time spent in flushes added up.
class FlushTimer : public runtime::PosixFileSystem {
 public:
  int Sync(int fd) override {
    return Timed([&] { return PosixFileSystem::Sync(fd); });
  }
  int SyncDirectory(const std::filesystem::path& dir) override {
    return Timed([&] { return PosixFileSystem::SyncDirectory(dir); });
  }
  double seconds() {
    std::lock_guard<std::mutex> g(mu_);
    return seconds_;
  }
  void Reset() {
    std::lock_guard<std::mutex> g(mu_);
    seconds_ = 0;
  }

 private:
  template <class F>
  int Timed(F&& call) {
    Clock::time_point t = Clock::now();
    const int r = call();
    std::lock_guard<std::mutex> g(mu_);
    seconds_ += Seconds(t);
    return r;
  }
  std::mutex mu_;
  double seconds_ = 0;
};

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
  const runtime::CallResult r = rt.registry().Run("chkindx", runtime::Args(&rebuild, 1));
  Run run{Seconds(t), CpuSeconds() - cpu, *messages, r.ok()};
  if (!r.ok()) std::fprintf(stderr, "chkindx: %s\n", r.error.message.c_str());
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const long records = argc > 1 ? std::atol(argv[1]) : 10'000;
  const bool lower = argc > 2 && std::string(argv[2]) == "lower";
  const std::string which = argc > 3 ? argv[3] : "all";
  const int runs = argc > 4 ? std::atoi(argv[4]) : 3;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("index-rebuild-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  bool ok = true;
  {
    const std::vector<const catalog::IndexDefinition*> all = reorg::AllIndexDefinitions();
    const std::vector<const catalog::IndexDefinition*> chosen = Chosen(all, which);
    runtime::Runtime rt(dir);
    xbase::KeyFunctions functions;
    reorg::RegisterDescKeyFunctions(functions);
    auto env = xbase::Environment::Main(rt.files());
    reorg::XbaseTableEngine xbase_engine(*env, functions);
    TimedEngine engine(xbase_engine);
    reorg::Context ctx{rt, engine, nullptr, nullptr};
    long messages = 0;
    rt.registry().Register("", "tz_msgw", [&messages](runtime::Args) {
      ++messages;
      return Value();
    });
    reorg::RegisterReorgPrograms(ctx);
    reorg::RegisterCreationDrivers(rt, engine);

    Clock::time_point t = Clock::now();
    size_t tags = 0;
    for (const catalog::IndexDefinition* d : all) {
      if (std::find(chosen.begin(), chosen.end(), d) != chosen.end()) {
        ok = ok && Fill(*env, *d, records);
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

    FlushTimer flushes;
    runtime::SetFileSystem(&flushes);
    for (int i = 0; i < runs && ok; ++i) {
      ResetPeak();
      engine.Reset();
      flushes.Reset();
      const size_t reads = runtime::DirectoryReads();
      const Run r = Rebuild(rt, &messages);
      ok = r.ok;
      std::printf("  rebuild  %.3f s wall, %.3f s cpu, %ld messages, peak %ld MB%s\n", r.wall, r.cpu,
                  r.messages, PeakMegabytes(), ok ? "" : "  FAILED");
      std::printf("    open %.3f s, close %.3f s, pack %.3f s, tags %.3f s; flushes %.3f s; "
                  "%zu directory reads\n",
                  engine.open, engine.close, engine.pack, engine.build, flushes.seconds(),
                  runtime::DirectoryReads() - reads);
    }
    runtime::SetFileSystem(nullptr);
  }
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
