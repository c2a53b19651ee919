// Key codes that the programs see, beside runtime::key::kEnter (13) and
// kEscape (27). A printable key gives its character code.
#ifndef PLATFORM_UI_KEY_CODES_H_
#define PLATFORM_UI_KEY_CODES_H_

#include "platform/runtime/key_source.h"

namespace ui::key {

constexpr int kEnter = runtime::key::kEnter;
constexpr int kEscape = runtime::key::kEscape;
constexpr int kRight = 4;
constexpr int kUp = 5;
constexpr int kLeft = 19;
constexpr int kDown = 24;
constexpr int kHome = 1;
constexpr int kEnd = 6;
constexpr int kPageUp = 18;
constexpr int kPageDown = 3;
constexpr int kDelete = 7;
constexpr int kTab = 9;
constexpr int kBackspace = 127;

}  // namespace ui::key

#endif  // PLATFORM_UI_KEY_CODES_H_
