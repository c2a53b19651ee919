/*
 * Builds the popup's bars as closures that call xsubfile by name through the registry only when a
 * bar is chosen. Each Gridmenu call defines the popup afresh before showing it.
 */
#include "shell/gridmenu.h"

#include "shell/system.h"

namespace shell {

using runtime::Value;

void DefineGridMenu(System& system) {
  System* sys = &system;
  auto xsubfile = [sys](std::optional<std::string> arg) {
    // The action runs after this lambda has returned, so it holds its own copy of the argument and
    // a plain pointer to the system, which must still exist then.
    return [sys, arg] {
      if (arg) {
        const Value v = Value::Text(*arg);
        sys->rt().registry().Call(kSubfileProgram, runtime::Args(&v, 1));
      } else {
        sys->rt().registry().Call(kSubfileProgram);
      }
    };
  };
  system.desktop().menu_bar().DefinePopup(
      kGridPopup, {{1, "Listar por impresora", 0, xsubfile("PRN"), false},
                   {2, "Exportar a un archivo", 0, xsubfile(std::nullopt), false},
                   {3, "Abrir en Microsoft Excel", 0, xsubfile("MSE"), false}});
}

void Gridmenu(System& system) {
  DefineGridMenu(system);
  (void)system.desktop().menu_bar().PopUp(kGridPopup);
}

void XsubfileStandIn::Register(System& system) {
  system.rt().registry().Register("", kSubfileProgram, [this](runtime::Args a) {
    // A first argument that is not text is recorded as absent too.
    calls_.push_back(!a.empty() && a[0].is_text() ? std::optional<std::string>(a[0].text())
                                                  : std::nullopt);
    return Value();
  });
}

void RegisterGridMenu(System& system) {
  system.rt().registry().Register("", kGridMenuProgram, [&system](runtime::Args) {
    Gridmenu(system);
    return Value();
  });
}

}  // namespace shell
