// The index definitions' own invariants, which catch slips in the data:
// the numbers, the names, the counts per number range and the key figures
// given for them.
#include "catalog/indexes/index_definitions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalog/definition_checks.h"
#include "catalog/tables/table_definitions.h"

namespace catalog {
namespace {

using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAreArray;

const std::vector<IndexDefinition>& All() { return IndexDefinitions(); }

// "1-9,12,..." as numbers.
std::vector<int> Numbers(const std::string& list) {
  std::vector<int> out;
  std::stringstream in(list);
  std::string item;
  while (std::getline(in, item, ',')) {
    int from = 0, to = 0;
    // For "12-35" both numbers are read and sscanf returns 2. For "66" it returns 1 with to still
    // 0, so to is copied from from and the range holds one number. An item without a leading
    // number would yield 0.
    if (std::sscanf(item.c_str(), "%d-%d", &from, &to) != 2) to = from;
    // Both ends are included, and a range written backwards adds nothing.
    for (int n = from; n <= to; ++n) out.push_back(n);
  }
  return out;
}

// Searches the definitions in order and returns the first tag with exactly this name, or null. One
// name is enough without a table because TagNamesAndTagCounts checks that tag names are unique
// across the whole catalogue. The result points into the list behind All(), and owner is written
// only when a tag is found.
const TagDefinition* FindTag(const std::string& name, const IndexDefinition** owner = nullptr) {
  for (const IndexDefinition& d : All()) {
    for (const TagDefinition& t : d.tags) {
      if (t.name == name) {
        if (owner) *owner = &d;
        return &t;
      }
    }
  }
  return nullptr;
}

TEST(IndexDefinitionsTest, ExactlyTheNumbersOfTheIndexPrograms) {
  const std::vector<int> want = Numbers(
      "1-9,12-35,39-49,55-58,60-64,66,68-70,72-84,86-101,106,108-115,117,118,120-123,125,128,"
      "129,132,137-151,153-158,160-164,166-172,175-184,186-188,190,193,194,196-198,200-206,"
      "208-214,216-225,227-229,231-242,244-249,251,253-257,261-263,268-270,272,274-276,290,"
      "291,293-295,297-299,302,305-311,313-317,325,332,334-338,341-344,348,350,352-356,"
      "358-362,365,366,369,371-376,378-382,385-408,412-422,424,427-448,450-453,455-473,475");
  // Checks the expanded list before it is used, so a slip in the string above is told apart from a
  // slip in the definitions. The 358 is also the sum of the programs in CountsOfEachNumberRange.
  ASSERT_EQ(want.size(), 358u);
  std::vector<int> got;
  for (const IndexDefinition& d : All()) got.push_back(d.number);
  EXPECT_THAT(got, ElementsAreArray(want));  // ascending, as chkindx runs them
}

TEST(IndexDefinitionsTest, ProgramAndTableNames) {
  std::set<std::string> tables;
  for (const IndexDefinition& d : All()) {
    char name[16];
    // Pads to four digits, so number 7 must belong to program tzi0007.
    std::snprintf(name, sizeof name, "tzi%04d", d.number);
    EXPECT_EQ(d.program, name);
    EXPECT_FALSE(d.table.empty());
    for (char c : d.table) EXPECT_TRUE(std::isupper(c) || std::isdigit(c)) << d.table;
    // insert reports false in second when the name is already in the set, which is how a repeated
    // table shows. Other tests look tables up by name and rely on there being one definition for
    // each.
    EXPECT_TRUE(tables.insert(d.table).second) << d.table << " is indexed twice";
  }
  // Created under one number, indexed under another.
  const std::map<int, std::string> moved = {
      {435, "CAMMON"}, {416, "ESTCUR"}, {414, "SUSPEN"}, {412, "REJPE"}, {413, "REJHD"}};
  // Goes through the definitions rather than the map. That all five numbers are present follows
  // from the exact list in the first test.
  for (const IndexDefinition& d : All()) {
    if (moved.count(d.number)) {
      EXPECT_EQ(d.table, moved.at(d.number));
    }
  }
}

TEST(IndexDefinitionsTest, TagNamesAndTagCounts) {
  std::set<std::string> names;
  int two = 0, three = 0, single = 0;
  size_t most = 0;
  std::string most_table;
  for (const IndexDefinition& d : All()) {
    ASSERT_FALSE(d.tags.empty()) << d.table;
    if (d.tags.size() == 1) ++single;
    // The strict comparison keeps the first table that reaches the highest count, so a later table
    // with 20 tags as well would not change most_table.
    if (d.tags.size() > most) {
      most = d.tags.size();
      most_table = d.table;
    }
    for (const TagDefinition& t : d.tags) {
      // The set spans all tables, not one, since FindTag takes a bare tag name.
      EXPECT_TRUE(names.insert(t.name).second) << t.name << " repeats";
      ASSERT_GE(t.name.size(), 2u) << t.name;
      EXPECT_LE(t.name.size(), 8u) << t.name;
      EXPECT_TRUE(std::islower(static_cast<unsigned char>(t.name[0]))) << t.name;
      for (char c : t.name) EXPECT_TRUE(std::islower(c) || std::isdigit(c)) << t.name;
      // The comparison is a bool and adds 1 when true; the same counting style is used in the
      // tests below.
      two += t.name.size() == 2;
      three += t.name.size() == 3;
    }
  }
  // Equals the tags of the six number ranges added up: 169 + 167 + 163 + 155 + 151 + 141. The 140
  // single-tag tables likewise equal the sum of that column, so a changed tag has to be entered in
  // both tests.
  EXPECT_EQ(names.size(), 946u);
  EXPECT_EQ(two, 1);  // ii
  EXPECT_EQ(three, 0);
  EXPECT_NE(FindTag("ii"), nullptr);
  EXPECT_EQ(single, 140);
  EXPECT_EQ(most, 20u);
  EXPECT_EQ(most_table, "DEUDOR");
}

TEST(IndexDefinitionsTest, KeysHaveOneToNinePartsAndOneToEightyCharacters) {
  // shortest starts far above the 80 allowed, so the first key measured replaces it.
  int nine = 0, shortest = 1000, longest = 0;
  for (const IndexDefinition& d : All()) {
    for (const TagDefinition& t : d.tags) {
      // Fatal, unlike the checks around it: a tag without parts has no key to measure.
      ASSERT_GE(t.parts.size(), 1u) << t.name;
      EXPECT_LE(t.parts.size(), 9u) << t.name;
      nine += t.parts.size() == 9;
      for (const KeyPart& p : t.parts) {
        // A length of 0 means the part's type has no key encoding, as with M or L, and would
        // silently shorten the whole key.
        EXPECT_GT(KeyPartLength(p), 0) << t.name << " " << p.field;
        EXPECT_FALSE(p.field.empty());
        EXPECT_LE(p.field.size(), 10u) << p.field;
        // Field names are compared as stored, in lower case and cut to ten characters, so one
        // capital here would make every lookup by p.field miss.
        for (char c : p.field) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c))) << p.field;
        if (p.type == 'N') {
          // Decimals need two places of the width beside them: N 7,2 passes since 2 is at most 5,
          // and N 4,3 would fail.
          EXPECT_TRUE(p.decimals == 0 || p.decimals <= p.width - 2) << p.field;
        }
        if (p.type == kDateOrDateTime) {
          // The open date type has a key length only when descending, where a date and a date-time
          // both take 15 characters. Ascending they differ, 8 against 14, so the key would have no
          // fixed length.
          EXPECT_TRUE(p.descending) << p.field;
        }
      }
      // The sum of the part lengths; acreruc gives 14 + 6 = 20.
      const int length = KeyLength(t.parts);
      shortest = std::min(shortest, length);
      longest = std::max(longest, length);
    }
  }
  EXPECT_EQ(nine, 1);
  EXPECT_EQ(FindTag("retv")->parts.size(), 9u);
  EXPECT_EQ(shortest, 1);
  EXPECT_EQ(longest, 80);
  // Names the tag behind the longest key, so that the maximum above cannot pass on account of some
  // other one.
  EXPECT_EQ(KeyLength(FindTag("auditext")->parts), 80);
}

// Per range: programs, tags, tables with one tag, and how many keys have
// 1, 2, ... parts (where the range's figures give them).
struct Range {
  // Both bounds are included. The six ranges run from 1 to 475 without gap or overlap, so each
  // definition is counted in exactly one row.
  int first, last;
  size_t programs, tags, single;
  // Entry i counts the keys of i + 1 parts. In the last row the fifth entry is 0 and the ninth is
  // 1: no key of five parts, one of nine. A vector left empty switches the comparison off.
  std::vector<int> by_parts;
};

TEST(IndexDefinitionsTest, CountsOfEachNumberRange) {
  const Range ranges[] = {
      {1, 77, 63, 169, 25, {107, 47, 13, 1, 1}},
      {78, 144, 50, 167, 23, {80, 50, 26, 7, 2, 1, 1}},
      {145, 213, 57, 163, 21, {}},
      {214, 310, 63, 155, 23, {73, 39, 23, 13, 6, 1}},
      {311, 399, 58, 151, 20, {70, 33, 24, 13, 6, 3, 1, 1}},
      {400, 475, 67, 141, 28, {64, 39, 26, 10, 0, 1, 0, 0, 1}},
  };
  for (const Range& r : ranges) {
    size_t programs = 0, tags = 0, single = 0;
    std::vector<int> by_parts;
    for (const IndexDefinition& d : All()) {
      if (d.number < r.first || d.number > r.last) continue;
      ++programs;
      tags += d.tags.size();
      single += d.tags.size() == 1;
      for (const TagDefinition& t : d.tags) {
        // Grows to the longest key met so far, filling with zeros. The result therefore ends at
        // the longest key of the range, and an expected row needs its inner zeros but must not
        // have trailing ones. A tag without parts would make the index below wrap round; the test
        // above asserts that there are none.
        if (by_parts.size() < t.parts.size()) by_parts.resize(t.parts.size());
        ++by_parts[t.parts.size() - 1];
      }
    }
    EXPECT_EQ(programs, r.programs) << r.first;
    EXPECT_EQ(tags, r.tags) << r.first;
    EXPECT_EQ(single, r.single) << r.first;
    if (!r.by_parts.empty()) {
      EXPECT_EQ(by_parts, r.by_parts) << r.first;
    }
  }
}

TEST(IndexDefinitionsTest, TagCountsOfTheLargerTables) {
  const std::map<std::string, size_t> want = {
      {"DOCUME", 16}, {"PRODUC", 14}, {"ACREED", 11},  {"SUBFAM", 11}, {"CDOCUM", 11},
      {"DEUDOR", 20}, {"FOLDER", 15}, {"DOCULI", 11},  {"TRASIE", 10}, {"PERSON", 17},
      {"SUEUNI", 13}, {"LICENC", 8},  {"KVENTA", 8},   {"FICHA", 12},  {"STKMOV", 10},
      {"PROPOS", 10}, {"KVENTA1", 8}, {"CREPMED", 8},  {"REHOME", 7},  {"F3100", 6},
      {"CAMPCALL", 6}, {"CUPONES", 6}, {"DEPART", 2},
  };
  for (const IndexDefinition& d : All()) {
    // Tables outside the list are passed over, so a new table needs no entry here. DEUDOR's 20 has
    // to agree with the maximum in TagNamesAndTagCounts.
    if (want.count(d.table)) {
      EXPECT_EQ(d.tags.size(), want.at(d.table)) << d.table;
    }
  }
}

// Key lengths the ranges' figures give, tag by tag.
TEST(IndexDefinitionsTest, KeyLengthsOfNamedTags) {
  // The lengths follow from the part encodings. hisgdesc is 4 for the descending C, 10 for the
  // descending N 9 and 15 for the date, 29 in all. f310vigd is 6 + 3 + 5 = 14, its two descending
  // numbers taking one character more than their widths, and vmem is 7 + 7 + 14 = 28 with a plain
  // date-time.
  const std::map<std::string, int> want = {
      {"acreruc", 20},  {"cotidesc", 15}, {"fprebaja", 36}, {"fpre", 29},     {"docecefe", 29},
      {"docucedu", 22}, {"doclifec", 28}, {"docucftn", 35}, {"prodfsfa", 46}, {"prodvari", 1},
      {"mvarvari", 1},  {"vari", 1},      {"sprf1", 1},     {"cosa", 18},     {"stkd", 18},
      {"stkddpro", 18}, {"clinpfba", 30}, {"linepfba", 30}, {"rlinpfba", 30}, {"spedtime", 13},
      {"entr", 39},     {"cent", 45},     {"prep", 45},     {"auditext", 80}, {"prfc", 1},
      {"prfv", 1},      {"conp", 1},      {"empr", 1},      {"phordesc", 28}, {"phorccde", 27},
      {"phorccoe", 27}, {"astt", 20},     {"glob", 1},      {"mapv1", 1},     {"mapv2", 1},
      {"dbve", 43},     {"sueplfls", 26}, {"nufain", 48},   {"habypltr", 1},  {"platempr", 1},
      {"syjp", 1},      {"kvenwsts", 24}, {"kenrots", 22},  {"kvenlind", 18}, {"stkmprfe", 35},
      {"stkmprba", 41}, {"stkmpdfo", 38}, {"stkmpdfb", 44}, {"rclideud", 21}, {"lotefini", 30},
      {"fichucde", 15}, {"fichuade", 15}, {"stkl", 50},     {"cven", 45},     {"prfg", 1},
      {"hisgdesc", 29}, {"f310vigd", 14}, {"f310fere", 21}, {"f310fegd", 21}, {"vicadesc", 15},
      {"reta", 25},     {"camh", 25},     {"vmem", 28},     {"retv", 56},     {"prfr", 1},
      {"prfd", 1},      {"ifeplnk", 1},
  };
  for (const auto& [tag, length] : want) {
    const TagDefinition* t = FindTag(tag);
    // Ends the test at a tag that is not there, before the pointer is used.
    ASSERT_NE(t, nullptr) << tag;
    EXPECT_EQ(KeyLength(t->parts), length) << tag;
  }
  // The primary key of LIMITE: cod_apor, then lim_apor with two decimals.
  const IndexDefinition* limite = nullptr;
  // No break is needed, since table names are unique and at most one definition matches.
  for (const IndexDefinition& d : All()) {
    if (d.table == "LIMITE") limite = &d;
  }
  ASSERT_NE(limite, nullptr);
  // Must hold before the second part is read below.
  ASSERT_EQ(limite->tags[0].parts.size(), 2u);
  EXPECT_EQ(KeyLength(limite->tags[0].parts), 14);
  EXPECT_EQ(limite->tags[0].parts[1].decimals, 2);
  // These results are used without a null check: the five tags are all keys of the map above, so
  // the loop has already found them.
  EXPECT_EQ(FindTag("dbve")->parts.size(), 6u);
  EXPECT_EQ(FindTag("phorccoe")->parts.size(), 7u);
  EXPECT_EQ(FindTag("stkl")->parts.size(), 8u);
  EXPECT_EQ(FindTag("cven")->parts.size(), 7u);
  EXPECT_EQ(FindTag("sueplfls")->parts.size(), 6u);
}

TEST(IndexDefinitionsTest, PartsByEncoding) {
  std::map<std::string, int> uses;
  for (const IndexDefinition& d : All()) {
    for (const TagDefinition& t : d.tags) {
      for (const KeyPart& p : t.parts) {
        // The open date type gets the letter X as its label, so that it reads clearly in the map
        // and in a failure message.
        std::string kind(1, p.type == kDateOrDateTime ? 'X' : p.type);
        // Decimals are told apart for N alone. A part N 7,2 descending is counted under "N,d
        // desc", and an ascending N 7 under "N".
        if (p.type == 'N' && p.decimals > 0) kind += ",d";
        if (p.descending) kind += " desc";
        ++uses[kind];
      }
    }
  }
  const std::map<std::string, int> want = {
      {"N", 1063}, {"N,d", 54}, {"N desc", 9}, {"N,d desc", 2}, {"C", 355}, {"C desc", 1},
      {"D", 250},  {"D desc", 12}, {"X desc", 6}, {"T", 8},
  };
  // Whole maps are compared, so a kind that is not listed, such as a descending T, fails even if
  // it occurs once. The figures also tie in with the next test: 9 + 2 descending numbers make its
  // 11, and 12 + 6 descending dates its 18 tags.
  EXPECT_EQ(uses, want);
}

TEST(IndexDefinitionsTest, TheDescendingKeyFunctionsAreCalledWhereTheRangesSay) {
  std::vector<std::string> tzddesc, tzdesc, numeric;
  std::set<int> programs;
  for (const IndexDefinition& d : All()) {
    for (const TagDefinition& t : d.tags) {
      // Dates are noted per tag and the other two types per part. A tag with two descending dates
      // would be listed once, while f310vigd, with two descending numbers, enters numeric twice.
      bool date = false;
      for (const KeyPart& p : t.parts) {
        if (!p.descending) continue;
        // One tag can land in several lists: hisgdesc has a descending C, N and date, and so
        // appears in all three.
        if (p.type == 'C') tzdesc.push_back(t.name);
        if (p.type == 'N') numeric.push_back(t.name);
        if (p.type == 'D' || p.type == 'T' || p.type == kDateOrDateTime) date = true;
      }
      if (date) {
        tzddesc.push_back(t.name);
        programs.insert(d.number);
      }
    }
  }
  EXPECT_THAT(tzddesc, UnorderedElementsAreArray(
                           {"cotidesc", "fprebaja", "docecefe", "clinpfba", "linepfba", "rlinpfba",
                            "phordesc", "phorccde", "rclideud", "stkmprba", "stkmpdfb", "lotefini",
                            "fichucde", "fichuade", "hisgdesc", "f310fere", "f310fegd", "vicadesc"}));
  // A set of program numbers, so several tags in one program count once: 18 tags come from 14
  // programs.
  EXPECT_EQ(programs.size(), 14u);
  EXPECT_THAT(tzdesc, ElementsAreArray({"hisgdesc"}));
  EXPECT_EQ(numeric.size(), 11u);
  // A date or date-time through tzddesc only in tables no create program
  // makes: FICHA, HISGECO, F3100, VICAPU.
  for (const char* tag : {"fichucde", "fichuade", "hisgdesc", "f310fere", "f310fegd", "vicadesc"}) {
    // In these six tags the open date is the last part of the key, which is why back() is enough.
    EXPECT_EQ(FindTag(tag)->parts.back().type, kDateOrDateTime) << tag;
  }
}

TEST(IndexDefinitionsTest, SomeRowsInFull) {
  // Expected parts leave out trailing members, which then take KeyPart's defaults. They are
  // compared too, so a part written without a direction must not be descending.
  struct Row {
    const char* tag;
    std::vector<KeyPart> parts;
  } rows[] = {
      {"acreruc", {{"ruc_acreed", 'C', 14}, {"nro_acreed", 'N', 6}}},
      {"cosa", {{"cod_imputa", 'N', 7, 2}, {"rubfecha", 'D'}, {"sucucod", 'N', 3}}},
      {"hisgdesc",
       {{"carptipo", 'C', 4, 0, true},
        {"carpnro", 'N', 9, 0, true},
        {"carpfeco", kDateOrDateTime, 0, 0, true}}},
      {"f310vigd",
       {{"cod_per", 'N', 6}, {"irpfmesvig", 'N', 2, 0, true}, {"irpfanovig", 'N', 4, 0, true}}},
      {"kvenlind", {{"kventip", 'C', 7}, {"kvennro", 'N', 7}, {"kvennrolin", 'N', 3, 0, true}}},
      {"vmem", {{"docutip", 'C', 7}, {"docunro", 'N', 7}, {"vmemots", 'T'}}},
      {"cammo", {{"cod_moneda", 'N', 2}, {"camvalor", 'N', 7, 2}}},
      {"rejp", {{"rjper", 'N', 6}, {"rjcodhade", 'N', 3}}},
  };
  for (const Row& r : rows) {
    const TagDefinition* t = FindTag(r.tag);
    ASSERT_NE(t, nullptr) << r.tag;
    // Equal sizes are needed before the loop walks both vectors with one index.
    ASSERT_EQ(t->parts.size(), r.parts.size()) << r.tag;
    for (size_t i = 0; i < r.parts.size(); ++i) {
      const KeyPart& a = t->parts[i];
      const KeyPart& b = r.parts[i];
      EXPECT_EQ(a.field, b.field) << r.tag;
      EXPECT_EQ(a.type, b.type) << r.tag << " " << a.field;
      EXPECT_EQ(a.width, b.width) << r.tag << " " << a.field;
      EXPECT_EQ(a.decimals, b.decimals) << r.tag << " " << a.field;
      EXPECT_EQ(a.descending, b.descending) << r.tag << " " << a.field;
    }
  }
}

TEST(IndexDefinitionsTest, NoTagRepeatsTheKeyOfAnotherOfItsTable) {
  // Compares all five members, so two keys over the same fields that differ only in a width or a
  // direction count as different keys.
  auto same = [](const KeyPart& a, const KeyPart& b) {
    return a.field == b.field && a.type == b.type && a.width == b.width &&
           a.decimals == b.decimals && a.descending == b.descending;
  };
  for (const IndexDefinition& d : All()) {
    for (size_t i = 0; i < d.tags.size(); ++i) {
      // Starts after i, so a tag is not compared with itself and each pair is visited once;
      // DEUDOR's 20 tags give 190 pairs.
      for (size_t j = i + 1; j < d.tags.size(); ++j) {
        const auto& a = d.tags[i].parts;
        const auto& b = d.tags[j].parts;
        // The size test comes first because std::equal takes its length from a alone and would
        // read past the end of a shorter b. It also lets a key that is merely the beginning of a
        // longer one pass.
        EXPECT_FALSE(a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same))
            << d.table << ": " << d.tags[i].name << " and " << d.tags[j].name;
      }
    }
  }
}

// Within one table, one key field has one type, width and decimals.
TEST(IndexDefinitionsTest, AFieldIsKeyedOneWayWithinItsTable) {
  for (const IndexDefinition& d : All()) {
    std::map<std::string, const KeyPart*> seen;
    for (const TagDefinition& t : d.tags) {
      for (const KeyPart& p : t.parts) {
        // try_emplace leaves an existing entry alone, so later parts are measured against the
        // first use of the field in the table. Direction is not compared: a field may be keyed
        // ascending in one tag and descending in another.
        auto [it, fresh] = seen.try_emplace(p.field, &p);
        if (fresh) continue;
        const KeyPart& q = *it->second;
        // A date may be keyed plainly in one tag and through the open date type in another,
        // although type letters differ. A T beside either of them is not excused and goes on to
        // the comparison.
        const bool dates = (p.type == 'D' || p.type == kDateOrDateTime) &&
                           (q.type == 'D' || q.type == kDateOrDateTime);
        if (dates) continue;
        EXPECT_TRUE(p.type == q.type && p.width == q.width && p.decimals == q.decimals)
            << d.table << "." << p.field << " in " << t.name;
      }
    }
  }
}

// Returns null for a table that has no definition; the tests below use that to split the indexed
// tables into those with and without one. The name must match in case.
const TableDefinition* TableNamed(const std::string& table) {
  for (const TableDefinition& t : TableDefinitions()) {
    if (t.table == table) return &t;
  }
  return nullptr;
}

// Every key part of a table that has a table definition names one of its
// fields with the part's type, width and decimals; the three the tables
// lack are the only exceptions.
TEST(IndexAndTableDefinitionsTest, KeyPartsNameTheirTablesFields) {
  std::vector<std::string> breaches;
  for (const IndexDefinition& d : All()) {
    // Tables without a definition are left out here; their parts are compared with fields of other
    // tables in a later test.
    if (const TableDefinition* t = TableNamed(d.table)) {
      for (const std::string& b : KeyFieldBreaches(d, *t)) breaches.push_back(b);
    }
  }
  // Compares full message texts, so a change in the wording of KeyFieldBreaches shows here as well
  // as a change in the data.
  EXPECT_THAT(breaches, UnorderedElementsAreArray({
                            "REJPE.rejp rjcodhade: no such field in REJPE",
                            "REJHD.rejh rjcodhade: no such field in REJHD",
                            "ESTCUR.estc ecfecha: no such field in ESTCUR",
                        }));
}

TEST(IndexAndTableDefinitionsTest, TheTablesThatNoCreateProgramMakes) {
  std::vector<std::string> without;
  for (const IndexDefinition& d : All()) {
    if (TableNamed(d.table) == nullptr) without.push_back(d.table);
  }
  // Checks against the other figures: 358 indexed tables less these 80 leaves 278, which is the
  // 281 defined tables less the three in never.
  EXPECT_THAT(without,
              UnorderedElementsAreArray(
                  {// 0214 to 0310
                   "KSESION", "KVENTA",
                   // 0311 to 0399
                   "KVENTA1", "KPAGO", "YCARPET", "YCOTIZA", "YEMPRES", "YMONEDA", "YRUBROS",
                   "GCIBAN", "FICHA", "BIEINM", "BIEVEH", "HISCAR", "PROYECT", "CIERRES", "CIEFCH",
                   "GRADSIN",
                   // 0400 to 0475
                   "CIEPAU", "RETAUD", "RETVEN", "HABISIN", "PREFRE", "HDPREFR", "ACTFIJ", "VARE",
                   "ARTMOV", "CALIFUN", "PERLH", "SUMARI", "ESPMED", "MEDICO", "HISGECO", "FCONFE",
                   "CLINICO", "REPMED", "CREPMED", "CLIREME", "HISHOR", "PREFDGI", "MOZO", "MESAS",
                   "PARLIQ", "PROMAG", "HCLINI", "MUESTRA", "OPERAC", "RANOPE", "FASON", "FASPRD",
                   "F31002", "F3100", "PIENTR", "CAPUN", "VICAPU", "HISFOL", "FLDLIN", "CAMPANIA",
                   "CAMPFICH", "CAMPCALL", "REHOME", "AUXRUB", "BALANZ", "BLZPRD", "CUPONES",
                   "VTIPSUC", "CAETIPO", "CAMHIS", "VMEMO", "CONTC", "REASIG", "REASBASE", "REOUT",
                   "AUXPCL", "BARRAS", "FEPLNK", "KAUDTO", "KPRX", "KPRX1", "SERVIC"}));
  // Created under one number, indexed under another; created but indexed
  // by no catalogue program (DBBANC's is this version's tzi0165).
  for (const auto& [created, table] : std::vector<std::pair<int, std::string>>{
           {192, "CAMMON"}, {207, "ESTCUR"}, {215, "SUSPEN"}, {264, "REJPE"}, {265, "REJHD"}}) {
    ASSERT_NE(TableNamed(table), nullptr) << table;
    // The number of the table definition, which differs from the index number: CAMMON is 192 here
    // and 435 in ProgramAndTableNames.
    EXPECT_EQ(TableNamed(table)->number, created);
  }
  std::set<std::string> indexed;
  for (const IndexDefinition& d : All()) indexed.insert(d.table);
  std::vector<std::string> never;
  for (const TableDefinition& t : TableDefinitions()) {
    if (!indexed.count(t.table)) never.push_back(t.table);
  }
  EXPECT_THAT(never, UnorderedElementsAreArray({"INHD", "SJTIPO", "DBBANC"}));
}

// A key field of a table without a definition that a table definition
// carries has there the type, width and decimals its part shows.
TEST(IndexAndTableDefinitionsTest, FieldsTheDefinitionsCarryAgreeWithTheKeysOfOtherTables) {
  std::map<std::string, const FieldDefinition*> defined;
  for (const TableDefinition& t : TableDefinitions()) {
    for (const FieldDefinition& f : t.fields) {
      // Brings the name into the form key parts use: Cod_corredor becomes cod_corred. A name
      // shorter than ten characters is kept whole.
      std::string stored = f.name.substr(0, 10);
      for (char& c : stored) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // emplace keeps the first definition of a stored name, so a field that several tables carry
      // is judged by the first of them.
      defined.emplace(stored, &f);
    }
  }
  int carried = 0;
  for (const IndexDefinition& d : All()) {
    if (TableNamed(d.table) != nullptr) continue;
    for (const TagDefinition& t : d.tags) {
      for (const KeyPart& p : t.parts) {
        auto it = defined.find(p.field);
        if (it == defined.end()) continue;
        ++carried;
        // A table of one field and an index of one part make KeyFieldBreaches judge just this
        // pair; the number 0 and the name ONE are mere fillers.
        const TableDefinition one{0, "", "ONE", {*it->second}};
        const IndexDefinition key{d.number, d.program, d.table, {{t.name, {p}}}};
        EXPECT_TRUE(KeyFieldBreaches(key, one).empty()) << d.table << "." << t.name << " " << p.field;
      }
    }
  }
  // Counts part uses, not distinct fields. It also guards the test itself: if the lookup stopped
  // matching names, no comparison would run and the loop alone would still pass.
  EXPECT_EQ(carried, 122);
}

// The primary key is made of the table's first fields in definition order,
// but for the four whose first tag keys otherwise.
TEST(IndexAndTableDefinitionsTest, PrimaryKeysAreTheLeadingFields) {
  std::vector<std::string> otherwise;
  for (const IndexDefinition& d : All()) {
    const TableDefinition* t = TableNamed(d.table);
    if (t == nullptr) continue;
    const std::vector<KeyPart>& parts = d.tags.front().parts;
    // A key with more parts than the table has fields cannot be leading, and settling this first
    // keeps fields[i] within range. The loop then stops at the first name that differs.
    bool leading = parts.size() <= t->fields.size();
    for (size_t i = 0; leading && i < parts.size(); ++i) {
      std::string stored = t->fields[i].name.substr(0, 10);
      for (char& c : stored) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      // Compares names and their order alone; types and widths are the business of
      // KeyPartsNameTheirTablesFields.
      leading = stored == parts[i].field;
    }
    if (!leading) otherwise.push_back(d.table);
  }
  // Four of the five tables indexed under another number than they were created under. The fifth,
  // SUSPEN, does key by its leading fields and must not appear.
  EXPECT_THAT(otherwise, UnorderedElementsAreArray({"CAMMON", "REJPE", "REJHD", "ESTCUR"}));
}

}  // namespace
}  // namespace catalog
