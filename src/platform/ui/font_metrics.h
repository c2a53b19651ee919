// Measures of a font on the screen, in pixels.
//
// REQUIRES: a QGuiApplication (or QApplication) exists.
#ifndef PLATFORM_UI_FONT_METRICS_H_
#define PLATFORM_UI_FONT_METRICS_H_

#include <string_view>

#include "platform/ui/look.h"

namespace ui {

struct FontMeasures {
  int average_char_width = 1;  // never below 1
  int char_height = 1;         // ascent + descent, never below 1
};

FontMeasures Measure(const FontSpec& font);

// The width of a UTF-8 text in `font`, in average character widths of that
// font (so a window `TextColumns(...)` columns wide holds the text).
double TextColumns(std::string_view text, const FontSpec& font);

}  // namespace ui

#endif  // PLATFORM_UI_FONT_METRICS_H_
