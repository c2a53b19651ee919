#include "shell/option_image_rules.h"

#include "platform/runtime/text.h"

namespace shell {

OptionImages ImagesOfMember(std::string_view member) {
  const std::string upper = runtime::ToUpperAscii(member);
  if (runtime::BeginsWith(upper, "TZ_INTEW")) return {7, 7};
  if (runtime::BeginsWith(upper, "TZ")) return {8, 8};
  switch (member.empty() ? '\0' : member.front()) {
    case 'M': return {6, 5};
    case 'W': return {3, 3};
    case 'T': return {0, 0};
    case 'R': return {1, 1};
    case 'P': return {2, 2};
    case 'H': return {4, 4};
    default: return {8, 8};
  }
}

}  // namespace shell
