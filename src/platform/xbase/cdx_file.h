// A compact compound index file: its tag directory, the tags' definitions
// and, once asked for, each tag's keys in memory.
//
// Open() reads the directory and every tag header; a tag's keys are read
// from the file the first time Keys() asks for them. Changes (PutTag,
// DeleteTag, MarkChanged) stay in memory until Save(), which writes the whole
// file aside and renames it over the old one, so a failed save leaves the old
// file as it was; new tags alone are added at the end of the file, with the
// header rewritten last. Keys put sorted go into the file from where they
// were sorted; once it is saved they are read back from it when asked for. Tags we write are character tags in plain byte order
// (MACHINE), ascending; descending, unique and filtered tags of other writers
// are read and kept.
#ifndef PLATFORM_XBASE_CDX_FILE_H_
#define PLATFORM_XBASE_CDX_FILE_H_

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/status.h"
#include "platform/xbase/tag_keys.h"
#include "platform/xbase/tag_sorter.h"

namespace xbase {

class FileHandle;

struct CdxTagInfo {
  std::string name;       // upper case, at most 10 characters
  std::string key_expr;   // as stored
  std::string for_expr;   // empty when none
  uint32_t key_length = 0;
  bool unique = false;
  bool descending = false;
  bool foreign_collation = false;  // header names a collation other than MACHINE
  // The byte that trailing compression cut: blank for character keys,
  // zero for the binary keys of numbers, dates and logicals.
  uint8_t fill = 0x20;
};

class CdxFile {
 public:
  // Reads an existing file; NotFound when it is missing, Corruption when
  // the directory or a tag header is damaged.
  static Result<std::unique_ptr<CdxFile>> Open(const std::filesystem::path& path);
  // A new file with no tags; nothing is written before Save().
  static std::unique_ptr<CdxFile> Create(const std::filesystem::path& path);
  CdxFile(const CdxFile&) = delete;
  CdxFile& operator=(const CdxFile&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Tags in creation order (ascending header offset).
  size_t tag_count() const { return tags_.size(); }
  const CdxTagInfo& tag(size_t i) const { return tags_[i].info; }
  // By name, any case.
  std::optional<size_t> FindTag(std::string_view name) const;

  // The tag's keys, read from the file on first use; Corruption when its
  // tree is damaged. The pointer lives until the tag is deleted or replaced.
  Result<TagKeys*> Keys(size_t i);
  // Adds a tag at the end, or replaces the tag of the same name in place.
  // REQUIRES: keys.key_length() == info.key_length.
  size_t PutTag(CdxTagInfo info, TagKeys keys);
  // The same for keys just sorted: they are written as they are, and held
  // as TagKeys only when Keys() asks for them (read back from the file once
  // it is saved).
  size_t PutTag(CdxTagInfo info, SortedKeys keys);
  // Whether tag i's keys are held as TagKeys (read or changed).
  bool KeysHeld(size_t i) const { return tags_[i].keys != nullptr; }
  // The record of tag i's first key (0 when it has none), without reading
  // all its keys.
  Result<uint32_t> FirstRecno(size_t i);
  Status DeleteTag(size_t i);
  // Tag i holds binary keys (trailing zeros cut, not blanks). REQUIRES:
  // its keys not read yet.
  void SetBinaryKeys(size_t i) { tags_[i].info.fill = 0x00; }
  // The keys of tag i were changed through Keys().
  void MarkChanged(size_t i);
  bool dirty() const { return dirty_; }
  // Writes the file (aside, then renamed) when anything changed.
  Status Save();
  // Drops every change not saved: the tags become those of the file on
  // the disk (none for a file never written). An error when the file
  // cannot be read again; then nothing is dropped.
  Status Revert();

 private:
  struct Tag {
    CdxTagInfo info;
    uint32_t header = 0;  // offset in image_; 0 for a tag not yet written
    uint32_t root = 0;
    bool changed = false;
    std::unique_ptr<TagKeys> keys;
    std::unique_ptr<SortedKeys> sorted;  // keys put but not written yet, while `keys` is empty
  };
  explicit CdxFile(std::filesystem::path path) : path_(std::move(path)) {}
  // image_ read from `f`, and its directory.
  Status Load(FileHandle& f);
  Status ReadDirectory();
  Status ReadTagHeader(uint32_t offset, Tag* tag);
  // The whole file: tags before `first` kept as they are, the rest written.
  void BuildImage(size_t first, std::vector<uint8_t>* out);
  // Appends tags first.. and a directory tree to `out`; rewrites its header.
  void AppendTags(size_t first, std::vector<uint8_t>* out);
  Status SaveAppending(size_t first);
  void Saved();

  std::filesystem::path path_;
  std::vector<uint8_t> image_;
  std::vector<Tag> tags_;
  uint32_t counter_ = 0;
  bool dirty_ = false;
  bool own_layout_ = false;  // image_ laid out by BuildImage: tags in order, directory last
  uint32_t tree_start_ = 0;  // with own_layout_: where the directory tree starts
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_CDX_FILE_H_
