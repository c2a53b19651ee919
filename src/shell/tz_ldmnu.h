// tz_ldmnu(N): the menu table loader. When N.RQM exists it builds the menu
// table N.DBM and its index file N.CDM anew from the menu source files,
// then renames N.RQM to N.RQO; without N.RQM it changes nothing.
//
//   1. count the working directory's .RQM files
//   2. in a free work area of the table environment in force: the table
//      with its 13 fields, the tags gr_name, gr_mmbr and gr_usrord in the
//      named index file; order gr_name
//   3. above 10 source files, the progress window `_wtzutil` with
//      "Cargando menu..." (Portuguese, English) while the first group loads
//   4. the root row, then TZ_ldm(N in upper case, main)
//   5. pack; the new N.DBM and N.CDM in place of the old ones; N.RQM
//      renamed to N.RQO; the caller's work area selected again
//
// TZ_ldm(G, main): the source is G.RQM, else (sub-menus only) G.RQO, else
// nothing happens. The rows of group G whose user begins with "ALL" are
// marked for deletion (the pack removes them), the source's rows appended,
// and the group's rows walked in tag order gr_name while their group
// equals G exactly and their user begins with "ALL": every "MN" row loads
// the sub-menu its member names. Then the window on top is cleared.
//
// Outside input decides file names here, so only plain file names of the
// working directory are taken (runtime::IsPlainFileName): a menu name or a
// group name that is not one is reported in a message box and not loaded.
// A group already being loaded further up the walk is not loaded again, so
// sub-menus that name each other end; a group already loaded in this
// rebuild is not loaded again either (its rows are in the table), so every
// set of source files loads each group's file once. A table that would
// hold more than kMaxMenuRows rows is an error of the general case. Every source file is checked before
// its rows are appended (xbase::CheckDelimited): a damaged one is an error
// of the general case, naming the file and the line. The new table is
// built aside and put in place only once it is whole, so any failure
// leaves the old N.DBM, N.CDM and N.RQM as they were.
#ifndef SHELL_TZ_LDMNU_H_
#define SHELL_TZ_LDMNU_H_

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/key_functions.h"
#include "shell/language.h"

namespace shell {

class System;

constexpr std::string_view kMenuLoaderProgram = "tz_ldmnu";

constexpr std::string_view kProgressWindow = "_wtzutil";
constexpr std::string_view kProgressTitle = " TZ UTILS ";
constexpr std::string_view kProgressWindowExists = "Window already exist( tzutil )";
constexpr Texts kLoadingMenu{"Cargando menu...", "Carregando o menu...", "Loading menu...",
                             "Loading menu..."};
// More source files than this show the progress window.
constexpr size_t kQuietSourceFiles = 10;
// The most rows a rebuilt menu table may hold, deleted ones included.
constexpr uint32_t kMaxMenuRows = 100000;

class MenuLoader {
 public:
  explicit MenuLoader(System& system, uint32_t max_rows = kMaxMenuRows)
      : system_(system), max_rows_(max_rows) {}
  MenuLoader(const MenuLoader&) = delete;
  MenuLoader& operator=(const MenuLoader&) = delete;

  // tz_ldmnu. Failures go to the dispatcher.
  void Load(std::string_view menu);
  // Step 5 of tz_ldmnu for `sources` menu source files: with more than
  // kQuietSourceFiles, the progress window (defined and put on top when
  // absent, else the wait message) is cleared and shows the loading text.
  // True when it shows.
  bool ShowProgress(size_t sources);

 private:
  // TZ_ldm.
  void LoadGroup(std::string_view group, bool main);
  void RefuseName(std::string_view what, std::string_view name);

  System& system_;
  uint32_t max_rows_;
  xbase::KeyFunctions functions_;  // the menu tags call none
  int area_ = 0;                   // the menu table's work area while loading
  std::string table_;              // the menu table's file name, for reports
  std::vector<std::string> path_;  // groups being loaded, upper case, outermost first
  std::set<std::string> loaded_;   // groups loaded in this rebuild, as named
};

// Registers tz_ldmnu (menu name) as a program file.
void RegisterMenuLoader(System& system);

}  // namespace shell

#endif  // SHELL_TZ_LDMNU_H_
