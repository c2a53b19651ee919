/*
 * Keeps window names in a vector whose back is the top; raising or removing edits it, then
 * compares the top before and after.
 */
#include "platform/ui/window_stack.h"

#include <algorithm>

#include "platform/runtime/text.h"

namespace ui {

void WindowStack::Raise(std::string_view name) {
  const std::string old_top = Top();
  // Erasing first keeps a name from standing twice: with A, B, C, raising "a" gives B, C, a.
  std::erase_if(names_, [name](const std::string& n) { return runtime::EqualsNoCase(n, name); });
  names_.emplace_back(name);
  Changed(old_top);
}

void WindowStack::Remove(std::string_view name) {
  const std::string old_top = Top();
  std::erase_if(names_, [name](const std::string& n) { return runtime::EqualsNoCase(n, name); });
  Changed(old_top);
}

void WindowStack::Changed(const std::string& old_top) {
  // Removing a name below the top leaves Top() equal, so nothing runs.
  if (on_change_ && Top() != old_top) on_change_();
}

bool WindowStack::Contains(std::string_view name) const {
  return std::any_of(names_.begin(), names_.end(),
                     [name](const std::string& n) { return runtime::EqualsNoCase(n, name); });
}

std::string WindowStack::Top() const { return names_.empty() ? std::string() : names_.back(); }

}  // namespace ui
