// The development help and the development menu.
//
// tz_intew (the option TZ_INTEW): with the language tz_msgl holds when it
// starts, the default menu bar, tz_devmenu("windows"), tzgointerpreter =
// true, all tables closed; then the help window `_wwait` (so that tz_msgw
// treats it as the wait window) shows what to type to come back to the
// application's menu, to the generator's menu or to get help, until its
// button is chosen; every character window is released and the main event
// loop ended, without the shutdown procedure.
//
// tz_devmenu(dialog type): tz_msgl = "eng"; the pad `tzutils` ("Tessaly",
// access key T, Alt+G) with the popup `tzutilpup`:
//   1 Build (B)   2 Export (E)   3 ---   4 Wren Menu   5 DDE Server
// "Wren Menu" restores the default menu bar. The other bars run the
// application generator's build, export and DDE-server programs by name;
// those lie outside the system, and here they are stand-ins that say they
// are not available. A dialog type that does not begin with "windows" has
// no bar 5, and bars 1 and 2 run the character-mode variants.
#ifndef SHELL_TZ_INTEW_H_
#define SHELL_TZ_INTEW_H_

#include <array>
#include <string_view>

#include "shell/language.h"

namespace shell {

class System;

constexpr double kHelpRows = 14;
constexpr double kHelpCols = 76;

struct HelpTexts {
  Texts left_heading, right_heading;
  std::array<Texts, 4> left;
  std::array<Texts, 3> right;      // rows 1 to 3
  Texts right4_line1, right4_line2;  // row 4 takes two lines
  Texts button;
};

inline constexpr HelpTexts kHelpTexts{
    {"PARA", "PARA", "Per", "To"},
    {"DIGITE", "DIGITE", "Immettere", "Type"},
    {{{"Volver al menu de la aplicacion", "Voltar ao menu da aplicacao",
       "Ritornare al men\u00f9 applicazioni", "Return to application menu"},
      {"Volver al menu de TESSALY", "Voltar ao menu do TESSALY", "Ritornare al men\u00f9 Tessaly",
       "Return to TESSALY menu"},
      {"Obtener ayuda sobre comandos y funciones", "Obter ajuda sobre comandos e funcoes",
       "Richiamare help per comandi e funzioni", "Help on commands and functions"},
      {"Compilar y exportar aplicaciones compiladas", "Compilar e exportar aplicacoes compiladas",
       "Compilare ed esportare applicazioni compilate", "Compile and export compiled aplications"}}},
    {{{"DO MENU (Enter)", "DO MENU (Enter)", "DO MENU (Invio)", "DO MENU (Enter)"},
      {"QUIT (Enter)", "QUIT (Enter)", "QUIT (Invio)", "QUIT (Enter)"},
      {"HELP (Enter)", "HELP (Enter)", "HELP (Invio)", "HELP (Enter)"}}},
    {"Opcion Tessaly en la barra", "Menu Tessaly que esta no", "Opzioni Tessaly nel men\u00f9",
     "Tessaly menu option in the"},
    {"de menues del Brenta (Alt+G).", "menu bar do Brenta (Alt+G).", "barra di Brenta (Alt+G).",
     "Brenta menu bar (Alt+G)."},
    {"Bien", "Ok", "OK", "Ok"},
};

constexpr std::string_view kInterpreterHelpProgram = "tz_intew";
constexpr std::string_view kDevelopmentMenuProgram = "tz_devmenu";

constexpr std::string_view kDevelopmentPadName = "tzutils";
constexpr std::string_view kDevelopmentPopup = "tzutilpup";

// The generator's programs that the bars run (stand-ins here).
constexpr std::string_view kGeneratorBuild = "_genbuild";
constexpr std::string_view kGeneratorBuildWindows = "_genbuildw";
constexpr std::string_view kGeneratorExport = "_genexport";
constexpr std::string_view kGeneratorExportWindows = "_genexportw";
constexpr std::string_view kGeneratorDdeServer = "_genddeserver";

void TzIntew(System& system);
void TzDevmenu(System& system, std::string_view dialog_type);

// Registers tz_intew, tz_devmenu(dialog type) and the generator's
// stand-ins.
void RegisterDevelopmentHelp(System& system);

}  // namespace shell

#endif  // SHELL_TZ_INTEW_H_
