/*
 * Builds the full table list on the first call by moving the ten range lists into one static
 * vector, then hands out a reference to it. The ranges must stay in this order for the table
 * numbers to ascend.
 */
#include "catalog/tables/table_definitions.h"

#include <iterator>

#include "catalog/tables/table_definitions_internal.h"

namespace catalog {

const std::vector<TableDefinition>& TableDefinitions() {
  static const std::vector<TableDefinition> kAll = [] {
    using namespace tables_internal;
    std::vector<TableDefinition> all;
    for (auto range : {Tables0001To0039, Tables0040To0076, Tables0077To0095, Tables0096To0122,
                       Tables0123To0159, Tables0160To0199, Tables0200To0224, Tables0225To0255,
                       Tables0256To0335, Tables0336To0391}) {
      std::vector<TableDefinition> some = range();
      all.insert(all.end(), std::make_move_iterator(some.begin()),
                 std::make_move_iterator(some.end()));
    }
    return all;
  }();
  return kAll;
}

}  // namespace catalog
