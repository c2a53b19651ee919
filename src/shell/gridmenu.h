// gridmenu: the shortcut menu of a data grid's column headers, at the
// mouse pointer. Its bars, Spanish whatever tz_msgl holds, hand the grid's
// data to the application's procedure xsubfile:
//
//   1 "Listar por impresora"       xsubfile("PRN")
//   2 "Exportar a un archivo"      xsubfile()
//   3 "Abrir en Microsoft Excel"   xsubfile("MSE")
//
// It returns once a bar's action has run or the menu is dismissed. An
// error of xsubfile, or its absence, goes to the error handler in force.
// No window of this system holds such a grid.
//
// xsubfile lies outside the system: its stand-in here only records the
// argument of every call (none: absent).
#ifndef SHELL_GRIDMENU_H_
#define SHELL_GRIDMENU_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

class System;

constexpr std::string_view kGridPopup = "shortcut";
constexpr std::string_view kGridMenuProgram = "gridmenu";
constexpr std::string_view kSubfileProgram = "xsubfile";

// Defines the popup `shortcut` with its bars.
void DefineGridMenu(System& system);
// gridmenu: DefineGridMenu, then the popup at the mouse pointer.
void Gridmenu(System& system);

class XsubfileStandIn {
 public:
  const std::vector<std::optional<std::string>>& calls() const { return calls_; }
  // Registers xsubfile(optional text). REQUIRES: outlives the registry's use.
  void Register(System& system);

 private:
  std::vector<std::optional<std::string>> calls_;
};

// Registers gridmenu.
void RegisterGridMenu(System& system);

}  // namespace shell

#endif  // SHELL_GRIDMENU_H_
