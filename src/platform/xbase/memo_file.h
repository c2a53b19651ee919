// The .fpt memo file of a table (layout in fpt_format.h).
#ifndef PLATFORM_XBASE_MEMO_FILE_H_
#define PLATFORM_XBASE_MEMO_FILE_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/file_handle.h"
#include "platform/xbase/file_map.h"
#include "platform/xbase/status.h"

namespace xbase {

class MemoFile {
 public:
  // Opens an existing memo file and checks its header. `dbt`: the .dbt
  // form of older tables (version 0x83): little-endian next-free block,
  // 512-byte blocks, each memo ended by 0x1A (or, in the later form, a
  // block header FF FF 08 00 and a little-endian length).
  static Result<MemoFile> Open(const std::filesystem::path& path, bool writable, bool dbt = false);
  // Creates an empty memo file (block size 64; `dbt`: the .dbt form).
  static Result<MemoFile> Create(const std::filesystem::path& path,
                                 uint32_t block_size = 0, bool dbt = false);

  FileHandle& file() { return file_; }
  uint32_t block_size() const { return block_size_; }
  bool dbt() const { return dbt_; }
  uint32_t next_free() const { return next_free_; }

  // The memo at `block`; block 0 is the empty memo. `type`, when given,
  // receives the block's type.
  Result<std::string> Read(uint32_t block, uint32_t* type = nullptr) const;
  // Appends a memo and returns its first block; "" gives block 0.
  Result<uint32_t> Append(std::string_view data, uint32_t type = 1);
  // Appends made until EndBatch() are written together, a megabyte at a
  // time, with the header once at the end (a file being written aside,
  // that nothing reads meanwhile: reads see only what is written).
  void BeginBatch();
  Status EndBatch();
  // Read() of a memo in `map`, a map of this file taken after its last
  // write (the .fpt form; the .dbt form reads the file).
  Result<std::string> ReadMapped(const FileMap& map, uint32_t block, uint32_t* type) const;
  // Empties the file (the header alone).
  Status Clear();
  // Re-reads next-free (another process may have appended).
  Status Refresh();

 private:
  Status WriteHeader();
  Result<std::string> ReadDbt(uint32_t block) const;
  Result<uint32_t> AppendDbt(std::string_view data);
  // Writes whole blocks at the first free block and moves it on; returns
  // the block written. REQUIRES: buf.size() is a multiple of the block size.
  Result<uint32_t> WriteAtFreeBlock(const std::vector<uint8_t>& buf);
  Status WriteBatch();
  FileHandle file_;
  bool batching_ = false;
  std::vector<uint8_t> batch_;  // blocks from batch_block_ on, not written yet
  uint32_t batch_block_ = 0;
  bool dbt_ = false;
  uint32_t block_size_ = 64;
  uint32_t next_free_ = 0;
  uint64_t size_ = 0;
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_MEMO_FILE_H_
