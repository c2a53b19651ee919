// tz_struct, the structure array of a create program, and the field rules
// every table definition obeys.
#ifndef REORG_TABLE_STRUCT_H_
#define REORG_TABLE_STRUCT_H_

#include <string>
#include <vector>

#include "platform/runtime/value.h"
#include "reorg/definitions.h"

namespace reorg {

// One row per field, four cells: name as defined, type letter, width,
// decimals. The engine's create-table operation takes it whole.
runtime::Value MakeTzStruct(const TableDefinition& table);

// The rules of one definition, one line per breach (empty when it obeys):
//   C  width 1-254, decimals 0      N  width 1-15, decimals 0-6 and, when
//   D  width 8, decimals 0             not 0, at most width - 2
//   T  width 8, decimals 5          M  width 40, 1000, 2500 or 25600
//   1 to 74 fields; names 1 to 19 characters; no two fields share their
//   first 10 characters (case ignored).
std::vector<std::string> FieldRuleBreaches(const TableDefinition& table);

// One name, one definition: every field name, and every stored
// 10-character name, has one type, width and decimals across `tables`.
std::vector<std::string> SharedNameBreaches(const std::vector<const TableDefinition*>& tables);

}  // namespace reorg

#endif  // REORG_TABLE_STRUCT_H_
