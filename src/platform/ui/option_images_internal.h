// The pictures behind the image numbers of an option tree, this system's
// own, drawn in code (16 x 16 pixels):
//
//   0 table     1 report    2 program        3 window   4 help
//   5 open sub-menu (open folder)   6 closed sub-menu (folder)
//   7 command window                8 tool (the system's own programs)
//
// Only the window layer includes this.
#ifndef PLATFORM_UI_OPTION_IMAGES_H_
#define PLATFORM_UI_OPTION_IMAGES_H_

#include <QIcon>

namespace ui {

constexpr int kOptionImageCount = 9;
constexpr int kOptionImageSize = 16;

// A null icon for a number outside 0 to kOptionImageCount - 1.
QIcon OptionImage(int number);

}  // namespace ui

#endif  // PLATFORM_UI_OPTION_IMAGES_H_
