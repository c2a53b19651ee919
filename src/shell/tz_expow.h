// The export utility: tz_expow asks for a target directory in the window
// `_wexport` and, when the working directory holds an application
// (CREATE.PRG), creates the directory and runs tz_expcopy(false, true,
// target), which copies the application's files into it group by group and
// reports each group in `expt.err`.
//
// tz_expow, until Cancel or Escape (which copy nothing):
//   read the target field (64 characters, 20 shown, upper case); on Ok,
//   without CREATE.PRG the no-application box and back to the field; an
//   empty target, or one that is the working directory itself however it
//   is named ("sub/..", "./", a symbolic link to it), is refused the same
//   way before anything is made (its copies would overwrite the live
//   files); else the directory is made (each existing part of the path
//   found without regard to case, only the missing tail created), the
//   progress text goes through tz_msgw, the copies run (a target that
//   cannot be made a folder copies nothing: expt.err says so with the
//   target's path and the system's reason) and the done box follows.
//   However the export ends, the window is released and the progress text
//   leaves the status bar.
//
// tz_expcopy(compiled, windows, target): for each group of kCopyGroups in
// order whose condition holds, the working directory's files matching its
// pattern (case ignored) are copied into the target, under their own name
// or with the group's extension; a group with no match is passed over and
// writes nothing; the report of group 1 replaces expt.err, every later
// report is added at its end. A copy that fails is reported and the rest
// go on. Copies are whole files written aside and renamed into place.
#ifndef SHELL_TZ_EXPOW_H_
#define SHELL_TZ_EXPOW_H_

#include <array>
#include <string>
#include <string_view>

#include "shell/language.h"

namespace shell {

class System;

constexpr std::string_view kExportProgram = "tz_expow";
constexpr std::string_view kExportCopyProgram = "tz_expcopy";
constexpr std::string_view kExportWindow = "_wexport";
constexpr std::string_view kExportReportFile = "expt.err";
constexpr std::string_view kApplicationFile = "CREATE.PRG";
constexpr int kExportRows = 20;
// At least; more when the longest line needs them in the font at hand.
constexpr int kExportCols = 80;
constexpr int kTargetLength = 64;
constexpr int kTargetShown = 20;

struct ExportTexts {
  Texts heading, description1, description2, note, input, closing1, closing2, no_application,
      progress, done, refused;
};

inline constexpr ExportTexts kExportTexts{
    {"Exportar Aplicacion", "Exportar Aplicacao", "Esporta [l'applicazione]", "Export Aplication"},
    {"Este proceso copia los programas generados por TESSALY para otro directorio",
     "Este processo copia os programas gerados pelo TESSALY para outro diretorio",
     "Questo programma copia i programmi generati da TESSALY in una nuova directory",
     "This program copies TESSALY application programs to a new directory"},
    {"(el directorio destino) para ser utilizados como una aplicacion autosuficiente",
     "(o diretorio destino) para ser utilizados como uma aplicacao autocontida",
     "(directory di arrivo) per essere utilizzati come applicazione stand alone",
     "as a stand alone application"},
    {"Nota: El directorio destino sera creado si no existe",
     "Nota: O diretorio destino sera criado se nao existir",
     "Nota: La directory di arrivo, se non esiste, sar\u00e0 creata",
     "Note: Target directory will be created"},
    {"Directorio destino............: ", "Diretorio destino.............: ",
     "Directory di arrivo...........: ", "Target directory .............: "},
    {"Despues de este proceso usted podra ejecutar su aplicacion directamente",
     "Depois de executar este processo voce pode rodar a aplicacao diretamente",
     "Alla fine [dell'esecuzione] di questa procedura si pu\u00f2 eseguire",
     "Once this process is finished you may execute the stand alone application"},
    {"en el directorio destino.", "no diretorio destino.",
     "[l'applicazione] stand alone direttamente dalla directory di arrivo.",
     "by moving to the target directory."},
    {"El diretorio de la aplicacion no contiene datos", "O diretorio da aplicacao nao contem dados",
     "La directory [dell'applicazione] non contiene dati",
     "Application's data directory does not contain data"},
    {"Copiando los programas de la aplicacion...", "Copiando os programas da aplicacao...",
     "Copia programmi applicazione in esecuzione...", "Copying Application programs ..."},
    {"Proceso de copia terminado", "Processo de copia terminado", "Esecuzione copia terminata",
     "Copy process complete"},
    {"Indique un directorio destino que no sea el de la aplicacion",
     "Indique um diretorio destino que nao seja o da aplicacao",
     "Indicare una directory di arrivo diversa da quella dell'applicazione",
     "Give a target directory other than the application's"},
};

// The buttons, the same in every language.
constexpr std::string_view kOkCaption = "Ok";
constexpr std::string_view kCancelCaption = "Cancel";

struct CopyGroup {
  enum class When { kAlways, kCompiled, kNotCompiled, kWindows };
  int number;
  std::string_view pattern;
  std::string_view extension;  // "" keeps the file's name
  When when;
};

inline constexpr std::array<CopyGroup, 19> kCopyGroups = {{
    {1, "TZ_SFNUM.*", "", CopyGroup::When::kAlways},
    {2, "TZ_TBL.*", "", CopyGroup::When::kAlways},
    {3, "TZ_ATT.*", "", CopyGroup::When::kAlways},
    {4, "reorgtbl.exp", ".prg", CopyGroup::When::kAlways},
    {5, "reorgpgm.exp", ".gen", CopyGroup::When::kAlways},
    {6, "tzr*.prg", ".gen", CopyGroup::When::kAlways},
    {7, "tzdrin*.prg", ".gen", CopyGroup::When::kAlways},
    {8, "*.exe", "", CopyGroup::When::kCompiled},
    {8, "*.prg", "", CopyGroup::When::kNotCompiled},
    {9, "tz_help.*", "", CopyGroup::When::kAlways},
    {10, "reorgpgm.gen", ".gen", CopyGroup::When::kAlways},
    {11, "CREATE.prg", "", CopyGroup::When::kAlways},
    {12, "M*.dbm", "", CopyGroup::When::kWindows},
    {13, "M*.cdm", "", CopyGroup::When::kWindows},
    {14, "*.ico", "", CopyGroup::When::kWindows},
    {15, "*.DLL", "", CopyGroup::When::kWindows},
    {16, "TZ*.VCX", "", CopyGroup::When::kWindows},
    {17, "TZ*.VCT", "", CopyGroup::When::kWindows},
    {18, "*.FLL", "", CopyGroup::When::kWindows},
}};

// The name `file` gets in the target: its own, or the part before its own
// extension with `extension` ("tzr01.prg", ".gen" -> "tzr01.gen").
std::string TargetName(std::string_view file, std::string_view extension);

void TzExpow(System& system);
// `target` is the directory as typed (relative to the working directory
// unless absolute). A target that is the working directory itself is an
// error of the general case; one that is not a folder copies nothing and
// expt.err holds the one line that says so.
void TzExpcopy(System& system, bool compiled, bool windows, const std::string& target);

// Registers tz_expow and tz_expcopy(compiled, windows, target).
void RegisterExport(System& system);

}  // namespace shell

#endif  // SHELL_TZ_EXPOW_H_
