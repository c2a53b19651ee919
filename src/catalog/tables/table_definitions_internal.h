// The table definitions by range of table numbers, each range in ascending
// number; only table_definitions.cc joins them.
#ifndef CATALOG_TABLES_TABLE_DEFINITIONS_INTERNAL_H_
#define CATALOG_TABLES_TABLE_DEFINITIONS_INTERNAL_H_

#include <vector>

#include "catalog/definitions.h"

namespace catalog {
namespace tables_internal {

std::vector<TableDefinition> Tables0001To0039();
std::vector<TableDefinition> Tables0040To0076();
std::vector<TableDefinition> Tables0077To0095();
std::vector<TableDefinition> Tables0096To0122();
std::vector<TableDefinition> Tables0123To0159();
std::vector<TableDefinition> Tables0160To0199();
std::vector<TableDefinition> Tables0200To0224();
std::vector<TableDefinition> Tables0225To0255();
std::vector<TableDefinition> Tables0256To0335();
std::vector<TableDefinition> Tables0336To0391();

}  // namespace tables_internal
}  // namespace catalog

#endif  // CATALOG_TABLES_TABLE_DEFINITIONS_INTERNAL_H_
