// Pack and zap: the operations that remove records.
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/runtime/commit_queue.h"
#include "platform/runtime/rename_journal.h"
#include "platform/xbase/dbf_format.h"
#include "platform/xbase/field_codec.h"
#include "platform/xbase/table.h"

namespace xbase {

namespace {

// Records are read about 1 MiB at a time, cut down to whole records: with 100-byte records a chunk
// holds 10485 of them.
constexpr size_t kChunkBytes = 1 << 20;

// Records of `rl` bytes read at a time from a table of `count`: a chunk, or
// the whole table when it is smaller.
uint32_t ChunkRecords(size_t rl, uint32_t count) {
  return static_cast<uint32_t>(std::clamp<size_t>(kChunkBytes / rl, 1, std::max<uint32_t>(count, 1)));
}

Status NeedExclusive(const FileHandle& f, const char* what) {
  return Status::InvalidArgument(std::string("Table '") + f.name() + "' must be open exclusively to " +
                                     what,
                                 runtime::err::kExclusiveRequired);
}

}  // namespace

// Without memo fields, a table with no record marked deleted, whose file
// holds exactly its header, its records and the end byte, would be
// rewritten byte for byte.
Result<bool> Table::PackWouldKeepEverything() {
  Result<uint64_t> size = dbf_.Size();
  if (!size.ok()) return size.status();
  const size_t rl = header_.record_length;
  const uint64_t end = header_.header_length + static_cast<uint64_t>(header_.record_count) * rl;
  if (*size != end + 1) return false;
  uint8_t last = 0;
  Status s = dbf_.ReadAt(end, &last, 1);
  if (!s.ok()) return s;
  if (last != dbf::kEndOfFile) return false;
  const uint32_t per_chunk = ChunkRecords(rl, header_.record_count);
  std::vector<uint8_t> records;
  for (uint32_t first = 1; first <= header_.record_count; first += per_chunk) {
    const uint32_t n = std::min(per_chunk, header_.record_count - first + 1);
    s = ReadRecords(first, n, &records);
    if (!s.ok()) return s;
    for (uint32_t i = 0; i < n; ++i) {
      if (records[static_cast<size_t>(i) * rl] == dbf::kDeletedFlag) return false;
    }
  }
  return true;
}

Status Table::Pack() {
  Status s = CheckWritable("pack");
  if (!s.ok()) return s;
  if (mode_ != OpenMode::kExclusive) return NeedExclusive(dbf_, "pack it");
  s = WriteAndSync();
  if (s.ok() && replacement_) s = CommitReplacement();
  // An earlier pack's renames that failed half-way are made before its
  // aside files are written again.
  if (s.ok()) s = CompleteJournalOf(dbf_.path());
  if (!s.ok()) return s;

  const size_t rl = header_.record_length;
  std::vector<const Field*> memo_fields;
  for (const Field& f : header_.fields)
    if (f.is_memo()) memo_fields.push_back(&f);

  if (memo_fields.empty()) {
    Result<bool> same = PackWouldKeepEverything();
    if (!same.ok()) return same.status();
    if (*same) {
      win_count_ = 0;
      cur_ = blank_.data();
      recno_ = 0;
      if (index_) return index_->AfterPack();
      return Status::OK();
    }
  }

  runtime::AsideFile dbf_aside(dbf_.path());
  Result<FileHandle> out = FileHandle::Create(dbf_aside.path());
  if (!out.ok()) return out.status();
  dbf_aside.Adopt();
  s = out->LockUse(true);
  if (!s.ok()) return s;
  std::optional<runtime::AsideFile> memo_aside;
  std::optional<MemoFile> new_memo;
  if (memo_ && !memo_fields.empty()) {
    memo_aside.emplace(memo_path_);
    Result<MemoFile> m = MemoFile::Create(memo_aside->path(), memo_->block_size(), memo_->dbt());
    if (!m.ok()) return m.status();
    memo_aside->Adopt();
    new_memo.emplace(std::move(*m));
    s = new_memo->file().LockUse(true);
    if (!s.ok()) return s;
    new_memo->BeginBatch();
  }
  // The old memos are read from a map of their file where it can be made.
  FileMap old_memos;
  if (new_memo) old_memos.Map(memo_->file());

  // Copy the live records, a chunk at a time.
  const uint32_t per_chunk = ChunkRecords(rl, header_.record_count);
  std::vector<uint8_t> in(per_chunk * rl), buf;
  buf.reserve(per_chunk * rl + 1);
  uint64_t write_at = header_.header_length;
  uint32_t kept = 0;
  for (uint32_t first = 1; first <= header_.record_count; first += per_chunk) {
    uint32_t n = std::min(per_chunk, header_.record_count - first + 1);
    s = dbf_.ReadAt(header_.header_length + static_cast<uint64_t>(first - 1) * rl, in.data(), n * rl);
    if (!s.ok()) return s;
    buf.clear();
    for (uint32_t i = 0; i < n; ++i) {
      uint8_t* rec = in.data() + static_cast<size_t>(i) * rl;
      if (rec[0] == dbf::kDeletedFlag) continue;
      for (const Field* f : memo_fields) {
        uint32_t block = LoadMemoBlock(*f, rec + f->offset, ascii_memo_);
        if (block == 0) continue;
        uint32_t type = 0;
        Result<std::string> text = memo_->ReadMapped(old_memos, block, &type);
        if (!text.ok()) return text.status();
        Result<uint32_t> nb = new_memo->Append(*text, type);
        if (!nb.ok()) return nb.status();
        StoreMemoBlock(*f, rec + f->offset, *nb, ascii_memo_);
      }
      buf.insert(buf.end(), rec, rec + rl);
      ++kept;
    }
    s = out->WriteAt(write_at, buf.data(), buf.size());
    if (!s.ok()) return s;
    write_at += buf.size();
  }
  uint8_t end = dbf::kEndOfFile;
  s = out->WriteAt(write_at, &end, 1);
  if (!s.ok()) return s;
  DbfHeader h = header_;
  h.record_count = kept;
  std::vector<uint8_t> head = header_bytes_;
  StoreDbfHeaderCounts(head.data(), h);
  s = out->WriteAt(0, head.data(), head.size());
  if (!s.ok()) return s;

  // The changes made before this one, which it could not undo, are made.
  runtime::SettleCommits();
  // Memo file first: a table never points into a memo file it did not write.
  // Both go in as one step, through a journal the next open completes.
  if (memo_aside) {
    s = new_memo->EndBatch();
    if (!s.ok()) return s;
    runtime::AsideFile* both[] = {&*memo_aside, &dbf_aside};
    if (int e = runtime::CommitAsOne(both, runtime::JournalFor(dbf_.path())); e != 0)
      return WriteFailure(-e, dbf_.name());
  } else {
    s = CommitAside(dbf_aside);
    if (!s.ok()) return s;
  }
  out->Renamed(dbf_aside.target());
  out->Flushed();
  if (new_memo) {
    new_memo->file().Renamed(memo_aside->target());
    new_memo->file().Flushed();
  }

  TableFileRenamed(dbf_, *out);
  map_.Reset();
  dbf_ = std::move(*out);
  if (new_memo) memo_.emplace(std::move(*new_memo));
  header_.record_count = kept;
  header_bytes_ = std::move(head);
  header_dirty_ = false;
  win_count_ = 0;
  dirty_lo_ = dirty_hi_ = 0;
  cur_ = blank_.data();
  recno_ = 0;
  if (index_) return index_->AfterPack();
  return Status::OK();
}

Status Table::Zap() {
  Status s = CheckWritable("zap");
  if (!s.ok()) return s;
  if (mode_ != OpenMode::kExclusive) return NeedExclusive(dbf_, "zap it");
  DbfHeader h = header_;
  h.record_count = 0;
  StampToday(h);
  std::vector<uint8_t> head = header_bytes_;
  StoreDbfHeaderCounts(head.data(), h);
  head.push_back(dbf::kEndOfFile);
  if (replacement_) {
    // Already written aside: that file is emptied.
    map_.Reset();  // before the file shrinks under it
    s = dbf_.Truncate(0);
    if (s.ok()) s = dbf_.WriteAt(0, head.data(), head.size());
    if (s.ok() && memo_) s = memo_->Clear();
    if (!s.ok()) return s;
  } else {
    auto rep = std::make_unique<Replacement>(dbf_.path());
    Result<FileHandle> out = FileHandle::Create(rep->dbf.path());
    if (!out.ok()) return out.status();
    rep->dbf.Adopt();
    s = out->LockUse(true);
    if (s.ok()) s = out->WriteAt(0, head.data(), head.size());
    if (!s.ok()) return s;
    std::optional<MemoFile> new_memo;
    if (memo_) {
      rep->memo.emplace(memo_path_);
      Result<MemoFile> m = MemoFile::Create(rep->memo->path(), memo_->block_size(), memo_->dbt());
      if (!m.ok()) return m.status();
      rep->memo->Adopt();
      s = m->file().LockUse(true);
      if (!s.ok()) return s;
      new_memo.emplace(std::move(*m));
    }
    map_.Reset();
    rep->old_dbf = std::move(dbf_);
    dbf_ = std::move(*out);
    if (memo_) {
      rep->old_memo.emplace(std::move(*memo_));
      memo_.emplace(std::move(*new_memo));
    }
    replacement_ = std::move(rep);
  }
  win_count_ = 0;
  dirty_lo_ = dirty_hi_ = 0;
  cur_ = blank_.data();
  recno_ = 0;
  header_ = h;
  header_dirty_ = false;
  touched_ = true;
  if (index_) return index_->AfterZap();
  return Status::OK();
}

}  // namespace xbase
