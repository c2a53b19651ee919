// The prompter seam: message boxes and simple questions, shown by the window
// layer in a real run and answered from a script in tests.
#ifndef PLATFORM_RUNTIME_PROMPTER_H_
#define PLATFORM_RUNTIME_PROMPTER_H_

#include <deque>
#include <string>
#include <vector>

namespace runtime {

enum class BoxIcon { kNone, kStop, kQuestion, kExclamation, kInformation };
enum class BoxAnswer { kOk, kCancel };

class Prompter {
 public:
  virtual ~Prompter() = default;
  // A message box with one OK button; returns when it is closed. Title and
  // text are UTF-8.
  virtual void Message(const std::string& title, const std::string& text, BoxIcon icon) = 0;
  // Ok/Cancel question; Escape answers kCancel.
  virtual BoxAnswer Ask(const std::string& title, const std::string& text, BoxIcon icon) = 0;
};

// Records every box and answers from a queue (kOk when it is empty).
class ScriptedPrompter : public Prompter {
 public:
  struct Shown {
    std::string title;
    std::string text;
    BoxIcon icon;
  };
  void Message(const std::string& title, const std::string& text, BoxIcon icon) override {
    shown_.push_back({title, text, icon});
  }
  BoxAnswer Ask(const std::string& title, const std::string& text, BoxIcon icon) override {
    shown_.push_back({title, text, icon});
    if (answers_.empty()) return BoxAnswer::kOk;
    BoxAnswer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  void PushAnswer(BoxAnswer a) { answers_.push_back(a); }
  const std::vector<Shown>& shown() const { return shown_; }

 private:
  std::vector<Shown> shown_;
  std::deque<BoxAnswer> answers_;
};

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_PROMPTER_H_
