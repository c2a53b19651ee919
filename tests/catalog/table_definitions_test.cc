// The catalogue's table definitions against the invariants that catch a
// slip of transcription: the numbers, the field rules, the counts of each
// range of numbers and the few rows that stand out.
#include "catalog/tables/table_definitions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalog/definition_checks.h"

namespace catalog {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Finds a table by its exact name. A miss is recorded as a failure without ending the test, and
// the caller gets an empty definition; that one is static because a reference to it is returned.
const TableDefinition& Table(const std::string& name) {
  for (const TableDefinition& t : TableDefinitions()) {
    if (t.table == name) return t;
  }
  ADD_FAILURE() << "no table " << name;
  static const TableDefinition kNone;
  return kNone;
}

TEST(TableDefinitionsTest, HoldTheCreateListsNumbersInAscendingOrder) {
  // Pairs of first and last number, both included, so a lone number is written twice, as in 66,
  // 66.
  const std::vector<std::pair<int, int>> ranges = {
      {1, 9},     {12, 35},   {39, 49},   {55, 58},   {60, 64},   {66, 66},   {68, 70},
      {72, 84},   {86, 101},  {106, 106}, {108, 115}, {117, 118}, {120, 123}, {125, 125},
      {128, 129}, {132, 132}, {137, 151}, {153, 158}, {160, 172}, {175, 184}, {186, 188},
      {190, 190}, {192, 194}, {196, 198}, {200, 225}, {227, 242}, {244, 249}, {251, 251},
      {253, 257}, {261, 265}, {268, 270}, {272, 276}, {290, 291}, {293, 295}, {297, 299},
      {302, 302}, {305, 308}, {314, 317}, {325, 325}, {332, 332}, {334, 338}, {341, 344},
      {348, 348}, {350, 350}, {352, 356}, {358, 362}, {365, 366}, {369, 369}, {378, 382},
      {385, 391}};
  std::vector<int> expected;
  for (auto [from, to] : ranges) {
    for (int n = from; n <= to; ++n) expected.push_back(n);
  }
  // Checks the ranges themselves before they are compared with the data. The same 281 closes the
  // count per range further down.
  ASSERT_EQ(expected.size(), 281u);
  std::vector<int> numbers;
  for (const TableDefinition& t : TableDefinitions()) numbers.push_back(t.number);
  // Compares order as well as content, so a definition put in the wrong place fails even when its
  // number is right.
  EXPECT_EQ(numbers, expected);
}

TEST(TableDefinitionsTest, EachProgramIsNamedByItsNumberAndCreatesItsOwnTable) {
  std::set<std::string> tables;
  for (const TableDefinition& t : TableDefinitions()) {
    char program[16];
    std::snprintf(program, sizeof program, "tzt%04d", t.number);
    EXPECT_EQ(t.program, program);
    // second is false when the name was already in the set. Lookups by table name stop at the
    // first match, so a repeated name would hide the later definition.
    EXPECT_TRUE(tables.insert(t.table).second) << t.table << " twice";
    EXPECT_GE(t.table.size(), 4u) << t.table;
    EXPECT_LE(t.table.size(), 7u) << t.table;
    for (char c : t.table) {
      EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') << t.table;
    }
  }
  EXPECT_EQ(TableDefinitions().front().table, "ACREED");
  EXPECT_EQ(TableDefinitions().back().program, "tzt0391");
}

TEST(TableDefinitionsTest, EveryRowObeysTheFieldRules) {
  for (const TableDefinition& t : TableDefinitions()) {
    // ElementsAre without arguments matches an empty list, and on failure it prints the breaches
    // found.
    EXPECT_THAT(FieldRuleBreaches(t), ElementsAre()) << t.program;
    for (const FieldDefinition& f : t.fields) {
      EXPECT_GE(f.name.size(), 4u) << t.table << "." << f.name;
    }
  }
}

TEST(TableDefinitionsTest, EachRangeOfNumbersHoldsItsCountsOfTablesRowsAndLongNames) {
  struct Range {
    int from, to;
    int tables, rows, long_names;
  };
  // Columns are first number, last number, tables, rows and long names. A field added to a table
  // changes the rows of one range, which narrows down where a slip lies.
  const Range ranges[] = {
      {1, 39, 34, 218, 49},    {40, 76, 28, 223, 45},   {77, 95, 18, 278, 63},
      {96, 122, 20, 237, 46},  {123, 159, 26, 238, 22}, {160, 199, 33, 219, 42},
      {200, 224, 25, 249, 18}, {225, 255, 27, 219, 35}, {256, 335, 36, 236, 13},
      {336, 391, 34, 233, 20},
  };
  int tables = 0;
  for (const Range& r : ranges) {
    Range got{r.from, r.to, 0, 0, 0};
    for (const TableDefinition& t : TableDefinitions()) {
      if (t.number < r.from || t.number > r.to) continue;
      ++got.tables;
      got.rows += static_cast<int>(t.fields.size());
      // Counts names over ten characters, the ones that lose their end when cut to the ten that
      // keys and stored names use.
      for (const FieldDefinition& f : t.fields) got.long_names += f.name.size() > 10;
    }
    EXPECT_EQ(got.tables, r.tables) << r.from;
    EXPECT_EQ(got.rows, r.rows) << r.from;
    EXPECT_EQ(got.long_names, r.long_names) << r.from;
    tables += got.tables;
  }
  // The ranges join without a gap from 1 to 391, so the total shows that no definition fell
  // outside them.
  EXPECT_EQ(tables, 281);
}

TEST(TableDefinitionsTest, SevenTablesHaveMemoFieldsAndFiveHaveDateTimeFields) {
  std::vector<std::string> memo, date_time;
  for (const TableDefinition& t : TableDefinitions()) {
    for (const FieldDefinition& f : t.fields) {
      // The width is part of the text because it varies among memo fields, from 40 to 25600.
      if (f.type == 'M') memo.push_back(t.table + "." + f.name + " " + std::to_string(f.width));
      if (f.type == 'T') date_time.push_back(t.table + "." + f.name);
    }
  }
  // Eight rows from seven tables, since DOCUME has two. ElementsAre also fixes the order, which is
  // that of the definitions and, within a table, of its fields.
  EXPECT_THAT(
      memo, ElementsAre("PRODUC.ProdComent 1000", "DOCUME.DocuAdenda 2500", "DOCUME.DocuXML 25600",
                        "PIEZAS.PiezObs 40", "PREFCO.CPrefMemo 2500", "FOLDER.CarpObs 2500",
                        "FORLIQ.DForm2 1000", "LOTES.LoteMemo 2500"));
  // Six rows from five tables; MAQORD has two.
  EXPECT_THAT(date_time, ElementsAre("SUCU.SucuTime", "DEUDOR.DeudTimeSt", "FOLDER.CarpTStamp",
                                     "ACRSTT.ProvFeStat", "MAQORD.MqReDesde", "MAQORD.MqReHasta"));
}

// Sums of declared widths (memo rows left out) and field counts of the
// tables that stand out: a wrong width in any of them shows here.
TEST(TableDefinitionsTest, TheLargestTablesHaveTheirFieldsAndRecordWidths) {
  struct Case {
    const char* table;
    size_t fields;
    // 0 means that the sum is not checked for this table, not that it is empty.
    int width;
  } cases[] = {
      {"ACREED", 35, 525}, {"PRODUC", 39, 0},  {"DOCUME", 58, 549}, {"DEUDOR", 69, 737},
      {"PREFVE", 51, 213}, {"PREFCO", 21, 51}, {"FOLDER", 59, 0},   {"LINAST", 19, 0},
      {"PERSON", 74, 532}, {"PACONT", 29, 0},  {"SYJPRE", 26, 0},   {"SUBTOT", 3, 125},
      {"STKMOV", 22, 201}, {"ORVDEF", 5, 241}, {"CHQDEF", 5, 180},  {"ELABOR", 1, 3},
      {"GETIP", 1, 4},
  };
  for (const Case& c : cases) {
    const TableDefinition& t = Table(c.table);
    EXPECT_EQ(t.fields.size(), c.fields) << c.table;
    if (c.width == 0) continue;
    int width = 0;
    // Memo widths are left out, since one of 2500, as in PREFCO, would drown the 51 of its other
    // fields. GETIP shows the plain case: its single field C 4,0 gives 4.
    for (const FieldDefinition& f : t.fields) width += f.type == 'M' ? 0 : f.width;
    EXPECT_EQ(width, c.width) << c.table;
  }
  size_t most = 0;
  for (const TableDefinition& t : TableDefinitions()) most = std::max(most, t.fields.size());
  // This is PERSON, with the 74 fields listed above.
  EXPECT_EQ(most, 74u);
}

// Rows whose letters, widths or decimals are easy to "correct" by mistake.
TEST(TableDefinitionsTest, NamesAndSizesStandAsDefined) {
  std::map<std::string, std::string> rows;  // TABLE.name -> "T w,d"
  for (const TableDefinition& t : TableDefinitions()) {
    for (const FieldDefinition& f : t.fields) {
      // The key keeps the case of the field name, so DISEM.Endi3 and DISEM.EnDi1 must be spelled
      // just as they are defined.
      rows[t.table + "." + f.name] =
          std::string(1, f.type) + " " + std::to_string(f.width) + "," + std::to_string(f.decimals);
    }
  }
  const std::pair<const char*, const char*> expected[] = {
      {"SUBFAM.Cod_famili", "N 3,0"},
      {"DOCUME.Cod_seccio", "N 3,0"},
      {"DOCULI.Cod_deposi", "N 3,0"},
      {"STKMOV.Cod_deposi", "N 3,0"},
      {"DISEM.Cod_horario", "N 6,0"},
      {"DOCSDE.OpFiEmitNro", "N 6,0"},
      {"POLIZA.Por_pol", "N 11,6"},
      {"CORRED.CorredObs", "C 254,0"},
      {"PHORES.MaReMemo", "C 254,0"},
      {"TRASIE.rLinUltNro", "N 3,0"},
      {"RLINTX.rLinNro", "N 3,0"},
      {"PERSON.Digcedula_", "N 1,0"},
      {"DISEM.Endi3", "N 5,2"},
      {"DISEM.EnDi1", "N 5,2"},
      {"OBRAS.OBrApoVon", "N 1,0"},
      {"STKMOV.StkmOrden", "C 20,0"},
      {"ORVDEF.code_block", "C 200,0"},
      {"CHQDEF.chqcode", "C 140,0"},
      {"CABAST.Cult_numero_renglon", "N 5,0"},
      {"AGHE.AgIRPFDeducciones", "N 12,2"},
      {"ELABOR.ElabCod", "N 3,0"},
      {"GETIP.GeVPTipo", "C 4,0"},
  };
  for (const auto& [row, definition] : expected) {
    // Comes before rows[row], which would otherwise insert an empty entry for a missing name and
    // report a wrong size instead of a missing row.
    ASSERT_TRUE(rows.count(row)) << row;
    EXPECT_EQ(rows[row], definition) << row;
  }
}

}  // namespace
}  // namespace catalog
