// tz_bordw: a frame drawn into the window on top, around the area at
// (top, left) of (height x length) rows and columns of that window. Every
// line lies outside the area; a pixel is one pixel of the window.
//
//   type "3D", no fill  etched: dark grey rectangle 2 px out at top/left and
//                       1 px out at bottom/right, white rectangle 1 px out at
//                       top/left and 2 px out at bottom/right
//   type "3D", fill     sunken: outer dark grey top/left and white
//                       bottom/right 2 px out, inner black top/left and light
//                       grey bottom/right 1 px out
//   type "single"       four lines of the pen width (at most 6) in the text
//                       colour, 2 px out, the bottom and right lines moved in
//                       by pen - 1
//   any other type      nothing beyond the fill
// With fill, the rectangle 2 px out at top/left and 3 px out at bottom/right
// is first filled with the background colour.
#ifndef SHELL_TZ_BORDW_H_
#define SHELL_TZ_BORDW_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/char_window.h"
#include "platform/ui/look.h"

namespace shell {

class System;

struct FrameArea {
  double top = 0;
  double left = 0;
  double height = 0;
  double length = 0;
};

constexpr int kMaxFramePen = 6;

// The figures of the frame, for a window whose font has these measures.
std::vector<ui::Figure> FrameFigures(const FrameArea& area, int char_width, int char_height,
                                     const ui::ColourPair& colours, bool fill,
                                     const std::string& type, int pen);

// Draws into the window on top; nothing when it is not a character window.
void TzBordw(System& system, const FrameArea& area, const ui::ColourPair& colours, bool fill,
             const std::string& type, int pen);

// The look of the wait, help and export windows.
inline const ui::FontSpec kGreyWindowFont{"MS Sans Serif", 8, /*bold=*/true};
inline constexpr ui::ColourPair kGreyWindowColours{ui::colour::kBlack, ui::colour::kLightGrey};

// Defines `name` on the screen at (row, col), rows x cols, in that look,
// makes it the window on top and draws the etched frame along its border,
// one row and one column in.
void DefineFramedWindow(System& system, std::string_view name, double row, double col,
                        double rows, double cols);

// A colour pair in the toolkit's notation: six numbers, text red, green,
// blue, then background red, green, blue ("0,0,0,192,192,192"). nullopt
// when it is not six numbers from 0 to 255.
std::optional<ui::ColourPair> ParseColourPair(std::string_view text);

}  // namespace shell

#endif  // SHELL_TZ_BORDW_H_
