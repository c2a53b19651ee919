/*
 * Carries out the index commands by finding or making the index set attached to the table,
 * choosing the file the command is about, and handing the tag work to that set. The two building
 * commands ask for exclusive use first, note whether the target file is new, build, and take a new
 * file out again if it got no tag. The set stays with the table, so what one command opens is
 * there for the next.
 */
#include "platform/xbase/cdx_index_commands.h"

#include <filesystem>

#include "platform/runtime/error.h"
#include "platform/xbase/cdx_index_set.h"

namespace xbase {

namespace err = runtime::err;

IndexSetOpener CdxIndexOpener(const KeyFunctions& functions) {
  return [&functions](Table& table, const std::filesystem::path& path) -> Result<std::unique_ptr<IndexSet>> {
    Result<std::unique_ptr<CdxFile>> file = CdxFile::Open(path);
    if (!file.ok()) return file.status();
    auto set = std::make_unique<CdxIndexSet>(table, functions);
    set->AddFile(std::move(*file), true);
    return std::unique_ptr<IndexSet>(std::move(set));
  };
}

namespace {

// Attaches an empty set to a table that has none, and it stays attached even if the command fails
// later. A set of another kind makes the cast null and is refused, not replaced.
Result<CdxIndexSet*> SetOf(Table& table, const KeyFunctions& functions) {
  if (table.index_set() == nullptr) table.set_index_set(std::make_unique<CdxIndexSet>(table, functions));
  auto* set = dynamic_cast<CdxIndexSet*>(table.index_set());
  if (set == nullptr) return Status::NotSupported("The table's indexes are not compound index files.");
  return set;
}

// The tags live in this process's memory until written: no other user may
// change the table meanwhile.
Status NeedExclusive(const Table& table) {
  if (table.mode() != OpenMode::kExclusive || table.read_only()) {
    return Status::InvalidArgument("Table '" + table.file_name() + "' must be open exclusively to index it",
                                   err::kExclusiveRequired);
  }
  return Status::OK();
}

// The structural index file, made (in memory) when the table has none.
CdxFile* Structural(Table& table, CdxIndexSet* set) {
  if (set->structural() == nullptr) set->AddFile(CdxFile::Create(table.IndexPath()), true);
  return set->structural();
}

}  // namespace

Status IndexOnEach(Table& table, const KeyFunctions& functions, std::span<const TagSpec> tags,
                   size_t* built) {
  *built = 0;
  Status s = NeedExclusive(table);
  if (!s.ok()) return s;
  Result<CdxIndexSet*> set = SetOf(table, functions);
  if (!set.ok()) return set.status();
  // Read before Structural() makes the file; afterwards a new file could not be told from an old
  // one.
  const bool made = (*set)->structural() == nullptr;
  CdxFile* file = Structural(table, *set);
  s = (*set)->BuildEach(file, tags, built);
  if (*built == 0 && made) (*set)->DropFile(file);
  // Goes by the count, not the status. With three tags of which the second fails, *built is 1: the
  // file stays, the flag is set, and the second tag's error is still returned.
  if (*built > 0 && !table.has_structural_index_flag()) {
    Status flag = table.SetStructuralIndexFlag(true);
    if (!flag.ok()) {
      *built = 0;
      return flag;
    }
  }
  return s;
}

Status IndexOn(Table& table, const KeyFunctions& functions, std::string_view key_expr, std::string_view tag,
               const runtime::FileResolver* files, std::string_view file) {
  Status s = NeedExclusive(table);
  if (!s.ok()) return s;
  Result<CdxIndexSet*> set = SetOf(table, functions);
  if (!set.ok()) return set.status();
  CdxFile* target = nullptr;
  bool made = false;
  if (file.empty()) {
    made = (*set)->structural() == nullptr;
    target = Structural(table, *set);
  } else {
    if (files == nullptr) return Status::InvalidArgument("No directory to find " + std::string(file) + " in.");
    std::filesystem::path path = files->PathFor(file);
    // A file already in the set is reused, because two copies in memory would overwrite each
    // other's tags when saved.
    target = (*set)->FileAt(path);
    if (target == nullptr) {
      std::unique_ptr<CdxFile> f;
      if (std::filesystem::exists(path)) {
        Result<std::unique_ptr<CdxFile>> opened = CdxFile::Open(path);
        if (!opened.ok()) return opened.status();
        f = std::move(*opened);
      } else {
        f = CdxFile::Create(path);
        made = true;
      }
      target = f.get();
      (*set)->AddFile(std::move(f), false);
    }
  }
  s = (*set)->Build(target, tag, key_expr);
  // Only a file made by this call is dropped. One that was already on disk stays open with the
  // table even when the build fails.
  if (!s.ok() && made && target->tag_count() == 0) (*set)->DropFile(target);
  if (s.ok() && file.empty() && !table.has_structural_index_flag()) s = table.SetStructuralIndexFlag(true);
  return s;
}

Status OpenIndexFile(Table& table, const KeyFunctions& functions, const runtime::FileResolver& files,
                     std::string_view file) {
  std::optional<std::filesystem::path> path = files.Find(file);
  if (!path) return Status::NotFound("File '" + std::string(file) + "' does not exist.", err::kFileDoesNotExist);
  Result<CdxIndexSet*> set = SetOf(table, functions);
  if (!set.ok()) return set.status();
  if ((*set)->FileAt(*path) != nullptr) return Status::OK();
  Result<std::unique_ptr<CdxFile>> f = CdxFile::Open(*path);
  if (!f.ok()) return f.status();
  (*set)->AddFile(std::move(*f), false);
  return Status::OK();
}

Status DeleteTag(Table& table, std::string_view tag) {
  // The cast gives null for a table without a set as well as for a set of another kind, so both
  // report the tag as not found.
  auto* set = dynamic_cast<CdxIndexSet*>(table.index_set());
  if (set == nullptr) {
    return Status::NotFound("Index tag '" + std::string(tag) + "' is not found.", err::kTagNotFound);
  }
  return set->Remove(tag);
}

}  // namespace xbase
