#include "platform/ui/look.h"

#include "platform/runtime/text.h"

namespace ui {

namespace {

struct FontMapping {
  std::string_view name;
  std::string_view family;
};

// Liberation fonts are metric-compatible with the Windows core fonts; the
// old bitmap sans has no such twin, DejaVu Sans is the closest in spirit.
constexpr FontMapping kFontMappings[] = {
    {"MS Sans Serif", "DejaVu Sans"},
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

}  // namespace

std::string MapFontFamily(std::string_view name) {
  const std::string trimmed = runtime::Trim(name);
  for (const FontMapping& m : kFontMappings) {
    if (runtime::EqualsNoCase(trimmed, m.name)) return std::string(m.family);
  }
  return trimmed;
}

}  // namespace ui
