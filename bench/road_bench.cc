// The reorganization road as `menu -NOGUI` runs it, stage by stage, on a
// generated old CONTRAT of 1,000,000 records and DBBANC of 100,000.
//
//   road_bench [--contrat N] [--dbbanc N] [--runs K] [--keep DIR]
//
// make_sample writes the old directory once; each run copies it afresh
// (the cache stays warm), flushes the copy, and runs the program in a child
// process on a file system that notes the time of every open, write,
// flush, rename and removal; a thread of the child times each progress line
// as it is written. Each time is taken with the processor time the child
// has used so far. Stages are cut at those events and lines:
//
//   start-up                  until the lock message
//   lock, table creations     until c474 opens the old CONTRAT
//   conversion CONTRAT        c474, with the flush of TZA0474 at its close
//   conversion DBBANC         c165, likewise
//   renames                   reorgrnm: the journal and the renames, flushed
//   <program> erase old index the old .CDX erased after one open and close
//   <program> pack            the second open and the pack
//   tag <NAME>                from "Creando el índice NAME ..." to the
//                             empty line after it
//   finish                    specifications erased, model files written
//   end of run                until the process has ended
//
// For each stage the best and the median time of the runs are printed, the
// least processor time (every thread's: more than the time when threads
// share the work; a busy machine inflates it less), and the time spent in
// flushes in the run of the median; then the whole run, the processor time
// and the peak resident memory of the child, and the load average before
// and after. --keep leaves the last run's directory in DIR.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/runtime/text.h"
#include "reorg/reorg_set.h"
#include "reorg/replace_journal.h"
#include "startup/menu_main.h"
#include "timing_file_system.h"

namespace {

namespace fs = std::filesystem;
using bench::CpuNs;
using bench::Event;
using bench::NowNs;
using bench::TimingFileSystem;

struct Line {
  int64_t at = 0;
  int64_t cpu = 0;
  std::string text;
};

// What one run of the program left: its lines, its file events, its exit
// and its resources.
struct Run {
  int64_t start = 0, end = 0;
  int64_t end_cpu = 0;
  std::vector<Line> lines;
  std::vector<Event> events;
  int exit_code = -1;
  long peak_kb = 0;
};

bool SameFile(const std::string& a, std::string_view b) { return runtime::EqualsNoCase(a, b); }

// The child's side: the program with its standard output read by a thread
// of its own, which times each line as it comes; then the lines and the
// file events into `record`, a line each ("L wall cpu text", "E wall wall
// cpu cpu op bytes file").
[[noreturn]] void RunChild(const fs::path& dir, const fs::path& record) {
  if (::chdir(dir.c_str()) != 0) ::_exit(97);
  int out[2];
  if (::pipe(out) != 0 || ::dup2(out[1], STDOUT_FILENO) < 0) ::_exit(97);
  ::close(out[1]);
  std::vector<Line> lines;
  std::thread reader([&] {
    std::string partial;
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      const int64_t at = NowNs(), cpu = CpuNs();
      partial.append(buf, static_cast<size_t>(n));
      for (size_t nl; (nl = partial.find('\n')) != std::string::npos;) {
        lines.push_back({at, cpu, partial.substr(0, nl)});
        partial.erase(0, nl + 1);
      }
    }
  });
  TimingFileSystem timing;
  runtime::SetFileSystem(&timing);
  char name[] = "menu";
  char flag[] = "-NOGUI";
  char* argv[] = {name, flag, nullptr};
  const int code = startup::MenuMain(2, argv);
  runtime::SetFileSystem(nullptr);
  std::fflush(stdout);
  ::close(STDOUT_FILENO);
  reader.join();
  FILE* f = std::fopen(record.c_str(), "w");
  if (f == nullptr) ::_exit(98);
  for (const Line& l : lines) {
    std::fprintf(f, "L %lld %lld %s\n", static_cast<long long>(l.at), static_cast<long long>(l.cpu), l.text.c_str());
  }
  for (const Event& e : timing.events()) {
    std::fprintf(f, "E %lld %lld %lld %lld %c %lld %s\n", static_cast<long long>(e.begin),
                 static_cast<long long>(e.end), static_cast<long long>(e.cpu_begin),
                 static_cast<long long>(e.cpu_end), e.op, static_cast<long long>(e.bytes), e.file.c_str());
  }
  std::fprintf(f, "X %lld\n", static_cast<long long>(CpuNs()));
  ::_exit(std::fclose(f) == 0 ? code : 98);
}

std::optional<Run> RunProgram(const fs::path& dir, const fs::path& record) {
  Run run;
  run.start = NowNs();
  const pid_t pid = ::fork();
  if (pid < 0) return std::nullopt;
  if (pid == 0) RunChild(dir, record);
  int status = 0;
  rusage ru{};
  while (::wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
  }
  run.end = NowNs();
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  run.peak_kb = ru.ru_maxrss;
  run.end_cpu = (int64_t{ru.ru_utime.tv_sec} + ru.ru_stime.tv_sec) * 1'000'000'000 +
                (int64_t{ru.ru_utime.tv_usec} + ru.ru_stime.tv_usec) * 1000;
  std::ifstream in(record);
  for (std::string kind; in >> kind;) {
    if (kind == "L") {
      Line l;
      long long at, cpu;
      in >> at >> cpu;
      in.get();
      std::getline(in, l.text);
      l.at = at;
      l.cpu = cpu;
      run.lines.push_back(std::move(l));
    } else if (kind == "E") {
      Event e;
      long long b, en, cb, ce, bytes;
      in >> b >> en >> cb >> ce >> e.op >> bytes;
      std::getline(in, e.file);
      if (!e.file.empty() && e.file[0] == ' ') e.file.erase(0, 1);
      e.begin = b;
      e.end = en;
      e.cpu_begin = cb;
      e.cpu_end = ce;
      e.bytes = bytes;
      run.events.push_back(std::move(e));
    } else {
      std::string rest;
      std::getline(in, rest);
    }
  }
  return run;
}

struct Stage {
  std::string name;
  double seconds = 0;
  double cpu_seconds = 0;
  double flush_seconds = 0;
};

// A point of a run: when it was, and how much processor time the program
// had used by then.
struct Mark {
  int64_t wall = 0;
  int64_t cpu = 0;
};

// Cuts a run into its stages; empty when a mark is missing.
class Stages {
 public:
  explicit Stages(const Run& run) : run_(run) {}

  std::vector<Stage> Cut() {
    std::vector<Stage> out;
    const Mark start{run_.start, 0};
    const Mark lock = LineAt(start, "1. Bloqueando el uso de tablas a reorganizar.");
    const Mark last_create = LineAt(lock, "Creando la tabla SPERCORR (Local).");
    const Mark c474 = OpenOf(last_create, "CONTRAT.DBF");
    const Mark c165 = OpenOf(c474, "DBBANC.DBF");
    const Mark renames = OpenOf(c165, std::string(reorg::kReplaceJournal) + ".~", true);
    const Mark renamed = EventAt(renames, 'r', "CONTRAT.DBF");
    const Mark reindex = OpenOf(renamed, "CONTRAT.DBF");
    if (!ok_) return {};
    Add(&out, "start-up", start, lock);
    Add(&out, "lock, table creations", lock, c474);
    Add(&out, "conversion CONTRAT (c474)", c474, c165);
    Add(&out, "conversion DBBANC (c165)", c165, renames);
    Add(&out, "renames (reorgrnm)", renames, reindex);
    Mark at = reindex;
    for (const catalog::IndexDefinition& d : reorg::ReorgIndexDefinitions()) {
      const std::string who = d.program + " " + d.table;
      const std::string first_tag = "Creando el índice " + runtime::ToUpperAscii(d.tags[0].name) + " ...";
      const Mark tag_line = LineAt(at, first_tag);
      const std::optional<Mark> erased = EventBefore(at, tag_line, 'x', d.table + ".CDX");
      if (erased) {
        Add(&out, who + ": open, erase old index", at, *erased);
        Add(&out, who + ": open, pack", *erased, tag_line);
      } else {
        Add(&out, who + ": open, pack", at, tag_line);
      }
      at = tag_line;
      for (const catalog::TagDefinition& t : d.tags) {
        const std::string name = runtime::ToUpperAscii(t.name);
        const Mark begin = LineAt(at, "Creando el índice " + name + " ...");
        const Mark end = LineAt(begin, "");
        Add(&out, "tag " + name, begin, end);
        at = end;
      }
    }
    const Mark done = LineAt(at, "Reorganizacion completa");
    Add(&out, "finish (specifications, model files)", at, done);
    Add(&out, "end of run", done, Mark{run_.end, run_.end_cpu});
    if (!ok_) return {};
    return out;
  }

 private:
  void Add(std::vector<Stage>* out, std::string name, Mark from, Mark to) {
    double flush = 0;
    for (const Event& e : run_.events) {
      if ((e.op == 's' || e.op == 'd') && e.begin >= from.wall && e.end <= to.wall) flush += (e.end - e.begin) / 1e9;
    }
    out->push_back({std::move(name), (to.wall - from.wall) / 1e9, (to.cpu - from.cpu) / 1e9, flush});
  }
  // The first line `text` that came after `after`.
  Mark LineAt(Mark after, const std::string& text) {
    for (const Line& l : run_.lines) {
      if (l.at >= after.wall && l.text == text) return {l.at, l.cpu};
    }
    return Missing("line '" + text + "'");
  }
  // The first open of `file` (or of a name that begins with it) after `after`.
  Mark OpenOf(Mark after, const std::string& file, bool prefix = false) {
    return EventAt(after, 'o', file, prefix);
  }
  Mark EventAt(Mark after, char op, const std::string& file, bool prefix = false) {
    for (const Event& e : run_.events) {
      if (e.begin < after.wall || e.op != op) continue;
      if (prefix ? runtime::BeginsWithNoCase(e.file, file) : SameFile(e.file, file)) return {e.begin, e.cpu_begin};
    }
    return Missing(std::string("event ") + op + " " + file);
  }
  // The end of the last `op` on `file` between `from` and `to`.
  std::optional<Mark> EventBefore(Mark from, Mark to, char op, const std::string& file) const {
    std::optional<Mark> found;
    for (const Event& e : run_.events) {
      if (e.begin >= from.wall && e.end <= to.wall && e.op == op && SameFile(e.file, file)) found = Mark{e.end, e.cpu_end};
    }
    return found;
  }
  Mark Missing(const std::string& what) {
    if (ok_) std::fprintf(stderr, "road_bench: no %s in the run\n", what.c_str());
    ok_ = false;
    return {};
  }

  const Run& run_;
  bool ok_ = true;
};

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

bool CopyDirectory(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::remove_all(to, ec);
  fs::copy(from, to, fs::copy_options::recursive, ec);
  if (ec) return false;
  // What the copy wrote reaches the disk before the run, so that its flushes
  // are the run's own.
  const int fd = ::open(to.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  const bool ok = ::syncfs(fd) == 0;
  ::close(fd);
  return ok;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

int Usage() {
  std::fprintf(stderr, "usage: road_bench [--contrat N] [--dbbanc N] [--runs K] [--keep DIR]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  long contrat = 1'000'000, dbbanc = 100'000, runs = 5;
  std::optional<fs::path> keep;
  for (int i = 1; i < argc; i += 2) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return Usage();
    if (option == "--keep") {
      keep = argv[i + 1];
      continue;
    }
    char* end = nullptr;
    const long n = std::strtol(argv[i + 1], &end, 10);
    if (*end != '\0' || n < 0) return Usage();
    if (option == "--contrat") contrat = n;
    else if (option == "--dbbanc") dbbanc = n;
    else if (option == "--runs" && n > 0) runs = n;
    else return Usage();
  }

  const fs::path base = fs::temp_directory_path() / ("road-bench-" + std::to_string(::getpid()));
  const fs::path sample = base / "sample";
  const fs::path work = keep ? *keep : base / "work";
  fs::create_directories(base);
  const std::string make = std::string("'") + MENU_MAKE_SAMPLE + "' --contrat " + std::to_string(contrat) +
                           " --dbbanc " + std::to_string(dbbanc) + " '" + sample.string() + "' >/dev/null";
  if (std::system(make.c_str()) != 0) {
    std::fprintf(stderr, "road_bench: make_sample failed\n");
    return 1;
  }
  uint64_t table_bytes = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(sample)) table_bytes += e.file_size();

  const std::string load_before = LoadAverage();
  std::vector<std::vector<Stage>> all;
  std::vector<double> whole, cpu, copy;
  std::vector<long> peak;  // kilobytes
  for (long r = 0; r < runs; ++r) {
    const int64_t t = NowNs();
    if (!CopyDirectory(sample, work)) {
      std::fprintf(stderr, "road_bench: cannot copy the sample to %s\n", work.c_str());
      return 1;
    }
    copy.push_back((NowNs() - t) / 1e9);
    std::optional<Run> run = RunProgram(work, base / "run.txt");
    if (!run || run->exit_code != 0 || run->lines.empty() || run->lines.back().text != "Reorganizacion completa") {
      std::fprintf(stderr, "road_bench: run %ld did not complete (exit %d)\n", r + 1, run ? run->exit_code : -1);
      return 1;
    }
    std::vector<Stage> stages = Stages(*run).Cut();
    if (stages.empty()) return 1;
    all.push_back(std::move(stages));
    whole.push_back((run->end - run->start) / 1e9);
    cpu.push_back(run->end_cpu / 1e9);
    peak.push_back(run->peak_kb);
  }
  const std::string load_after = LoadAverage();

  std::printf("road_bench: old CONTRAT %ld records, DBBANC %ld; %ld runs; %.1f MB of files "
              "(copied in %.3f s at best)\n",
              contrat, dbbanc, runs, table_bytes / 1e6, *std::min_element(copy.begin(), copy.end()));
  std::printf("load average before %s, after %s; %ld processors\n", load_before.c_str(), load_after.c_str(),
              ::sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("%-44s %9s %9s %9s %9s\n", "stage (seconds)", "best", "median", "cpu", "flushes");
  const size_t median_run = [&] {
    std::vector<std::pair<double, size_t>> order;
    for (size_t i = 0; i < whole.size(); ++i) order.emplace_back(whole[i], i);
    std::sort(order.begin(), order.end());
    return order[order.size() / 2].second;
  }();
  for (size_t s = 0; s < all[0].size(); ++s) {
    std::vector<double> v, c;
    for (const auto& stages : all) {
      v.push_back(stages[s].seconds);
      c.push_back(stages[s].cpu_seconds);
    }
    std::printf("%-44s %9.3f %9.3f %9.3f %9.3f\n", all[0][s].name.c_str(), *std::min_element(v.begin(), v.end()),
                Median(v), *std::min_element(c.begin(), c.end()), all[median_run][s].flush_seconds);
  }
  std::printf("%-44s %9.3f %9.3f\n", "whole run", *std::min_element(whole.begin(), whole.end()), Median(whole));
  std::printf("%-44s %9.3f %9.3f\n", "processor time (user + system)", *std::min_element(cpu.begin(), cpu.end()),
              Median(cpu));
  std::vector<double> peak_mb;
  for (long kb : peak) peak_mb.push_back(kb / 1024.0);
  std::printf("%-44s %9.0f %9.0f\n", "peak resident memory (MB)", *std::min_element(peak_mb.begin(), peak_mb.end()),
              Median(peak_mb));
  std::error_code ec;
  fs::remove_all(sample, ec);
  fs::remove(base / "run.txt", ec);
  if (!keep) fs::remove_all(work, ec);
  fs::remove(base, ec);
  return 0;
}
