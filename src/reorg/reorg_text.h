// The reorganization window's texts in its four languages.
//
// ReorgText(language, id): the window's caption and its road results; the
// id and the language compare by their beginning ("spa" Spanish, "por"
// Portuguese, "ita" Italian, anything else English). An unknown id gives
// kMessageNotFound in every language.
//
// The lines and running texts the window writes itself are the Texts
// below. Button captions are the same in every language.
#ifndef REORG_REORG_TEXT_H_
#define REORG_REORG_TEXT_H_

#include <string>
#include <string_view>

#include "shell/language.h"

namespace reorg {

constexpr std::string_view kMessageNotFound = "TZ message not found!!";

// Returns the text of `id` in `language` (see the header comment).
std::string ReorgText(std::string_view language, std::string_view id);
shell::Language WindowLanguage(std::string_view language);

// List line: REORGPGM.GEN missing.
constexpr shell::Texts kNoReorgSpecs{
    "No existen especificaciones de reorganizacion",
    "Nao existem especificacoes de reorganizacao",
    "Non esistono specifiche di riorganizzazione",
    "There are no reorganization specifications",
};
// List line: CREATE.PRG missing.
constexpr shell::Texts kNoCreateSpecs{
    "No se encontraron especificaciones de creacion",
    "Nao se encontraram especificacoes de criacao",
    "Mancano le specifiche per la creazione",
    "No creation specifications found",
};
// List line: TZ_ATT.DBF missing.
constexpr shell::Texts kNoAttFile{
    "El archivo \"TZ_ATT\" no existe",
    "O arquivo \"TZ_ATT\" nao existe",
    "Non esiste il file \"TZ_ATT\"",
    "TESSALY file \"TZ_ATT\" does not exist",
};
// Status line while the reorganization runs.
constexpr shell::Texts kReorgRunning{
    "Reorganizacion en proceso ...",
    "Reorganizacao em processo ...",
    "Riorganizzazione del modello in esecuzione ...",
    "Model reorganization in progress ...",
};
// Status line while the creation runs.
constexpr shell::Texts kCreateRunning{
    "Creacion de la base de datos en proceso ...",
    "Criacao da base de dados em processo ...",
    "Creazione della Base Dati in esecuzione ...",
    "Database creation in progress ...",
};
// List line before the reorganization's specification files are erased.
constexpr shell::Texts kErasingSpecs{
    "Eliminando las especificaciones de reorganizacion",
    "Eliminando as especificacoes de reorganizacao",
    "Si stanno eliminando le specifiche di riorganizzazione",
    "Deleting reorganization specifications",
};

constexpr std::string_view kExecuteCaption = "Execute";
constexpr std::string_view kCancelCaption = "Cancel";
constexpr std::string_view kExitCaption = "Exit";

}  // namespace reorg

#endif  // REORG_REORG_TEXT_H_
