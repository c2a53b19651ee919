#include "shell/command_window.h"

#include <sstream>

#include "platform/runtime/text.h"
#include "shell/system.h"

namespace shell {

namespace {

ui::CharWindowSpec CommandWindowSpec(const ui::Screen& screen) {
  ui::CharWindowSpec spec;
  // The answer on the first row, the field on the second with room for
  // its frame below.
  spec.rows = 3;
  spec.cols = 72;
  spec.row = std::max(1.0, screen.rows() - 5.0);
  spec.col = 1;
  spec.font = ui::FontSpec{"MS Sans Serif", 8, /*bold=*/false};
  spec.colours = ui::ColourPair{ui::colour::kBlack, ui::colour::kWhite};
  spec.title = std::string(kCommandTitle);
  return spec;
}

std::string HelpLine(const System& system) {
  if (system.help_file().empty()) return "No help file is set.";
  return "Help file " + system.help_file().filename().string() +
         ": no help viewer is available here.";
}

}  // namespace

// Reading word by word drops the outer blanks and joins the rest with one: "  do   menu " becomes
// "DO MENU", and blanks alone give "".
std::string NormalCommand(std::string_view typed) {
  std::istringstream words{std::string(typed)};
  std::string word, out;
  while (words >> word) {
    if (!out.empty()) out += ' ';
    out += runtime::ToUpperAscii(word);
  }
  return out;
}

std::string TzCommand(System& system, const std::function<int()>& use_interpreter) {
  if (!use_interpreter || use_interpreter() == 0) return {};
  ui::CharWindows& windows = system.desktop().windows();
  const ui::CharWindowSpec spec = CommandWindowSpec(system.desktop().screen());
  const ui::FieldItem field{1, 1, 66, 254, /*upper=*/false};
  windows.Define(kCommandWindow, spec);
  windows.AddField(kCommandWindow, field);
  windows.Activate(kCommandWindow, /*show=*/true);
  std::string answer(kCommandQuit);
  for (;;) {
    const runtime::ReadResult read = system.rt().prompter().Read(std::string(kCommandWindow), {""});
    // The windows that stay are live meanwhile: a run ended at once in one
    // of their handlers is thrown here.
    system.desktop().loops().ProcessEvents();
    if (read.button == 0 || read.fields.empty()) break;  // Escape
    const std::string command = NormalCommand(read.fields[0]);
    if (command.empty()) continue;
    if (command == kCommandDoMenu || command == kCommandQuit) {
      answer = command;
      break;
    }
    // The answer on the window's first row; the field back below it.
    windows.Clear(kCommandWindow);
    windows.Activate(kCommandWindow, /*show=*/true);
    windows.WriteLine(command == kCommandHelp ? HelpLine(system) : std::string(kCommandUnknown));
    windows.AddField(kCommandWindow, field);
  }
  windows.Release(kCommandWindow);
  return answer;
}

}  // namespace shell
