#include "reorg/table_struct.h"

#include <gtest/gtest.h>

#include "reorg/reorg_set.h"

namespace reorg {
namespace {

TEST(TzStructTest, OneRowPerFieldInOrderWithFourCells) {
  const TableDefinition& contrat = ReorgTableDefinitions()[0];
  const runtime::Value s = MakeTzStruct(contrat);
  const runtime::Array& a = s.array();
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
  const TableDefinition t{"tzt9999", "X", {{"Notas", 'M', 25600, 0}, {"Cuando", 'T', 8, 5}}};
  const runtime::Value s = MakeTzStruct(t);
  const runtime::Array& a = s.array();
  EXPECT_EQ(a.at(0, 2).number(), 25600);
  EXPECT_EQ(a.at(1, 2).number(), 8);
  EXPECT_EQ(a.at(1, 3).number(), 5);
}

TEST(FieldRulesTest, ThisVersionsDefinitionsObeyThem) {
  std::vector<const TableDefinition*> all;
  for (const TableDefinition& t : ReorgTableDefinitions()) {
    EXPECT_TRUE(FieldRuleBreaches(t).empty()) << t.table << ": " << FieldRuleBreaches(t)[0];
    all.push_back(&t);
  }
  // The catalogue's definitions of fields these tables share.
  const TableDefinition others{"tzt0000", "OTHERS",
                               {{"CarpTipo", 'C', 4, 0},
                                {"CarpNro", 'N', 9, 0},
                                {"Cod_corredor", 'N', 3, 0}}};
  all.push_back(&others);
  EXPECT_TRUE(SharedNameBreaches(all).empty());
}

TEST(FieldRulesTest, EachBreachIsNamed) {
  struct Case {
    FieldDefinition field;
    bool obeys;
  } cases[] = {
      {{"A", 'C', 254, 0}, true},   {{"A", 'C', 255, 0}, false}, {{"A", 'C', 0, 0}, false},
      {{"A", 'N', 15, 6}, true},    {{"A", 'N', 16, 0}, false},  {{"A", 'N', 4, 3}, false},
      {{"A", 'N', 5, 3}, true},     {{"A", 'N', 9, 7}, false},   {{"A", 'D', 8, 0}, true},
      {{"A", 'D', 10, 0}, false},   {{"A", 'T', 8, 5}, true},    {{"A", 'T', 8, 0}, false},
      {{"A", 'M', 2500, 0}, true},  {{"A", 'M', 10, 0}, false},  {{"A", 'L', 1, 0}, false},
      {{"Nombre_de_veinte_ch", 'C', 1, 0}, true}, {{"Nombre_de_veinte_cha", 'C', 1, 0}, false},
  };
  for (const Case& c : cases) {
    const TableDefinition t{"tzt0001", "T", {c.field}};
    EXPECT_EQ(FieldRuleBreaches(t).empty(), c.obeys)
        << c.field.name << " " << c.field.type << c.field.width << "," << c.field.decimals;
  }
}

TEST(FieldRulesTest, TwoFieldsMayNotShareTheirFirstTenCharacters) {
  const TableDefinition t{"tzt0001", "T", {{"Cod_imputacion", 'N', 7, 2}, {"COD_IMPUTA", 'N', 7, 2}}};
  EXPECT_EQ(FieldRuleBreaches(t).size(), 1u);
}

TEST(FieldRulesTest, OneStoredNameHasOneDefinitionAcrossTables) {
  const TableDefinition a{"tzt0001", "A", {{"Cod_corredor", 'N', 3, 0}}};
  const TableDefinition b{"tzt0002", "B", {{"Cod_corred", 'N', 4, 0}}};
  const TableDefinition c{"tzt0003", "C", {{"cod_corredor", 'N', 3, 0}}};
  EXPECT_EQ(SharedNameBreaches({&a, &b}).size(), 1u);
  EXPECT_TRUE(SharedNameBreaches({&a, &c}).empty());
}

}  // namespace
}  // namespace reorg
