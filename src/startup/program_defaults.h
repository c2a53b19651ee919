// The program-wide values the main program makes, and the rules it applies
// to them.
#ifndef STARTUP_PROGRAM_DEFAULTS_H_
#define STARTUP_PROGRAM_DEFAULTS_H_

#include <string_view>

#include "platform/runtime/value.h"

namespace startup {

constexpr std::string_view kGlobalDate = "BRITISH";
constexpr std::string_view kDevice = "SCR";
constexpr double kModelNumber = 1;
constexpr double kModelWorkNumber = 2;
constexpr std::string_view kLanguage = "spa";
constexpr std::string_view kMenuName = "MREODB";
// The model title (screen title and main-window caption); a saved-values
// file may give another.
constexpr std::string_view kModelTitle = "Reorganizacion de la base de datos";
constexpr std::string_view kFont = "MS Sans serif";
constexpr std::string_view kFont2 = "MS Sans Serif";

// The menu name that selects creation under the switch.
constexpr std::string_view kCreationMenuName = "MCREDB";
// The switch, in upper case.
constexpr std::string_view kNoGuiSwitch = "-NOGUI";
constexpr std::string_view kReorganizeWindowType = "NOGUI_REO";
constexpr std::string_view kCreateWindowType = "NOGUI_CRE";

// The saved values, the help file and the model file the end of the run
// looks for, in the working directory.
constexpr std::string_view kSavedValuesFile = "TZ_posky.DAT";
constexpr std::string_view kHelpFile = "APPHLP.CHM";
constexpr std::string_view kModelFile = "CPYMDL.DAT";
// The text of the end-of-run notification.
constexpr std::string_view kReorgOkMessage = "TZReorgOk";

// Screen font size by display width: above 1000 pixels 13 points, above
// 700 11, else 8.
int ScreenFontPoints(int display_width);

// True when tz_gui is a text that, in upper case, begins with "-NOGUI".
bool IsNoGuiSwitch(const runtime::Value& tz_gui);

// The reorganization window's type under the switch: creation when
// tz_mnu_fil begins with "MCREDB".
std::string_view NoGuiWindowType(const runtime::Value& tz_mnu_fil);

}  // namespace startup

#endif  // STARTUP_PROGRAM_DEFAULTS_H_
