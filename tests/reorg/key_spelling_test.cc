/*
 * Checks how an index key part becomes the text of a key expression and which length is computed
 * for it. One test covers field types that have an encoding, ascending and descending; another
 * covers parts without one, where spelling fails and the length is 0. The last compares the tags
 * of the reorganization set with their expected key lengths.
 */
#include "reorg/builders/key_spelling.h"

#include <gtest/gtest.h>

#include "reorg/context.h"
#include "reorg/reorg_set.h"

namespace reorg {
namespace {

// A descending number is spelled as its largest value minus the field, one place wider: for N 2
// that is 99-f in width 3, since f = -9 gives 108.
TEST(KeySpellingTest, OneSpellingPerEncoding) {
  struct Case {
    catalog::KeyPart part;
    const char* expression;
    int length;
  } cases[] = {
      {{"nro_acreed", 'N', 6, 0}, "STR(nro_acreed,6)", 6},
      {{"cod_imputa", 'N', 7, 2}, "STR(cod_imputa,7,2)", 7},
      {{"f", 'N', 2, 0, true}, "STR(99-f,3)", 3},
      {{"f", 'N', 11, 3, true}, "STR(9999999.999-f,12,3)", 12},
      {{"zonacod", 'C', 4}, "zonacod", 4},
      {{"nom", 'C', 30, 0, true}, "TZDESC(nom)", 30},
      {{"fecha", 'D'}, "DTOS(fecha)", 8},
      {{"fecha", 'D', 0, 0, true}, "TZDDESC(fecha)", 15},
      {{"cuando", 'T'}, "TTOC(cuando,1)", 14},
      {{"cuando", 'T', 0, 0, true}, "TZDDESC(cuando)", 15},
      {{"carpfeco", catalog::kDateOrDateTime, 0, 0, true}, "TZDDESC(carpfeco)", 15},
  };
  for (const Case& c : cases) {
    xbase::Result<std::string> e = SpellKeyPart(c.part);
    ASSERT_TRUE(e.ok()) << c.expression;
    EXPECT_EQ(*e, c.expression);
    EXPECT_EQ(catalog::KeyPartLength(c.part), c.length) << c.expression;
  }
}

TEST(KeySpellingTest, APartWithoutAnEncodingIsAnErrorNotAShortKey) {
  const catalog::KeyPart unknown[] = {
      {"memo", 'M', 10}, {"f", 'L', 1}, {"f", '?', 4}, {"carpfeco", catalog::kDateOrDateTime}};
  for (const catalog::KeyPart& p : unknown) {
    const xbase::Result<std::string> e = SpellKeyPart(p);
    ASSERT_FALSE(e.ok()) << p.type;
    EXPECT_EQ(e.status().error_number(), err::kUnknownKeyType);
    EXPECT_NE(e.status().message().find(p.field), std::string::npos) << e.status().message();
    EXPECT_EQ(catalog::KeyPartLength(p), 0) << p.type;
  }
  // One bad part spoils the whole key.
  const xbase::Result<std::string> key = SpellKey({{"a", 'N', 3}, {"b", 'Q', 2}});
  EXPECT_EQ(key.status().error_number(), err::kUnknownKeyType);
}

TEST(KeySpellingTest, LargestValues) {
  EXPECT_EQ(LargestValueText(2, 0), "99");
  // The point counts in the length: 11 with 3 decimals leaves 11 - 3 - 1 = 7 digits before it.
  EXPECT_EQ(LargestValueText(11, 3), "9999999.999");
  EXPECT_EQ(LargestValueText(5, 2), "99.99");
}

TEST(KeySpellingTest, ThisVersionsTagsHaveTheirKeyLengths) {
  std::vector<std::pair<std::string, int>> got;
  for (const catalog::IndexDefinition& d : ReorgIndexDefinitions()) {
    for (const catalog::TagDefinition& t : d.tags) got.emplace_back(t.name, catalog::KeyLength(t.parts));
  }
  // The pairs must come in definition order. contsc has 17 because carptipo gives 4, carpnro 9 and
  // fldsubcli 4.
  const std::vector<std::pair<std::string, int>> want = {
      {"contsc", 17}, {"banc", 3},    {"bancdes", 25}, {"iescala", 4},
      {"esca", 14},   {"isuperv", 4}, {"scor", 7},     {"scorcorr", 3}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(SpellKey(ReorgIndexDefinitions()[0].tags[0].parts).value(),
            "carptipo+STR(carpnro,9)+STR(fldsubcli,4)");
}

}  // namespace
}  // namespace reorg
