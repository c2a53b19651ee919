// The index definitions of the application database: one per table that
// has an index program tzi####, with its tags in build order (the first is
// the primary key) and each tag's key parts in key order. This version's
// reorganization set holds six more (reorg/reorg_set.h).
#ifndef CATALOG_INDEXES_INDEX_DEFINITIONS_H_
#define CATALOG_INDEXES_INDEX_DEFINITIONS_H_

#include <vector>

#include "catalog/definitions.h"

namespace catalog {

// The 358 definitions, in ascending table number (0001 .. 0475).
const std::vector<IndexDefinition>& IndexDefinitions();

}  // namespace catalog

#endif  // CATALOG_INDEXES_INDEX_DEFINITIONS_H_
