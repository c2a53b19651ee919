// Every table definition of the system, the catalogue's and this version's
// set together: one name one definition, the nine stored-name pairs, the
// totals of the field rules, and the programs that create uses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalog/definition_checks.h"
#include "catalog/tables/table_definitions.h"
#include "platform/runtime/text.h"
#include "reorg/program_numbers.h"
#include "reorg/reorg_set.h"

namespace reorg {
namespace {

using catalog::FieldDefinition;
using catalog::TableDefinition;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Collects pointers, not copies, so both functions must hand out lists that live on after the
// loops.
std::vector<const TableDefinition*> AllDefinitions() {
  std::vector<const TableDefinition*> all;
  for (const TableDefinition& t : catalog::TableDefinitions()) all.push_back(&t);
  for (const TableDefinition& t : ReorgTableDefinitions()) all.push_back(&t);
  return all;
}

// The name as the table file holds it: Cod_corredor becomes COD_CORRED. A shorter name is only put
// in upper case.
std::string Stored(const std::string& name) { return runtime::ToUpperAscii(name.substr(0, 10)); }

TEST(TableCatalogueTest, OneNameAndOneStoredNameHaveOneDefinition) {
  const std::vector<const TableDefinition*> all = AllDefinitions();
  // The exact total makes a definition that was lost or added by accident fail here, before the
  // field checks.
  ASSERT_EQ(all.size(), 287u);
  // Breaches come back as a list, so an empty one means that fields of the same name agree across
  // tables, and a failure prints the offending entries.
  EXPECT_THAT(catalog::SharedNameBreaches(all), ElementsAre());
  // Each name is spelled one way, letter case included.
  std::map<std::string, std::set<std::string>> spellings;
  for (const TableDefinition* t : all) {
    for (const FieldDefinition& f : t->fields)
      spellings[runtime::ToUpperAscii(f.name)].insert(f.name);
  }
  // The key is the name in upper case and the set holds the spellings found. Two spellings that
  // differ only in case would give a size of 2.
  for (const auto& [name, spelled] : spellings) EXPECT_EQ(spelled.size(), 1u) << name;
}

TEST(TableCatalogueTest, NineStoredNamesAreDefinedInFullAndCutAndNoTableHoldsBoth) {
  std::map<std::string, std::set<std::string>> names_of;  // stored -> defined names
  for (const TableDefinition* t : AllDefinitions()) {
    for (const FieldDefinition& f : t->fields) names_of[Stored(f.name)].insert(f.name);
  }
  // One line for each stored name with more than one defined name. The map sorts by stored name
  // and the set puts the shorter name first, so the expected list must stay in that order:
  // COD_CORRED yields "Cod_corred Cod_corredor".
  std::vector<std::string> pairs;
  for (const auto& [stored, names] : names_of) {
    if (names.size() == 1) continue;
    std::string line;
    for (const std::string& n : names) line += (line.empty() ? "" : " ") + n;
    pairs.push_back(line);
  }
  EXPECT_THAT(
      pairs,
      ElementsAre("Cod_corred Cod_corredor", "Cod_deposi Cod_deposito", "Cod_empres Cod_empresa",
                  "Cod_famili Cod_familia", "Cod_horari Cod_horario", "Cod_imputa Cod_imputacion",
                  "Cod_mutual Cod_mutualista", "Cod_seccio Cod_seccion", "OpFiEmitNr OpFiEmitNro"));
  // The pairs are harmless only across tables. Within one table both names would be cut to the
  // same column, and the second insert would return false.
  for (const TableDefinition* t : AllDefinitions()) {
    std::set<std::string> stored;
    for (const FieldDefinition& f : t->fields) {
      EXPECT_TRUE(stored.insert(Stored(f.name)).second) << t->table << " holds both of " << f.name;
    }
  }
}

// Pins the totals, so each change to a definition must be matched here. The five type counts add
// up to the row total: 781 + 190 + 8 + 1394 + 6 = 2379.
TEST(TableCatalogueTest, RowsAndNamesAddUpToTheFieldRulesTotals) {
  std::map<char, int> rows_of_type;
  int rows = 0, long_rows = 0;
  std::set<std::string> long_names;
  std::map<std::string, std::set<std::string>> tables_of;  // name -> tables
  for (const TableDefinition* t : AllDefinitions()) {
    EXPECT_THAT(catalog::FieldRuleBreaches(*t), ElementsAre()) << t->program;
    for (const FieldDefinition& f : t->fields) {
      ++rows;
      ++rows_of_type[f.type];
      // A name of exactly ten characters is stored whole and does not count as long. long_rows
      // counts every occurrence, while long_names counts each name once, whatever its case.
      if (f.name.size() > 10) {
        ++long_rows;
        long_names.insert(runtime::ToUpperAscii(f.name));
      }
      tables_of[runtime::ToUpperAscii(f.name)].insert(t->table);
    }
  }
  EXPECT_EQ(rows, 2379);
  EXPECT_EQ(rows_of_type,
            (std::map<char, int>{{'C', 781}, {'D', 190}, {'M', 8}, {'N', 1394}, {'T', 6}}));
  EXPECT_EQ(long_rows, 353);
  EXPECT_EQ(long_names.size(), 297u);
  EXPECT_EQ(tables_of.size(), 1884u);
  int shared = 0;
  // Each comparison adds 1 or 0, so this counts the names that occur in more than one table.
  for (const auto& [name, tables] : tables_of) shared += tables.size() > 1;
  EXPECT_EQ(shared, 166);
}

// A database made from nothing and one that was reorganized must end up with the same DBBANC. The
// rename step turns TZA0165 into that table, so both definitions have to agree field by field and
// in order.
TEST(TableCatalogueTest, DbbancIsCreatedWithTheFieldsOfItsTemporaryTable) {
  const TableDefinition* dbbanc = nullptr;
  for (const TableDefinition& t : catalog::TableDefinitions()) {
    if (t.program == "tzt0165") dbbanc = &t;
  }
  const TableDefinition* tza = nullptr;
  for (const TableDefinition& t : ReorgTableDefinitions()) {
    if (t.program == "tza0165") tza = &t;
  }
  // Either pointer is still null if its program was not found; the test stops here before using
  // it.
  ASSERT_TRUE(dbbanc && tza);
  EXPECT_EQ(dbbanc->table, "DBBANC");
  ASSERT_EQ(dbbanc->fields.size(), 7u);
  ASSERT_EQ(dbbanc->fields.size(), tza->fields.size());
  for (size_t i = 0; i < dbbanc->fields.size(); ++i) {
    const FieldDefinition& a = dbbanc->fields[i];
    const FieldDefinition& b = tza->fields[i];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.type, b.type) << a.name;
    EXPECT_EQ(a.width, b.width) << a.name;
    EXPECT_EQ(a.decimals, b.decimals) << a.name;
  }
}

TEST(TableCatalogueTest, CreateRunsExactlyTheCataloguesPrograms) {
  std::vector<std::string> expected, programs;
  for (int n : CreateProgramNumbers()) expected.push_back(ProgramName("tzt", n));
  for (const TableDefinition& t : catalog::TableDefinitions()) programs.push_back(t.program);
  // Compared in order as well as content: a program missing, added or moved on either side fails.
  EXPECT_THAT(programs, ElementsAreArray(expected));
  // This version's set creates tables of its own, under names of its own.
  std::set<std::string> tables;
  for (const TableDefinition* t : AllDefinitions()) {
    // A table name used by two definitions makes insert return false.
    EXPECT_TRUE(tables.insert(t->table).second) << t->table;
  }
}

}  // namespace
}  // namespace reorg
