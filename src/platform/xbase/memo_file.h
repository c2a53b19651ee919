// The .fpt memo file of a table (layout in fpt_format.h).
#ifndef PLATFORM_XBASE_MEMO_FILE_H_
#define PLATFORM_XBASE_MEMO_FILE_H_

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/xbase/file_handle.h"
#include "platform/xbase/status.h"

namespace xbase {

class MemoFile {
 public:
  // Opens an existing memo file and checks its header.
  static Result<MemoFile> Open(const std::filesystem::path& path, bool writable);
  // Creates an empty memo file (block size 64).
  static Result<MemoFile> Create(const std::filesystem::path& path,
                                 uint32_t block_size = 0);

  FileHandle& file() { return file_; }
  uint32_t block_size() const { return block_size_; }
  uint32_t next_free() const { return next_free_; }

  // The memo at `block`; block 0 is the empty memo. `type`, when given,
  // receives the block's type.
  Result<std::string> Read(uint32_t block, uint32_t* type = nullptr) const;
  // Appends a memo and returns its first block; "" gives block 0.
  Result<uint32_t> Append(std::string_view data, uint32_t type = 1);
  // Empties the file (the header alone).
  Status Clear();
  // Re-reads next-free (another process may have appended).
  Status Refresh();

 private:
  Status WriteHeader();
  FileHandle file_;
  uint32_t block_size_ = 64;
  uint32_t next_free_ = 0;
  uint64_t size_ = 0;
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_MEMO_FILE_H_
