/*
 * Builds two things on the desktop: a modal help window in the user's language, and a development
 * menu whose bars start programs by name. The window is measured before it is drawn, since its
 * texts differ in width from language to language. Showing the help also installs the menu,
 * changes shared program values, closes the tables in force and, once the button is chosen, ends
 * the running event loop. The menu's handlers look their programs up in the registry when a bar is
 * chosen, and the registration at the end supplies those programs.
 */
#include "shell/tz_intew.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/runtime/text.h"
#include "platform/ui/font_metrics.h"
#include "shell/system.h"
#include "shell/tz_bordw.h"
#include "shell/tz_errmw.h"
#include "shell/window_names.h"

namespace shell {

using runtime::Value;

namespace {

const ui::FontSpec kHeadingFont{"MS Sans Serif", 10, /*bold=*/true};

// The width of `text` in `font`, in columns of the help window's own font
// (the columns that texts are placed in).
double WindowColumns(std::string_view text, const ui::FontSpec& font) {
  // TextColumns counts in the average width of the text's own font, so the count is scaled by the
  // ratio of the two fonts. With averages of 8 and 6 pixels, 12 columns of heading take 12 * 8 / 6
  // = 16 window columns.
  return ui::TextColumns(text, font) * ui::Measure(font).average_char_width /
         ui::Measure(kGreyWindowFont).average_char_width;
}

void DefineHelpWindow(System& system, Language language) {
  ui::Desktop& desktop = system.desktop();
  ui::CharWindows& windows = desktop.windows();
  auto text = [&](const Texts& t) { return std::string(t.In(language)); };
  // The right column starts after the widest left text, as the font in use
  // measures it; the window grows when the right column needs it.
  constexpr double kLeft = 3, kGap = 3;
  double left_width = WindowColumns(text(kHelpTexts.left_heading), kHeadingFont);
  for (const Texts& t : kHelpTexts.left) {
    left_width = std::max(left_width, WindowColumns(text(t), kGreyWindowFont));
  }
  // Rounded up so that the column starts on a whole position and the gap never shrinks: a widest
  // left text of 40.2 gives 3 + 40.2 + 3 = 46.2, hence column 47.
  const double right_col = std::ceil(kLeft + left_width + kGap);
  double right_width = WindowColumns(text(kHelpTexts.right_heading), kHeadingFont);
  // The fourth right text is stored as two separate lines, so a list of pointers brings them into
  // the same loop as the other three.
  for (const Texts* t : {&kHelpTexts.right[0], &kHelpTexts.right[1], &kHelpTexts.right[2],
                         &kHelpTexts.right4_line1, &kHelpTexts.right4_line2}) {
    right_width = std::max(right_width, WindowColumns(text(*t), kGreyWindowFont));
  }
  // kLeft serves here as the right margin too. With right_col 47 and a right width of 28.5 the sum
  // is 78.5, so the window gets 79 columns; shorter texts leave it at 76.
  const double cols = std::max(kHelpCols, std::ceil(right_col + right_width + kLeft));
  // Half of any growth is taken off the left position, so the window's middle stays put: at 80
  // columns it starts 2 columns further left than at 76.
  DefineFramedWindow(system, kWaitWindow, desktop.screen().rows() / 2.0 - 6,
                     desktop.screen().cols() / 2.0 - 35 - (cols - kHelpCols) / 2, kHelpRows, cols);

  auto say = [&](double row, double col, const Texts& t, const ui::FontSpec& font) {
    windows.Say(kWaitWindow, ui::TextItem{row, col, text(t), font});
  };
  say(1.5, kLeft, kHelpTexts.left_heading, kHeadingFont);
  say(1.5, right_col, kHelpTexts.right_heading, kHeadingFont);
  const double rows[] = {3.5, 5, 6.5, 8};
  for (size_t i = 0; i < kHelpTexts.left.size(); ++i) {
    say(rows[i], kLeft, kHelpTexts.left[i], kGreyWindowFont);
  }
  for (size_t i = 0; i < kHelpTexts.right.size(); ++i) {
    say(rows[i], right_col, kHelpTexts.right[i], kGreyWindowFont);
  }
  // The split text starts level with the fourth left text, at row 8, and continues on row 9, still
  // above the button at row 11.
  say(rows[3], right_col, kHelpTexts.right4_line1, kGreyWindowFont);
  say(rows[3] + 1, right_col, kHelpTexts.right4_line2, kGreyWindowFont);
  windows.AddButtons(kWaitWindow,
                     ui::ButtonsItem{11, cols / 2 - 4, {text(kHelpTexts.button)}, 1});
}

// A program of the generator's development environment, which this system
// does not have.
void Unavailable(System& system, std::string_view what) {
  TzErrmw(system, Value::Text("The generator's " + std::string(what) +
                              " program is not available here."));
}

}  // namespace

// The language is read first because TzDevmenu sets tz_msgl to "eng"; read any later, the help
// would come out in English whatever the user had. Read then holds the program until the window is
// answered, and its result is dropped because there is a single button.
void TzIntew(System& system) {
  const Language language = CurrentLanguage(system.rt().values());
  ui::Desktop& desktop = system.desktop();
  desktop.menu_bar().RestoreDefault();
  TzDevmenu(system, "windows");
  system.rt().values().Set("tzgointerpreter", Value::Logical(true));
  system.rt().dispatcher().Run([&] { return system.current_tables().CloseAll(); });
  DefineHelpWindow(system, language);
  (void)system.rt().prompter().Read(std::string(kWaitWindow), {});
  desktop.windows().ReleaseAll();
  // The main loop ends when the option's handler returns; no shutdown.
  if (desktop.loops().depth() > 0) desktop.loops().End();
}

void TzDevmenu(System& system, std::string_view dialog_type) {
  system.rt().values().Set("tz_msgl", Value::Text("eng"));
  const bool windows = runtime::BeginsWith(dialog_type, "windows");
  System* sys = &system;
  // The handlers run long after this function has returned, so each keeps its own copy of the
  // program name and a plain pointer to the system, which must outlive the menu bar.
  auto run = [sys](std::string_view program) {
    return [sys, name = std::string(program)] { (void)sys->rt().registry().Run(name); };
  };
  ui::MenuBar& bar = system.desktop().menu_bar();
  std::vector<ui::BarSpec> bars = {
      {1, "Build", 'B', run(windows ? kGeneratorBuildWindows : kGeneratorBuild), false},
      {2, "Export", 'E', run(windows ? kGeneratorExportWindows : kGeneratorExport), false},
      {3, "", 0, nullptr, /*separator=*/true},
      {4, "Wren Menu", 0, [sys] { sys->desktop().menu_bar().RestoreDefault(); }, false},
  };
  // Bar 5 comes after the bars both variants share, so the numbers 1 to 4 mean the same in either
  // menu.
  if (windows) bars.push_back({5, "DDE Server", 0, run(kGeneratorDdeServer), false});
  bar.DefinePopup(kDevelopmentPopup, std::move(bars));
  bar.DefinePad({std::string(kDevelopmentPadName), "Tessaly", 'T', "Alt+G", std::string(kDevelopmentPopup)});
}

void RegisterDevelopmentHelp(System& system) {
  runtime::Registry& r = system.rt().registry();
  r.Register("", kInterpreterHelpProgram, [&system](runtime::Args) {
    TzIntew(system);
    return Value();
  });
  r.Register("", kDevelopmentMenuProgram, [&system](runtime::Args a) {
    // A missing or non-text argument becomes an empty text, which selects the character-mode menu.
    // The temporary string lives until the call ends, long enough for the view that TzDevmenu
    // takes.
    TzDevmenu(system, !a.empty() && a[0].is_text() ? a[0].text() : std::string());
    return Value();
  });
  const struct {
    std::string_view name;
    const char* what;
  } stand_ins[] = {{kGeneratorBuild, "build"}, {kGeneratorBuildWindows, "build"},
                   {kGeneratorExport, "export"}, {kGeneratorExportWindows, "export"},
                   {kGeneratorDdeServer, "DDE server"}};
  for (const auto& s : stand_ins) {
    // The lambda copies the pointer to the literal, which lasts for the whole program; a reference
    // to s would dangle once this function returns.
    r.Register("", s.name, [&system, what = s.what](runtime::Args) {
      Unavailable(system, what);
      return Value();
    });
  }
}

}  // namespace shell
