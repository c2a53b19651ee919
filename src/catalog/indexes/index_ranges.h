// The index definitions by number range, each in ascending table number;
// IndexDefinitions() joins them.
#ifndef CATALOG_INDEXES_INDEX_RANGES_H_
#define CATALOG_INDEXES_INDEX_RANGES_H_

#include <vector>

#include "catalog/definitions.h"

namespace catalog {

std::vector<IndexDefinition> Indexes0001To0077();
std::vector<IndexDefinition> Indexes0078To0144();
std::vector<IndexDefinition> Indexes0145To0213();
std::vector<IndexDefinition> Indexes0214To0310();
std::vector<IndexDefinition> Indexes0311To0399();
std::vector<IndexDefinition> Indexes0400To0475();

}  // namespace catalog

#endif  // CATALOG_INDEXES_INDEX_RANGES_H_
