#include "platform/xbase/cdx_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/runtime/aside_file.h"
#include "platform/runtime/commit_queue.h"
#include "platform/runtime/file_system.h"
#include "platform/runtime/text.h"
#include "platform/xbase/cdx_format.h"
#include "platform/xbase/cdx_page.h"
#include "platform/xbase/cdx_tag_builder.h"
#include "platform/xbase/cdx_tag_cursor.h"
#include "platform/xbase/coding.h"
#include "platform/xbase/file_handle.h"
#include "platform/xbase/work_threads.h"

namespace xbase {
namespace {

// The caller has checked that the range lies in the pool. A stored length of 5 for "NAME" gives
// its 4 characters, and a length of 0 gives an empty text.
std::string PoolText(const uint8_t* pool, uint32_t start, uint32_t length) {
  // `length` counts the terminating 0; stop at the first 0 in any case.
  std::string s(reinterpret_cast<const char*>(pool + start), length > 0 ? length - 1 : 0);
  size_t z = s.find('\0');
  if (z != std::string::npos) s.resize(z);
  return s;
}

// Writes bytes [from, from + n) of `image` at the same offset of the file
// and flushes them.
Status WriteAt(const std::filesystem::path& path, const std::vector<uint8_t>& image, size_t from, size_t n) {
  Result<FileHandle> f = FileHandle::Open(path, /*writable=*/true);
  if (!f.ok()) return f.status();
  Status s = f->WriteAt(from, image.data() + from, n);
  if (s.ok()) s = f->Sync();
  return s;
}

// `h` must point to zeroed bytes: the terminating zeros of both expressions are counted here but
// not written. For the key "NAME" and the filter "AGE>5" the filter starts at 5 and has length 6.
// The caller makes sure that both fit the pool.
void WriteHeader(uint8_t* h, uint32_t root, uint32_t counter, uint32_t key_length, uint8_t options,
                 bool descending, std::string_view key_expr, std::string_view for_expr) {
  StoreLE32(h + cdx::kHdrRoot, root);
  StoreLE32(h + cdx::kHdrFreeList, 0);
  StoreBE32(h + cdx::kHdrCounter, counter);
  StoreLE16(h + cdx::kHdrKeyLength, static_cast<uint16_t>(key_length));
  h[cdx::kHdrOptions] = options;
  h[cdx::kHdrSignature] = cdx::kSignatureMachine;
  StoreLE16(h + cdx::kHdrDescending, descending ? 1 : 0);
  uint16_t key_len = static_cast<uint16_t>(key_expr.size() + 1);
  StoreLE16(h + cdx::kHdrForStart, key_len);
  StoreLE16(h + cdx::kHdrForLength, static_cast<uint16_t>(for_expr.size() + 1));
  StoreLE16(h + cdx::kHdrKeyStart, 0);
  StoreLE16(h + cdx::kHdrKeyLengthExpr, key_len);
  std::memcpy(h + cdx::kHdrPool, key_expr.data(), key_expr.size());
  std::memcpy(h + cdx::kHdrPool + key_len, for_expr.data(), for_expr.size());
}

}  // namespace

Result<std::unique_ptr<CdxFile>> CdxFile::Open(const std::filesystem::path& path) {
  Result<FileHandle> f = FileHandle::Open(path, /*writable=*/false);
  if (!f.ok()) {
    if (f.status().IsNotFound())
      return Status::NotFound("Index file " + path.filename().string() + " does not exist.");
    return f.status();
  }
  std::unique_ptr<CdxFile> cdx(new CdxFile(path));
  Status s = cdx->Load(*f);
  if (!s.ok()) return s;
  return cdx;
}

Status CdxFile::Load(FileHandle& f) {
  Result<uint64_t> size = f.Size();
  if (!size.ok()) return size.status();
  image_.resize(static_cast<size_t>(*size));
  Result<size_t> got = f.ReadSome(0, image_.data(), image_.size());
  if (!got.ok()) return got.status();
  image_.resize(*got);  // a file that shrank meanwhile reads as what is there
  return ReadDirectory();
}

Status CdxFile::Revert() {
  if (image_.empty()) {  // never written
    tags_.clear();
    dirty_ = false;
    own_layout_ = false;
    return Status::OK();
  }
  Result<FileHandle> f = FileHandle::Open(path_, /*writable=*/false);
  if (!f.ok()) return f.status();
  std::vector<uint8_t> image = std::move(image_);
  std::vector<Tag> tags = std::move(tags_);
  const uint32_t counter = counter_;
  tags_.clear();
  Status s = Load(*f);
  if (!s.ok()) {  // kept as it was
    image_ = std::move(image);
    tags_ = std::move(tags);
    counter_ = counter;
    return s;
  }
  dirty_ = false;
  own_layout_ = false;
  return Status::OK();
}

// Nothing reaches the disk before Save. Being dirty from the start, even an index without tags
// gets written, as a header and an empty directory.
std::unique_ptr<CdxFile> CdxFile::Create(const std::filesystem::path& path) {
  std::unique_ptr<CdxFile> f(new CdxFile(path));
  f->dirty_ = true;
  f->own_layout_ = true;
  return f;
}

Status CdxFile::ReadDirectory() {
  CdxImage image(path_.filename().string(), &image_);
  if (image_.size() < cdx::kHeaderSize) return image.Corrupt(0, "file shorter than its header");
  const uint8_t* h = image_.data();
  if (LoadLE16(h + cdx::kHdrKeyLength) != cdx::kTagNameLength) {
    return image.Corrupt(0, "tag directory key length is not 10");
  }
  counter_ = LoadBE32(h + cdx::kHdrCounter);
  // The directory is a tree like a tag's own: its keys are the tag names, and its record numbers
  // are the offsets of the tag headers.
  CdxTagCursor dir(&image, LoadLE32(h + cdx::kHdrRoot), cdx::kTagNameLength, cdx::kFillCharacter);
  std::vector<std::pair<uint32_t, std::string>> found;
  for (dir.SeekToFirst(); dir.Valid(); dir.Next()) {
    found.emplace_back(dir.recno(), runtime::TrimRight(dir.key()));
    // A tag takes up at least a page, so more entries than pages means that the chain of leaves is
    // damaged. This also ends a walk that goes in circles.
    if (found.size() > image.page_count()) return image.Corrupt(0, "tag directory too long");
  }
  // The loop ends on an error as it does at the end, so only the status tells them apart.
  if (!dir.status().ok()) return dir.status();
  // The pairs sort by offset, which puts the tags in the order of their headers in the file, not
  // in name order.
  std::sort(found.begin(), found.end());
  for (auto& [offset, name] : found) {
    Tag t;
    t.info.name = runtime::ToUpperAscii(name);
    Status s = ReadTagHeader(offset, &t);
    if (!s.ok()) return s;
    tags_.push_back(std::move(t));
  }
  return Status::OK();
}

Status CdxFile::ReadTagHeader(uint32_t offset, Tag* tag) {
  CdxImage image(path_.filename().string(), &image_);
  Result<const uint8_t*> p1 = image.Page(offset, "tag header");
  if (!p1.ok()) return p1.status();
  // Fetched only to make sure that this page lies in the file; the pool is read below through the
  // first page's pointer.
  Result<const uint8_t*> p2 = image.Page(offset + cdx::kPageSize, "tag expression pool");
  if (!p2.ok()) return p2.status();
  const uint8_t* h = *p1;
  uint32_t key_length = LoadLE16(h + cdx::kHdrKeyLength);
  if (key_length == 0 || key_length > cdx::kMaxKeyLength) return image.Corrupt(offset, "bad key length");
  uint32_t key_start = LoadLE16(h + cdx::kHdrKeyStart);
  uint32_t key_len = LoadLE16(h + cdx::kHdrKeyLengthExpr);
  uint32_t for_start = LoadLE16(h + cdx::kHdrForStart);
  uint32_t for_len = LoadLE16(h + cdx::kHdrForLength);
  // Checked before PoolText, which tests no bounds. The 16-bit values are added in 32 bits, so the
  // sums cannot wrap round.
  if (key_len == 0 || key_start + key_len > cdx::kPoolSize || for_start + for_len > cdx::kPoolSize) {
    return image.Corrupt(offset, "expression beyond the pool");
  }
  const uint8_t* pool = h + cdx::kHdrPool;
  tag->info.key_expr = PoolText(pool, key_start, key_len);
  // Length 1 is the terminating zero alone, as WriteHeader stores it for a tag without a filter.
  tag->info.for_expr = for_len > 1 ? PoolText(pool, for_start, for_len) : std::string();
  tag->info.key_length = key_length;
  tag->info.unique = (h[cdx::kHdrOptions] & cdx::kOptionUnique) != 0;
  tag->info.descending = LoadLE16(h + cdx::kHdrDescending) != 0;
  tag->info.foreign_collation = false;
  for (uint32_t i = 0; i < cdx::kHdrCollationSize; ++i) {
    if (h[cdx::kHdrCollation + i] != 0) tag->info.foreign_collation = true;
  }
  tag->header = offset;
  tag->root = LoadLE32(h + cdx::kHdrRoot);
  return Status::OK();
}

// Letter case and blanks around `name` do not matter. The result is a position in tags_, and
// DeleteTag shifts the positions behind the deleted tag.
std::optional<size_t> CdxFile::FindTag(std::string_view name) const {
  for (size_t i = 0; i < tags_.size(); ++i) {
    if (runtime::EqualsNoCase(tags_[i].info.name, runtime::Trim(name))) return i;
  }
  return std::nullopt;
}

// Takes the keys from the first source that has them: the list made earlier, the sorted keys
// (converted, then dropped), or the pages in the image. The tag owns the list, so the pointer
// holds until PutTag replaces the keys or DeleteTag removes the tag.
Result<TagKeys*> CdxFile::Keys(size_t i) {
  Tag& t = tags_[i];
  if (t.keys) return t.keys.get();
  if (t.sorted) {
    t.keys = std::make_unique<TagKeys>(t.sorted->ToTagKeys());
    t.sorted.reset();
    return t.keys.get();
  }
  auto keys = std::make_unique<TagKeys>(t.info.key_length);
  CdxImage image(path_.filename().string(), &image_);
  // Decoding uses info.fill, which ReadTagHeader does not set from the file.
  CdxTagCursor c(&image, t.root, t.info.key_length, t.info.fill);
  // Goes leaf by leaf and takes over a leaf's entries in one run, not key by key.
  for (c.SeekToFirst(); c.Valid(); c.NextLeaf()) {
    const CdxTagCursor::Run run = c.RestOfLeaf();
    keys->AppendRun(run.keys, run.recnos, run.count);
  }
  // A list cut short by an error is not kept, so the next call reads the pages again.
  if (!c.status().ok()) return c.status();
  t.keys = std::move(keys);
  return t.keys.get();
}

// The other overload does the bookkeeping with an empty key list, which is then exchanged for the
// real keys.
size_t CdxFile::PutTag(CdxTagInfo info, TagKeys keys) {
  const size_t i = PutTag(std::move(info), SortedKeys(keys.key_length()));
  tags_[i].sorted.reset();
  tags_[i].keys = std::make_unique<TagKeys>(std::move(keys));
  return i;
}

// A tag of the same name is replaced in its place and keeps its index and old header offset;
// `changed` is what makes Save write it anew. From here on the tag has either sorted keys or a key
// list, and building its tree relies on one of them being there.
size_t CdxFile::PutTag(CdxTagInfo info, SortedKeys keys) {
  dirty_ = true;
  info.name = runtime::ToUpperAscii(info.name);
  std::optional<size_t> old = FindTag(info.name);
  size_t i = old ? *old : tags_.size();
  if (!old) tags_.emplace_back();
  Tag& t = tags_[i];
  t.info = std::move(info);
  t.keys.reset();
  t.sorted = std::make_unique<SortedKeys>(std::move(keys));
  t.changed = true;
  return i;
}

// Reads only as far as the first entry when no keys are in memory, so it costs far less than Keys.
// An empty tag gives 0, which is no record's number.
Result<uint32_t> CdxFile::FirstRecno(size_t i) {
  Tag& t = tags_[i];
  if (t.keys) return t.keys->empty() ? 0u : t.keys->recno(t.keys->Begin());
  if (t.sorted) return t.sorted->size() == 0 ? 0u : t.sorted->recno(0);
  CdxImage image(path_.filename().string(), &image_);
  CdxTagCursor c(&image, t.root, t.info.key_length, t.info.fill);
  c.SeekToFirst();
  if (!c.status().ok()) return c.status();
  return c.Valid() ? c.recno() : 0u;
}

Status CdxFile::DeleteTag(size_t i) {
  // Every tag after it moves: load their keys before the image changes.
  for (size_t j = i + 1; j < tags_.size(); ++j) {
    Result<TagKeys*> k = Keys(j);
    // Leaving here keeps the tag: nothing is erased until the keys of all later tags are loaded.
    if (!k.ok()) return k.status();
    tags_[j].changed = true;
  }
  tags_.erase(tags_.begin() + static_cast<std::ptrdiff_t>(i));
  if (i < tags_.size()) tags_[i].changed = true;
  dirty_ = true;
  own_layout_ = false;  // rewrite the whole file at the next save
  return Status::OK();
}

// To be called after editing the list that Keys returned; Save does not notice such an edit by
// itself.
void CdxFile::MarkChanged(size_t i) {
  tags_[i].changed = true;
  dirty_ = true;
}

Status CdxFile::Save() {
  if (!dirty_) return Status::OK();
  size_t first = 0;
  if (own_layout_) {
    first = tags_.size();
    for (size_t i = 0; i < tags_.size(); ++i) {
      if (tags_[i].changed || tags_[i].header == 0) {
        first = i;
        break;
      }
    }
    if (first == tags_.size()) first = 0;
  }
  for (size_t i = first; i < tags_.size(); ++i) {
    const CdxTagInfo& info = tags_[i].info;
    if (info.key_expr.size() + info.for_expr.size() + 2 > cdx::kPoolSize) {
      return Status::InvalidArgument("Key expression too long for tag " + info.name + ".");
    }
    if (tags_[i].sorted) continue;  // written from where it was sorted
    Result<TagKeys*> k = Keys(i);
    if (!k.ok()) return k.status();
  }
  // With a commit queue in force the whole file goes aside on the queue,
  // never written in place where its earlier save may not be made yet.
  runtime::CommitQueue* queue = runtime::ActiveCommitQueue();
  bool only_new = queue == nullptr && own_layout_ && !image_.empty() && first < tags_.size();
  for (size_t i = first; i < tags_.size(); ++i) only_new = only_new && tags_[i].header == 0;
  // A save that fails leaves the change counter as it was, as the file.
  const uint32_t counter = counter_;
  if (only_new) {
    Status s = SaveAppending(first);
    if (!s.ok()) counter_ = counter;
    return s;
  }
  std::vector<uint8_t> out;
  BuildImage(first, &out);
  if (queue != nullptr) {
    // One change of a file on the queue at a time: they share its aside name.
    if (queue->Pending(path_)) runtime::SettleCommits();
    auto bytes = std::make_shared<const std::vector<uint8_t>>(out);
    // Written aside and flushed while earlier changes are made; renamed
    // in order. Written anew once when it fails, as a build that fails is
    // built again a tag at a time.
    auto aside = std::make_shared<runtime::AsideFile>(path_);
    const std::string name = path_.filename().string();
    auto failed = [name](int e) { return ToError(WriteFailure(-e, name)); };
    queue->Add(
        [aside, bytes, failed]() -> runtime::MaybeError {
          int e = aside->Create();
          if (e == 0) e = aside->Append(bytes->data(), bytes->size());
          if (e == 0) e = aside->Flush();
          return e == 0 ? std::nullopt : failed(e);
        },
        [aside, failed]() -> runtime::MaybeError {
          const int e = aside->Commit();
          return e == 0 ? std::nullopt : failed(e);
        },
        [path = path_, bytes] { return ToError(WriteReplacing(path, *bytes)); }, path_, true);
  } else if (Status s = WriteReplacing(path_, out); !s.ok()) {
    counter_ = counter;
    return s;
  }
  image_ = std::move(out);
  Saved();
  own_layout_ = true;
  return Status::OK();
}

// New tags only: their pages and a new directory tree go after the end of
// the file, then the header is rewritten to point at them. Until that last
// write the file on disk is the old one (with unused pages at its end).
Status CdxFile::SaveAppending(size_t first) {
  // AppendTags adds to the end of image_ and also renews the header at its front, so two ranges
  // are written. A file that grows from 10,240 to 14,336 bytes gets 4,096 bytes at offset 10,240,
  // then its header.
  const uint32_t old_size = static_cast<uint32_t>(image_.size());
  AppendTags(first, &image_);
  Status s = WriteAt(path_, image_, old_size, image_.size() - old_size);
  if (s.ok()) s = WriteAt(path_, image_, 0, cdx::kHeaderSize);
  if (!s.ok()) {
    own_layout_ = false;  // the next save rewrites the whole file
    return s;
  }
  Saved();
  return Status::OK();
}

// The file holds every tag now: keys put sorted are read back from it when
// they are asked for.
void CdxFile::Saved() {
  for (Tag& t : tags_) {
    t.changed = false;
    // Lists made by Keys stay in memory; only the sorted form is dropped.
    t.sorted.reset();
  }
  dirty_ = false;
}

// Composes the new file in `out` from a kept front part and newly written tags. With headers at
// 1,024, 5,120 and 9,216 and `first` 1, bytes 0 to 5,119 are copied, and the old directory behind
// them is left out. `first` is above 0 only when Save found the layout to be its own.
void CdxFile::BuildImage(size_t first, std::vector<uint8_t>* out) {
  if (first > 0) {
    // Tags before `first` stay where they are; a tag not written yet starts
    // where the old directory tree did.
    uint32_t keep = tags_[first].header != 0 ? tags_[first].header : tree_start_;
    out->assign(image_.begin(), image_.begin() + keep);
  } else {
    out->assign(cdx::kHeaderSize, 0);
  }
  AppendTags(first, out);
}

namespace {

// Moves a tag's tree, built with its pages numbered from 0, to `base`:
// the sibling pointers of every node and the child pointers of the
// interior ones.
void Relocate(std::vector<uint8_t>* tree, uint32_t base, uint32_t key_length) {
  const uint32_t entry = key_length + cdx::kInteriorPointerSize;
  for (size_t at = 0; at < tree->size(); at += cdx::kPageSize) {
    uint8_t* page = tree->data() + at;
    for (uint32_t link : {cdx::kNodeLeft, cdx::kNodeRight}) {
      const uint32_t v = LoadLE32(page + link);
      // kNone means no neighbour and must stay as it is. Other links move along: with a base of
      // 6,144, page 512 becomes 6,656.
      if (v != cdx::kNone) StoreLE32(page + link, v + base);
    }
    // A leaf holds packed keys and no child pointers, so changing bytes there would damage it.
    if (LoadLE16(page + cdx::kNodeAttributes) & cdx::kAttrLeaf) continue;
    const uint32_t keys = LoadLE16(page + cdx::kNodeKeyCount);
    for (uint32_t k = 0; k < keys; ++k) {
      // The child pointer comes after the key and its 4-byte record number: with keys of 10 bytes
      // it starts 14 bytes into the entry.
      uint8_t* child = page + cdx::kInteriorEntries + k * entry + key_length + 4;
      StoreBE32(child, LoadBE32(child) + base);
    }
  }
}

}  // namespace

// Appends header and tree for each tag from `first` on, then a directory of all tags, and fills in
// the file header last. `out` must already hold the file header's space and the earlier tags at
// their recorded offsets. Offsets and roots in tags_ are updated on the way.
void CdxFile::AppendTags(size_t first, std::vector<uint8_t>* out) {
  ++counter_;
  // A tag's tree, appended to `pages`; returns its root.
  auto build = [](const Tag& t, std::vector<uint8_t>* pages) {
    if (t.keys) {
      uint32_t max_recno = 0;
      const TagKeys& k = *t.keys;
      // The builder wants the highest record number before the first key, so this list is walked
      // twice; sorted keys already know theirs.
      for (TagKeys::Pos p = k.Begin(); !k.AtEnd(p); k.Next(&p)) max_recno = std::max(max_recno, k.recno(p));
      CdxTagBuilder b(pages, t.info.key_length, t.info.fill, max_recno);
      for (TagKeys::Pos p = k.Begin(); !k.AtEnd(p); k.Next(&p)) b.Add(k.key(p), k.recno(p));
      return b.Finish();
    }
    const SortedKeys& k = *t.sorted;
    CdxTagBuilder b(pages, t.info.key_length, t.info.fill, k.max_recno());
    for (size_t i = 0; i < k.size(); ++i) {
      k.Prefetch(i + 8);
      b.Add(k.key(i), k.recno(i));
    }
    return b.Finish();
  };
  // With keys enough, the tags' trees are built side by side, each with its
  // pages numbered from 0, and then moved into their places.
  const size_t n = tags_.size() - first;
  uint64_t keys = 0;
  for (size_t j = 0; j < n; ++j) {
    const Tag& t = tags_[first + j];
    keys += t.keys ? t.keys->size() : t.sorted->size();
  }
  // One thread, and one more for each full kKeysPerWorkThread keys, but no more than there are
  // tags. Two and a half times that many keys in four tags give 3 threads, in two tags 2.
  const unsigned threads = static_cast<unsigned>(std::min<uint64_t>(keys / kKeysPerWorkThread + 1, n));
  std::vector<std::vector<uint8_t>> trees(threads > 1 ? n : 0);
  std::vector<uint32_t> roots(n);
  // Each job writes only to its own elements, and both vectors have their full size beforehand, so
  // the threads need no lock.
  if (threads > 1) ForEachOn(threads, n, [&](size_t j) { roots[j] = build(tags_[first + j], &trees[j]); });
  for (size_t j = 0; j < n; ++j) {
    Tag& t = tags_[first + j];
    // Kept as an offset, since `out` may move in memory while it grows; the pointer for
    // WriteHeader is worked out after the tree is in.
    t.header = static_cast<uint32_t>(out->size());
    out->resize(out->size() + cdx::kHeaderSize, 0);
    if (threads > 1) {
      const uint32_t base = static_cast<uint32_t>(out->size());
      Relocate(&trees[j], base, t.info.key_length);
      out->insert(out->end(), trees[j].begin(), trees[j].end());
      // Swapping with an empty vector frees this tree's memory now, not at the end of the
      // function.
      std::vector<uint8_t>().swap(trees[j]);
      t.root = roots[j] + base;
    } else {
      t.root = build(t, out);
    }
    uint8_t options = cdx::kOptionsTag;
    if (t.info.unique) options |= cdx::kOptionUnique;
    if (!t.info.for_expr.empty()) options |= cdx::kOptionFor;
    // Follows the tree because the root is known only then.
    WriteHeader(out->data() + t.header, t.root, 0, t.info.key_length, options, t.info.descending,
                t.info.key_expr, t.info.for_expr);
  }
  // The directory starts here; BuildImage cuts at this point when the first tag to write has no
  // header yet.
  tree_start_ = static_cast<uint32_t>(out->size());
  // The directory: tag names in name order, "record numbers" the header offsets.
  std::vector<std::pair<std::string, uint32_t>> names;
  uint32_t max_offset = 0;
  for (const Tag& t : tags_) {
    // Directory keys have a fixed length, so "NAME" is padded to 10 characters.
    names.emplace_back(runtime::PadRight(t.info.name, cdx::kTagNameLength), t.header);
    max_offset = std::max(max_offset, t.header);
  }
  // The tree is built from keys in ascending order, while tags_ has an order of its own.
  std::sort(names.begin(), names.end());
  CdxTagBuilder dir(out, cdx::kTagNameLength, cdx::kFillCharacter, max_offset);
  for (const auto& [name, offset] : names) dir.Add(name, offset);
  uint32_t root = dir.Finish();
  // When the front of an old file was kept, its old header is still here; WriteHeader needs zeroed
  // bytes.
  std::fill(out->begin(), out->begin() + cdx::kHeaderSize, 0);
  WriteHeader(out->data(), root, counter_, cdx::kTagNameLength, cdx::kOptionsDirectory, false, "", "");
}

}  // namespace xbase
