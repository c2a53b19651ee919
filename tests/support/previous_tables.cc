/*
 * Holds two fixed table layouts with their index definitions, and turns a layout into a table on
 * disk. WriteTable creates the table through FieldSpecs, has the caller's function add records,
 * then builds the tags and closes. The definitions are function-local statics, built on first
 * call, so the references stay valid until the program's static objects are destroyed.
 */
#include "support/previous_tables.h"

#include <string>
#include <vector>

#include "platform/xbase/cdx_index_commands.h"
#include "reorg/builders/key_spelling.h"

namespace testsupport {

const catalog::TableDefinition& PreviousContrat() {
  static const catalog::TableDefinition kContrat{
      474, "", "CONTRAT", {{"CarpTipo", 'C', 4, 0}, {"CarpNro", 'N', 9, 0}, {"FldSubCli", 'N', 4, 0}}};
  return kContrat;
}

// Values are inserted by position, so a change in the order of these fields must be matched where
// records are filled in, as in make_sample.
const catalog::TableDefinition& PreviousDbbanc() {
  static const catalog::TableDefinition kDbbanc{165,
                                                "",
                                                "DBBANC",
                                                {{"Bco_cod", 'N', 3, 0},
                                                 {"Bco_des", 'C', 25, 0},
                                                 {"BcoIntCard", 'N', 5, 2},
                                                 {"BcoBIC", 'C', 11, 0},
                                                 {"BcoEmpr", 'C', 2, 0},
                                                 {"BcoConv", 'N', 6, 0}}};
  return kDbbanc;
}

const catalog::IndexDefinition& PreviousContratIndex() {
  static const catalog::IndexDefinition kIndex{
      474, "", "CONTRAT",
      {{"contsc", {{"carptipo", 'C', 4}, {"carpnro", 'N', 9}, {"fldsubcli", 'N', 4}}},
       {"contnro", {{"carpnro", 'N', 9}}}}};
  return kIndex;
}

const catalog::IndexDefinition& PreviousDbbancIndex() {
  static const catalog::IndexDefinition kIndex{
      165, "", "DBBANC", {{"banc", {{"bco_cod", 'N', 3}}}, {"bancdes", {{"bco_des", 'C', 25}}}}};
  return kIndex;
}

std::vector<xbase::FieldSpec> FieldSpecs(const catalog::TableDefinition& layout) {
  std::vector<xbase::FieldSpec> fields;
  for (const catalog::FieldDefinition& f : layout.fields) {
    fields.push_back({f.name, f.type, f.width, f.decimals});
  }
  return fields;
}

xbase::Status WriteTable(xbase::Environment& env, const xbase::KeyFunctions& functions,
                         const catalog::TableDefinition& layout,
                         const catalog::IndexDefinition* index,
                         const std::function<xbase::Status(xbase::WorkArea&)>& fill) {
  if (xbase::Status s = env.Create(layout.table, FieldSpecs(layout)); !s.ok()) return s;
  xbase::WorkArea& area = env.current();
  // An empty `fill` counts as success and leaves the table without records; its tags are still
  // built.
  xbase::Status s = fill ? fill(area) : xbase::Status::OK();
  // Tags come after the records, in definition order, and the first failure stops the loop: if
  // `fill` fails, no tag is built.
  for (size_t i = 0; s.ok() && index != nullptr && i < index->tags.size(); ++i) {
    const catalog::TagDefinition& tag = index->tags[i];
    xbase::Result<std::string> key = reorg::SpellKey(tag.parts);
    s = key.ok() ? xbase::IndexOn(*area.table(), functions, *key, tag.name) : key.status();
  }
  // Closes whatever happened above. An earlier error wins over the close's, which is returned only
  // when all else succeeded.
  xbase::Status closed = env.Close();
  return s.ok() ? closed : s;
}

}  // namespace testsupport
