// Key parts as the table engine's key expressions: the one spelling of each
// key encoding, used for every tag that is built.
//
//   part         expression             text of a record
//   N(w)         STR(f,w)               right-aligned in w, no point
//   N(w,d)       STR(f,w,d)             right-aligned in w, d decimals
//   N(w) desc    STR(M-f,w+1)           M = w nines
//   N(w,d) desc  STR(M-f,w+1,d)         M = w-d-1 nines, ".", d nines
//   C(w)         f                      the field's w bytes
//   C(w) desc    TZDESC(f)
//   D            DTOS(f)                YYYYMMDD
//   T            TTOC(f,1)              YYYYMMDDhhmmss
//   D desc, T desc, D/T desc
//                TZDDESC(f)             15 characters
//
// A key is its parts joined by "+"; its length is the sum of theirs. A part
// of any other type mark (an ascending D/T part among them) has no
// expression: an error of the general case (err::kUnknownKeyType), never a
// key of another length.
#ifndef REORG_BUILDERS_KEY_SPELLING_H_
#define REORG_BUILDERS_KEY_SPELLING_H_

#include <string>
#include <vector>

#include "catalog/definition_checks.h"
#include "platform/xbase/status.h"

namespace reorg {

// The largest value of an N(w,d) field, as text: "99", "9999999.999".
std::string LargestValueText(int width, int decimals);

xbase::Result<std::string> SpellKeyPart(const catalog::KeyPart& part);

xbase::Result<std::string> SpellKey(const std::vector<catalog::KeyPart>& parts);

}  // namespace reorg

#endif  // REORG_BUILDERS_KEY_SPELLING_H_
