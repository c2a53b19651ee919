// This model version's reorganization set: the two temporary tables and
// four new tables with their create programs, and the six tables' index
// programs, in the order the steps run them.
#ifndef REORG_REORG_SET_H_
#define REORG_REORG_SET_H_

#include <vector>

#include "catalog/definitions.h"

namespace reorg {

// tza0474, tza0165, tzt0476, tzt0477, tzt0478, tzt0479.
const std::vector<catalog::TableDefinition>& ReorgTableDefinitions();
// tzi0474, tzi0165, tzi0476, tzi0477, tzi0478, tzi0479.
const std::vector<catalog::IndexDefinition>& ReorgIndexDefinitions();

}  // namespace reorg

#endif  // REORG_REORG_SET_H_
