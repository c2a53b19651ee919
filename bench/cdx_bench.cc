// Compound-index figures on a table of 1,000,000 records of about 200
// bytes: erase the index, pack, build three tags shaped like the
// catalogue's, then walk the table in the order of each tag.
//
//   cdx_bench [records] [directory]
//
// Prints the time of each phase and the peak resident memory of the
// measured phases (the table is made first, outside them).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "platform/runtime/calendar.h"
#include "platform/runtime/number_format.h"
#include "platform/xbase/cdx_index_commands.h"
#include "platform/xbase/environment.h"

namespace {

using bench::Clock;
using bench::CpuSeconds;
using bench::PeakMegabytes;
using bench::ResetPeak;
using bench::Seconds;
using runtime::Value;
using xbase::Result;

// Ends the process with status 1 at the first failure, so no later phase is timed on a half-made
// table.
void Check(const xbase::Status& s, const char* what) {
  if (!s.ok()) {
    std::fprintf(stderr, "%s failed: %s\n", what, s.message().c_str());
    std::exit(1);
  }
}

// The application's descending date helper: days to 9999-01-01, 8 wide,
// then ".000000".
Value DaysToEnd(std::span<const Value> args) {
  // Worked out once and kept, because the function can be called for a great many keys.
  // Subtracting from a far date turns the order round: 2015-01-01 gives 2916096 and the day after
  // gives 2916095, so in an ascending tag the later date comes first.
  static const int32_t kEnd = runtime::JulianDayFromYmd({9999, 1, 1});
  // With no argument the result is an empty Value; an argument that is not a date comes back
  // unchanged.
  if (args.empty() || !args[0].is_date()) return args.empty() ? Value() : args[0];
  return Value::Text(runtime::FormatNumber(kEnd - args[0].date().jdn, 8, 0) + ".000000");
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t records = argc > 1 ? static_cast<uint32_t>(std::atol(argv[1])) : 1000000;
  // The process id in the default name keeps two benchmarks running at once out of each other's
  // files.
  std::filesystem::path dir = argc > 2 ? std::filesystem::path(argv[2])
                                       : std::filesystem::temp_directory_path() /
                                             ("cdx_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  runtime::FileResolver files(dir);
  xbase::KeyFunctions functions;
  // The name must stay the one that the third tag's expression calls. The same set of functions
  // goes to the index opener and to IndexOn.
  functions.Register("tzddesc", DaysToEnd);
  xbase::Environment env(files, xbase::Settings::MainDefaults());
  env.set_index_opener(xbase::CdxIndexOpener(functions));

  std::vector<xbase::FieldSpec> specs = {{"a", 'N', 3, 0},    {"b", 'C', 10, 0}, {"c", 'C', 10, 0},
                                         {"n", 'N', 10, 0},   {"cli", 'N', 8, 0}, {"fecha", 'D', 8, 0},
                                         {"v", 'N', 4, 0},    {"importe", 'N', 12, 2}};
  // The eight fields above take 65 bytes and these six 132; with the byte for the deletion mark a
  // record is 198 bytes.
  for (int i = 0; i < 6; ++i) specs.push_back({"texto" + std::to_string(i), 'C', 22, 0});
  Check(env.Create("MOVBENCH", specs), "create");
  const int32_t day0 = runtime::JulianDayFromYmd({2015, 1, 1});
  auto t0 = Clock::now();
  // A fixed seed gives the same table on every run, so that figures can be compared.
  uint64_t seed = 12345;
  // The multiplication wraps modulo 2^64 by design. Only the top 31 bits are handed out, since the
  // low bits of such a generator repeat after short cycles.
  auto next = [&seed] { return seed = seed * 6364136223846793005ULL + 1442695040888963407ULL, seed >> 33; };
  for (uint32_t i = 1; i <= records; ++i) {
    // A braced list is evaluated from left to right, so each field gets the same draw every time.
    // Field n takes the record number, which makes every key unique, as all three tags end in it.
    std::vector<Value> v = {Value::Num(static_cast<double>(next() % 1000)),
                            Value::Text("B" + std::to_string(next() % 5000)),
                            Value::Text("C" + std::to_string(next() % 100)),
                            Value::Num(i),
                            Value::Num(static_cast<double>(next() % 20000)),
                            Value::OfDate({day0 + static_cast<int32_t>(next() % 4000)}),
                            Value::Num(static_cast<double>(next() % 10000)),
                            Value::Num(static_cast<double>(next() % 1000000) / 100, 2)};
    for (int k = 0; k < 6; ++k) v.push_back(Value::Text("texto libre " + std::to_string(next() % 1000)));
    Check(env.current().Insert(v), "insert");
    // Marks every 17th record deleted, to give Pack something to remove.
    if (i % 17 == 0) Check(env.current().Delete(), "delete");
  }
  Check(env.CloseAll(), "close");
  std::printf("table: %u records of %u bytes made in %.2f s (not measured)\n", records,
              [&] {
                // Starts at 1 for the deletion mark that precedes the fields of each record.
                uint32_t w = 1;
                for (auto& f : specs) w += static_cast<uint32_t>(f.width);
                return w;
              }(),
              Seconds(t0));

  // Each pair is the key expression and the tag's name. The keys are 33, 26 and 29 characters
  // long.
  const char* tags[][2] = {{"STR(a,3)+b+c+STR(n,10)", "abc"},
                           {"STR(cli,8)+DTOS(fecha)+STR(n,10)", "clifec"},
                           {"STR(v,4)+tzddesc(fecha)+STR(n,10)", "vdes"}};

  // The index rebuild of one table: erase the index, pack, build the tags.
  ResetPeak();
  auto start = Clock::now();
  double cpu_start = CpuSeconds();
  files.Erase("MOVBENCH.CDX");
  xbase::UseOptions use;
  // The index file has just been erased, so the open must accept that there is none.
  use.ignore_missing_index = true;
  Check(env.Use("movbench", use), "open");
  auto t_pack = Clock::now();
  // Packing comes before the tags, so they are built over the remaining records with their final
  // record numbers.
  Check(env.current().Pack(), "pack");
  double pack = Seconds(t_pack);
  std::vector<double> build;
  for (auto& t : tags) {
    auto t_tag = Clock::now();
    Check(xbase::IndexOn(*env.current().table(), functions, t[0], t[1]), "index on");
    build.push_back(Seconds(t_tag));
  }
  // The close is inside the total, so work left until then is counted.
  Check(env.CloseAll(), "close");
  double total = Seconds(start);
  double cpu = CpuSeconds() - cpu_start;
  long peak = PeakMegabytes();
  // The number left is calculated, not read from the table: 1,000,000 - 58,823 = 941,177.
  std::printf("pack: %.3f s (%u records left)\n", pack, records - records / 17);
  for (size_t i = 0; i < build.size(); ++i) std::printf("build %-36s %.3f s\n", tags[i][0], build[i]);
  std::printf("pack + three tags (with open and close): %.3f s (processor %.3f s), peak %ld MB\n", total, cpu,
              peak);

  // Reading in tag order, through the work area.
  Check(env.Use("movbench"), "open with index");
  for (auto& t : tags) {
    ResetPeak();
    // The clock starts before SetOrder, so choosing the tag is part of the walk's time.
    auto t_walk = Clock::now();
    double cpu_walk = CpuSeconds();
    xbase::WorkArea& area = env.current();
    Check(area.SetOrder(t[1]), "set order");
    uint64_t n = 0, sum = 0;
    // Check wraps the first move and each Skip, so a failed move ends the program instead of
    // passing for the end of the table.
    for (Check(area.GoTop(), "go top"); !area.eof(); Check(area.Skip(1), "skip")) {
      ++n;
      sum += area.recno();
    }
    // The count should equal the records left after the pack.
    std::printf("walk in tag order %-8s %.3f s (processor %.3f s; %llu records, peak %ld MB)\n", t[1],
                Seconds(t_walk), CpuSeconds() - cpu_walk, static_cast<unsigned long long>(n), PeakMegabytes());
    (void)sum;
  }
  // The tags alone: every record number in tag order, no record read.
  for (auto& t : tags) {
    // Goes straight to the table's index set, past the work area, so comparing with the walk above
    // shows what reaching the records costs.
    xbase::IndexSet* idx = env.current().table()->index_set();
    Check(idx->SetOrder(t[1]), "set order");
    auto t_walk = Clock::now();
    uint64_t n = 0;
    // Record number 0 marks the end of the tag. Next is given the number just returned to go on
    // from there.
    for (Result<uint32_t> r = idx->First(); r.ok() && *r != 0; r = idx->Next(*r)) ++n;
    std::printf("walk of the tag alone %-8s %.3f s (%llu keys)\n", t[1], Seconds(t_walk),
                static_cast<unsigned long long>(n));
  }
  // Closes the table and its index before their directory is removed.
  Check(env.CloseAll(), "close");
  std::filesystem::remove_all(dir);
  return 0;
}
