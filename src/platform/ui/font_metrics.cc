/*
 * Measures text through Qt's font metrics, with each divisor and measure held at 1 or more.
 */
#include "platform/ui/font_metrics.h"

#include <QFontMetrics>
#include <algorithm>

#include "platform/ui/qt_convert.h"

namespace ui {

FontMeasures Measure(const FontSpec& font) {
  const QFontMetrics fm(ToQFont(font));
  return FontMeasures{std::max(1, fm.averageCharWidth()), std::max(1, fm.height())};
}

// An advance of 45 pixels at an average of 10 gives 4.5.
double TextColumns(std::string_view text, const FontSpec& font) {
  const QFontMetrics fm(ToQFont(font));
  const int avg = std::max(1, fm.averageCharWidth());
  return static_cast<double>(fm.horizontalAdvance(ToQString(text))) / avg;
}

}  // namespace ui
