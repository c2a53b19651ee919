/*
 * Stores memos as runs of whole blocks, either in a big-endian form with a typed header per memo
 * or in the little-endian .dbt form, as dbt_ selects. Non-empty appends are padded to full blocks
 * and go through WriteAtFreeBlock, which places them at next_free_ and moves it on. Reads check
 * block numbers against size_, the file length as last measured or extended here, so another
 * process's appends stay out of reach until Refresh. During a batch the blocks gather in memory,
 * and the header on disk lags behind next_free_ until EndBatch.
 */
#include "platform/xbase/memo_file.h"

#include <algorithm>
#include <vector>

#include "platform/xbase/coding.h"
#include "platform/xbase/fpt_format.h"

namespace xbase {

namespace {

// Held appends are written once they come to this many bytes.
constexpr size_t kBatchBytes = 1 << 20;

Status Damaged(const FileHandle& f, const std::string& what) {
  return Status::Corruption("Memo file " + f.name() + " is damaged: " + what);
}

}  // namespace

Result<MemoFile> MemoFile::Open(const std::filesystem::path& path, bool writable, bool dbt) {
  Result<FileHandle> f = FileHandle::Open(path, writable);
  if (!f.ok()) return f.status();
  MemoFile m;
  m.file_ = std::move(*f);
  m.dbt_ = dbt;
  Status s = m.Refresh();
  if (!s.ok()) return s;
  return m;
}

// Must not run while a batch is open: the header on disk is then behind next_free_, and loading it
// would give out the held blocks a second time.
Status MemoFile::Refresh() {
  Result<uint64_t> size = file_.Size();
  if (!size.ok()) return size.status();
  size_ = *size;
  uint8_t head[8];
  if (size_ < sizeof head) return Damaged(file_, "the header is truncated");
  Status s = file_.ReadAt(0, head, sizeof head);
  if (!s.ok()) return s;
  if (dbt_) {
    next_free_ = LoadLE32(head);
    block_size_ = 512;
    return Status::OK();
  }
  next_free_ = LoadBE32(head + fpt::kNextFreeOffset);
  block_size_ = LoadBE16(head + fpt::kBlockSizeOffset);
  // A zero here would become the divisor when appends round up to whole blocks.
  if (block_size_ == 0) return Damaged(file_, "the block size is zero");
  return Status::OK();
}

Result<MemoFile> MemoFile::Create(const std::filesystem::path& path, uint32_t block_size, bool dbt) {
  Result<FileHandle> f = FileHandle::Create(path);
  if (!f.ok()) return f.status();
  MemoFile m;
  m.file_ = std::move(*f);
  m.dbt_ = dbt;
  m.block_size_ = dbt ? 512 : block_size ? block_size : fpt::kDefaultBlockSize;
  Status s = m.Clear();
  if (!s.ok()) return s;
  return m;
}

Status MemoFile::WriteHeader() {
  uint8_t head[8] = {};
  if (dbt_) {
    StoreLE32(head, next_free_);
    // Only the four bytes of the next-free number are written, so the rest of the .dbt header
    // block keeps its contents.
    return file_.WriteAt(0, head, 4);
  }
  StoreBE32(head + fpt::kNextFreeOffset, next_free_);
  StoreBE16(head + fpt::kBlockSizeOffset, static_cast<uint16_t>(block_size_));
  return file_.WriteAt(0, head, sizeof head);
}

Status MemoFile::Clear() {
  next_free_ = dbt_ ? 1 : fpt::FirstDataBlock(block_size_);
  uint64_t data_start = static_cast<uint64_t>(next_free_) * block_size_;
  // Cutting to nothing first drops the old header area too; truncating straight to data_start
  // would keep those bytes.
  Status s = file_.Truncate(0);
  if (s.ok()) s = file_.Truncate(data_start);
  if (s.ok()) s = WriteHeader();
  if (s.ok()) size_ = data_start;
  return s;
}

Result<std::string> MemoFile::Read(uint32_t block, uint32_t* type) const {
  if (type) *type = fpt::kTypeText;
  if (block == 0) return std::string();
  if (dbt_) return ReadDbt(block);
  uint64_t offset = static_cast<uint64_t>(block) * block_size_;
  // The offset is computed in 64 bits, because a 32-bit block number times the block size can pass
  // 4 GB.
  if (block < fpt::FirstDataBlock(block_size_) || offset + fpt::kBlockHeaderSize > size_)
    return Damaged(file_, "memo block " + std::to_string(block) + " is past the end");
  uint8_t head[fpt::kBlockHeaderSize];
  Status s = file_.ReadAt(offset, head, sizeof head);
  if (!s.ok()) return s;
  uint64_t length = LoadBE32(head + fpt::kBlockLengthOffset);
  if (type) *type = LoadBE32(head + fpt::kBlockTypeOffset);
  // The stored length is checked against the file size before it sizes the string, so a damaged
  // length cannot cause a huge allocation.
  if (offset + fpt::kBlockHeaderSize + length > size_)
    return Damaged(file_, "memo block " + std::to_string(block) + " runs past the end");
  std::string out(length, '\0');
  s = file_.ReadAt(offset + fpt::kBlockHeaderSize, out.data(), length);
  if (!s.ok()) return s;
  return out;
}

Result<uint32_t> MemoFile::Append(std::string_view data, uint32_t type) {
  if (data.empty()) return 0u;
  // The .dbt form has no place for the type, so it is dropped here and Read reports such memos as
  // text.
  if (dbt_) return AppendDbt(data);
  const uint64_t total = fpt::kBlockHeaderSize + data.size();
  // Rounds up to whole blocks: with 64-byte blocks a total of 108 gives 171 / 64 = 2 blocks, so
  // 128 bytes, zero-filled past the memo.
  std::vector<uint8_t> buf((total + block_size_ - 1) / block_size_ * block_size_, 0);
  StoreBE32(buf.data() + fpt::kBlockTypeOffset, type);
  StoreBE32(buf.data() + fpt::kBlockLengthOffset, static_cast<uint32_t>(data.size()));
  std::copy(data.begin(), data.end(), buf.begin() + fpt::kBlockHeaderSize);
  return WriteAtFreeBlock(buf);
}

Result<uint32_t> MemoFile::WriteAtFreeBlock(const std::vector<uint8_t>& buf) {
  const uint32_t block = next_free_;
  const uint64_t blocks = buf.size() / block_size_;
  if (block + blocks > 0xFFFFFFFFull)
    return Status::IoError("Memo file " + file_.name() + " is full", runtime::err::kWriteError);
  if (batching_) {
    // Only the first held block's number is kept; the rest follow without gaps because next_free_
    // advances by exactly what is inserted.
    if (batch_.empty()) batch_block_ = block;
    batch_.insert(batch_.end(), buf.begin(), buf.end());
    next_free_ = static_cast<uint32_t>(block + blocks);
    if (batch_.size() >= kBatchBytes) {
      Status s = WriteBatch();
      if (!s.ok()) return s;
    }
    return block;
  }
  const uint64_t offset = static_cast<uint64_t>(block) * block_size_;
  // The memo is written before the header, so if this write fails, both the header and next_free_
  // still name the block as free.
  Status s = file_.WriteAt(offset, buf.data(), buf.size());
  if (!s.ok()) return s;
  next_free_ = static_cast<uint32_t>(block + blocks);
  s = WriteHeader();
  if (!s.ok()) return s;
  size_ = std::max<uint64_t>(size_, offset + buf.size());
  return block;
}

void MemoFile::BeginBatch() {
  batching_ = true;
  batch_.clear();
}

Status MemoFile::WriteBatch() {
  if (batch_.empty()) return Status::OK();
  const uint64_t offset = static_cast<uint64_t>(batch_block_) * block_size_;
  Status s = file_.WriteAt(offset, batch_.data(), batch_.size());
  if (!s.ok()) return s;
  size_ = std::max<uint64_t>(size_, offset + batch_.size());
  // Cleared only after a successful write: after a failure the blocks stay held and the next call
  // writes them again at the same offset.
  batch_.clear();
  return Status::OK();
}

Status MemoFile::EndBatch() {
  Status s = WriteBatch();
  // The header follows the blocks, so it never counts blocks that failed to be written. On failure
  // batching_ stays set and EndBatch can be called again.
  if (s.ok()) s = WriteHeader();
  if (s.ok()) batching_ = false;
  return s;
}

Result<std::string> MemoFile::ReadMapped(const FileMap& map, uint32_t block, uint32_t* type) const {
  // A map shorter than size_ was taken before the file grew, so the memo is read from the file
  // instead.
  if (dbt_ || block == 0 || !map.Covers(0, size_)) return Read(block, type);
  uint64_t offset = static_cast<uint64_t>(block) * block_size_;
  if (block < fpt::FirstDataBlock(block_size_) || offset + fpt::kBlockHeaderSize > size_)
    return Damaged(file_, "memo block " + std::to_string(block) + " is past the end");
  const uint8_t* head = map.data() + offset;
  uint64_t length = LoadBE32(head + fpt::kBlockLengthOffset);
  if (type) *type = LoadBE32(head + fpt::kBlockTypeOffset);
  if (offset + fpt::kBlockHeaderSize + length > size_)
    return Damaged(file_, "memo block " + std::to_string(block) + " runs past the end");
  return std::string(reinterpret_cast<const char*>(head + fpt::kBlockHeaderSize), length);
}

Result<std::string> MemoFile::ReadDbt(uint32_t block) const {
  uint64_t offset = static_cast<uint64_t>(block) * block_size_;
  if (offset >= size_)
    return Damaged(file_, "memo block " + std::to_string(block) + " is past the end");
  uint8_t head[8] = {};
  // A short read is accepted because the last memo may start fewer than eight bytes before the end
  // of the file; it then cannot have the block header.
  Result<size_t> got = file_.ReadSome(offset, head, sizeof head);
  if (!got.ok()) return got.status();
  if (*got == sizeof head && head[0] == 0xFF && head[1] == 0xFF && head[2] == 0x08 && head[3] == 0) {
    uint64_t length = LoadLE32(head + 4);
    // The length counts its own eight-byte header: a stored 13 means 5 bytes of text. Anything
    // under 8 would wrap around in the subtraction below.
    if (length < 8 || offset + length > size_)
      return Damaged(file_, "memo block " + std::to_string(block) + " runs past the end");
    std::string out(length - 8, '\0');
    Status s = file_.ReadAt(offset + 8, out.data(), out.size());
    if (!s.ok()) return s;
    return out;
  }
  // Up to the first 0x1A, or the end of the file.
  std::string out;
  std::vector<char> buf(block_size_);
  for (uint64_t at = offset; at < size_; at += buf.size()) {
    Result<size_t> n = file_.ReadSome(at, buf.data(), buf.size());
    if (!n.ok()) return n.status();
    for (size_t i = 0; i < *n; ++i) {
      if (buf[i] == '\x1a') return out;
      out.push_back(buf[i]);
    }
    if (*n < buf.size()) break;
  }
  return out;
}

Result<uint32_t> MemoFile::AppendDbt(std::string_view data) {
  // Block 0 is the header and also means the empty memo, so a memo placed there would overwrite
  // the header and read back as "".
  if (next_free_ == 0) next_free_ = 1;
  // Two bytes are reserved for the terminators: with 512-byte blocks, 510 bytes of text fill one
  // block and 511 take two.
  const uint64_t total = data.size() + 2;
  std::vector<uint8_t> buf((total + block_size_ - 1) / block_size_ * block_size_, 0);
  std::copy(data.begin(), data.end(), buf.begin());
  buf[data.size()] = buf[data.size() + 1] = 0x1A;
  return WriteAtFreeBlock(buf);
}

}  // namespace xbase
