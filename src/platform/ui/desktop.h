// Everything the programs see of the window layer in one run: the screen,
// the character windows and forms on it, the status bar, the keyboard and
// the message boxes. One object per run, passed by reference to what
// needs it; the window on top is kept here, across windows and forms.
#ifndef PLATFORM_UI_DESKTOP_H_
#define PLATFORM_UI_DESKTOP_H_

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/box_prompter.h"
#include "platform/ui/char_windows.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/forms.h"
#include "platform/ui/key_input.h"
#include "platform/ui/menu_bar.h"
#include "platform/ui/screen.h"
#include "platform/ui/shutdown.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/window_stack.h"

namespace ui {

struct DesktopOptions {
  // No operator: message boxes go to standard error (see BoxPrompter) and
  // every row added to a list box is also written to standard output.
  bool unattended = false;
};

class Desktop {
 public:
  // REQUIRES: a QApplication exists (see Application) and outlives this.
  explicit Desktop(DesktopOptions options = {});
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  bool unattended() const { return options_.unattended; }

  Screen& screen() { return screen_; }
  CharWindows& windows() { return windows_; }
  Forms& forms() { return forms_; }
  MenuBar& menu_bar() { return menu_bar_; }
  EventLoops& loops() { return loops_; }
  Shutdown& shutdown() { return shutdown_; }
  StatusBar& status_bar() { return status_bar_; }
  KeyInput& keys() { return keys_; }
  BoxPrompter& prompter() { return prompter_; }
  WindowStack& stack() { return stack_; }

  // The name of the window on top (character window or form), "" for none.
  std::string WindowOnTop() const { return stack_.Top(); }
  // The title of a character window or the caption of a form; "" when
  // there is no window of that name.
  std::string TitleOf(std::string_view name) const;
  // Makes the character window or form of that name the window on top,
  // shown. False when there is none.
  bool Activate(std::string_view name);
  // The title of the window on top, or the screen's caption when that has
  // none (or no window is on top): what message boxes are titled.
  std::string TitleOnTop() const;
  // Brings the window on top in front on the display with the keyboard:
  // a form's own window, or the screen for a character window standing on
  // it. Nothing for a hidden window. Runs by itself whenever the window on
  // top changes; a message box runs it when it closes.
  void FrontWindowOnTop();

  // A shutdown signal that comes while the run is at work (anything but
  // waiting idle in an event loop: a program running, a message box, a wait
  // for a key, before the first loop) ends the run at once instead of
  // running the shutdown handler: every wait of the window layer ends (a
  // message box throws runtime::RunEnded, a wait for a key gets Escape) and
  // `request` runs, which asks the programs to end at their next statement.
  void set_stop_request(std::function<void()> request) { stop_request_ = std::move(request); }

 private:
  bool StopOnSignal();

  DesktopOptions options_;
  Screen screen_;
  WindowStack stack_;
  EventLoops loops_;
  CharWindows windows_;
  StatusBar status_bar_;
  MenuBar menu_bar_;
  KeyInput keys_;
  BoxPrompter prompter_;
  Shutdown shutdown_;
  std::function<void()> stop_request_;
  // Last, so it goes first: the destroy handlers of the forms left at the
  // end still find everything else of the desktop.
  Forms forms_;
};

}  // namespace ui

#endif  // PLATFORM_UI_DESKTOP_H_
