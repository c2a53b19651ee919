/*
 * Derives a table layout from an index's key parts, merging parts that share a stored name into
 * one field.
 */
#include "support/stand_in_table.h"

#include <map>
#include <string>

#include "catalog/definition_checks.h"

namespace catalog {

namespace {

FieldDefinition FieldFor(const KeyPart& p, char date_or_time) {
  const char type = p.type == kDateOrDateTime ? date_or_time : p.type;
  switch (type) {
    case 'N':
      return {p.field, 'N', p.width, p.decimals};
    case 'C':
      return {p.field, 'C', p.width, 0};
    case 'T':
      return {p.field, 'T', 8, 5};
    default:
      return {p.field, 'D', 8, 0};
  }
}

}  // namespace

TableDefinition StandInTable(const IndexDefinition& index, char date_or_time) {
  TableDefinition t{index.number, "", index.table, {}};
  std::map<std::string, size_t> at;  // stored name -> field position
  for (const TagDefinition& tag : index.tags) {
    for (const KeyPart& p : tag.parts) {
      const std::string stored = StoredName(p.field);
      // The size before the push is the position the new field will get; a name already present
      // keeps its old one.
      auto [it, fresh] = at.try_emplace(stored, t.fields.size());
      if (fresh) {
        t.fields.push_back(FieldFor(p, date_or_time));
      } else if (p.type == kDateOrDateTime) {
        // Replaces in place: a field first keyed as C 8 becomes D or T here, at the same position.
        t.fields[it->second] = FieldFor(p, date_or_time);
      }
    }
  }
  return t;
}

}  // namespace catalog
