/*
 * Rebuilds a menu table from delimited source files, following sub-menu rows recursively from one
 * file to the next. The work is done in temporary files beside the live ones, under a guard object
 * that either moves them into place or erases them, and that selects the caller's work area again.
 * The recursive calls share one work area, so each must restore the record position it had before
 * descending. The main source file is renamed last, after the new table is in place.
 */
#include "shell/tz_ldmnu.h"

#include <algorithm>
#include <optional>

#include "platform/runtime/program_args.h"
#include "platform/runtime/text.h"
#include "platform/xbase/cdx_index_commands.h"
#include "platform/xbase/table_text.h"
#include "shell/menu_table.h"
#include "shell/system.h"
#include "shell/tz_errmw.h"

namespace shell {

using runtime::Value;

namespace {

// The new table and its index file, built beside the live ones and put in
// their place by Commit(); dropped without it, they are closed and erased.
class AsideMenuTable {
 public:
  // `callers_area` is selected again however the load ends.
  AsideMenuTable(xbase::Environment& env, const std::string& menu, int callers_area)
      : env_(env),
        table_(AsideName(menu, kMenuTableExtension)),
        index_(AsideName(menu, kMenuIndexExtension)),
        live_table_(menu + std::string(kMenuTableExtension)),
        live_index_(menu + std::string(kMenuIndexExtension)),
        callers_area_(callers_area) {}
  // Cleanup ignores errors, because the load may have stopped before either file existed. The area
  // is closed before its files are erased, and by number, since another area may be selected by
  // then.
  ~AsideMenuTable() {
    if (!committed_) {
      if (area_ != 0) (void)env_.Area(area_).Close();
      (void)env_.files().Erase(table_);
      (void)env_.files().Erase(index_);
    }
    (void)env_.Select(callers_area_);
  }
  AsideMenuTable(const AsideMenuTable&) = delete;
  AsideMenuTable& operator=(const AsideMenuTable&) = delete;

  const std::string& table() const { return table_; }
  const std::string& index() const { return index_; }
  // Until this is called area_ is 0, and the destructor then has no area to close.
  void set_area(int area) { area_ = area; }

  // REQUIRES: the table is closed.
  runtime::MaybeError Commit() {
    // The table is already closed here, so the area is forgotten: if a rename fails, the
    // destructor does not close it again.
    area_ = 0;
    if (auto e = env_.files().Rename(table_, live_table_)) return e;
    if (auto e = env_.files().Rename(index_, live_index_)) return e;
    committed_ = true;
    return std::nullopt;
  }

 private:
  xbase::Environment& env_;
  std::string table_;
  std::string index_;
  std::string live_table_;
  std::string live_index_;
  int callers_area_;
  int area_ = 0;
  bool committed_ = false;

  // "MREODB" and ".DBM" give "MREODB.DB~".
  static std::string AsideName(const std::string& menu, std::string_view extension) {
    // Swapping just the last letter keeps the two temporary names apart: ".DBM" and ".CDM" become
    // ".DB~" and ".CD~".
    return menu + std::string(extension.substr(0, extension.size() - 1)) + "~";
  }
};

}  // namespace

// Reports and returns, so a bad group name inside the walk costs that sub-menu alone and the next
// row is still visited.
void MenuLoader::RefuseName(std::string_view what, std::string_view name) {
  TzErrmw(system_, Value::Text(std::string(what) + " '" + std::string(name) +
                               "' is not a file name of the working directory: it is not loaded."));
}

void MenuLoader::Load(std::string_view menu_name) {
  const std::string menu = runtime::Trim(menu_name);
  if (!runtime::IsPlainFileName(menu)) return RefuseName("The menu", menu);
  const runtime::FileResolver& files = system_.rt().files();
  const std::string source = menu + std::string(kMenuSourceExtension);
  if (!files.Exists(source)) return;
  runtime::Dispatcher& d = system_.rt().dispatcher();
  xbase::Environment& env = system_.current_tables();

  const size_t sources = files.Glob("*" + std::string(kMenuSourceExtension)).size();
  // The selected area is read here, before Select(0) moves to a free one; taken later, the
  // destructor would return to the wrong area.
  AsideMenuTable aside(env, menu, env.selected());
  d.Run([&] { return env.Select(0); });
  area_ = env.selected();
  aside.set_area(area_);
  xbase::WorkArea& area = env.Area(area_);
  d.Run([&] { return env.Create(aside.table(), MenuTableFields()); });
  // The tags are created while the table is empty and go into one index file, which is opened
  // again below so that the rows added later are indexed as they arrive.
  for (const MenuTag& tag : kMenuTags) {
    d.Run([&] { return xbase::IndexOn(*area.table(), functions_, tag.key, tag.name, &files, aside.index()); });
  }
  // Closed and opened again to get exclusive use, which Pack needs. The same area stays selected,
  // so area_ and the reference to it still apply.
  d.Run([&] { return env.Close(); });

  const bool progress = ShowProgress(sources);

  xbase::UseOptions use;
  use.alias = "menu";
  use.mode = xbase::OpenMode::kExclusive;
  d.Run([&] { return env.Use(aside.table(), use); });
  d.Run([&] { return xbase::OpenIndexFile(*area.table(), functions_, files, aside.index()); });
  d.Run([&] { return area.SetOrder(kMenuTags[0].name); });
  d.Run([&] { return area.Insert(RootRow(menu)); });
  // A loader can be used more than once, and an earlier load that broke off may have left groups
  // in either list.
  path_.clear();
  loaded_.clear();
  table_ = menu + std::string(kMenuTableExtension);
  LoadGroup(runtime::ToUpperAscii(menu), /*main=*/true);

  ui::CharWindows& windows = system_.desktop().windows();
  if (progress && windows.Exists(kProgressWindow)) windows.Release(kProgressWindow);
  // Pack needs the table still open and exclusive, while Commit needs it closed, hence this order.
  // Renaming the source comes last, so that a failure before it leaves the file there for another
  // attempt.
  d.Run([&] { return area.Pack(); });
  d.Run([&] { return env.Close(); });
  d.Run([&] { return aside.Commit(); });
  d.Run([&] { return files.Rename(source, menu + std::string(kMenuPreviousExtension)); });
}

// The limit itself is quiet: 10 files show nothing, 11 show the window. True is also returned when
// the window already existed, so Load releases it in that case as well.
bool MenuLoader::ShowProgress(size_t sources) {
  if (sources <= kQuietSourceFiles) return false;
  ui::Desktop& desktop = system_.desktop();
  ui::CharWindows& windows = desktop.windows();
  if (!windows.Exists(kProgressWindow)) {
    ui::CharWindowSpec spec;
    spec.row = 1;
    spec.col = 1;
    spec.rows = 2;
    spec.cols = 40;
    spec.title = std::string(kProgressTitle);
    windows.Define(kProgressWindow, spec);
    windows.Activate(kProgressWindow, /*show=*/true);
  } else {
    system_.rt().prompter().WaitMessage(std::string(kProgressWindowExists));
  }
  windows.Clear(desktop.WindowOnTop());
  windows.WriteLine(kLoadingMenu.In(CurrentLanguage(system_.rt().values())));
  return true;
}

// Loads one group's file and then, for each sub-menu row, calls itself. The early returns all come
// before the push on path_, so a normal return leaves path_ as it was found.
void MenuLoader::LoadGroup(std::string_view group_value, bool main) {
  const std::string group = runtime::Trim(group_value);
  if (!runtime::IsPlainFileName(group)) return RefuseName("The menu group", group);
  const std::string key = runtime::ToUpperAscii(group);
  // The path is compared in upper case, so "Sales" inside "SALES" counts as a cycle. loaded_ keeps
  // names as written, matching the exact comparison of the rows' groups below.
  if (std::find(path_.begin(), path_.end(), key) != path_.end()) return;  // a cycle
  if (loaded_.count(group) != 0) return;  // its rows are in the table already
  const runtime::FileResolver& files = system_.rt().files();
  std::string source = group + std::string(kMenuSourceExtension);
  if (!files.Exists(source)) {
    // Loading a menu on its own renames its source to the previous extension, so a sub-menu loaded
    // that way earlier is still found here. The main menu must have a fresh source.
    source = group + std::string(kMenuPreviousExtension);
    if (main || !files.Exists(source)) return;
  }
  path_.push_back(key);
  loaded_.insert(group);
  runtime::Dispatcher& d = system_.rt().dispatcher();
  xbase::Environment& env = system_.current_tables();
  xbase::WorkArea& area = env.Area(area_);

  auto in_group = [&](const xbase::WorkArea& a) -> xbase::Result<bool> {
    xbase::Result<MenuRow> row = ReadMenuRow(a);
    if (!row.ok()) return row.status();
    return runtime::Trim(row->group) == group && runtime::BeginsWith(row->user, kAllUsers);
  };
  // A source file is appended whole, whatever groups its rows name, so rows of this group may
  // already have come from another file; the group's own file replaces them.
  d.Run([&] { return area.DeleteFor(in_group).status(); });
  d.Run([&] { return xbase::CheckDelimited(area, files, source); });
  d.Run([&] { return xbase::AppendFromDelimited(area, files, source).status(); });
  d.Run([&]() -> runtime::MaybeError {
    // Checked after each append, so a recursive load stops at the file that passes the limit. Rows
    // marked for deletion still count: 100000 rows pass, 100001 do not.
    if (area.record_count() <= max_rows_) return std::nullopt;
    return runtime::MakeError(runtime::err::kInvalidArgument,
                              "The menu source files give more than " + std::to_string(max_rows_) +
                                  " rows (at '" + source + "'): " + table_ + " is not rebuilt.");
  });

  // The group walk, in tag order: by type, then by member.
  d.Run([&] { return area.Seek(Value::Text(runtime::PadRight(group, kMenuGroupWidth))); });
  const bool has_rows = area.found();
  while (has_rows && !area.eof()) {
    std::optional<MenuRow> row;
    d.Run([&]() -> xbase::Status {
      xbase::Result<MenuRow> r = ReadMenuRow(area);
      if (r.ok()) row = *r;
      return r.status();
    });
    if (runtime::Trim(row->group) != group || !runtime::BeginsWith(row->user, kAllUsers)) break;
    if (runtime::BeginsWith(row->type, kSubMenuType)) {
      // The nested call appends, seeks and skips in this same work area, so the record number is
      // kept and restored; without it, Skip would go on from wherever the sub-menu's walk ended.
      const uint32_t here = area.recno();
      LoadGroup(row->member, /*main=*/false);
      d.Run([&] { return area.Go(here); });
    }
    d.Run([&] { return area.Skip(1); });
  }
  path_.pop_back();
  ui::CharWindows& windows = system_.desktop().windows();
  windows.Clear(system_.desktop().WindowOnTop());
}

void RegisterMenuLoader(System& system) {
  // Each call gets its own loader, with the default row limit.
  system.rt().registry().Register("", kMenuLoaderProgram, [&system](runtime::Args args) {
    MenuLoader(system).Load(runtime::TextArg(system.rt().dispatcher(), args, 0));
    return Value();
  });
}

}  // namespace shell
