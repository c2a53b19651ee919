/*
 * Looks up the window's caption and result texts by id and language. ReorgText scans a small table
 * and leaves the choice among the four languages to WindowLanguage, which the road and the window
 * state also use for their own lines.
 */
#include "reorg/reorg_text.h"

#include "platform/runtime/text.h"
#include "platform/runtime/value.h"

namespace reorg {

namespace {

struct IdTexts {
  std::string_view id;
  shell::Texts texts;
};

constexpr IdTexts kIdTexts[] = {
    {"winTitle",
     {"Reorganizacion Tessaly", "Reorganizacao Tessaly", "Riorganizzazione Tessaly",
      "Tessaly Reorganization"}},
    {"createOk",
     {"Creacion completa", "Criacao terminada", "Creazione ultimata", "Create complete"}},
    {"createFail",
     {"Creacion no completada", "Criacao nao terminada", "Creazione non ultimata",
      "Create not completed"}},
    {"reorgOk",
     {"Reorganizacion completa", "Reorganizacao terminada", "Riorganizzazione ultimata",
      "Reorganization complete"}},
    {"reorgFail",
     {"Reorganizacion no completada", "Reorganizacao nao terminada",
      "Riorganizzazione non ultimata", "Reorganization not completed"}},
};

}  // namespace

shell::Language WindowLanguage(std::string_view language) {
  return shell::LanguageOf(runtime::Value::Text(std::string(language)));
}

std::string ReorgText(std::string_view language, std::string_view id) {
  for (const IdTexts& t : kIdTexts) {
    // The given id may be longer than the table's: "reorgOk" followed by blanks still matches. No
    // id in the table begins another, so the order of entries does not matter.
    if (runtime::BeginsWith(id, t.id)) return std::string(t.texts.In(WindowLanguage(language)));
  }
  return std::string(kMessageNotFound);
}

}  // namespace reorg
