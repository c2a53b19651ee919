#include "shell/tz_msgw.h"

#include <algorithm>

#include "platform/runtime/program_args.h"
#include "platform/runtime/text.h"
#include "platform/ui/char_window.h"
#include "platform/ui/font_metrics.h"
#include "shell/message_text.h"
#include "shell/runtime_library.h"
#include "shell/system.h"
#include "shell/window_names.h"

namespace shell {

namespace {

// The one-line window on the screen; its look is this system's choice.
const ui::FontSpec kOneLineFont{"MS Sans Serif", 8, /*bold=*/true};

ui::CharWindowSpec OneLineWindow(double row, double col, double cols) {
  ui::CharWindowSpec spec;
  spec.row = row;
  spec.col = col;
  spec.rows = 1;
  spec.cols = cols;
  spec.font = kOneLineFont;
  spec.colours = ui::ColourPair{ui::colour::kBlack, ui::colour::kWhite};
  return spec;
}

}  // namespace

void TzMsgw(System& system, const runtime::Value& value) {
  std::optional<std::string> converted = MessageText(value, system.date_settings());
  if (!converted) {
    runtime::BadArgument(system.rt().dispatcher());
  }
  // Trimming comes before the tests below, so a text of blanks counts as empty and leaves a hidden
  // bar hidden.
  const std::string text = runtime::TrimRight(*converted);
  const std::string top = system.desktop().WindowOnTop();
  if (runtime::EqualsNoCase(top, kWaitWindow) || runtime::EqualsNoCase(top, kMessageWindow) ||
      system.forms().Exists(kReorgWindowForm)) {
    TzRmsgw(system, text);
    return;
  }
  runtime::Registry& reg = system.rt().registry();
  system.rt().dispatcher().Run([&] { return reg.Load(kFormsProcedures); });
  ui::StatusBar& bar = system.desktop().status_bar();
  if (!bar.exists()) {
    bar.Create();
  } else if (!bar.visible() && !text.empty()) {
    bar.Show();
  }
  bar.set_text(text);
}

void TzRmsgw(System& system, const std::string& text) {
  ui::Desktop& desktop = system.desktop();
  ui::CharWindows& windows = desktop.windows();
  const double length = static_cast<double>(runtime::Utf8Length(text));
  const double col = std::max(0.0, (desktop.screen().cols() - length) / 2);
  if (ui::Form* form = system.forms().Find(kReorgWindowForm)) {
    form->AddRow(kReorgWindowList, text);
    return;
  }
  const ui::CharWindow* wmsg = windows.Find(kMessageWindow);
  if (wmsg == nullptr) {
    windows.Define(kMessageWindow, OneLineWindow(desktop.screen().rows() / 2.0 - 1, col,
                                                 ui::TextColumns(text, kOneLineFont) + 4));
  } else if (!windows.Exists(kWaitWindow) && wmsg->spec().cols < length + 4) {
    ui::CharWindowSpec spec = wmsg->spec();
    spec.col = col;
    spec.rows = 1;
    spec.cols = length + 4;
    windows.Define(kMessageWindow, spec);
  }
  windows.Activate(kMessageWindow, /*show=*/true);
  windows.WriteLine(" " + text);
}

}  // namespace shell
