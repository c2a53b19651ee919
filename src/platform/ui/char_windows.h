// The set of character windows on the screen, by name (letter case
// ignored). Each window is a CharWindow (its data) shown by a Qt view that
// stands on the screen or inside its enclosing window.
//
// Activating a window raises it in the shared WindowStack, so it becomes
// the window on top; writing goes to the window on top.
#ifndef PLATFORM_UI_CHAR_WINDOWS_H_
#define PLATFORM_UI_CHAR_WINDOWS_H_

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/prompter.h"
#include "platform/ui/char_window.h"

namespace ui {

class Screen;
class WindowStack;

class CharWindows {
 public:
  CharWindows(Screen& screen, WindowStack& stack);
  ~CharWindows();
  CharWindows(const CharWindows&) = delete;
  CharWindows& operator=(const CharWindows&) = delete;

  // Defines `name`; an existing window of that name is redefined in place
  // (same place in the stack, same shown state, lines and figures dropped).
  // False, with nothing changed, when the name is empty or `spec.in` names
  // no window (or names the window itself).
  bool Define(std::string_view name, const CharWindowSpec& spec);
  // Makes the window the window on top. `show` false leaves it as shown or
  // hidden as it was (a new window stays hidden). False when none exists.
  bool Activate(std::string_view name, bool show = true);
  // Writes a new line into the window on top; false when the window on top
  // is not a character window.
  bool WriteLine(std::string_view utf8);
  bool Clear(std::string_view name);
  // Draws into `name`'s client area, in pixels. False when none exists.
  bool Draw(std::string_view name, const Figure& figure);
  // Places a text, an input field or a row of buttons on `name`. False
  // when none exists.
  bool Say(std::string_view name, TextItem text);
  bool AddField(std::string_view name, const FieldItem& field);
  bool AddButtons(std::string_view name, ButtonsItem buttons);
  // The modal read of `name`'s fields and buttons (fields filled from
  // `fields`, in the order they were added): runs until a button is
  // chosen (its number, counted across the window's button rows from 1),
  // Escape is pressed (0) or the window is released (0, fields as given).
  // Enter in a field moves to the next field, after the last one to the
  // initial button; Enter or Space on a button chooses it. In a window
  // with no button, Enter in the last field ends the read as 1.
  runtime::ReadResult Read(std::string_view name, const std::vector<std::string>& fields);

  bool Exists(std::string_view name) const;
  // nullptr when none exists. Valid until the window is released.
  const CharWindow* Find(std::string_view name) const;
  // Releases the window and every window inside it. False when none exists.
  bool Release(std::string_view name);
  // Releases every character window.
  void ReleaseAll();

  // Pixel geometry of the view of `name` (client area, relative to what it
  // stands in), for tests and screenshots; all zero when none exists.
  struct Pixels {
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false;
  };
  Pixels PixelsOf(std::string_view name) const;

 private:
  struct Entry;
  Entry* FindEntry(std::string_view name) const;
  void Place(Entry& e);

  Screen& screen_;
  WindowStack& stack_;
  std::map<std::string, std::unique_ptr<Entry>> entries_;  // key: upper-case name
};

}  // namespace ui

#endif  // PLATFORM_UI_CHAR_WINDOWS_H_
