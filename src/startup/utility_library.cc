/*
 * Keeps window messages in call order and returns 0.
 */
#include "startup/utility_library.h"

namespace startup {

int UtilityLibrary::WindowMessage(std::string_view text) {
  messages_.emplace_back(text);
  return 0;
}

}  // namespace startup
