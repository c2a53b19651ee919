// The compound index reader on any .cdx beside a sound table: open, then
// every tag made the order and walked.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fixture_table.h"
#include "fuzz_dir.h"
#include "platform/xbase/cdx_file.h"
#include "platform/xbase/cdx_index_set.h"
#include "platform/xbase/key_functions.h"
#include "platform/xbase/table.h"

namespace {

// Built once per process: the sound table is copied under the name T, so that each input, stored
// as T.CDX, lies beside it.
struct Setup {
  Setup() {
    const std::filesystem::path from = xbase::testing::FixtureDir();
    std::filesystem::copy_file(from / "FXCLI.dbf", fuzz::Dir().path() / "T.DBF");
    std::filesystem::copy_file(from / "FXCLI.fpt", fuzz::Dir().path() / "T.FPT");
    xbase::testing::RegisterDescendingHelpers(&functions);
  }
  xbase::KeyFunctions functions;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Setup setup;
  const std::filesystem::path path = fuzz::Dir().Put("T.CDX", data, size);
  auto file = xbase::CdxFile::Open(path);
  if (!file.ok()) return 0;
  std::vector<std::string> tags;
  // The names are copied out now because the file itself is moved into the index set below.
  for (size_t i = 0; i < (*file)->tag_count(); ++i) tags.push_back((*file)->tag(i).name);
  xbase::OpenOptions options;
  options.read_only = true;
  options.ignore_missing_index = true;
  auto table = xbase::Table::Open(fuzz::Dir().files(), "T", options);
  if (!table.ok()) __builtin_trap();  // the table beside it is sound
  {
    // The inner block ends the index set's life before the table it was built on is closed.
    xbase::CdxIndexSet set(**table, setup.functions);
    set.AddFile(std::move(*file), true);
    for (const std::string& tag : tags) {
      if (!set.SetOrder(tag).ok()) continue;
      auto r = set.First();
      // Record number 0 marks the end. The limit of 64 steps keeps the walk finite even if damaged
      // links lead round in a circle.
      for (int n = 0; n < 64 && r.ok() && *r != 0; ++n) {
        (void)set.CurrentKey();
        r = set.Next(*r);
      }
      auto last = set.Last();
      if (last.ok() && *last != 0) (void)set.Prev(*last);
    }
  }
  (void)(*table)->Close();
  return 0;
}
