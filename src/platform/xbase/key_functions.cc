/*
 * Keeps user functions in a map under trimmed, ASCII upper-cased names, so Register and Find must
 * normalise a name identically.
 */
#include "platform/xbase/key_functions.h"

#include "platform/runtime/text.h"

namespace xbase {

void KeyFunctions::Register(std::string_view name, Fn fn) {
  fns_[runtime::ToUpperAscii(runtime::Trim(name))] = std::move(fn);
}

const KeyFunctions::Fn* KeyFunctions::Find(std::string_view name) const {
  auto it = fns_.find(runtime::ToUpperAscii(runtime::Trim(name)));
  return it == fns_.end() ? nullptr : &it->second;
}

}  // namespace xbase
