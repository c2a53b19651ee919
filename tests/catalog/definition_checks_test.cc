/*
 * Checks the rules for table and index definitions: the limits on a field, stored names that
 * clash, the length of key parts, and whether a key part fits a field of its table. The larger
 * checks walk a table of cases, each row pairing one definition with the verdict or length
 * expected of it. The last test joins the pieces: it makes a table out of an index alone and hands
 * the result back to the field and key checks.
 */
#include "catalog/definition_checks.h"

#include <gtest/gtest.h>

#include "support/stand_in_table.h"

namespace catalog {
namespace {

// N 5,3 passes and N 4,3 fails because the width must hold a digit and the point besides the three
// decimals. N 9,7 would have that room and still fails, so decimals have a limit of their own. The
// two long names, of 19 and 20 characters, stand on either side of the name limit.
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
    // Each field is the only one of its table, so no clash with a neighbour can cause the breach.
    const TableDefinition t{1, "tzt0001", "T", {c.field}};
    EXPECT_EQ(FieldRuleBreaches(t).empty(), c.obeys)
        << c.field.name << " " << c.field.type << c.field.width << "," << c.field.decimals;
  }
}

TEST(FieldRulesTest, TwoFieldsMayNotShareTheirFirstTenCharacters) {
  // Cut to ten characters and compared without case, both names are COD_IMPUTA. The pair counts as
  // one breach, not one per field.
  const TableDefinition t{1, "tzt0001", "T", {{"Cod_imputacion", 'N', 7, 2}, {"COD_IMPUTA", 'N', 7, 2}}};
  EXPECT_EQ(FieldRuleBreaches(t).size(), 1u);
}

TEST(FieldRulesTest, OneStoredNameHasOneDefinitionAcrossTables) {
  const TableDefinition a{1, "tzt0001", "A", {{"Cod_corredor", 'N', 3, 0}}};
  const TableDefinition b{2, "tzt0002", "B", {{"Cod_corred", 'N', 4, 0}}};
  const TableDefinition c{3, "tzt0003", "C", {{"cod_corredor", 'N', 3, 0}}};
  // Both names are stored as cod_corred but their widths are 3 and 4. Table c repeats the
  // definition of a in another case, which is allowed.
  EXPECT_EQ(SharedNameBreaches({&a, &b}).size(), 1u);
  EXPECT_TRUE(SharedNameBreaches({&a, &c}).empty());
}

TEST(KeyLengthTest, EachPartHasTheLengthOfItsEncoding) {
  // The fifth value of a part is a flag that changes the encoding: D grows from 8 to 15 and T from
  // 14 to 15, while C keeps its width. A length of 0 means the part has none, as for
  // kDateOrDateTime without the flag.
  struct Case {
    KeyPart part;
    int length;
  } cases[] = {
      {{"a", 'N', 9, 0}, 9},  {{"a", 'N', 9, 2, true}, 10}, {{"a", 'C', 25}, 25},
      {{"a", 'C', 25, 0, true}, 25}, {{"a", 'D'}, 8}, {{"a", 'D', 0, 0, true}, 15},
      {{"a", 'T'}, 14}, {{"a", 'T', 0, 0, true}, 15},
      {{"a", kDateOrDateTime, 0, 0, true}, 15}, {{"a", kDateOrDateTime}, 0},
      {{"a", 'M', 10}, 0}, {{"a", 'L', 1}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyPartLength(c.part), c.length) << c.part.type << c.part.width;
  // The lengths of the parts add up: 9 + 25 + 8 = 42.
  EXPECT_EQ(KeyLength({cases[0].part, cases[2].part, cases[4].part}), 42);
}

TEST(KeyFieldsTest, EveryPartMustNameAFieldOfItsType) {
  const TableDefinition table{
      1, "tzt0001", "T",
      {{"Nro_acreedor", 'N', 6, 0}, {"Nombre", 'C', 30, 0}, {"Fecha", 'D', 8, 0},
       {"Cuando", 'T', 8, 5}, {"Importe", 'N', 7, 2}}};
  struct Case {
    KeyPart part;
    bool fits;
  } cases[] = {
      {{"nro_acreed", 'N', 6}, true},   {{"nro_acreed", 'N', 7}, false},
      {{"importe", 'N', 7, 2}, true},   {{"importe", 'N', 7, 0}, false},
      {{"nombre", 'C', 30}, true},      {{"nombre", 'C', 30, 0, true}, true},
      {{"nombre", 'C', 20}, false},     {{"nombre", 'N', 30}, false},
      {{"fecha", 'D'}, true},           {{"fecha", 'D', 0, 0, true}, true},
      {{"fecha", 'T'}, false},          {{"cuando", 'T'}, true},
      {{"cuando", 'D'}, false},         {{"fecha", kDateOrDateTime, 0, 0, true}, true},
      {{"cuando", kDateOrDateTime, 0, 0, true}, true},
      {{"importe", kDateOrDateTime, 0, 0, true}, false},
      {{"rjcodhade", 'N', 3}, false},
  };
  for (const Case& c : cases) {
    const IndexDefinition index{1, "tzi0001", "T", {{"tag", {c.part}}}};
    const std::vector<std::string> breaches = KeyFieldBreaches(index, table);
    EXPECT_EQ(breaches.empty(), c.fits) << c.part.field << " " << c.part.type << c.part.width;
    // An empty list has already failed the expectation above; reading its first element would be
    // undefined.
    if (!c.fits && !breaches.empty()) {
      EXPECT_NE(breaches[0].find(c.part.field), std::string::npos) << breaches[0];
    }
  }
}

TEST(StandInTableTest, OneFieldPerKeyFieldTypedByItsParts) {
  const IndexDefinition index{
      421, "tzi0421", "HISGECO",
      {{"hisg", {{"carptipo", 'C', 4}, {"carpnro", 'N', 9}, {"carpfeco", 'D'}}},
       {"hisgdesc",
        {{"carptipo", 'C', 4, 0, true},
         {"carpnro", 'N', 9, 0, true},
         {"carpfeco", kDateOrDateTime, 0, 0, true}}},
       {"hisgimp", {{"importe", 'N', 11, 3}, {"cuando", 'T'}}}}};
  // carpfeco has a D part in one tag and an open one in the other, and this argument settles its
  // type, even against the D part. cuando is T in both runs.
  for (char date_or_time : {'D', 'T'}) {
    const TableDefinition t = StandInTable(index, date_or_time);
    EXPECT_EQ(t.number, 421);
    EXPECT_EQ(t.table, "HISGECO");
    // The eight parts of the three tags name five different fields. The loop below indexes by
    // position, so a wrong count must stop the test here.
    ASSERT_EQ(t.fields.size(), 5u);
    const std::vector<std::pair<std::string, std::string>> want = {
        {"carptipo", "C4,0"},
        {"carpnro", "N9,0"},
        {"carpfeco", date_or_time == 'D' ? "D8,0" : "T8,5"},
        {"importe", "N11,3"},
        {"cuando", "T8,5"}};
    for (size_t i = 0; i < want.size(); ++i) {
      const FieldDefinition& f = t.fields[i];
      EXPECT_EQ(f.name, want[i].first);
      EXPECT_EQ(std::string(1, f.type) + std::to_string(f.width) + "," + std::to_string(f.decimals),
                want[i].second)
          << f.name;
    }
    EXPECT_TRUE(FieldRuleBreaches(t).empty());
    // A date-time field under a D part (keyed by its date) is no table
    // definition's way.
    EXPECT_EQ(KeyFieldBreaches(index, t).size(), date_or_time == 'D' ? 0u : 1u);
  }
}

}  // namespace
}  // namespace catalog
