// The table numbers of the create programs that `create` runs and of the
// index programs that `chkindx` runs, in ascending order, as the table and
// index catalogues and this version's reorganization set define them, and
// the program names made from them ("tzt0001", "tzi0479").
#ifndef REORG_PROGRAM_NUMBERS_H_
#define REORG_PROGRAM_NUMBERS_H_

#include <string>
#include <string_view>
#include <vector>

#include "catalog/definitions.h"

namespace reorg {

// The catalogue's table definitions as their create programs make them:
// REJPE, REJHD and ESTCUR carry, beside their definition's fields, the one
// their first tag keys (rjcodhade N(3), ecfecha D), as the application's
// database must for those tags to be built.
const std::vector<catalog::TableDefinition>& CreatedTableDefinitions();
// Their 281 create programs (tzt0001 .. tzt0391).
const std::vector<int>& CreateProgramNumbers();
// The 364 index programs: the 358 of the index catalogue with the six of
// this version's reorganization set at their places (tzi0001 .. tzi0479).
const std::vector<int>& IndexProgramNumbers();
// The six index programs of the reorganization set: 165, 474, 476 .. 479.
const std::vector<int>& ReorgIndexProgramNumbers();
// The index definitions of IndexProgramNumbers(), in its order.
std::vector<const catalog::IndexDefinition*> AllIndexDefinitions();

// `prefix` followed by the number in four digits.
std::string ProgramName(std::string_view prefix, int number);

}  // namespace reorg

#endif  // REORG_PROGRAM_NUMBERS_H_
