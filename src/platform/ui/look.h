// Fonts and colours as the programs name them. Plain values: no Qt here.
//
// Font names stay what the programs say ("MS Sans Serif", "Arial"); only the
// window layer maps them to a family that is installed (see MapFontFamily).
#ifndef PLATFORM_UI_LOOK_H_
#define PLATFORM_UI_LOOK_H_

#include <string>
#include <string_view>

namespace ui {

struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool operator==(const Rgb&) const = default;
};

namespace colour {
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kLightGrey{192, 192, 192};
constexpr Rgb kDarkGrey{128, 128, 128};
}  // namespace colour

// Text colour over background colour.
struct ColourPair {
  Rgb fore = colour::kBlack;
  Rgb back = colour::kWhite;
  bool operator==(const ColourPair&) const = default;
};

struct FontSpec {
  std::string name = "MS Sans Serif";
  double points = 8;
  bool bold = false;
  bool italic = false;
  bool operator==(const FontSpec&) const = default;
};

// The installed family that stands in for a font name: "MS Sans Serif" and
// "Arial" (letter case ignored) become families of the fonts the setup
// script installs; any other name is passed on as it is, and the font
// system picks its nearest match.
std::string MapFontFamily(std::string_view name);

}  // namespace ui

#endif  // PLATFORM_UI_LOOK_H_
