// Every form of the run, in the order they were made. The registry answers
// whether a form of a given name exists (letter case ignored) from the
// moment it is made until it is released.
#ifndef PLATFORM_UI_FORMS_H_
#define PLATFORM_UI_FORMS_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/form.h"

namespace ui {

class EventLoops;
class Screen;
class WindowStack;

class Forms {
 public:
  // The forms' handlers run guarded by `loops` (EventLoops::RunGuarded).
  Forms(Screen& screen, WindowStack& stack, EventLoops& loops, bool unattended);
  ~Forms();
  Forms(const Forms&) = delete;
  Forms& operator=(const Forms&) = delete;

  // A new, hidden form. Several forms may share a name.
  Form& Create(std::string_view name);
  bool Exists(std::string_view name) const;
  // The first form of that name, or nullptr.
  Form* Find(std::string_view name) const;
  // The forms not released yet, in the order they were made.
  std::vector<Form*> All() const { return forms_; }

  // Takes the form out of the registry and the window stack, runs its
  // destroy handler, hides it, and deletes it once control is back in an
  // event loop, so it is safe from inside the form's own handlers.
  // Releasing a form twice does nothing.
  void Release(Form& form);
  void ReleaseAll();

  // For Form.
  Screen& screen() { return screen_; }
  WindowStack& stack() { return stack_; }
  EventLoops& loops() { return loops_; }

 private:
  Screen& screen_;
  WindowStack& stack_;
  EventLoops& loops_;
  struct Gate;
  bool unattended_;
  std::vector<Form*> forms_;
  std::unique_ptr<Gate> gate_;  // holds back input from busy forms
};

}  // namespace ui

#endif  // PLATFORM_UI_FORMS_H_
