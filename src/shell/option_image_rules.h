// The images of a main-window option, chosen by its member: the first rule
// that applies gives the image and the expanded image (numbers of the tree
// control's pictures).
//
//   1  in upper case, begins with "TZ_INTEW"   7 7
//   2  in upper case, begins with "TZ"         8 8
//   3  first character "M"                     6 5
//   4  first character "W"                     3 3
//   5  first character "T"                     0 0
//   6  first character "R"                     1 1
//   7  first character "P"                     2 2
//   8  first character "H"                     4 4
//   9  any other                               8 8
//
// Rules 3 to 8 look at the member as stored: a lower-case letter matches
// none of them.
#ifndef SHELL_OPTION_IMAGES_H_
#define SHELL_OPTION_IMAGES_H_

#include <string_view>

namespace shell {

struct OptionImages {
  int image = 8;
  int expanded = 8;
  bool operator==(const OptionImages&) const = default;
};

OptionImages ImagesOfMember(std::string_view member);

}  // namespace shell

#endif  // SHELL_OPTION_IMAGES_H_
