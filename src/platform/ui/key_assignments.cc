#include "platform/ui/key_assignments.h"

namespace ui {

void KeyAssignments::Bind(int code, Action action) { current_[code] = std::move(action); }

void KeyAssignments::Unbind(int code) { current_.erase(code); }

bool KeyAssignments::Run(int code) const {
  auto it = current_.find(code);
  if (it == current_.end() || !it->second) return false;
  // A copy: the action may rebind or unbind its own key.
  Action action = it->second;
  action();
  return true;
}

void KeyAssignments::Push(bool clear) {
  saved_.push_back(current_);
  if (clear) current_.clear();
}

bool KeyAssignments::Pop() {
  if (saved_.empty()) return false;
  current_ = std::move(saved_.back());
  saved_.pop_back();
  return true;
}

}  // namespace ui
