/*
 * Keeps window names in the order of their activation, with the last element on top.
 */
#include "platform/ui/window_stack.h"

#include <algorithm>

#include "platform/runtime/text.h"

namespace ui {

void WindowStack::Raise(std::string_view name) {
  // Taking the name out first keeps it in the list once, and the spelling of the latest call is
  // the one Top returns.
  Remove(name);
  names_.emplace_back(name);
}

void WindowStack::Remove(std::string_view name) {
  std::erase_if(names_, [name](const std::string& n) { return runtime::EqualsNoCase(n, name); });
}

bool WindowStack::Contains(std::string_view name) const {
  return std::any_of(names_.begin(), names_.end(),
                     [name](const std::string& n) { return runtime::EqualsNoCase(n, name); });
}

std::string WindowStack::Top() const { return names_.empty() ? std::string() : names_.back(); }

}  // namespace ui
