// The pictures behind the image numbers of an option tree (kImageTable to
// kImageTool), this system's own, drawn in code (16 x 16 pixels).
//
// Only the window layer includes this.
#ifndef PLATFORM_UI_OPTION_IMAGES_INTERNAL_H_
#define PLATFORM_UI_OPTION_IMAGES_INTERNAL_H_

#include <QIcon>

#include "platform/ui/option_tree.h"

namespace ui {

constexpr int kOptionImageSize = 16;

// A null icon for a number outside 0 to kOptionImageCount - 1.
QIcon OptionImage(int number);

}  // namespace ui

#endif  // PLATFORM_UI_OPTION_IMAGES_INTERNAL_H_
