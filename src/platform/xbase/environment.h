// A table environment: numbered work areas, their aliases, the selected
// area and the settings. The main program has one (tables open exclusive
// by default) and a form may have its own private one (the engine's
// defaults: shared); each is a separate object, passed explicitly.
#ifndef PLATFORM_XBASE_ENVIRONMENT_H_
#define PLATFORM_XBASE_ENVIRONMENT_H_

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/file_resolver.h"
#include "platform/xbase/field.h"
#include "platform/xbase/index_set.h"
#include "platform/xbase/settings.h"
#include "platform/xbase/status.h"
#include "platform/xbase/work_area.h"

namespace xbase {

struct UseOptions {
  std::string alias;               // "" = the table name
  std::optional<OpenMode> mode;    // none = the environment's setting
  bool in_free_area = false;       // open in the lowest free area and select it
  bool read_only = false;
  bool ignore_missing_index = false;  // see OpenOptions
  bool ignore_damaged_index = false;  // see OpenOptions
  std::string order;               // tag to make the order ("" = none)
};

class Environment {
 public:
  static constexpr int kMaxAreas = 32767;

  // `files` must outlive the environment.
  Environment(const runtime::FileResolver& files, Settings settings);
  ~Environment();
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

  static std::unique_ptr<Environment> Main(const runtime::FileResolver& files) {
    return std::make_unique<Environment>(files, Settings::MainDefaults());
  }
  static std::unique_ptr<Environment> Private(const runtime::FileResolver& files) {
    return std::make_unique<Environment>(files, Settings::EngineDefaults());
  }

  Settings& settings() { return settings_; }
  const Settings& settings() const { return settings_; }
  const runtime::FileResolver& files() const { return files_; }
  // Opens the structural index of every table opened from now on.
  void set_index_opener(IndexSetOpener opener) { index_opener_ = std::move(opener); }

  // The selected area (made on first use).
  WorkArea& current() { return Area(selected_); }
  int selected() const { return selected_; }
  // REQUIRES: 1 <= n <= kMaxAreas.
  WorkArea& Area(int n);
  // Selects area n; 0 selects the lowest free area.
  Status Select(int n);
  Status Select(std::string_view alias);
  int LowestFreeArea() const;
  // The area holding `alias` (any case), or nullptr.
  WorkArea* Find(std::string_view alias);
  bool Used(std::string_view alias) { return Find(alias) != nullptr; }

  // Opens `name` in the selected area (closing what is open there) or, with
  // in_free_area, in the lowest free area, which becomes selected. After an
  // open that failed because the structural index the header names is
  // missing (error 1707), the next Use of that table is its retry and opens
  // it without that index, as the error handler's retry expects.
  Status Use(std::string_view name, const UseOptions& options = {});
  // Creates a free table from field rows and leaves it open exclusively in
  // the selected area (closing what was open there).
  Status Create(std::string_view name, const std::vector<FieldSpec>& specs);
  // The same from a structure array (rows: name, type, width, decimals).
  Status Create(std::string_view name, const runtime::Value& structure);

  // SELECT * FROM <source> INTO CURSOR alias: every visible record of
  // `source`, in its order, into a temporary table opened exclusively under
  // `alias` in a free area (closing a table of that alias first), which
  // becomes selected. The cursor's files are erased when it closes.
  Status SelectIntoCursor(WorkArea& source, std::string_view alias);

  // Closes the selected area's table.
  Status Close();
  // Closes every table and selects area 1. Every table is closed even
  // when one fails; the first failure is returned.
  Status CloseAll();

 private:
  const runtime::FileResolver& files_;
  Settings settings_;
  IndexSetOpener index_opener_;
  std::map<int, std::unique_ptr<WorkArea>> areas_;
  std::filesystem::path missing_index_;  // the table whose last open met 1707
  int selected_ = 1;
  int cursors_made_ = 0;
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_ENVIRONMENT_H_
