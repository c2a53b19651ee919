// The compound indexes open with a table: its structural .cdx and any named
// compound files (such as a menu table's .CDM), as the table's IndexSet.
//
// Every tag of every open file is kept up to date through the table's
// hooks; changes are held in memory and written (aside, then renamed) when
// the set closes and whenever a tag is built or deleted. A tag's keys are
// read from the file when it first becomes the order or a record changes.
//
// Unique tags keep, for each key, the first record that got it; when that
// record's key changes, the other records of the old key stay out until the
// tag is rebuilt (pack, or building it again).
#ifndef PLATFORM_XBASE_CDX_INDEX_SET_H_
#define PLATFORM_XBASE_CDX_INDEX_SET_H_

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/cdx_file.h"
#include "platform/xbase/index_set.h"
#include "platform/xbase/key_expression.h"
#include "platform/xbase/key_functions.h"
#include "platform/xbase/table.h"
#include "platform/xbase/tag_sorter.h"

namespace xbase {

// A tag to build: its name and key expression.
struct TagSpec {
  std::string name;
  std::string key_expr;
};

class CdxIndexSet : public IndexSet {
 public:
  CdxIndexSet(Table& table, const KeyFunctions& functions);
  ~CdxIndexSet() override;
  CdxIndexSet(const CdxIndexSet&) = delete;
  CdxIndexSet& operator=(const CdxIndexSet&) = delete;

  void AddFile(std::unique_ptr<CdxFile> file, bool structural);
  // Takes `file` out of the set without saving it (a file made for a tag
  // that could not be built, so that no empty file is left behind).
  void DropFile(CdxFile* file);
  CdxFile* structural() const;
  // The open file named `path`, or nullptr.
  CdxFile* FileAt(const std::filesystem::path& path) const;
  // Builds tag `name` on `key_expr` into `file` (one of this set's files).
  Status Build(CdxFile* file, std::string_view name, std::string_view key_expr);
  // Builds `tags` into `file` from one pass over the records, the file
  // written once: the tags in order up to the first that cannot be built.
  // *built says how many were; returns the status of the one that was not
  // (OK when all were). A failure to write builds none.
  Status BuildEach(CdxFile* file, std::span<const TagSpec> tags, size_t* built);
  Status Remove(std::string_view tag);

  // IndexSet.
  std::string order() const override;
  Status SetOrder(std::string_view tag) override;
  Result<uint32_t> First() override;
  Result<uint32_t> Last() override;
  Result<uint32_t> Next(uint32_t recno) override;
  Result<uint32_t> Prev(uint32_t recno) override;
  Result<SeekResult> Seek(const runtime::Value& key) override;
  std::optional<std::string> CurrentKey() override;
  uint32_t Ahead(int n) override;
  Result<size_t> NextRecords(uint32_t recno, std::span<uint32_t> out) override;
  Status Flush() override;
  Status Close() override;

  // IndexHooks.
  Status BeforeUpdate(uint32_t recno) override;
  Status AfterUpdate(uint32_t recno) override;
  Status AfterAppend(uint32_t recno) override;
  Status AfterPack() override;
  Status AfterZap() override;

 private:
  struct Tag;
  class View;
  // One tag's keys to collect: every record that `filter` (when given)
  // accepts, sorted into `keys`, only the first record of a key when
  // `unique`.
  struct Job {
    const KeyExpression* key;
    const KeyExpression* filter;
    bool unique;
    SortedKeys keys;
  };
  void Refresh();
  Tag* FindTag(std::string_view name);
  Result<TagKeys*> Keys(Tag& t);
  Status Compiled(const Tag& t) const;
  Status Maintainable(const Tag& t) const;
  // The tag's key of the current record; nullopt when its filter rejects it.
  std::optional<std::string> KeyOf(const Tag& t);
  // The jobs' keys from one pass over the table's stored records, the jobs
  // side by side on several threads when there are many keys in all (the
  // key functions are then called from those threads).
  Status Collect(std::span<Job> jobs);
  Result<uint32_t> Step(uint32_t recno, bool forward);
  // Where a step in the order starts from: the entry of `recno` (the
  // current record) or, when its key is not in the tag, where it would
  // stand (on_entry false).
  struct Place {
    TagKeys* keys;
    TagKeys::Pos pos;
    bool on_entry;
    bool descending;
  };
  Result<Place> Locate(uint32_t recno);
  Status SaveAll();

  Table& table_;
  const KeyFunctions& functions_;
  std::unique_ptr<View> view_;
  std::vector<std::unique_ptr<CdxFile>> files_;
  CdxFile* structural_ = nullptr;
  std::vector<Tag> tags_;
  int order_ = -1;
  std::vector<std::optional<std::string>> old_keys_;
  uint32_t old_recno_ = 0;
  // The position of the record last returned, while no key has changed.
  uint64_t generation_ = 0;
  uint64_t nav_generation_ = ~uint64_t{0};
  uint32_t nav_recno_ = 0;
  TagKeys::Pos nav_pos_;
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_CDX_INDEX_SET_H_
