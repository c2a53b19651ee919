// Table engine figures: append, scan, pack and read-back of a table of
// 1,000,000 records of about 200 bytes (20 C/N/D fields).
//
//   table_bench [records] [directory]
//
// Prints the time of each phase and the peak resident memory.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "platform/runtime/calendar.h"
#include "platform/xbase/environment.h"

namespace {

using bench::Clock;
using bench::PeakMegabytes;
using bench::Seconds;
using runtime::Value;

// The first failed step ends the process with status 1, so no later phase is timed on a table in
// an unknown state; `what` names the step in the message.
void Check(const xbase::Status& s, const char* what) {
  if (!s.ok()) {
    std::fprintf(stderr, "%s failed: %s\n", what, s.message().c_str());
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // atol gives 0 for text that is not a number, and with 0 records the phases run on an empty
  // table.
  const uint32_t records = argc > 1 ? static_cast<uint32_t>(std::atol(argv[1])) : 1000000;
  // The process id in the default name keeps simultaneous runs apart. Only this default directory
  // is removed at the end; one given as an argument stays.
  std::filesystem::path dir =
      argc > 2 ? std::filesystem::path(argv[2])
               : std::filesystem::temp_directory_path() / ("table_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  runtime::FileResolver files(dir);
  xbase::Environment env(files, xbase::Settings::MainDefaults());

  // 20 fields, 200 bytes per record with the deletion flag.
  std::vector<xbase::FieldSpec> specs;
  // Starts at 1 for the deletion flag; the fields bring it to 1 + 8*13 + 8*8 + 4*8 = 201, printed
  // as the record length.
  int width = 1;
  for (int i = 0; i < 8; ++i) specs.push_back({"C" + std::to_string(i), 'C', 13, 0});
  for (int i = 0; i < 8; ++i) specs.push_back({"N" + std::to_string(i), 'N', 8, 2});
  for (int i = 0; i < 4; ++i) specs.push_back({"D" + std::to_string(i), 'D', 8, 0});
  for (const auto& f : specs) width += f.width;
  Check(env.Create("BENCH", specs), "create");
  xbase::Table& t = *env.current().table();

  const int32_t day = runtime::JulianDayFromYmd({2024, 1, 1});
  std::vector<xbase::Table::Assignment> row;
  // The row is built once and reused: entry f assigns field f, so the append loop only has to
  // change the values.
  for (size_t f = 0; f < specs.size(); ++f) row.push_back({f, Value()});
  std::string text(13, 'x');
  auto start = Clock::now();
  for (uint32_t r = 1; r <= records; ++r) {
    Check(t.AppendBlank(), "append");
    for (size_t f = 0; f < 8; ++f) {
      // Varies the first letter by record and field: record 1 gets 'B' in C0 and 'C' in C1.
      text[0] = static_cast<char>('A' + (r + f) % 26);
      row[f].value = Value::Text(text);
    }
    // The largest value, 99999 * 0.25 + 15 = 25014.75, takes exactly the 8 characters of an N
    // field of width 8 with 2 decimals.
    for (size_t f = 8; f < 16; ++f) row[f].value = Value::Num((r % 100000) * 0.25 + f, 2);
    for (size_t f = 16; f < 20; ++f) row[f].value = Value::OfDate({day + static_cast<int32_t>(r % 3000)});
    Check(t.Replace(row), "replace");
  }
  // Flushed before the clock is read, so the cost of the flush counts as append time.
  Check(t.Flush(), "flush");
  double append_s = Seconds(start);

  // Mark 2% deleted.
  start = Clock::now();
  uint32_t marked = 0;
  // Marks records 1, 51, 101 and so on: 20,000 of 1,000,000.
  for (uint32_t r = 1; r <= records; r += 50) {
    Check(t.Go(r), "go");
    Check(t.SetDeleted(true), "delete");
    ++marked;
  }
  Check(t.Flush(), "flush");
  double delete_s = Seconds(start);

  // Full scan through the work area, reading one numeric and one text field.
  xbase::WorkArea& area = env.current();
  start = Clock::now();
  // Both totals are printed at the end, so the field reads have a used result and cannot be
  // dropped as dead work.
  double sum = 0;
  size_t bytes = 0;
  Check(area.GoTop(), "go top");
  while (!area.eof()) {
    sum += area.Get(size_t{8})->number();
    bytes += area.Get(size_t{0})->text().size();
    Check(area.Skip(1), "skip");
  }
  double scan_s = Seconds(start);

  start = Clock::now();
  Check(area.Pack(), "pack");
  double pack_s = Seconds(start);

  start = Clock::now();
  uint32_t seen = 0;
  Check(area.GoTop(), "go top");
  while (!area.eof()) {
    ++seen;
    Check(area.Skip(1), "skip");
  }
  double readback_s = Seconds(start);
  Check(env.CloseAll(), "close");

  std::printf("records %u, record length %d bytes, deleted %u\n", records, width, marked);
  std::printf("append  %.3f s\n", append_s);
  std::printf("delete  %.3f s (2%%)\n", delete_s);
  std::printf("scan    %.3f s (two fields read per record; checksum %.0f/%zu)\n", scan_s, sum, bytes);
  std::printf("pack    %.3f s\n", pack_s);
  std::printf("read    %.3f s (%u records after pack)\n", readback_s, seen);
  std::printf("peak    %ld MB resident\n", PeakMegabytes());
  if (argc <= 2) std::filesystem::remove_all(dir);
  // The read-back doubles as a check of the pack: 1,000,000 records less 20,000 marked must leave
  // 980,000, or the exit status is 1.
  return seen == records - marked ? 0 : 1;
}
