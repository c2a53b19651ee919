// Message boxes, reads of character windows and wait messages of a real
// run, shown over the screen. In an unattended run nobody can answer: a box
// or wait message is written to standard error instead, a message counts as
// read, a question is answered kCancel and a read ends as Escape does.
#ifndef PLATFORM_UI_BOX_PROMPTER_H_
#define PLATFORM_UI_BOX_PROMPTER_H_

#include "platform/runtime/prompter.h"

namespace ui {

class CharWindows;
class Desktop;
class Screen;

class BoxPrompter : public runtime::Prompter {
 public:
  // `screen` may be null (boxes then have no parent window); without
  // `windows` every read ends as Escape does.
  BoxPrompter(Screen* screen, bool unattended, CharWindows* windows = nullptr)
      : screen_(screen), unattended_(unattended), windows_(windows) {}

  void Message(const std::string& title, const std::string& text, runtime::BoxIcon icon) override;
  runtime::BoxAnswer Ask(const std::string& title, const std::string& text,
                         runtime::BoxIcon icon) override;
  runtime::ReadResult Read(const std::string& window, const std::vector<std::string>& fields) override;
  // Shown near the top right corner of the screen until a key is pressed
  // (the key is taken) or the mouse is clicked.
  void WaitMessage(const std::string& text) override;

  // With a desktop, a box stands over the window on top and gives it the
  // keyboard back when it closes.
  void set_desktop(Desktop* desktop) { desktop_ = desktop; }

 private:
  // The window a box stands over.
  class Parent;
  Screen* screen_;
  bool unattended_;
  CharWindows* windows_;
  Desktop* desktop_ = nullptr;
};

}  // namespace ui

#endif  // PLATFORM_UI_BOX_PROMPTER_H_
