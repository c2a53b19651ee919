#include "support/indexed_tables.h"

#include "catalog/tables/table_definitions.h"
#include "reorg/reorg_set.h"
#include "support/stand_in_table.h"

namespace reorg {

catalog::TableDefinition IndexedTableLayout(const catalog::IndexDefinition& index,
                                            char date_or_time) {
  for (const catalog::TableDefinition& t : ReorgTableDefinitions()) {
    const bool temporary = t.table.rfind("TZA", 0) == 0;
    if (t.number == index.number && (temporary || t.table == index.table)) {
      catalog::TableDefinition named = t;
      named.table = index.table;
      return named;
    }
  }
  for (const catalog::TableDefinition& t : catalog::TableDefinitions()) {
    if (t.table != index.table) continue;
    catalog::TableDefinition with = t;
    if (t.table == "REJPE" || t.table == "REJHD") with.fields.push_back({"RjCodHade", 'N', 3, 0});
    if (t.table == "ESTCUR") with.fields.push_back({"EcFecha", 'D', 8, 0});
    return with;
  }
  return catalog::StandInTable(index, date_or_time);
}

}  // namespace reorg
