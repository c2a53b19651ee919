#include "startup/menu_main.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "einvoice/invoice_area.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/application.h"
#include "platform/ui/desktop.h"
#include "platform/xbase/environment.h"
#include "reorg/reorg_area.h"
#include "shell/box_reporter.h"
#include "shell/menu_area.h"
#include "shell/register_shell.h"
#include "shell/system.h"
#include "startup/program_defaults.h"
#include "startup/start_up.h"
#include "startup/system_host.h"

namespace startup {

int MenuMain(int argc, char** argv) {
  std::optional<std::string> argument;
  if (argc > 1) argument = argv[1];
  // Under the switch nobody watches the screen: the window layer runs
  // offscreen and writes the progress list to standard output.
  const bool unattended = argument && startup::IsNoGuiSwitch(runtime::Value::Text(*argument));

  if (!unattended && !ui::Application::DisplayAvailable()) {
    std::fprintf(stderr,
                 "menu: there is no display to show the windows on; "
                 "'menu -NOGUI' runs the unattended reorganization.\n");
    return 1;
  }
  // The toolkit sees no argument of ours.
  ui::Application app(1, argv, unattended);
  runtime::Runtime rt(std::filesystem::current_path());
  ui::Desktop desktop(ui::DesktopOptions{unattended});
  std::unique_ptr<xbase::Environment> tables = xbase::Environment::Main(rt.files());
  rt.set_keys(&desktop.keys());
  rt.set_prompter(&desktop.prompter());
  // With an operator, what the platform reports shows in a box too.
  shell::BoxReporter box_reporter(desktop.prompter(), [&desktop] { return desktop.TitleOnTop(); });
  if (!unattended) rt.dispatcher().SetReporter(&box_reporter);

  shell::System system(rt, *tables, desktop);
  shell::RegisterShell(system);
  reorg::ReorgArea reorg_area(system);
  // Before the start-up: it installs TZDestroyAll as the shutdown handler.
  shell::MenuArea menu_area(system);
  einvoice::InvoiceArea invoice_area(rt);
  invoice_area.UseTables(*tables);
  startup::DefineStartupModules(rt.registry());

  startup::SystemHost host(system);
  startup::UtilityLibrary utility;
  startup::StartUp start(rt, host, utility);
  desktop.screen().Show();
  return start.Run(argument);
}

}  // namespace startup
