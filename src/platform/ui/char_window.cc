/*
 * Keeps a character window's contents as plain data; the whole-number capacities derived from its
 * fractional size decide how much of the written text is kept.
 */
#include "platform/ui/char_window.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/text.h"

namespace ui {

CharWindow::CharWindow(std::string name, CharWindowSpec spec)
    : name_(std::move(name)), spec_(std::move(spec)) {}

void CharWindow::Redefine(CharWindowSpec spec) {
  spec_ = std::move(spec);
  Clear();
}

// Rows of 2.7 give 2 lines and rows of 0.4 give 1, so WriteLine's trimming loop leaves at least
// the newest line.
int CharWindow::line_capacity() const {
  return std::max(1, static_cast<int>(std::floor(spec_.rows)));
}

int CharWindow::column_capacity() const {
  return std::max(1, static_cast<int>(std::floor(spec_.cols)));
}

void CharWindow::WriteLine(std::string_view text) {
  lines_.push_back(runtime::CutUtf8(text, static_cast<size_t>(column_capacity())));
  while (lines_.size() > static_cast<size_t>(line_capacity())) lines_.pop_front();
}

void CharWindow::Clear() {
  lines_.clear();
  figures_.clear();
  texts_.clear();
  fields_.clear();
  buttons_.clear();
}

}  // namespace ui
