// The index commands over a table: open its structural index, INDEX ON,
// SET INDEX TO a named compound file, DELETE TAG.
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

Result<CdxIndexSet*> SetOf(Table& table, const KeyFunctions& functions) {
  if (table.index_set() == nullptr) table.set_index_set(std::make_unique<CdxIndexSet>(table, functions));
  auto* set = dynamic_cast<CdxIndexSet*>(table.index_set());
  if (set == nullptr) return Status::NotSupported("The table's indexes are not compound index files.");
  return set;
}

}  // namespace

Status IndexOn(Table& table, const KeyFunctions& functions, std::string_view key_expr, std::string_view tag,
               const runtime::FileResolver* files, std::string_view file) {
  // The tags live in this process's memory until written: no other user may
  // change the table meanwhile.
  if (table.mode() != OpenMode::kExclusive || table.read_only()) {
    return Status::InvalidArgument("Table '" + table.file_name() + "' must be open exclusively to index it",
                                   err::kExclusiveRequired);
  }
  Result<CdxIndexSet*> set = SetOf(table, functions);
  if (!set.ok()) return set.status();
  CdxFile* target = nullptr;
  if (file.empty()) {
    target = (*set)->structural();
    if (target == nullptr) {
      auto created = CdxFile::Create(table.IndexPath());
      target = created.get();
      (*set)->AddFile(std::move(created), true);
    }
  } else {
    if (files == nullptr) return Status::InvalidArgument("No directory to find " + std::string(file) + " in.");
    std::filesystem::path path = files->PathFor(file);
    target = (*set)->FileAt(path);
    if (target == nullptr) {
      std::unique_ptr<CdxFile> f;
      if (std::filesystem::exists(path)) {
        Result<std::unique_ptr<CdxFile>> opened = CdxFile::Open(path);
        if (!opened.ok()) return opened.status();
        f = std::move(*opened);
      } else {
        f = CdxFile::Create(path);
      }
      target = f.get();
      (*set)->AddFile(std::move(f), false);
    }
  }
  Status s = (*set)->Build(target, tag, key_expr);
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
  auto* set = dynamic_cast<CdxIndexSet*>(table.index_set());
  if (set == nullptr) {
    return Status::NotFound("Index tag '" + std::string(tag) + "' is not found.", err::kTagNotFound);
  }
  return set->Remove(tag);
}

}  // namespace xbase
