#include "reorg/reorg_text.h"

#include <gtest/gtest.h>

#include <string>

namespace reorg {
namespace {

struct TextCase {
  const char* id;
  const char* spa;
  const char* por;
  const char* ita;
  const char* eng;
};

constexpr TextCase kIdCases[] = {
    {"winTitle", "Reorganizacion Tessaly", "Reorganizacao Tessaly", "Riorganizzazione Tessaly",
     "Tessaly Reorganization"},
    {"createOk", "Creacion completa", "Criacao terminada", "Creazione ultimata",
     "Create complete"},
    {"createFail", "Creacion no completada", "Criacao nao terminada", "Creazione non ultimata",
     "Create not completed"},
    {"reorgOk", "Reorganizacion completa", "Reorganizacao terminada",
     "Riorganizzazione ultimata", "Reorganization complete"},
    {"reorgFail", "Reorganizacion no completada", "Reorganizacao nao terminada",
     "Riorganizzazione non ultimata", "Reorganization not completed"},
};

class ReorgTextById : public ::testing::TestWithParam<TextCase> {};

TEST_P(ReorgTextById, GivesEachLanguagesText) {
  const TextCase& c = GetParam();
  EXPECT_EQ(ReorgText("spa", c.id), c.spa);
  EXPECT_EQ(ReorgText("por", c.id), c.por);
  EXPECT_EQ(ReorgText("ita", c.id), c.ita);
  EXPECT_EQ(ReorgText("eng", c.id), c.eng);
}

INSTANTIATE_TEST_SUITE_P(AllIds, ReorgTextById, ::testing::ValuesIn(kIdCases),
                         [](const auto& info) { return std::string(info.param.id); });

TEST(ReorgText, LanguageAndIdCompareByTheirBeginning) {
  EXPECT_EQ(ReorgText("spanish", "winTitle"), "Reorganizacion Tessaly");
  EXPECT_EQ(ReorgText("italiano", "reorgOkay"), "Riorganizzazione ultimata");
  // Shorter than the constant: no match.
  EXPECT_EQ(ReorgText("sp", "winTitle"), "Tessaly Reorganization");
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
  EXPECT_EQ(ReorgText("deu", "createOk"), "Create complete");
  EXPECT_EQ(ReorgText("SPA", "createOk"), "Create complete");
}

struct WindowTextCase {
  const shell::Texts* texts;
  const char* spa;
  const char* por;
  const char* ita;
  const char* eng;
};

const WindowTextCase kWindowCases[] = {
    {&kNoReorgSpecs, "No existen especificaciones de reorganizacion",
     "Nao existem especificacoes de reorganizacao", "Non esistono specifiche di riorganizzazione",
     "There are no reorganization specifications"},
    {&kNoCreateSpecs, "No se encontraron especificaciones de creacion",
     "Nao se encontraram especificacoes de criacao", "Mancano le specifiche per la creazione",
     "No creation specifications found"},
    {&kNoAttFile, "El archivo \"TZ_ATT\" no existe", "O arquivo \"TZ_ATT\" nao existe",
     "Non esiste il file \"TZ_ATT\"", "TESSALY file \"TZ_ATT\" does not exist"},
    {&kReorgRunning, "Reorganizacion en proceso ...", "Reorganizacao em processo ...",
     "Riorganizzazione del modello in esecuzione ...", "Model reorganization in progress ..."},
    {&kCreateRunning, "Creacion de la base de datos en proceso ...",
     "Criacao da base de dados em processo ...", "Creazione della Base Dati in esecuzione ...",
     "Database creation in progress ..."},
    {&kErasingSpecs, "Eliminando las especificaciones de reorganizacion",
     "Eliminando as especificacoes de reorganizacao",
     "Si stanno eliminando le specifiche di riorganizzazione",
     "Deleting reorganization specifications"},
};

class WindowTexts : public ::testing::TestWithParam<WindowTextCase> {};

TEST_P(WindowTexts, AreExactInEachLanguage) {
  const WindowTextCase& c = GetParam();
  EXPECT_EQ(c.texts->In(WindowLanguage("spa")), c.spa);
  EXPECT_EQ(c.texts->In(WindowLanguage("por")), c.por);
  EXPECT_EQ(c.texts->In(WindowLanguage("ita")), c.ita);
  EXPECT_EQ(c.texts->In(WindowLanguage("eng")), c.eng);
}

INSTANTIATE_TEST_SUITE_P(All, WindowTexts, ::testing::ValuesIn(kWindowCases),
                         [](const auto& info) { return "Text" + std::to_string(info.index); });

}  // namespace
}  // namespace reorg
