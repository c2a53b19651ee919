// Message boxes of a real run, shown modal over the screen. In an
// unattended run nobody can answer: the box is written to standard error
// instead, a message counts as read and a question is answered kCancel.
#ifndef PLATFORM_UI_BOX_PROMPTER_H_
#define PLATFORM_UI_BOX_PROMPTER_H_

#include "platform/runtime/prompter.h"

namespace ui {

class Screen;

class BoxPrompter : public runtime::Prompter {
 public:
  // `screen` may be null (boxes then have no parent window).
  BoxPrompter(Screen* screen, bool unattended) : screen_(screen), unattended_(unattended) {}

  void Message(const std::string& title, const std::string& text, runtime::BoxIcon icon) override;
  runtime::BoxAnswer Ask(const std::string& title, const std::string& text,
                         runtime::BoxIcon icon) override;

 private:
  Screen* screen_;
  bool unattended_;
};

}  // namespace ui

#endif  // PLATFORM_UI_BOX_PROMPTER_H_
