#include "startup/system_host.h"

#include <cstdio>

#include "platform/runtime/text.h"
#include "platform/ui/font_metrics.h"

namespace startup {

void SystemHost::ShowMenuBarAutomatically() {
  // The window layer's menu bar stands on the screen at all times; there is
  // nothing to switch on.
}

void SystemHost::SetShutdownHandler(std::function<void()> handler) {
  if (!handler) {
    system_.desktop().shutdown().Clear();
    return;
  }
  // The toolkit calls it (the screen's close box, a signal).
  ui::EventLoops& loops = system_.desktop().loops();
  system_.desktop().shutdown().Install([&loops, handler] { loops.RunGuarded(handler); });
}

int SystemHost::DisplayWidth() const { return system_.desktop().screen().display_width(); }

void SystemHost::SetScreenFont(const std::string& name, double points) {
  ui::FontSpec font;
  font.name = name;
  font.points = points;
  system_.desktop().screen().set_font(font);
}

void SystemHost::SetScreenTitle(const std::string& title) {
  system_.desktop().screen().set_caption(runtime::Cp1252ToUtf8(title));
}

FontSize SystemHost::MeasureFont(const std::string& name, double points) const {
  ui::FontSpec font;
  font.name = name;
  font.points = points;
  const ui::FontMeasures m = ui::Measure(font);
  return FontSize{m.average_char_width, m.char_height};
}

void SystemHost::SetInputFieldsBorderless() { system_.set_input_field_border(false); }

void SystemHost::SetHelpFile(const std::filesystem::path& path) { system_.set_help_file(path); }

void SystemHost::SetExclusive(bool exclusive) { system_.tables().settings().exclusive = exclusive; }

std::string SystemHost::DecimalPoint() const {
  return std::string(1, system_.tables().settings().decimal_point);
}

void SystemHost::SetDecimalPoint(const std::string& point) {
  if (!point.empty()) system_.tables().settings().decimal_point = point[0];
}

void SystemHost::SetThousandsSeparator(const std::string& separator) {
  if (!separator.empty()) system_.tables().settings().thousands_separator = separator[0];
}

void SystemHost::CloseAllTables() {
  // Closing a table writes its header and gives up its locks.
  const xbase::Status s = system_.CloseAllTables();
  if (!s.ok()) std::fprintf(stderr, "menu: %s\n", s.message().c_str());
}

}  // namespace startup
