// Keys bound to actions, and a stack of saved sets of such bindings. A key
// with a binding runs its action instead of reaching the program. No Qt.
#ifndef PLATFORM_UI_KEY_ASSIGNMENTS_H_
#define PLATFORM_UI_KEY_ASSIGNMENTS_H_

#include <functional>
#include <map>
#include <vector>

namespace ui {

class KeyAssignments {
 public:
  using Action = std::function<void()>;

  // Binds `code` (a key code of key_codes.h); replaces an older binding.
  void Bind(int code, Action action);
  void Unbind(int code);
  bool IsBound(int code) const { return current_.count(code) != 0; }
  // Runs the action bound to `code`; false when there is none.
  bool Run(int code) const;

  // Saves the current bindings; with `clear`, none is in force afterwards.
  void Push(bool clear);
  // Puts back the bindings saved last; false when nothing was saved.
  bool Pop();
  // Forgets every saved set; the bindings in force stay.
  void EmptyStack() { saved_.clear(); }
  size_t depth() const { return saved_.size(); }

 private:
  std::map<int, Action> current_;
  std::vector<std::map<int, Action>> saved_;
};

}  // namespace ui

#endif  // PLATFORM_UI_KEY_ASSIGNMENTS_H_
