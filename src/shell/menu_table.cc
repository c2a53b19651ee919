/*
 * Describes the menu table's fields, supplies its root row and reads the text fields of the
 * current row. The field list and the root row are matched by position alone, so a change to the
 * order of one needs the same change in the other.
 */
#include "shell/menu_table.h"

#include "platform/runtime/text.h"

namespace shell {

using runtime::Value;

std::vector<xbase::FieldSpec> MenuTableFields() {
  return {
      {"tz_user", 'C', 20, 0},   {"tz_gr_name", 'C', 50, 0}, {"tz_gr_mmbr", 'C', 50, 0},
      {"tz_gr_type", 'C', 2, 0}, {"tz_gr_x", 'N', 4, 0},     {"tz_gr_y", 'N', 4, 0},
      {"tz_gr_w", 'N', 4, 0},    {"tz_gr_h", 'N', 4, 0},     {"tz_gr_vis", 'L', 1, 0},
      {"tz_gr_ico", 'L', 1, 0},  {"tz_gr_prmn", 'L', 1, 0},  {"tz_title", 'C', 30, 0},
      {"tz_opt_ord", 'N', 5, 0},
  };
}

std::vector<Value> RootRow(std::string_view menu) {
  // Thirteen values, one for each field: for menu "abc" the third, tz_gr_mmbr, is "ABC", which
  // makes the menu's name the group below the root.
  return {Value::Text(std::string(kAllUsers)), Value::Text(std::string(kRootGroup)),
          Value::Text(runtime::ToUpperAscii(menu)), Value::Text(std::string(kSubMenuType)),
          Value::Num(2), Value::Num(2), Value::Num(80), Value::Num(10),
          Value::Logical(true), Value::Logical(false), Value::Logical(true),
          Value::Text(std::string(kRootTitle)), Value::Num(0)};
}

xbase::Result<MenuRow> ReadMenuRow(const xbase::WorkArea& area) {
  MenuRow row;
  struct Field {
    const char* name;
    std::string* to;
  } fields[] = {{"tz_user", &row.user}, {"tz_gr_name", &row.group}, {"tz_gr_mmbr", &row.member},
                {"tz_gr_type", &row.type}, {"tz_title", &row.title}};
  // The first field that cannot be read or is not a text ends the reading with its status, so a
  // caller never receives a partly filled row.
  for (const Field& f : fields) {
    xbase::Result<Value> v = area.Get(f.name);
    if (!v.ok()) return v.status();
    if (!v->is_text()) {
      return xbase::Status::InvalidArgument(std::string("Field '") + f.name + "' is not a text.",
                                            runtime::err::kDataTypeMismatch);
    }
    *f.to = v->text();
  }
  return row;
}

}  // namespace shell
