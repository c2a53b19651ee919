// One character window as data: where it stands, how it looks, the lines
// written into it, the figures drawn on it, and the texts, input fields and
// buttons placed on it. No Qt here; the window layer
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

// A text placed at a row and column of the window (in its own font's rows
// and columns), in the window's font or one of its own.
struct TextItem {
  double row = 0;
  double col = 0;
  std::string text;  // UTF-8
  FontSpec font;
  bool operator==(const TextItem&) const = default;
};

// An input field: `shown` columns wide, holding up to `length` characters
// (it scrolls when the text is longer than it is wide); with `upper`, every
// letter typed is turned into upper case.
struct FieldItem {
  double row = 0;
  double col = 0;
  int shown = 10;
  int length = 10;
  bool upper = false;
};

// Push buttons side by side, numbered from 1 in order; `initial` is the one
// selected when a read starts.
struct ButtonsItem {
  double row = 0;
  double col = 0;
  std::vector<std::string> captions;  // UTF-8
  int initial = 1;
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
  void AddText(TextItem t) { texts_.push_back(std::move(t)); }
  const std::vector<TextItem>& texts() const { return texts_; }
  void AddField(const FieldItem& f) { fields_.push_back(f); }
  const std::vector<FieldItem>& fields() const { return fields_; }
  void AddButtons(ButtonsItem b) { buttons_.push_back(std::move(b)); }
  const std::vector<ButtonsItem>& buttons() const { return buttons_; }
  // Drops every line, figure, text, field and button.
  void Clear();

  bool shown() const { return shown_; }
  void set_shown(bool shown) { shown_ = shown; }

 private:
  std::string name_;
  CharWindowSpec spec_;
  std::deque<std::string> lines_;
  std::vector<Figure> figures_;
  std::vector<TextItem> texts_;
  std::vector<FieldItem> fields_;
  std::vector<ButtonsItem> buttons_;
  bool shown_ = false;
};


}  // namespace ui

#endif  // PLATFORM_UI_CHAR_WINDOW_H_
