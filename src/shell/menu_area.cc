/*
 * Registers the menu road's programs by name during construction; the registered command window
 * program refers to this area, which must therefore outlive its use.
 */
#include "shell/menu_area.h"

#include "shell/command_window.h"
#include "shell/system.h"
#include "shell/tz_expow.h"
#include "shell/tz_intew.h"
#include "shell/tz_ldmnu.h"

namespace shell {

MenuArea::MenuArea(System& system) : main_menu_(system) {
  RegisterMenuLoader(system);
  main_menu_.Register();
  RegisterExport(system);
  RegisterDevelopmentHelp(system);
  RegisterGridMenu(system);
  xsubfile_.Register(system);
  system.rt().registry().Register("", kCommandProgram, [this, &system](runtime::Args) {
    return runtime::Value::Text(TzCommand(system, [this] { return main_menu_.UseInterpreter(); }));
  });
}

}  // namespace shell
