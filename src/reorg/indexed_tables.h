// The tables the index programs open, as a database to index would hold
// them: as `create` makes them, and for making such a database (tests,
// benchmarks, the samples).
#ifndef REORG_INDEXED_TABLES_H_
#define REORG_INDEXED_TABLES_H_

#include <vector>

#include "catalog/definitions.h"
#include "platform/xbase/environment.h"

namespace reorg {

// Every index definition, the catalogue's and this version's, in ascending
// table number (the order chkindx runs them).
std::vector<const catalog::IndexDefinition*> AllIndexDefinitions();

// The catalogue's table definitions as their create programs make them:
// REJPE, REJHD and ESTCUR carry, beside their definition's fields, the one
// their first tag keys (rjcodhade N(3), ecfecha D), as the application's
// database must for those tags to be built.
const std::vector<catalog::TableDefinition>& CreatedTableDefinitions();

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

#endif  // REORG_INDEXED_TABLES_H_
