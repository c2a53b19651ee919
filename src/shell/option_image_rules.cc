/*
 * Picks an option's image pair from its member, testing the two prefixes before the first
 * character.
 */
#include "shell/option_image_rules.h"

#include "platform/runtime/text.h"
#include "shell/tz_intew.h"

namespace shell {

OptionImages ImagesOfMember(std::string_view member) {
  if (runtime::BeginsWithNoCase(member, kInterpreterHelpProgram)) {
    return {ui::kImageCommandWindow, ui::kImageCommandWindow};
  }
  // Follows the longer prefix, which also begins with TZ, and precedes the switch, where a member
  // such as "TZ_X" would get the table image.
  if (runtime::BeginsWithNoCase(member, "TZ")) return {ui::kImageTool, ui::kImageTool};
  switch (member.empty() ? '\0' : member.front()) {
    case 'M': return {ui::kImageSubMenu, ui::kImageOpenSubMenu};
    case 'W': return {ui::kImageWindow, ui::kImageWindow};
    case 'T': return {ui::kImageTable, ui::kImageTable};
    case 'R': return {ui::kImageReport, ui::kImageReport};
    case 'P': return {ui::kImageProgram, ui::kImageProgram};
    case 'H': return {ui::kImageHelp, ui::kImageHelp};
    default: return {ui::kImageTool, ui::kImageTool};
  }
}

}  // namespace shell
