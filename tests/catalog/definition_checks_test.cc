#include "catalog/definition_checks.h"

#include <gtest/gtest.h>

namespace catalog {
namespace {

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
    const TableDefinition t{1, "tzt0001", "T", {c.field}};
    EXPECT_EQ(FieldRuleBreaches(t).empty(), c.obeys)
        << c.field.name << " " << c.field.type << c.field.width << "," << c.field.decimals;
  }
}

TEST(FieldRulesTest, TwoFieldsMayNotShareTheirFirstTenCharacters) {
  const TableDefinition t{1, "tzt0001", "T", {{"Cod_imputacion", 'N', 7, 2}, {"COD_IMPUTA", 'N', 7, 2}}};
  EXPECT_EQ(FieldRuleBreaches(t).size(), 1u);
}

TEST(FieldRulesTest, OneStoredNameHasOneDefinitionAcrossTables) {
  const TableDefinition a{1, "tzt0001", "A", {{"Cod_corredor", 'N', 3, 0}}};
  const TableDefinition b{2, "tzt0002", "B", {{"Cod_corred", 'N', 4, 0}}};
  const TableDefinition c{3, "tzt0003", "C", {{"cod_corredor", 'N', 3, 0}}};
  EXPECT_EQ(SharedNameBreaches({&a, &b}).size(), 1u);
  EXPECT_TRUE(SharedNameBreaches({&a, &c}).empty());
}

TEST(KeyLengthTest, EachPartHasTheLengthOfItsEncoding) {
  struct Case {
    KeyPart part;
    int length;
  } cases[] = {
      {{"a", 'N', 9, 0}, 9},  {{"a", 'N', 9, 2, true}, 10}, {{"a", 'C', 25}, 25},
      {{"a", 'C', 25, 0, true}, 25}, {{"a", 'D'}, 8}, {{"a", 'D', 0, 0, true}, 15},
      {{"a", 'T'}, 14}, {{"a", 'T', 0, 0, true}, 15},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyPartLength(c.part), c.length) << c.part.type << c.part.width;
  EXPECT_EQ(KeyLength({cases[0].part, cases[2].part, cases[4].part}), 42);
}

}  // namespace
}  // namespace catalog
