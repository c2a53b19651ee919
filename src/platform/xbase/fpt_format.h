// The .fpt memo file. Every integer is big-endian.
//
//   offset  size  field
//   ------  ----  ------------------------------------------------
//   0       4 BE  next free block number
//   4       2     unused (other writers leave garbage; ignored)
//   6       2 BE  block size in bytes
//   8       504   unused, zero
//
// Block n starts at n * block size. A memo is one block header followed by
// its data, padded up to whole blocks:
//   0  4 BE  type: 0 picture/binary, 1 text, 2 object
//   4  4 BE  data length
// Block number 0 in a record means "no memo".
#ifndef PLATFORM_XBASE_FPT_FORMAT_H_
#define PLATFORM_XBASE_FPT_FORMAT_H_

#include <cstddef>
#include <cstdint>

namespace xbase::fpt {

constexpr size_t kHeaderSize = 512;
constexpr size_t kNextFreeOffset = 0;
constexpr size_t kBlockSizeOffset = 6;
constexpr uint32_t kDefaultBlockSize = 64;

constexpr size_t kBlockHeaderSize = 8;
constexpr size_t kBlockTypeOffset = 0;
constexpr size_t kBlockLengthOffset = 4;

constexpr uint32_t kTypePicture = 0;
constexpr uint32_t kTypeText = 1;
constexpr uint32_t kTypeObject = 2;

// The first block after the header for a given block size.
constexpr uint32_t FirstDataBlock(uint32_t block_size) {
  return static_cast<uint32_t>((kHeaderSize + block_size - 1) / block_size);
}

}  // namespace xbase::fpt

#endif  // PLATFORM_XBASE_FPT_FORMAT_H_
