// The tables the index programs open, as a database to index would hold
// them: for making such a database (tests, benchmarks, a sample).
#ifndef TESTS_SUPPORT_INDEXED_TABLES_H_
#define TESTS_SUPPORT_INDEXED_TABLES_H_

#include <vector>

#include "catalog/definitions.h"
#include "platform/xbase/environment.h"

namespace reorg {

// The table `index` opens: as its create program makes it, or as this
// version's set gives it (CONTRAT from TZA0474, DBBANC from TZA0165); a
// table no create program makes, from its keys (catalog::StandInTable,
// with `date_or_time` for its D/T parts).
catalog::TableDefinition IndexedTableLayout(const catalog::IndexDefinition& index,
                                            char date_or_time = 'D');

// Creates in `env` the table `index` opens, with IndexedTableLayout's
// fields, fills it with `records` generated records and closes it. The
// values come from a fixed sequence seeded by the table number (the same
// bytes on every run): about one in eight blank or empty, a memo a short
// text, about one record in 50 marked deleted.
xbase::Status MakeIndexedTable(xbase::Environment& env, const catalog::IndexDefinition& index,
                               long records);

}  // namespace reorg

#endif  // TESTS_SUPPORT_INDEXED_TABLES_H_
