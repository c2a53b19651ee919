// The menu road's area of one run: the menu table loader, the main window
// with tz_vmenu, the shutdown procedure TZDestroyAll and UseInterpreter, the
// export, the development help and menu with the command window of
// interpreter mode (tzcommand), and the grid menu with its stand-in for
// xsubfile, all registered by name. One per run, made by the main program after the
// shell and before the start-up prepares the run (which installs
// TZDestroyAll as the shutdown handler when it is registered).
#ifndef SHELL_MENU_AREA_H_
#define SHELL_MENU_AREA_H_

#include "shell/gridmenu.h"
#include "shell/main_menu.h"

namespace shell {

class System;

class MenuArea {
 public:
  // REQUIRES: `system` outlives the area.
  explicit MenuArea(System& system);
  MenuArea(const MenuArea&) = delete;
  MenuArea& operator=(const MenuArea&) = delete;

  MainMenu& main_menu() { return main_menu_; }
  const XsubfileStandIn& xsubfile() const { return xsubfile_; }

 private:
  MainMenu main_menu_;
  XsubfileStandIn xsubfile_;
};

}  // namespace shell

#endif  // SHELL_MENU_AREA_H_
