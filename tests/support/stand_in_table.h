// A table made from nothing but an index definition's keys, for the tables
// that no create program makes: one field per key field, in the order the
// keys first name them, typed by their key parts (N and C at the part's
// width and decimals, D a date, T a date-time; a field that a
// kDateOrDateTime part names is `date_or_time`, 'D' or 'T', however its
// other parts key it). Every tag of `index` can then be built on it.
#ifndef TESTS_SUPPORT_STAND_IN_TABLE_H_
#define TESTS_SUPPORT_STAND_IN_TABLE_H_

#include "catalog/definitions.h"

namespace catalog {

TableDefinition StandInTable(const IndexDefinition& index, char date_or_time = 'D');

}  // namespace catalog

#endif  // TESTS_SUPPORT_STAND_IN_TABLE_H_
