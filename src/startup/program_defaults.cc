/*
 * Stateless rules: a font size chosen by display width, and two tests on how a text begins, which
 * choose the road and its window type.
 */
#include "startup/program_defaults.h"

#include "platform/runtime/text.h"

namespace startup {

int ScreenFontPoints(int display_width) {
  // Both limits are exclusive: a width of 1000 gives 11 and 700 gives 8.
  if (display_width > 1000) return 13;
  if (display_width > 700) return 11;
  return 8;
}

bool IsNoGuiSwitch(const runtime::Value& tz_gui) {
  return tz_gui.is_text() &&
         runtime::BeginsWith(runtime::ToUpperAscii(tz_gui.text()), kNoGuiSwitch);
}

std::string_view NoGuiWindowType(const runtime::Value& tz_mnu_fil) {
  if (tz_mnu_fil.is_text() && runtime::BeginsWith(tz_mnu_fil.text(), kCreationMenuName)) {
    return kCreateWindowType;
  }
  return kReorganizeWindowType;
}

}  // namespace startup
