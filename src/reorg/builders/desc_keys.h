// The descending-key functions that index keys call by name.
//
// tzdesc: every byte c becomes 254 - c, so the images of two texts of one
// length compare in the reverse of the texts' own byte order. Byte 255 has
// no image under that rule; it becomes 0, the image of 254. An argument
// that is not text, or none, is a data type mismatch, called by name or in
// a key (which then does not compile).
//
// tzddesc: the time left until 9999-01-01 00:00:00, in days, as a text of 15:
//   date       days as whole-number text in 8, then ".000000"
//   date-time  fractional days (from whole seconds), 15 wide, 6 decimals
//   empty date or date-time   15 blanks (empty values sort first, as an
//                             empty date does in an ascending date part)
//   anything else             returned unchanged
// Later values give smaller texts; the domain ends at 9999-01-01.
#ifndef REORG_BUILDERS_DESC_KEYS_H_
#define REORG_BUILDERS_DESC_KEYS_H_

#include <string>
#include <string_view>

#include "platform/runtime/registry.h"
#include "platform/runtime/value.h"
#include "platform/xbase/key_functions.h"

namespace reorg {

std::string DescendingText(std::string_view text);
runtime::Value DescendingDate(const runtime::Value& value);

// The two functions as programs: tzdesc(text), tzddesc(value). A missing
// argument is a data type mismatch, as is a tzdesc argument that is not
// text.
runtime::Value Tzdesc(runtime::Dispatcher& dispatcher, runtime::Args args);
runtime::Value Tzddesc(runtime::Dispatcher& dispatcher, runtime::Args args);

// Registers tzdesc and tzddesc as program files (callable whatever
// procedure files are loaded), so every key that names them can be
// evaluated for as long as the run lasts.
void RegisterDescKeyPrograms(runtime::Registry& registry, runtime::Dispatcher& dispatcher);

// Registers tzdesc and tzddesc as the key functions index keys call, by the
// same rules as the programs.
void RegisterDescKeyFunctions(xbase::KeyFunctions& functions);

constexpr std::string_view kTzdescProgram = "tzdesc";
constexpr std::string_view kTzddescProgram = "tzddesc";

}  // namespace reorg

#endif  // REORG_BUILDERS_DESC_KEYS_H_
