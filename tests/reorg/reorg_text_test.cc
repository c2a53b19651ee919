/*
 * Checks the lookups that give the reorganization its texts in four languages. ReorgText takes a
 * language and an id as strings and is judged by the string it returns, while the window texts are
 * objects read through In() with a language from WindowLanguage. The two arrays below drive the
 * loops, so a language added there is compared with the others in both kinds of text.
 */
#include "reorg/reorg_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace reorg {
namespace {

constexpr const char* kIds[] = {"winTitle", "createOk", "createFail", "reorgOk", "reorgFail"};
constexpr const char* kLanguages[] = {"spa", "por", "ita", "eng"};

// A set drops equal strings, so a size of 5 shows that the five ids have five different texts in
// that language.
TEST(ReorgText, EveryIdHasItsOwnTextInEachLanguage) {
  for (const char* lang : kLanguages) {
    std::set<std::string> texts;
    for (const char* id : kIds) {
      const std::string t = ReorgText(lang, id);
      EXPECT_NE(t, "TZ message not found!!") << lang << " " << id;
      texts.insert(t);
    }
    EXPECT_EQ(texts.size(), std::size(kIds)) << lang;
  }
  // The same check across languages: if "ita" fell back to the English text, the set would hold 3
  // entries instead of 4.
  for (const char* id : kIds) {
    std::set<std::string> by_language;
    for (const char* lang : kLanguages) by_language.insert(ReorgText(lang, id));
    EXPECT_EQ(by_language.size(), std::size(kLanguages)) << id;
  }
}

// The texts a user of the unattended run reads at its end.
TEST(ReorgText, ClosingTextsOfTheRoads) {
  EXPECT_EQ(ReorgText("spa", "reorgOk"), "Reorganizacion completa");
  EXPECT_EQ(ReorgText("spa", "createFail"), "Creacion no completada");
  EXPECT_EQ(ReorgText("por", "reorgOk"), "Reorganizacao terminada");
  EXPECT_EQ(ReorgText("ita", "createOk"), "Creazione ultimata");
  EXPECT_EQ(ReorgText("eng", "reorgFail"), "Reorganization not completed");
}

TEST(ReorgText, LanguageAndIdCompareByTheirBeginning) {
  EXPECT_EQ(ReorgText("spanish", "winTitle"), ReorgText("spa", "winTitle"));
  EXPECT_EQ(ReorgText("italiano", "reorgOkay"), ReorgText("ita", "reorgOk"));
  // Shorter than the constant: no match.
  EXPECT_EQ(ReorgText("sp", "winTitle"), ReorgText("eng", "winTitle"));
  // An id one letter short has no fallback, unlike a short language, which ends in English.
  EXPECT_EQ(ReorgText("spa", "winTitl"), "TZ message not found!!");
}

TEST(ReorgText, UnknownIdIsNotFoundInEveryLanguage) {
  for (const char* lang : {"spa", "por", "ita", "eng", ""}) {
    EXPECT_EQ(ReorgText(lang, "nothing"), "TZ message not found!!") << lang;
    EXPECT_EQ(ReorgText(lang, ""), "TZ message not found!!") << lang;
  }
}

TEST(ReorgText, EmptyOrOtherLanguageIsEnglish) {
  EXPECT_EQ(ReorgText("", "winTitle"), "Tessaly Reorganization");
  EXPECT_EQ(ReorgText("deu", "createOk"), ReorgText("eng", "createOk"));
  // Letter case counts: "SPA" does not match "spa" and so gets the English text.
  EXPECT_EQ(ReorgText("SPA", "createOk"), ReorgText("eng", "createOk"));
}

TEST(WindowTexts, DifferInEachLanguage) {
  for (const shell::Texts* t : {&kNoReorgSpecs, &kNoCreateSpecs, &kNoAttFile, &kReorgRunning,
                                &kCreateRunning, &kErasingSpecs}) {
    // The set keeps views and no copies, so the text behind In() must outlive the loop.
    std::set<std::string_view> by_language;
    for (const char* lang : kLanguages) by_language.insert(t->In(WindowLanguage(lang)));
    EXPECT_EQ(by_language.size(), std::size(kLanguages)) << t->In(WindowLanguage("eng"));
  }
}

TEST(WindowTexts, TheReasonsTheRoadGivesInSpanish) {
  const shell::Language spa = WindowLanguage("spa");
  EXPECT_EQ(kNoReorgSpecs.In(spa), "No existen especificaciones de reorganizacion");
  EXPECT_EQ(kNoAttFile.In(spa), "El archivo \"TZ_ATT\" no existe");
  EXPECT_EQ(kErasingSpecs.In(spa), "Eliminando las especificaciones de reorganizacion");
  EXPECT_EQ(kNoAttFile.In(WindowLanguage("eng")), "TESSALY file \"TZ_ATT\" does not exist");
}

}  // namespace
}  // namespace reorg
