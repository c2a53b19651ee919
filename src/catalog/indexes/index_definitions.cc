/*
 * Joins the six range lists into one vector on the first call and returns that same vector
 * afterwards. The order of the ranges in the loop is what keeps the table numbers ascending.
 */
#include "catalog/indexes/index_definitions.h"

#include "catalog/indexes/index_ranges.h"

namespace catalog {

const std::vector<IndexDefinition>& IndexDefinitions() {
  static const std::vector<IndexDefinition> all = [] {
    std::vector<IndexDefinition> out;
    for (auto range : {Indexes0001To0077, Indexes0078To0144, Indexes0145To0213, Indexes0214To0310,
                       Indexes0311To0399, Indexes0400To0475}) {
      std::vector<IndexDefinition> part = range();
      out.insert(out.end(), std::make_move_iterator(part.begin()),
                 std::make_move_iterator(part.end()));
    }
    return out;
  }();
  return all;
}

}  // namespace catalog
