#include "shell/menu_area.h"

#include "shell/tz_ldmnu.h"

namespace shell {

MenuArea::MenuArea(System& system) : main_menu_(system) {
  RegisterMenuLoader(system);
  main_menu_.Register();
}

}  // namespace shell
