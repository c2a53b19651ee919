// The table reader on any .dbf beside sound memo files: open, then every
// field of the first records.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "fuzz_dir.h"
#include "platform/xbase/table.h"

namespace {

// Both kinds of memo file are put in place, since the input decides which one its table needs. The
// result is only there to initialise a static.
bool CopyMemoFiles() {
  const std::filesystem::path seeds = std::filesystem::path(MENU_FIXTURE_DIR) / "fuzz" / "fpt";
  std::filesystem::copy_file(seeds / "fxcli.fpt", fuzz::Dir().path() / "T.FPT");
  std::filesystem::copy_file(seeds / "db3.dbt", fuzz::Dir().path() / "T.DBT");
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A static runs the copy once per process; a second copy_file onto existing files would throw.
  static const bool copied = CopyMemoFiles();
  (void)copied;
  const fuzz::FuzzDir& dir = fuzz::Dir();
  dir.Put("T.DBF", data, size);
  xbase::OpenOptions options;
  options.read_only = true;
  options.ignore_missing_index = true;
  auto table = xbase::Table::Open(dir.files(), "T", options);
  if (!table.ok()) return 0;
  xbase::Table& t = **table;
  // The count comes from the input's table and may be huge, so at most 64 records are visited,
  // numbered from 1.
  const uint32_t n = std::min<uint32_t>(t.record_count(), 64);
  for (uint32_t r = 1; r <= n; ++r) {
    if (!t.Go(r).ok()) break;
    for (size_t f = 0; f < t.fields().size(); ++f) {
      (void)t.Get(f);
      (void)t.RawField(static_cast<int>(f));
    }
  }
  (void)t.Close();
  return 0;
}
