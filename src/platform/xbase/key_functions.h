// User functions that key and filter expressions call by name (for example
// the descending-key helpers). The engine evaluates a stored key whenever a
// record changes, so a function must stay registered for as long as an index
// that names it is open; a key naming an unregistered function does not
// compile. A tag build evaluates keys on several threads at once, so a
// function must be safe to call that way (keep no state between calls).
#ifndef PLATFORM_XBASE_KEY_FUNCTIONS_H_
#define PLATFORM_XBASE_KEY_FUNCTIONS_H_

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/runtime/value.h"

namespace xbase {

class KeyFunctions {
 public:
  using Fn = std::function<runtime::Value(std::span<const runtime::Value> args)>;

  KeyFunctions() = default;
  KeyFunctions(const KeyFunctions&) = delete;
  KeyFunctions& operator=(const KeyFunctions&) = delete;

  // Registers or replaces `name` (any case). Compiled expressions that call
  // the name see the replacement.
  void Register(std::string_view name, Fn fn);
  // The function under `name` (any case), or nullptr. The pointer stays
  // valid for the registry's lifetime.
  const Fn* Find(std::string_view name) const;

 private:
  std::map<std::string, Fn, std::less<>> fns_;
};

}  // namespace xbase

#endif  // PLATFORM_XBASE_KEY_FUNCTIONS_H_
