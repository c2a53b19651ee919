/*
 * Checks the field array built from a table definition, and the rules that this version's
 * definitions must obey. The first two tests read the array cell by cell; the last runs the
 * catalogue's checks over each table alone and then over all of them together.
 */
#include "reorg/builders/table_struct.h"

#include <gtest/gtest.h>

#include "catalog/definition_checks.h"
#include "reorg/reorg_set.h"

namespace reorg {
namespace {

TEST(TzStructTest, OneRowPerFieldInOrderWithFourCells) {
  // Relies on CONTRAT being first in the list.
  const catalog::TableDefinition& contrat = ReorgTableDefinitions()[0];
  const runtime::Value s = MakeTzStruct(contrat);
  const runtime::Array& a = s.array();
  // Indexes start at 0, so row 4 is the fifth and last field; the columns are name, type, width
  // and decimals.
  ASSERT_EQ(a.rows(), 5u);
  ASSERT_EQ(a.columns(), 4u);
  EXPECT_EQ(a.at(0, 0).text(), "CarpTipo");
  EXPECT_EQ(a.at(0, 1).text(), "C");
  EXPECT_EQ(a.at(0, 2).number(), 4);
  EXPECT_EQ(a.at(0, 3).number(), 0);
  EXPECT_EQ(a.at(4, 0).text(), "FCliTitula");
  EXPECT_EQ(a.at(4, 1).text(), "N");
  EXPECT_EQ(a.at(4, 2).number(), 1);
}

TEST(TzStructTest, DeclaredMemoAndDateTimeSizesAreCarriedUnchanged) {
  // The declared 25600 must survive here, although the engine later stores a memo width of its
  // own.
  const catalog::TableDefinition t{9999, "tzt9999", "X", {{"Notas", 'M', 25600, 0}, {"Cuando", 'T', 8, 5}}};
  const runtime::Value s = MakeTzStruct(t);
  const runtime::Array& a = s.array();
  EXPECT_EQ(a.at(0, 2).number(), 25600);
  EXPECT_EQ(a.at(1, 2).number(), 8);
  EXPECT_EQ(a.at(1, 3).number(), 5);
}

TEST(FieldRulesTest, ThisVersionsDefinitionsObeyThem) {
  std::vector<const catalog::TableDefinition*> all;
  for (const catalog::TableDefinition& t : ReorgTableDefinitions()) {
    EXPECT_TRUE(catalog::FieldRuleBreaches(t).empty()) << t.table << ": " << catalog::FieldRuleBreaches(t)[0];
    all.push_back(&t);
  }
  // The catalogue's definitions of fields these tables share.
  const catalog::TableDefinition others{0, "tzt0000", "OTHERS",
                               {{"CarpTipo", 'C', 4, 0},
                                {"CarpNro", 'N', 9, 0},
                                {"Cod_corredor", 'N', 3, 0}}};
  // Joined to the list so that a shared field declared differently, say CarpNro with another
  // width, is reported as a breach.
  all.push_back(&others);
  EXPECT_TRUE(catalog::SharedNameBreaches(all).empty());
}

}  // namespace
}  // namespace reorg
