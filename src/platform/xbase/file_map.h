// A read-only view of a whole file through mmap(2), shared with the page
// cache, so that writes made through the file's descriptor show in it at
// once. Only the bytes the file had when it was mapped may be read: Map
// again after the file grows, and Reset before it shrinks or is replaced
// (reading a mapped page past the end of a shrunk file faults).
#ifndef PLATFORM_XBASE_FILE_MAP_H_
#define PLATFORM_XBASE_FILE_MAP_H_

#include <cstddef>
#include <cstdint>

#include "platform/xbase/file_handle.h"

namespace xbase {

class FileMap {
 public:
  FileMap() = default;
  FileMap(FileMap&& other) noexcept;
  FileMap& operator=(FileMap&& other) noexcept;
  FileMap(const FileMap&) = delete;
  FileMap& operator=(const FileMap&) = delete;
  ~FileMap() { Reset(); }

  // Maps `file` at its present size (a map held already grows or shrinks
  // to it). False, with nothing mapped, for an empty file or when the
  // system will not map it: the caller then reads the file.
  bool Map(const FileHandle& file);
  void Reset();

  // Whether [offset, offset + n) lies in the mapped bytes.
  bool Covers(uint64_t offset, size_t n) const { return offset <= size_ && n <= size_ - offset; }
  const uint8_t* data() const { return data_; }
  uint64_t size() const { return size_; }

 private:
  uint8_t* data_ = nullptr;
  uint64_t size_ = 0;
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_FILE_MAP_H_
