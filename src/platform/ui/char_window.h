// One character window as data: where it stands, how it looks, the lines
// written into it and the figures drawn on it. No Qt here; the window layer
// paints it (CharWindowView) and CharWindows keeps the set.
#ifndef PLATFORM_UI_CHAR_WINDOW_H_
#define PLATFORM_UI_CHAR_WINDOW_H_

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/look.h"

namespace ui {

// Place and look of a character window. `row` and `col` are counted in rows
// and columns of what it stands in (the screen's font, or the enclosing
// window's font); `rows` and `cols` in its own font. Fractions are allowed.
struct CharWindowSpec {
  double row = 0;
  double col = 0;
  double rows = 1;
  double cols = 1;
  std::string in;  // name of the enclosing window; "" is the screen
  FontSpec font;
  ColourPair colours;
  std::string title;  // UTF-8; "" draws no title bar
};

// A line or a rectangle, in pixels of the window's client area.
struct Figure {
  enum class Kind { kLine, kRectangle };
  Kind kind = Kind::kLine;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // rectangle: top-left and bottom-right corners, inclusive
  int pen = 1;
  Rgb colour;
  bool filled = false;  // rectangle only
  bool operator==(const Figure&) const = default;
};

class CharWindow {
 public:
  CharWindow(std::string name, CharWindowSpec spec);

  const std::string& name() const { return name_; }
  const CharWindowSpec& spec() const { return spec_; }
  // Redefinition: the new place and look; lines and figures are dropped.
  void Redefine(CharWindowSpec spec);

  // Lines the window can show and the characters each can hold (whole
  // rows and columns, at least 1).
  int line_capacity() const;
  int column_capacity() const;

  // Writes a new line (UTF-8). Lines fill from the top; once the window is
  // full each new line pushes the oldest out, so a one-row window shows
  // only the latest. A line longer than the window is cut at its right edge.
  void WriteLine(std::string_view text);
  // The lines as shown, top first.
  const std::deque<std::string>& lines() const { return lines_; }
  void AddFigure(const Figure& f) { figures_.push_back(f); }
  const std::vector<Figure>& figures() const { return figures_; }
  // Drops every line and figure.
  void Clear();

  bool shown() const { return shown_; }
  void set_shown(bool shown) { shown_ = shown; }

 private:
  std::string name_;
  CharWindowSpec spec_;
  std::deque<std::string> lines_;
  std::vector<Figure> figures_;
  bool shown_ = false;
};

// The first `max_chars` characters of a UTF-8 text (a character is a code
// point; a broken sequence counts byte by byte).
std::string CutUtf8(std::string_view text, size_t max_chars);

}  // namespace ui

#endif  // PLATFORM_UI_CHAR_WINDOW_H_
