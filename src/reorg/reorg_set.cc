/*
 * Holds the set's table and index definitions as data, from which its create and index programs
 * are registered. The steps walk the same lists to call those programs, so the order of entries is
 * the order of the run. Each list is built on the first call and returned by reference from then
 * on.
 */
#include "reorg/reorg_set.h"

namespace reorg {

// Entries 474 and 165 describe the temporary tables TZA0474 and TZA0165, so the old tables stay in
// place while their records are copied. The other four are created under their own names.
const std::vector<catalog::TableDefinition>& ReorgTableDefinitions() {
  static const std::vector<catalog::TableDefinition> kTables = {
      {474, "tza0474", "TZA0474",
       {{"CarpTipo", 'C', 4, 0},
        {"CarpNro", 'N', 9, 0},
        {"FldSubCli", 'N', 4, 0},
        {"FCliStatus", 'N', 2, 0},
        {"FCliTitula", 'N', 1, 0}}},
      {165, "tza0165", "TZA0165",
       {{"Bco_cod", 'N', 3, 0},
        {"Bco_des", 'C', 25, 0},
        {"BcoIntCard", 'N', 5, 2},
        {"BcoBIC", 'C', 11, 0},
        {"BcoEmpr", 'C', 2, 0},
        {"BcoConv", 'N', 6, 0},
        {"BcoRefe", 'C', 25, 0}}},
      {476, "tzt0476", "ESCALA",
       {{"EscaCod", 'N', 4, 0},
        {"EscaDes", 'C', 30, 0},
        {"EscaDFech", 'D', 8, 0},
        {"EscaHFech", 'D', 8, 0}}},
      {477, "tzt0477", "ESCALON",
       {{"EscaCod", 'N', 4, 0}, {"Escalon", 'N', 10, 2}, {"EscaPct", 'N', 5, 2}}},
      {478, "tzt0478", "SUPERV",
       {{"SPerCod", 'N', 4, 0},
        {"SPerNom", 'C', 30, 0},
        {"SperComisi", 'N', 6, 2},
        {"SperPiso", 'N', 6, 0},
        {"SPerFBaja", 'D', 8, 0},
        {"SPerCedula", 'N', 7, 0}}},
      {479, "tzt0479", "SPERCORR",
       {{"SPerCod", 'N', 4, 0},
        {"Cod_corred", 'N', 3, 0},
        {"SPerAlta", 'D', 8, 0},
        {"SPerBaja", 'D', 8, 0}}},
  };
  return kTables;
}

// Here 474 and 165 name CONTRAT and DBBANC, because reindex runs after reorgrnm has given the
// temporary files those names. The key parts of contsc have widths 4 + 9 + 4 = 17.
const std::vector<catalog::IndexDefinition>& ReorgIndexDefinitions() {
  static const std::vector<catalog::IndexDefinition> kIndexes = {
      {474, "tzi0474", "CONTRAT",
       {{"contsc", {{"carptipo", 'C', 4}, {"carpnro", 'N', 9}, {"fldsubcli", 'N', 4}}}}},
      {165, "tzi0165", "DBBANC",
       {{"banc", {{"bco_cod", 'N', 3}}}, {"bancdes", {{"bco_des", 'C', 25}}}}},
      {476, "tzi0476", "ESCALA", {{"iescala", {{"escacod", 'N', 4}}}}},
      {477, "tzi0477", "ESCALON", {{"esca", {{"escacod", 'N', 4}, {"escalon", 'N', 10, 2}}}}},
      {478, "tzi0478", "SUPERV", {{"isuperv", {{"spercod", 'N', 4}}}}},
      {479, "tzi0479", "SPERCORR",
       {{"scor", {{"spercod", 'N', 4}, {"cod_corred", 'N', 3}}},
        {"scorcorr", {{"cod_corred", 'N', 3}}}}},
  };
  return kIndexes;
}

}  // namespace reorg
