/*
 * Works out a frame as a list of lines and rectangles in pixels and draws them one by one into the
 * window on top. FrameFigures just computes, from an area in rows and columns and the cell size;
 * TzBordw takes that size from the window's own font, so one area gives different pixels under
 * different fonts. ParseColourPair serves callers that have the colours as text.
 */
#include "shell/tz_bordw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/runtime/text.h"
#include "platform/ui/font_metrics.h"
#include "shell/system.h"

namespace shell {

namespace {

ui::Figure Line(int x1, int y1, int x2, int y2, ui::Rgb colour, int pen = 1) {
  ui::Figure f;
  f.kind = ui::Figure::Kind::kLine;
  f.x1 = x1;
  f.y1 = y1;
  f.x2 = x2;
  f.y2 = y2;
  f.pen = pen;
  f.colour = colour;
  return f;
}

ui::Figure Rect(int x1, int y1, int x2, int y2, ui::Rgb colour, bool filled) {
  ui::Figure f = Line(x1, y1, x2, y2, colour);
  f.kind = ui::Figure::Kind::kRectangle;
  f.filled = filled;
  return f;
}

}  // namespace

std::vector<ui::Figure> FrameFigures(const FrameArea& area, int char_width, int char_height,
                                     const ui::ColourPair& colours, bool fill,
                                     const std::string& type, int pen) {
  // With cells of 6 x 13 pixels, top 3, left 2, height 4 and length 10 give x 12, y 39, right 71
  // and bottom 90. The - 1 makes right and bottom the last pixels inside the area, not the first
  // ones past it.
  const int x = static_cast<int>(std::lround(area.left * char_width));
  const int y = static_cast<int>(std::lround(area.top * char_height));
  const int right = x + static_cast<int>(std::lround(area.length * char_width)) - 1;
  const int bottom = y + static_cast<int>(std::lround(area.height * char_height)) - 1;
  std::vector<ui::Figure> out;
  // Has to come first in the list, because it covers the pixels of the frame lines added after it.
  if (fill) out.push_back(Rect(x - 2, y - 2, right + 3, bottom + 3, colours.back, true));
  using namespace ui::colour;
  if (runtime::EqualsNoCase(type, "3D")) {
    if (!fill) {
      out.push_back(Rect(x - 2, y - 2, right + 1, bottom + 1, kDarkGrey, false));
      out.push_back(Rect(x - 1, y - 1, right + 2, bottom + 2, kWhite, false));
    } else {
      out.push_back(Line(x - 2, y - 2, right + 2, y - 2, kDarkGrey));
      out.push_back(Line(x - 2, y - 2, x - 2, bottom + 2, kDarkGrey));
      out.push_back(Line(x - 2, bottom + 2, right + 2, bottom + 2, kWhite));
      out.push_back(Line(right + 2, y - 2, right + 2, bottom + 2, kWhite));
      out.push_back(Line(x - 1, y - 1, right + 1, y - 1, kBlack));
      out.push_back(Line(x - 1, y - 1, x - 1, bottom + 1, kBlack));
      out.push_back(Line(x - 1, bottom + 1, right + 1, bottom + 1, kLightGrey));
      out.push_back(Line(right + 1, y - 1, right + 1, bottom + 1, kLightGrey));
    }
  } else if (runtime::EqualsNoCase(type, "single")) {
    const int w = std::clamp(pen, 1, kMaxFramePen);
    // r and b move in as the pen widens: with right at 71, r is 73 for pen 1 and 71 for pen 3.
    const int l = x - 2, t = y - 2, r = right + 2 - (w - 1), b = bottom + 2 - (w - 1);
    out.push_back(Line(l, t, right + 2, t, colours.fore, w));
    out.push_back(Line(l, b, right + 2, b, colours.fore, w));
    out.push_back(Line(l, t, l, bottom + 2, colours.fore, w));
    out.push_back(Line(r, t, r, bottom + 2, colours.fore, w));
  }
  return out;
}

void TzBordw(System& system, const FrameArea& area, const ui::ColourPair& colours, bool fill,
             const std::string& type, int pen) {
  ui::CharWindows& windows = system.desktop().windows();
  const std::string top = system.desktop().WindowOnTop();
  const ui::CharWindow* window = windows.Find(top);
  if (window == nullptr) return;
  const ui::FontMeasures m = ui::Measure(window->spec().font);
  for (const ui::Figure& f :
       FrameFigures(area, m.average_char_width, m.char_height, colours, fill, type, pen)) {
    windows.Draw(top, f);
  }
}

void DefineFramedWindow(System& system, std::string_view name, double row, double col,
                        double rows, double cols) {
  ui::CharWindows& windows = system.desktop().windows();
  ui::CharWindowSpec spec;
  spec.row = row;
  spec.col = col;
  spec.rows = rows;
  spec.cols = cols;
  spec.font = kGreyWindowFont;
  spec.colours = kGreyWindowColours;
  windows.Define(name, spec);
  windows.Activate(name, /*show=*/true);
  // Needs the Activate above, since TzBordw draws into whatever window is on top. For 20 x 80 the
  // area is 18 x 78, starting at row 1, column 1.
  TzBordw(system, FrameArea{1, 1, rows - 2, cols - 2}, kGreyWindowColours, /*fill=*/false, "3D", 1);
}

std::optional<ui::ColourPair> ParseColourPair(std::string_view text) {
  int n[6];
  size_t count = 0;
  size_t i = 0;
  while (count < 6) {
    while (i < text.size() && text[i] == ' ') ++i;
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // A place without digits, such as an empty one or one that starts with a sign, is refused. The
    // limit of three digits keeps atoi's result small.
    if (i == start || i - start > 3) return std::nullopt;
    n[count] = std::atoi(std::string(text.substr(start, i - start)).c_str());
    if (n[count] > 255) return std::nullopt;
    ++count;
    while (i < text.size() && text[i] == ' ') ++i;
    // A comma is required after the first five numbers only, so one after the sixth is left over
    // and fails the length check below.
    if (count < 6) {
      if (i >= text.size() || text[i] != ',') return std::nullopt;
      ++i;
    }
  }
  if (i != text.size()) return std::nullopt;
  return ui::ColourPair{ui::Rgb{n[0], n[1], n[2]}, ui::Rgb{n[3], n[4], n[5]}};
}

}  // namespace shell
