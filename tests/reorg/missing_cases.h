// The files a road finds missing, by window type and language: which files
// the directory holds, the line the road lists and the fail text it shows.
// The road's tests and the window's run the same cases.
#ifndef TESTS_REORG_MISSING_CASES_H_
#define TESTS_REORG_MISSING_CASES_H_

#include <string>
#include <vector>

namespace reorg {

struct MissingCase {
  const char* type;
  const char* language;
  // Names come in mixed case, as reorgpgm.gen and Create.prg do, so a lookup has to ignore letter
  // case to find them.
  std::vector<std::string> files;
  // For a missing table the line names TZ_ATT without its extension, though the file itself is
  // TZ_ATT.DBF.
  const char* line;
  const char* status;
};

// The table is a local static, built on the first call and shared by later ones; being inline, the
// function can be included by several test sources.
inline const std::vector<MissingCase>& MissingCases() {
  // The rows follow two checks in order. A REO run first needs REORGPGM.GEN, a CRE run CREATE.PRG;
  // without it the line speaks of missing specifications, even when TZ_ATT.DBF is there. With it,
  // the missing TZ_ATT is what gets listed. REORGTBL.PRG does not stand in for REORGPGM.GEN, nor
  // REORGPGM.GEN for CREATE.PRG.
  static const std::vector<MissingCase> kCases = {
      {"REO", "spa", {}, "No existen especificaciones de reorganizacion",
       "Reorganizacion no completada"},
      {"REO", "por", {"TZ_ATT.DBF"}, "Nao existem especificacoes de reorganizacao",
       "Reorganizacao nao terminada"},
      {"REO", "por", {"REORGTBL.PRG", "CREATE.PRG"}, "Nao existem especificacoes de reorganizacao",
       "Reorganizacao nao terminada"},
      {"REO", "ita", {"REORGPGM.GEN"}, "Non esiste il file \"TZ_ATT\"", "Riorganizzazione non ultimata"},
      {"REO", "ita", {"REORGPGM.GEN", "REORGTBL.PRG"}, "Non esiste il file \"TZ_ATT\"",
       "Riorganizzazione non ultimata"},
      {"REO", "eng", {"reorgpgm.gen", "REORGTBL.PRG"}, "TESSALY file \"TZ_ATT\" does not exist",
       "Reorganization not completed"},
      {"CRE", "spa", {"TZ_ATT.DBF"}, "No se encontraron especificaciones de creacion",
       "Creacion no completada"},
      {"CRE", "por", {}, "Nao se encontraram especificacoes de criacao", "Criacao nao terminada"},
      {"CRE", "ita", {"TZ_ATT.DBF", "REORGPGM.GEN"}, "Mancano le specifiche per la creazione",
       "Creazione non ultimata"},
      {"CRE", "eng", {"TZ_ATT.DBF", "REORGPGM.GEN"}, "No creation specifications found",
       "Create not completed"},
      {"CRE", "eng", {"Create.prg"}, "TESSALY file \"TZ_ATT\" does not exist", "Create not completed"},
      {"CRE", "spa", {"create.prg"}, "El archivo \"TZ_ATT\" no existe", "Creacion no completada"},
      {"CRE", "por", {"CREATE.PRG"}, "O arquivo \"TZ_ATT\" nao existe", "Criacao nao terminada"},
      {"NOGUI_REO", "ita", {"TZ_ATT.DBF"}, "Non esistono specifiche di riorganizzazione",
       "Riorganizzazione non ultimata"},
      {"NOGUI_CRE", "por", {"CREATE.PRG"}, "O arquivo \"TZ_ATT\" nao existe", "Criacao nao terminada"},
  };
  return kCases;
}

}  // namespace reorg

#endif  // TESTS_REORG_MISSING_CASES_H_
