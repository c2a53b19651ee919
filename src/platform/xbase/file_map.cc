/*
 * Keeps one shared read-only mapping in step with a file's size, and drops it when that size is
 * unusable or the system refuses.
 */
#include "platform/xbase/file_map.h"

#include <sys/mman.h>

#include <utility>

namespace xbase {

FileMap::FileMap(FileMap&& other) noexcept { *this = std::move(other); }

FileMap& FileMap::operator=(FileMap&& other) noexcept {
  if (this != &other) {
    Reset();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

bool FileMap::Map(const FileHandle& file) {
  Result<uint64_t> size = file.Size();
  if (!size.ok() || *size == 0 || *size > SIZE_MAX) {
    Reset();
    return false;
  }
  // The mapping is shared, so at an unchanged size it already shows later writes.
  if (data_ != nullptr && *size == size_) return true;
  void* p;
  if (data_ != nullptr) {
    // The pages already mapped stay mapped.
    p = ::mremap(data_, size_, *size, MREMAP_MAYMOVE);
  } else {
    p = ::mmap(nullptr, *size, PROT_READ, MAP_SHARED, file.descriptor(), 0);
  }
  // A failed mremap leaves the old mapping in place, so Reset still unmaps it by the old size_.
  if (p == MAP_FAILED) {
    Reset();
    return false;
  }
  data_ = static_cast<uint8_t*>(p);
  size_ = *size;
  return true;
}

void FileMap::Reset() {
  if (data_ != nullptr) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace xbase
