// Checks of the catalogue's definitions that need only the data: the field
// rules of a table, one name one definition across tables, and key lengths.
#ifndef CATALOG_DEFINITION_CHECKS_H_
#define CATALOG_DEFINITION_CHECKS_H_

#include <string>
#include <vector>

#include "catalog/definitions.h"

namespace catalog {

// The name a field is stored under: its first 10 characters, in capitals.
std::string StoredName(const std::string& name);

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

// The key parts of `index` that do not fit `table`, one line per part (empty
// when all fit): each part must name a field of the table by its stored
// name with the part's type (N with its width and decimals, C with its
// width; a kDateOrDateTime part a D or T field).
std::vector<std::string> KeyFieldBreaches(const IndexDefinition& index, const TableDefinition& table);

// The length of a key part's encoded text, and of a whole key (the sum of
// its parts). A part of no known type mark (or an ascending
// kDateOrDateTime part) has length 0.
int KeyPartLength(const KeyPart& part);
int KeyLength(const std::vector<KeyPart>& parts);

}  // namespace catalog

#endif  // CATALOG_DEFINITION_CHECKS_H_
