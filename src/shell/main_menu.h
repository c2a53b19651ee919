// The menu road's programs after the loader: tz_vmenu with the main window
// it opens and the main event loop, the shutdown procedure TZDestroyAll,
// and UseInterpreter with the error handler NOTZMENU of its pad search.
//
//   tz_vmenu(main program, menu)  mainmenu and tzgointerpreter (false) made;
//                all tables closed; the visual class library in use; the
//                main window made (Load, Init), shown; events until the
//                loop ends. A window left from an earlier road of the run
//                is released first, without its Destroy.
//   TZDestroyAll  1. the shutdown handler cleared  2. the running event
//                loop ended (when one runs)  3. interpreter mode: the
//                default menu bar and tz_devmenu("windows"), every window
//                stays; otherwise the default menu bar, then every form
//                asked to close and released, pending events let through
//                4. the stack of saved key assignments emptied  5. no error
//                handler. Safe to enter again while it runs (a form's
//                Destroy does) and to repeat.
//   UseInterpreter  1 when tzgointerpreter is a true logical; else the
//                position (from 1) of the pad "TZUTILS"; else 0. The search
//                runs under NOTZMENU: reading past the last pad is error
//                1612, which ends it with 0; any other error installs
//                tz_errw and is retried. The handler in force before is put
//                back on every way out.
#ifndef SHELL_MAIN_MENU_H_
#define SHELL_MAIN_MENU_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/dispatcher.h"
#include "shell/tz_main_form.h"

namespace shell {

class System;

// Reading a menu-bar pad past the last one.
constexpr int kErrorNoSuchPad = 1612;
// The development pad, as the pad search reads its name.
constexpr std::string_view kDevelopmentPad = "TZUTILS";

constexpr std::string_view kMainMenuProgram = "tz_vmenu";
constexpr std::string_view kShutdownProgram = "TZDestroyAll";
constexpr std::string_view kUseInterpreterProgram = "UseInterpreter";

class MainMenu {
 public:
  // REQUIRES: `system` outlives this object.
  explicit MainMenu(System& system) : system_(system) {}
  MainMenu(const MainMenu&) = delete;
  MainMenu& operator=(const MainMenu&) = delete;

  void TzVmenu(const std::string& main_program, const std::string& menu);
  // tz_vmenu up to the main event loop: the window made and shown.
  void Open(const std::string& main_program, const std::string& menu);
  void TzDestroyAll();
  int UseInterpreter();

  // The main window while its form exists, else nullptr.
  TzMainForm* mainmenu() const;

  // Registers tz_vmenu, TZDestroyAll and UseInterpreter as program files.
  void Register();

 private:
  runtime::HandlerAnswer Notzmenu(const runtime::Error& error);

  System& system_;
  std::unique_ptr<TzMainForm> mainmenu_;
  // Windows of earlier roads; kept until the end of the run, since one of
  // their handlers may still be running.
  std::vector<std::unique_ptr<TzMainForm>> retired_;
  bool pad_search_ended_ = false;
};

}  // namespace shell

#endif  // SHELL_MAIN_MENU_H_
