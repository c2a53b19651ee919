// The system menu bar along the top of the screen: pads, each with a name,
// a prompt, an access key, an optional shortcut and an optional popup; and
// popups of numbered bars (an action each) and separators. Names compare
// without regard to letter case.
#ifndef PLATFORM_UI_MENU_BAR_H_
#define PLATFORM_UI_MENU_BAR_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class EventLoops;
class Screen;

struct PadSpec {
  std::string name;
  std::string prompt;    // UTF-8
  char access_key = 0;   // a letter of the prompt; 0 for none
  std::string shortcut;  // in the toolkit's notation ("Alt+G"); "" for none
  std::string popup;     // the popup that the pad opens; "" for none
};

struct BarSpec {
  int number = 0;
  std::string prompt;  // UTF-8; ignored for a separator
  char access_key = 0;
  std::function<void()> action;
  bool separator = false;
};

class MenuBar {
 public:
  // The bar starts empty; RestoreDefault() puts up the default pads. With
  // `loops`, a bar chosen from the screen runs its action guarded
  // (EventLoops::RunGuarded).
  explicit MenuBar(Screen& screen, EventLoops* loops = nullptr);
  ~MenuBar();
  MenuBar(const MenuBar&) = delete;
  MenuBar& operator=(const MenuBar&) = delete;

  // Defines (or redefines in place) a popup and its bars, in order.
  void DefinePopup(std::string_view name, std::vector<BarSpec> bars);
  // Adds a pad at the end of the bar, or redefines the pad of that name in
  // its place. Its popup may be defined before or after.
  void DefinePad(const PadSpec& pad);
  bool RemovePad(std::string_view name);
  void RemoveAllPads();
  // The default bar, with no pad of the programs: "File" (Exit, which asks
  // the screen to close) and "Edit" (Cut, Copy, Paste).
  void RestoreDefault();

  size_t pad_count() const;
  // The name of the pad at `position` (from 1) in upper case, as the
  // programs read pad names; nothing past the last pad.
  std::optional<std::string> PadAt(int position) const;
  bool HasPad(std::string_view name) const;
  // The prompts of a popup's bars ("" for a separator), in order.
  std::vector<std::string> BarPrompts(std::string_view popup) const;
  // Runs the action of bar `number` of `popup`, as choosing it does.
  bool Choose(std::string_view popup, int number);
  // Shows `popup` as a shortcut menu at the mouse pointer and waits until
  // a bar is chosen (its action runs; its number is returned) or the menu
  // is dismissed (0). 0 at once for a popup that is not defined.
  int PopUp(std::string_view popup);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// "Tessaly" with access key 'T' becomes "&Tessaly" (and "&" becomes "&&").
std::string MarkAccessKey(std::string_view prompt, char access_key);

}  // namespace ui

#endif  // PLATFORM_UI_MENU_BAR_H_
