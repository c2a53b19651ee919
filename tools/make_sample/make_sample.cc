// make_sample writes a sample working directory into DIR (made when
// absent; refused when it holds any file), one for each road:
//
//   make_sample [--contrat N] [--dbbanc N] DIR     the reorganization
//   make_sample --creation [--records N] DIR       the creation
//   make_sample --all-tables [--records N] DIR     the index rebuild
//
// The previous model version, for trying the reorganization:
//
//   CONTRAT.dbf/.CDX  old layout (CarpTipo C4, CarpNro N9, FldSubCli N4),
//                     6,000 records (or N) in no key order, some deleted;
//                     tags contsc and contnro
//   DBBANC.dbf/.CDX   old layout (without BcoRefe), 2,500 records (or N),
//                     some deleted; tags banc and bancdes
//   TZ_ATT.DBF        the application's attribute table, a few records
//   TZ_CMDL.DBF       the model table, with the previous model's records
//   REORGPGM.GEN, REORGTBL.PRG   the reorganization specifications
//   menu.prg          the application's main program
//   MREODB.RQM        the main menu's source file: the reorganization, the
//                     index rebuild, the export and the sub-menu MUTIL
//   MUTIL.RQM         the sub-menu: the development help
//
// --creation: TZ_posky.DAT, the saved values that make tz_mnu_fil "MCREDB"
// (so that -NOGUI takes the creation road); CREATE.PRG, TZ_ATT.DBF,
// TZ_CMDL.DBF and menu.prg as above; and every table an index program opens
// that no create program makes, with N records (100) each.
//
// --all-tables: every table that has an index definition, with N records
// (100) each, as reorg::MakeIndexedTable makes them, and the menu source
// files above, for "Reconstruir los indices" in the main window.
//
// The data are made by a fixed pseudo-random sequence: every run writes the
// same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalog/tables/table_definitions.h"
#include "platform/runtime/file_resolver.h"
#include "platform/runtime/memvar_file.h"
#include "platform/runtime/value.h"
#include "platform/xbase/cdx_index_commands.h"
#include "platform/xbase/environment.h"
#include "platform/xbase/key_functions.h"
#include "reorg/program_numbers.h"
#include "support/indexed_tables.h"
#include "support/previous_tables.h"

namespace {

using runtime::Value;

constexpr int kContratRecords = 6000;
constexpr int kBancRecords = 2500;
constexpr int kMostRecords = 10000000;
constexpr int kRecordsPerTable = 100;

// menu.prg, the application's main program.
constexpr const char* kMainProgram =
    "* Programa principal de la aplicacion\r\n"
    "DO tz_ldlibs\r\nDO tz_vmenu WITH \"MREODB\", \"MREODB\"\r\n";

// A small linear congruential sequence, so the sample is reproducible.
class Sequence {
 public:
  // Unsigned arithmetic wraps modulo 2^32, which is well defined. The low 8 bits of such a
  // sequence repeat with short periods, so they are shifted out and the result is the upper 24
  // bits, 0 to 16777215.
  uint32_t Next() {
    state_ = state_ * 1103515245u + 12345u;
    return (state_ >> 8) & 0xFFFFFF;
  }
  // Gives 0 to n - 1, so Below(25) yields 0 to 24. n must be above zero, because it is the
  // divisor.
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

 private:
  // The fixed seed makes runs repeatable. Changing it, or the number or order of draws anywhere,
  // changes the generated records.
  uint32_t state_ = 20240601u;
};

// Turns a status into a bool, printing the message on failure, so that callers can chain steps
// with && and stop at the first one that fails.
bool Check(const xbase::Status& s, const char* what) {
  if (s.ok()) return true;
  std::fprintf(stderr, "make_sample: %s: %s\n", what, s.message().c_str());
  return false;
}

bool WriteText(const runtime::FileResolver& files, const std::string& name,
               const std::string& text) {
  // The condition holds when Write handed back an error; an empty result means the file was
  // written.
  if (runtime::MaybeError e = files.Write(name, text)) {
    std::fprintf(stderr, "make_sample: %s\n", e->message.c_str());
    return false;
  }
  return true;
}

// Appends a record with `values` in field order.
bool Append(xbase::WorkArea& area, const std::vector<Value>& values, const char* table) {
  return Check(area.Insert(values), table);
}

// Marks about one record in `every` as deleted.
xbase::Status DeleteSome(xbase::WorkArea& area, Sequence& seq, int every) {
  xbase::Status s = area.GoTop();
  while (s.ok() && !area.eof()) {
    if (seq.Below(every) == 0) s = area.Delete();
    if (s.ok()) s = area.Skip();
  }
  return s;
}

bool MakeContrat(xbase::Environment& env, const xbase::KeyFunctions& keys, Sequence& seq,
                 int records) {
  const char* kTypes[] = {"CONT", "SERV", "ALQU", "MANT", "SEGU", "OBRA"};
  return Check(testsupport::WriteTable(
                   env, keys, testsupport::PreviousContrat(), &testsupport::PreviousContratIndex(),
                   [&](xbase::WorkArea& a) {
                     for (int i = 0; i < records; ++i) {
                       const Value v[] = {Value::Text(kTypes[seq.Below(6)]),
                                          Value::Num(1 + seq.Below(999999)), Value::Num(seq.Below(25))};
                       if (xbase::Status s = a.Insert({v[0], v[1], v[2]}); !s.ok()) return s;
                     }
                     return DeleteSome(a, seq, 40);
                   }),
               "CONTRAT");
}

bool MakeDbbanc(xbase::Environment& env, const xbase::KeyFunctions& keys, Sequence& seq,
                int records) {
  const char* kBanks[] = {"BANCO REPUBLICA", "BANCO HIPOTECARIO", "BANCO SANTANDER",
                          "BANCO ITAU",      "SCOTIABANK",        "BBVA",
                          "HSBC BANK",       "BANDES",            "BANCO NACION"};
  const char* kBics[] = {"BROUUYMMXXX", "BHUYUYMMXXX", "BSCHUYMMXXX", "ITAUUYMMXXX",
                         "COMEUYMMXXX", "BBVAUYMMXXX", "BLICUYMMXXX", "BDESUYMMXXX",
                         "NACNUYMMXXX"};
  return Check(testsupport::WriteTable(
                   env, keys, testsupport::PreviousDbbanc(), &testsupport::PreviousDbbancIndex(),
                   [&](xbase::WorkArea& a) {
                     for (int i = 0; i < records; ++i) {
                       const int bank = seq.Below(9);
                       const int code = 1 + seq.Below(999);
                       char des[32];
                       std::snprintf(des, sizeof des, "%s %03d", kBanks[bank], seq.Below(1000));
                       char empr[3];
                       std::snprintf(empr, sizeof empr, "%02d", 1 + seq.Below(12));
                       const xbase::Status s = a.Insert(
                           {Value::Num(code), Value::Text(des), Value::Num(seq.Below(9999) / 100.0, 2),
                            Value::Text(kBics[bank]), Value::Text(empr), Value::Num(seq.Below(999999))});
                       if (!s.ok()) return s;
                     }
                     return DeleteSome(a, seq, 30);
                   }),
               "DBBANC");
}

// Draws nothing from the sequence, so these two tables do not vary with the record counts asked
// for.
bool MakeSmallTables(xbase::Environment& env) {
  if (!Check(env.Create("TZ_ATT.DBF", {{"Att_cod", 'C', 10, 0},
                                       {"Att_des", 'C', 40, 0},
                                       {"Att_val", 'N', 8, 2}}),
             "TZ_ATT"))
    return false;
  xbase::WorkArea& att = env.current();
  const char* kAtts[][2] = {{"MONEDA", "Moneda de la empresa"},
                            {"DECIMALES", "Decimales de los importes"},
                            {"IVABASICO", "Tasa basica de IVA"},
                            {"IVAMINIMO", "Tasa minima de IVA"}};
  // Paired by index with kAtts; a new attribute needs an entry in both lists and a higher loop
  // bound.
  const double kVals[] = {1, 2, 22, 10};
  for (int i = 0; i < 4; ++i) {
    if (!Append(att, {Value::Text(kAtts[i][0]), Value::Text(kAtts[i][1]), Value::Num(kVals[i], 2)},
                "TZ_ATT"))
      return false;
  }
  if (!Check(env.Close(), "TZ_ATT")) return false;

  if (!Check(env.Create("TZ_CMDL.DBF", {{"model_num", 'N', 3, 0},
                                        {"model_des", 'C', 30, 0},
                                        {"model_fch", 'D', 8, 0}}),
             "TZ_CMDL"))
    return false;
  xbase::WorkArea& mdl = env.current();
  for (int i = 0; i < 3; ++i) {
    if (!Append(mdl, {Value::Num(7 + i), Value::Text("Modelo anterior"), Value::OfDate(runtime::Date{})}, "TZ_CMDL"))
      return false;
  }
  return Check(env.Close(), "TZ_CMDL");
}

bool MakeTextFiles(const runtime::FileResolver& files) {
  return WriteText(files, "REORGPGM.GEN",
                   "* Programas de reorganizacion del modelo\r\n"
                   "c474\r\nc165\r\n") &&
         WriteText(files, "REORGTBL.PRG",
                   "* Tablas de la reorganizacion del modelo\r\n"
                   "tza0474\r\ntza0165\r\ntzt0476\r\ntzt0477\r\ntzt0478\r\ntzt0479\r\n") &&
         WriteText(files, "menu.prg", kMainProgram);
}

// One row of a menu source file: user, group, member, type, four numbers,
// three logicals, caption, order.
std::string MenuRow(const std::string& group, const std::string& member, const std::string& type,
                    const std::string& title, int order) {
  // The texts go between the quotes unchanged, so they must hold no double quote themselves. The
  // row for TZ_INTEW becomes "ALL","MUTIL","TZ_INTEW","PR",0,0,0,0,T,F,F,"Ayuda del interprete",1
  // and a line end.
  return "\"ALL\",\"" + group + "\",\"" + member + "\",\"" + type + "\",0,0,0,0,T,F,F,\"" +
         title + "\"," + std::to_string(order) + "\r\n";
}

bool MakeMenuFiles(const runtime::FileResolver& files) {
  // The MN row's member, MUTIL, is also the file name and the group of the rows written below; the
  // three have to agree.
  return WriteText(files, "MREODB.RQM",
                   MenuRow("MREODB", "TZ_UPGRW", "PR", "Reorganizar la base de datos", 1) +
                       MenuRow("MREODB", "INDICES", "PR", "Reconstruir los indices", 2) +
                       MenuRow("MREODB", "TZ_EXPOW", "PR", "Exportar la aplicacion", 3) +
                       MenuRow("MREODB", "MUTIL", "MN", "Utilidades", 4)) &&
         WriteText(files, "MUTIL.RQM",
                   MenuRow("MUTIL", "TZ_INTEW", "PR", "Ayuda del interprete", 1));
}

// ---- The creation and index-rebuild samples ----

// Every table that has an index definition and, with `uncreated`, only
// those no create program makes.
bool MakeIndexedTables(xbase::Environment& env, int records, bool uncreated) {
  std::vector<std::string> created;
  for (const catalog::TableDefinition& t : catalog::TableDefinitions()) created.push_back(t.table);
  for (const catalog::IndexDefinition* d : reorg::AllIndexDefinitions()) {
    if (uncreated && std::find(created.begin(), created.end(), d->table) != created.end()) continue;
    if (!Check(reorg::MakeIndexedTable(env, *d, records), d->table.c_str())) return false;
  }
  return true;
}

bool MakeSavedValues(const runtime::FileResolver& files) {
  std::string bytes;
  if (runtime::MaybeError e = runtime::EncodeMemvarFile(
          {{"TZ_MNU_FIL", Value::Text("MCREDB")}}, &bytes)) {
    std::fprintf(stderr, "make_sample: %s\n", e->message.c_str());
    return false;
  }
  return WriteText(files, "TZ_posky.DAT", bytes);
}

bool MakeCreationSample(const runtime::FileResolver& files, xbase::Environment& env, int records) {
  return MakeSavedValues(files) &&
         WriteText(files, "CREATE.PRG", "* Programa de creacion de la base de datos\r\n") &&
         WriteText(files, "menu.prg", kMainProgram) &&
         MakeSmallTables(env) && MakeIndexedTables(env, records, /*uncreated=*/true);
}

bool MakeAllTablesSample(const runtime::FileResolver& files, xbase::Environment& env,
                         int records) {
  return MakeIndexedTables(env, records, /*uncreated=*/false) && MakeMenuFiles(files);
}

// A record count given as `text`: 0 to kMostRecords.
bool ParseCount(const char* option, const char* text, int* count) {
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  // Refuses text without digits, trailing characters such as 12x, and negative numbers. On
  // overflow strtol returns the largest long, which is above the limit, so errno need not be read.
  // On refusal *count keeps its value.
  if (end == text || *end != '\0' || n < 0 || n > kMostRecords) {
    std::fprintf(stderr, "make_sample: %s takes 0 to %d records\n", option, kMostRecords);
    return false;
  }
  *count = static_cast<int>(n);
  return true;
}

enum class Sample { kPreviousVersion, kCreation, kAllTables };

}  // namespace

int main(int argc, char** argv) {
  int contrat = kContratRecords;
  int dbbanc = kBancRecords;
  int records = kRecordsPerTable;
  int arg = 1;
  Sample sample = Sample::kPreviousVersion;
  if (arg < argc && std::string(argv[arg]) == "--creation") {
    sample = Sample::kCreation;
    ++arg;
  } else if (arg < argc && std::string(argv[arg]) == "--all-tables") {
    sample = Sample::kAllTables;
    ++arg;
  }
  for (; arg + 1 < argc; arg += 2) {
    const std::string option = argv[arg];
    int* count = nullptr;
    if (sample == Sample::kPreviousVersion) {
      count = option == "--contrat" ? &contrat : option == "--dbbanc" ? &dbbanc : nullptr;
    } else if (option == "--records") {
      count = &records;
    }
    if (count == nullptr) break;
    if (!ParseCount(argv[arg], argv[arg + 1], count)) return 2;
  }
  if (arg + 1 != argc) {
    std::fprintf(stderr,
                 "usage: make_sample [--contrat N] [--dbbanc N] DIR\n"
                 "       make_sample --creation [--records N] DIR\n"
                 "       make_sample --all-tables [--records N] DIR\n");
    return 2;
  }
  const std::filesystem::path dir = argv[arg];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "make_sample: cannot make %s\n", dir.c_str());
    return 1;
  }
  if (!std::filesystem::is_empty(dir)) {
    std::fprintf(stderr, "make_sample: %s is not empty; give a fresh folder\n", dir.c_str());
    return 1;
  }
  runtime::FileResolver files(dir);
  xbase::KeyFunctions keys;
  std::unique_ptr<xbase::Environment> env = xbase::Environment::Main(files);
  env->set_index_opener(xbase::CdxIndexOpener(keys));
  Sequence seq;
  bool ok = false;
  const char* what = "";
  switch (sample) {
    case Sample::kPreviousVersion:
      ok = MakeContrat(*env, keys, seq, contrat) && MakeDbbanc(*env, keys, seq, dbbanc) &&
           MakeSmallTables(*env) && MakeTextFiles(files) && MakeMenuFiles(files);
      what = "previous-version working directory";
      break;
    case Sample::kCreation:
      ok = MakeCreationSample(files, *env, records);
      what = "working directory for the creation";
      break;
    case Sample::kAllTables:
      ok = MakeAllTablesSample(files, *env, records);
      what = "every indexed table";
      break;
  }
  if (!(ok && Check(env->CloseAll(), "close"))) return 1;
  std::printf("make_sample: %s in %s\n", what, dir.c_str());
  return 0;
}
