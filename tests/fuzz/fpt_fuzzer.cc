// The memo reader on any .fpt (and the same bytes as a .dbt): every block
// it could be asked for, through reads and through the mapped file.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "fuzz_dir.h"
#include "platform/xbase/file_map.h"
#include "platform/xbase/memo_file.h"

namespace {

void ReadAll(const std::filesystem::path& path, bool dbt, size_t size) {
  auto memo = xbase::MemoFile::Open(path, /*writable=*/false, dbt);
  if (!memo.ok()) return;
  xbase::FileMap map;
  const bool mapped = map.Map(memo->file());
  const uint64_t blocks = std::min<uint64_t>(size / memo->block_size() + 2, 256);
  for (uint32_t b = 0; b < blocks; ++b) {
    uint32_t type = 0;
    (void)memo->Read(b, &type);
    if (mapped) (void)memo->ReadMapped(map, b, &type);
  }
  (void)memo->Read(memo->next_free());
  (void)memo->Read(0xFFFFFFFFu);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path path = fuzz::Dir().Put("T.FPT", data, size);
  ReadAll(path, false, size);
  ReadAll(path, true, size);
  return 0;
}
