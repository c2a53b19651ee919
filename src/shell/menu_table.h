// The menu table of a menu N: N.DBM with the 13 fields below and, for the
// loader only, the compound index file N.CDM with three tags. The menu
// source files are N.RQM (the main menu) and G.RQM or G.RQO (the sub-menu
// of group G), delimited text in the order of the fields.
//
//   #  field       type  meaning
//   1  tz_user     C 20  the row's user; only "ALL..." rows are loaded and walked
//   2  tz_gr_name  C 50  the group that holds the row; "_MAIN" for the root row
//   3  tz_gr_mmbr  C 50  the program the option runs, or the sub-menu's group
//   4  tz_gr_type  C  2  "MN" for a row that opens a sub-menu
//   5-8 tz_gr_x, tz_gr_y, tz_gr_w, tz_gr_h   N 4   kept, not read
//   9-11 tz_gr_vis, tz_gr_ico, tz_gr_prmn    L 1   kept, not read
//   12 tz_title    C 30  the option's caption
//   13 tz_opt_ord  N  5  option order (only tag gr_usrord uses it)
#ifndef SHELL_MENU_TABLE_H_
#define SHELL_MENU_TABLE_H_

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/value.h"
#include "platform/xbase/field.h"
#include "platform/xbase/status.h"
#include "platform/xbase/work_area.h"

namespace shell {

constexpr std::string_view kMenuTableExtension = ".DBM";
constexpr std::string_view kMenuIndexExtension = ".CDM";
constexpr std::string_view kMenuSourceExtension = ".RQM";
constexpr std::string_view kMenuPreviousExtension = ".RQO";

constexpr size_t kMenuGroupWidth = 50;
// The group of the root row, and the user every loaded row begins with.
constexpr std::string_view kRootGroup = "_MAIN";
constexpr std::string_view kAllUsers = "ALL";
constexpr std::string_view kSubMenuType = "MN";
constexpr std::string_view kRootTitle = "MENU MANAGER";

std::vector<xbase::FieldSpec> MenuTableFields();

struct MenuTag {
  std::string_view name;
  std::string_view key;
};
// Built in this order; keys compare byte by byte.
constexpr std::array<MenuTag, 3> kMenuTags = {{
    {"gr_name", "tz_gr_name+tz_gr_type+tz_gr_mmbr"},  // 102 wide
    {"gr_mmbr", "tz_gr_mmbr"},                        // 50
    {"gr_usrord", "tz_gr_name+STR(tz_opt_ord,5)"},    // 55
}};

// The root row of menu `menu` (upper case), the first row of every
// rebuilt table, in field order.
std::vector<runtime::Value> RootRow(std::string_view menu);

// The fields of a row that the loader and the main window read, raw
// single-byte text as stored (padded).
struct MenuRow {
  std::string user;
  std::string group;
  std::string member;
  std::string type;
  std::string title;
};
xbase::Result<MenuRow> ReadMenuRow(const xbase::WorkArea& area);

}  // namespace shell

#endif  // SHELL_MENU_TABLE_H_
