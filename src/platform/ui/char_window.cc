/*
 * Holds a character window's content and keeps its lines within the window's size: each new line
 * is cut to the column capacity, then the oldest lines are dropped until the row capacity is met.
 * The UTF-8 helpers at the end count by code point, so a cut does not split a well-formed
 * character.
 */
#include "platform/ui/char_window.h"

#include <algorithm>
#include <cmath>

namespace ui {

CharWindow::CharWindow(std::string name, CharWindowSpec spec)
    : name_(std::move(name)), spec_(std::move(spec)) {}

void CharWindow::Redefine(CharWindowSpec spec) {
  // The name and the shown flag stay as they are.
  spec_ = std::move(spec);
  Clear();
}

int CharWindow::line_capacity() const {
  // 2.7 rows give 2 lines; 0.5 rounds down to 0 and is raised to 1, so the newest line is kept.
  return std::max(1, static_cast<int>(std::floor(spec_.rows)));
}

int CharWindow::column_capacity() const {
  return std::max(1, static_cast<int>(std::floor(spec_.cols)));
}

void CharWindow::WriteLine(std::string_view text) {
  lines_.push_back(CutUtf8(text, static_cast<size_t>(column_capacity())));
  while (lines_.size() > static_cast<size_t>(line_capacity())) lines_.pop_front();
}

void CharWindow::Clear() {
  lines_.clear();
  figures_.clear();
  texts_.clear();
  fields_.clear();
  buttons_.clear();
}

namespace {

// The bytes of the character at text[i] (i < size): its whole sequence, or
// 1 when the sequence is broken.
size_t CharacterBytes(std::string_view text, size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // A stray continuation byte or a lead from 0xF8 up stays at 1, so the callers' loops still
  // advance.
  size_t len = 1;
  if (lead >= 0xF0 && lead < 0xF8) len = 4;
  else if (lead >= 0xE0) len = lead < 0xF0 ? 3 : 1;
  else if (lead >= 0xC0) len = 2;
  if (i + len > text.size()) return 1;
  for (size_t k = 1; k < len; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  }
  return len;
}

}  // namespace

size_t Utf8Length(std::string_view text) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); i += CharacterBytes(text, i)) ++chars;
  return chars;
}

std::string CutUtf8(std::string_view text, size_t max_chars) {
  size_t i = 0;
  // With max_chars 2, "a€b" advances by 1 and then 3 bytes, so the first 4 bytes are returned.
  for (size_t chars = 0; i < text.size() && chars < max_chars; ++chars) i += CharacterBytes(text, i);
  return std::string(text.substr(0, i));
}

}  // namespace ui
