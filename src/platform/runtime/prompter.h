// The prompter seam: message boxes, simple questions, the modal read of a
// character window's fields and buttons, and a wait message; shown by the
// window layer in a real run and answered from a script in tests.
#ifndef PLATFORM_RUNTIME_PROMPTER_H_
#define PLATFORM_RUNTIME_PROMPTER_H_

#include <deque>
#include <string>
#include <vector>

namespace runtime {

enum class BoxIcon { kNone, kStop, kQuestion, kExclamation, kInformation };
enum class BoxAnswer { kOk, kCancel };

// What a modal read ended with: the button chosen (from 1), or 0 for
// Escape or a read that could not take place; and the fields' texts.
struct ReadResult {
  int button = 0;
  std::vector<std::string> fields;
};

class Prompter {
 public:
  virtual ~Prompter() = default;
  // A message box with one OK button; returns when it is closed. Title and
  // text are UTF-8.
  virtual void Message(const std::string& title, const std::string& text, BoxIcon icon) = 0;
  // Ok/Cancel question; Escape answers kCancel.
  virtual BoxAnswer Ask(const std::string& title, const std::string& text, BoxIcon icon) = 0;
  // Reads the fields and buttons defined in the character window `window`,
  // the fields starting from `fields`, until a button is chosen or Escape
  // is pressed. Without a window layer: Escape, the fields unchanged.
  virtual ReadResult Read(const std::string& window, const std::vector<std::string>& fields) {
    (void)window;
    return ReadResult{0, fields};
  }
  // Shows a short text until a key is pressed or the mouse clicked. Without
  // a window layer: nothing.
  virtual void WaitMessage(const std::string& text) { (void)text; }
};

// Records every box, read and wait message, and answers from queues (kOk
// when the answers are used up; Escape with the fields unchanged when the
// reads are).
class ScriptedPrompter : public Prompter {
 public:
  struct Shown {
    std::string title;
    std::string text;
    BoxIcon icon;
  };
  struct ReadCall {
    std::string window;
    std::vector<std::string> fields;  // as the read started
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
  ReadResult Read(const std::string& window, const std::vector<std::string>& fields) override {
    reads_.push_back({window, fields});
    if (read_results_.empty()) return ReadResult{0, fields};
    ReadResult r = read_results_.front();
    read_results_.pop_front();
    return r;
  }
  void WaitMessage(const std::string& text) override { wait_messages_.push_back(text); }

  void PushAnswer(BoxAnswer a) { answers_.push_back(a); }
  void PushReadResult(ReadResult r) { read_results_.push_back(std::move(r)); }
  const std::vector<Shown>& shown() const { return shown_; }
  const std::vector<ReadCall>& reads() const { return reads_; }
  const std::vector<std::string>& wait_messages() const { return wait_messages_; }

 private:
  std::vector<Shown> shown_;
  std::deque<BoxAnswer> answers_;
  std::vector<ReadCall> reads_;
  std::deque<ReadResult> read_results_;
  std::vector<std::string> wait_messages_;
};

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_PROMPTER_H_
