// tz_struct, the structure array of a create program.
#ifndef REORG_BUILDERS_TABLE_STRUCT_H_
#define REORG_BUILDERS_TABLE_STRUCT_H_

#include "catalog/definitions.h"
#include "platform/runtime/value.h"

namespace reorg {

// One row per field, four cells: name as defined, type letter, width,
// decimals. The engine's create-table operation takes it whole.
runtime::Value MakeTzStruct(const catalog::TableDefinition& table);

}  // namespace reorg

#endif  // REORG_BUILDERS_TABLE_STRUCT_H_
