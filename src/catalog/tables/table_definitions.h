// The application database's table definitions: one per create program
// tzt####, each with its table number, program name, table name and fields
// in order, as defined.
#ifndef CATALOG_TABLES_TABLE_DEFINITIONS_H_
#define CATALOG_TABLES_TABLE_DEFINITIONS_H_

#include <vector>

#include "catalog/definitions.h"

namespace catalog {

// All 281, in ascending table number (tzt0001 first, tzt0391 last). Made
// on first use; lives until the program ends.
const std::vector<TableDefinition>& TableDefinitions();

}  // namespace catalog

#endif  // CATALOG_TABLES_TABLE_DEFINITIONS_H_
