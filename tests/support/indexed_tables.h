// The tables the index programs open, as a database to index would hold
// them: for making such a database (tests, benchmarks, a sample).
#ifndef TESTS_SUPPORT_INDEXED_TABLES_H_
#define TESTS_SUPPORT_INDEXED_TABLES_H_

#include <vector>

#include "catalog/definitions.h"

namespace reorg {

// The table `index` opens: as its create program makes it, or as this
// version's set gives it (CONTRAT from TZA0474, DBBANC from TZA0165); a
// table no create program makes, from its keys (catalog::StandInTable,
// with `date_or_time` for its D/T parts). REJPE, REJHD and ESTCUR carry,
// beside their definition's fields, the one their first tag keys
// (rjcodhade N(3), ecfecha D), as the application's database must for
// those tags to be built.
catalog::TableDefinition IndexedTableLayout(const catalog::IndexDefinition& index,
                                            char date_or_time = 'D');

}  // namespace reorg

#endif  // TESTS_SUPPORT_INDEXED_TABLES_H_
