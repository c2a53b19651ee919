/*
 * Maps work area numbers to lazily made WorkArea objects and keeps one of those numbers as the
 * selected area, on which opening, creating and closing act by default. Opening and creating close
 * the target area first, then obtain a Table and hand its ownership to the area through Attach.
 * Aliases are not stored here: they are found by scanning the areas in use. A failed open can
 * leave its path behind in missing_index_, which changes how a later Use of the same path behaves.
 */
#include "platform/xbase/environment.h"

#include <unistd.h>

#include "platform/runtime/text.h"
#include "platform/xbase/table_files.h"

namespace xbase {

namespace err = runtime::err;

Environment::Environment(const runtime::FileResolver& files, Settings settings)
    : files_(files), settings_(std::move(settings)) {}

// A destructor has no way to report a failed close, so callers who need that status must call
// CloseAll themselves first.
Environment::~Environment() { (void)CloseAll(); }

// Each area is held through a unique_ptr and never erased from the map, so a returned reference
// stays valid for the environment's life, even after its table closes. The area gets a pointer to
// settings_.
WorkArea& Environment::Area(int n) {
  auto it = areas_.find(n);
  if (it == areas_.end())
    it = areas_.emplace(n, std::make_unique<WorkArea>(n, &settings_)).first;
  return *it->second;
}

int Environment::LowestFreeArea() const {
  int n = 1;
  // Relies on the map's ascending order: n advances past used areas and stops at the first gap or
  // unused area. With 1, 2 and 4 in use, n goes 1, 2, 3, and 4 > 3 ends the walk with 3.
  for (const auto& [number, area] : areas_) {
    if (number > n) break;
    if (area->used()) n = number + 1;
  }
  return n <= kMaxAreas ? n : 0;
}

Status Environment::Select(int n) {
  // When no area is free this leaves n at 0, which the range check below then rejects.
  if (n == 0) n = LowestFreeArea();
  if (n < 1 || n > kMaxAreas)
    return Status::InvalidArgument("Work area " + std::to_string(n) + " is out of range");
  selected_ = n;
  return Status::OK();
}

WorkArea* Environment::Find(std::string_view alias) {
  std::string a = runtime::Trim(alias);
  // Areas that exist but hold no table are skipped, so an alias becomes free as soon as its table
  // is closed.
  for (auto& [number, area] : areas_)
    if (area->used() && runtime::EqualsNoCase(area->alias(), a)) return area.get();
  return nullptr;
}

Status Environment::Select(std::string_view alias) {
  WorkArea* area = Find(alias);
  if (!area)
    return Status::NotFound("Alias '" + std::string(alias) + "' is not found", err::kAliasNotFound);
  selected_ = area->number();
  return Status::OK();
}

Status Environment::Use(std::string_view name, const UseOptions& options) {
  int target = options.in_free_area ? LowestFreeArea() : selected_;
  if (target == 0) return Status::InvalidArgument("No work area is free");
  std::string alias = options.alias.empty() ? runtime::ToUpperAscii(StemOf(WithDefaultExtension(name, ".DBF")))
                                            : runtime::ToUpperAscii(runtime::Trim(options.alias));
  WorkArea& area = Area(target);
  Status s = area.Close();
  if (!s.ok()) return s;
  OpenOptions open;
  open.mode = options.mode ? *options.mode
                           : (settings_.exclusive ? OpenMode::kExclusive : OpenMode::kShared);
  open.read_only = options.read_only;
  open.ignore_missing_index = options.ignore_missing_index;
  open.ignore_damaged_index = options.ignore_damaged_index;
  open.index_opener = index_opener_;
  const std::filesystem::path path = files_.PathFor(WithDefaultExtension(name, ".DBF"));
  // The remembered path is cleared before the open, so the waiver covers a single attempt. A Use
  // of another path does not consume it.
  if (!missing_index_.empty() && path == missing_index_) {
    open.ignore_missing_index = true;  // the retry after error 1707
    missing_index_.clear();
  }
  Result<std::unique_ptr<Table>> t = Table::Open(files_, name, open);
  if (!t.ok()) {
    if (t.status().IsIndexMissing()) missing_index_ = path;
    return t.status();
  }
  // The target area is already closed here, so reopening a table under its own alias does not
  // clash with itself. On a clash the new Table is destroyed with t, and the selection has not
  // moved.
  if (WorkArea* other = Find(alias); other && other != &area)
    return Status::InvalidArgument("Alias '" + alias + "' is already in use", err::kAliasInUse);
  selected_ = target;
  Status attached = area.Attach(std::move(*t), alias);
  if (attached.ok() && !options.order.empty()) {
    attached = area.SetOrder(options.order);
    if (attached.ok()) attached = area.GoTop();
  }
  if (!attached.ok()) (void)area.Close();  // nothing half-done
  return attached;
}

Status Environment::Create(std::string_view name, const std::vector<FieldSpec>& specs) {
  WorkArea& area = current();
  Status s = area.Close();
  if (!s.ok()) return s;
  std::string alias = runtime::ToUpperAscii(StemOf(WithDefaultExtension(name, ".DBF")));
  // Tested after the close, so the area's former alias can be reused, and before Table::Create, so
  // a clash creates no file.
  if (Find(alias))
    return Status::InvalidArgument("Alias '" + alias + "' is already in use", err::kAliasInUse);
  Result<std::unique_ptr<Table>> t = Table::Create(files_, name, specs);
  if (!t.ok()) return t.status();
  return area.Attach(std::move(*t), alias);
}

Status Environment::Create(std::string_view name, const runtime::Value& structure) {
  // The array is converted before anything is closed, so a malformed structure leaves the current
  // table open.
  Result<std::vector<FieldSpec>> specs = FieldSpecsFromArray(structure);
  if (!specs.ok()) return specs.status();
  return Create(name, *specs);
}

Status Environment::SelectIntoCursor(WorkArea& source, std::string_view alias) {
  Table* from = source.table();
  if (!from)
    return Status::InvalidArgument("No table is open in work area " + std::to_string(source.number()),
                                   err::kNoTableOpen);
  std::string name = runtime::ToUpperAscii(runtime::Trim(alias));
  if (WorkArea* old = Find(name); old && old != &source) {
    Status s = old->Close();
    if (!s.ok()) return s;
  }
  std::vector<FieldSpec> specs;
  std::vector<size_t> columns;
  for (size_t i = 0; i < from->fields().size(); ++i) {
    const Field& f = from->fields()[i];
    if (f.is_system()) continue;
    specs.push_back({f.name, f.is_memo() ? 'M' : f.type, f.width, f.decimals});
    // Keeps the source index of each spec, because skipping system columns makes the positions
    // differ. The rows built below follow this order and so line up with the new table's fields.
    columns.push_back(i);
  }
  std::filesystem::path dir = std::filesystem::temp_directory_path() /
                              ("menu_cursors_" + std::to_string(::getpid()));
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  runtime::FileResolver temp(dir);
  // The counter gives repeated cursors of one alias different files: TMP becomes TMP_1.DBF, then
  // TMP_2.DBF.
  std::string file = name + "_" + std::to_string(++cursors_made_) + ".DBF";
  Result<std::unique_ptr<Table>> made = Table::Create(temp, file, specs);
  if (!made.ok()) return made.status();
  std::unique_ptr<Table> cursor = std::move(*made);
  cursor->set_temporary(true);
  std::vector<runtime::Value> row;
  Status s = source.Scan(nullptr, [&](WorkArea& a) -> Result<bool> {
    row.clear();
    for (size_t c : columns) {
      Result<runtime::Value> v = a.Get(c);
      if (!v.ok()) return v.status();
      row.push_back(std::move(*v));
    }
    Status add = cursor->AppendValues(row);
    if (!add.ok()) return add;
    return true;
  });
  if (!s.ok()) return s;
  // Looked up after the copy, so a failed scan leaves the selection alone, and the area of a
  // closed table with the same alias can be taken again.
  int target = LowestFreeArea();
  if (target == 0) return Status::InvalidArgument("No work area is free");
  selected_ = target;
  return Area(target).Attach(std::move(cursor), name);
}

Status Environment::Close() { return current().Close(); }

Status Environment::CloseAll() {
  Status first;
  for (auto& [number, area] : areas_) {
    Status s = area->Close();
    // Keeps the first failure but goes on, so one bad table does not leave the others open.
    if (first.ok() && !s.ok()) first = s;
  }
  selected_ = 1;
  return first;
}

}  // namespace xbase
