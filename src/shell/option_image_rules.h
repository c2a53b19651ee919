// The images of a main-window option, chosen by its member: the first rule
// that applies gives the image and the expanded image (ui::kImage...).
//
//   1  in upper case, begins with "TZ_INTEW"   7 7  command window
//   2  in upper case, begins with "TZ"         8 8  tool
//   3  first character "M"                     6 5  sub-menu, open sub-menu
//   4  first character "W"                     3 3  window
//   5  first character "T"                     0 0  table
//   6  first character "R"                     1 1  report
//   7  first character "P"                     2 2  program
//   8  first character "H"                     4 4  help
//   9  any other                               8 8  tool
//
// Rules 3 to 8 look at the member as stored: a lower-case letter matches
// none of them.
#ifndef SHELL_OPTION_IMAGE_RULES_H_
#define SHELL_OPTION_IMAGE_RULES_H_

#include <string_view>

#include "platform/ui/option_tree.h"

namespace shell {

struct OptionImages {
  int image = ui::kImageTool;
  int expanded = ui::kImageTool;
  bool operator==(const OptionImages&) const = default;
};

OptionImages ImagesOfMember(std::string_view member);

}  // namespace shell

#endif  // SHELL_OPTION_IMAGE_RULES_H_
