// Conversions between the layer's plain values and Qt's. Included only by
// the window layer's own .cc files.
#ifndef PLATFORM_UI_QT_CONVERT_H_
#define PLATFORM_UI_QT_CONVERT_H_

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>

#include "platform/ui/look.h"

namespace ui {

inline QString ToQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

inline QColor ToQColor(const Rgb& c) { return QColor(c.red, c.green, c.blue); }

inline QFont ToQFont(const FontSpec& spec) {
  QFont font(ToQString(MapFontFamily(spec.name)));
  font.setPointSizeF(spec.points > 0 ? spec.points : 1);
  font.setBold(spec.bold);
  font.setItalic(spec.italic);
  return font;
}

// Brings a shown window to the front of the display. The offscreen platform
// has no stacking to change (and says so on every call), so it is left out.
inline void RaiseOnDisplay(QWidget* widget) {
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) widget->raise();
}

}  // namespace ui

#endif  // PLATFORM_UI_QT_CONVERT_H_
