#include "startup/start_up.h"

#include <cstdio>

#include "platform/runtime/error.h"
#include "platform/runtime/memvar_file.h"
#include "reorg/reorg_windows.h"
#include "shell/command_window.h"
#include "shell/main_menu.h"
#include "shell/runtime_library.h"
#include "shell/tz_errw.h"
#include "shell/tz_ldmnu.h"
#include "startup/program_defaults.h"
#include "startup/tz_ldlibs.h"

namespace startup {

using runtime::Value;

// Must run before Prepare, which loads procedure files through this registry.
void DefineStartupModules(runtime::Registry& registry) {
  shell::DefineRuntimeLibrary(registry);
  DefineInvoiceModules(registry);
}

void StartUp::Prepare(const std::optional<std::string>& argument) {
  runtime::ProgramValues& values = rt_.values();
  runtime::Dispatcher& d = rt_.dispatcher();
  runtime::Registry& reg = rt_.registry();

  values.Set("tz_gui", argument ? Value::Text(*argument) : Value::Logical(false));
  host_.ShowMenuBarAutomatically();
  // A run built without the main window has no shutdown procedure: the
  // platform's own shutdown then stays (closing the screen closes it, a
  // signal ends the process), so that a run can always be shut down.
  if (reg.IsRegistered(shell::kShutdownProgram)) {
    host_.SetShutdownHandler([this] { (void)rt_.registry().Run(shell::kShutdownProgram); });
  }
  d.Run([&] { return reg.Load(shell::kVisualClassLibrary); });
  d.Run([&] { return reg.Load(shell::kFormsProcedures); });
  TzLdlibs(rt_);

  // Tables open exclusively unless a program asks otherwise. Command results
  // are never echoed on this platform and it has no status line of its own,
  // so there is nothing to switch off for them.
  host_.SetExclusive(true);
  SetProgramValues();
  host_.SetInputFieldsBorderless();
  SetDecimalPoint();
  SetScreenFont();
  if (rt_.files().Exists(kSavedValuesFile)) {
    d.Run([&] { return runtime::RestoreMemvarFile(rt_.files(), kSavedValuesFile, values); });
  }
  MeasureScreenFont();
  shell::InstallTzErrw(rt_, host_.error_screen());
  if (std::optional<std::filesystem::path> help = rt_.files().Find(kHelpFile)) {
    host_.SetHelpFile(*help);
  }
  values.Set("tzreadevents", Value::Logical(false));
}

void StartUp::SetProgramValues() {
  runtime::ProgramValues& values = rt_.values();
  values.Set("tz_global_date", Value::Text(std::string(kGlobalDate)));
  values.Set("tz_dvc", Value::Text(std::string(kDevice)));
  values.Set("tz_mdlnum", Value::Num(kModelNumber));
  values.Set("tz_mdlwrk", Value::Num(kModelWorkNumber));
  values.Set("tz_msgl", Value::Text(std::string(kLanguage)));
  values.Set("tz_mnu_fil", Value::Text(std::string(kMenuName)));
  values.Set("tz_mnu_tit", Value::Text(std::string(kModelTitle)));
}

void StartUp::SetDecimalPoint() {
  // Both separators change together: with "," for decimals and "." for thousands, changing the
  // first alone would leave "." in both roles. When the point is already ".", the thousands
  // separator stays as it is.
  if (host_.DecimalPoint() != ".") {
    host_.SetDecimalPoint(".");
    host_.SetThousandsSeparator(",");
  }
}

void StartUp::SetScreenFont() {
  runtime::ProgramValues& values = rt_.values();
  values.Set("tz_font", Value::Text(std::string(kFont)));
  values.Set("tz_font2", Value::Text(std::string(kFont2)));
  const int points = ScreenFontPoints(host_.DisplayWidth());
  values.Set("tz_sfont", Value::Num(points));
  host_.SetScreenFont(std::string(kFont), points);
  host_.SetScreenTitle(values.Get("tz_mnu_tit").text());
}

void StartUp::MeasureScreenFont() {
  runtime::ProgramValues& values = rt_.values();
  const Value& font = values.Get("tz_font");
  const Value& points = values.Get("tz_sfont");
  // Checked before text() and number() are used, since each needs a value of its own type.
  if (!font.is_text() || !points.is_number()) {
    // Only a saved-values file can have made them something else.
    rt_.dispatcher().Raise(runtime::MakeError(runtime::err::kDataTypeMismatch,
                                              "Data type mismatch (tz_font, tz_sfont)."));
  }
  const FontSize size = host_.MeasureFont(font.text(), points.number());
  values.Set("tzsx", Value::Num(size.average_char_width));
  values.Set("tzsy", Value::Num(size.char_height));
}

runtime::CallResult StartUp::TakeRoad() {
  runtime::ProgramValues& values = rt_.values();
  const Value menu = values.Get("tz_mnu_fil");
  if (IsNoGuiSwitch(values.Get("tz_gui"))) {
    const Value args[] = {values.Get("tz_msgl"), Value::Text(std::string(NoGuiWindowType(menu)))};
    return RunRoadProgram(reorg::kReorgWindowProgram, args);
  }
  const Value load_args[] = {menu};
  runtime::CallResult loaded = RunRoadProgram(shell::kMenuLoaderProgram, load_args);
  if (!loaded.ok()) return loaded;
  const Value menu_args[] = {menu, menu};
  return RunRoadProgram(shell::kMainMenuProgram, menu_args);
}

runtime::CallResult StartUp::RunRoadProgram(std::string_view name, runtime::Args args) {
  if (!rt_.registry().IsCallable(name)) {
    // The failure is returned, not thrown, so Run still notifies and may run again; if this was
    // the last pass, the exit code is 1.
    runtime::CallResult missing;
    missing.outcome = runtime::Outcome::kFailed;
    missing.error = runtime::MakeError(
        runtime::err::kProcedureNotFound,
        "This road is not available: the program '" + std::string(name) + "' is not built.");
    std::fprintf(stderr, "menu: %s\n", missing.error.message.c_str());
    return missing;
  }
  return rt_.registry().Run(name, args);
}

void StartUp::NotifyEndOfRun() {
  if (!rt_.files().Exists(kModelFile)) return;
  // Loaded only when there is something to send, and not again on a later pass once it is loaded.
  if (!utility_.loaded()) utility_.Load();
  (void)utility_.WindowMessage(kReorgOkMessage);
}

bool StartUp::RunAgain() {
  runtime::Registry& reg = rt_.registry();
  if (!reg.IsCallable(shell::kCommandProgram)) return false;
  const runtime::CallResult answer = reg.Run(shell::kCommandProgram);
  // Only a successful call that answers with exactly this text starts another pass; a failed call
  // or any other answer ends the run.
  return answer.ok() && answer.value == Value::Text(std::string(shell::kCommandDoMenu));
}

int StartUp::Run(const std::optional<std::string>& argument) {
  int code = 0;
  try {
    std::optional<std::string> arg = argument;
    for (;;) {
      Prepare(arg);
      const runtime::CallResult road = TakeRoad();
      NotifyEndOfRun();
      // Overwritten on each pass, so the last road decides: a failed first road followed by DO
      // MENU and a good second one gives 0.
      code = road.ok() ? 0 : 1;
      if (!RunAgain()) break;
      arg.reset();  // DO MENU takes no argument
    }
  } catch (const runtime::ProgramFailed&) {
    code = 1;  // the platform has reported it
  } catch (const runtime::RunEnded& ended) {
    code = ended.exit_code();
  }
  // Placed after the handlers, so it is reached from the normal end of the loop and from both
  // exceptions caught above.
  host_.CloseAllTables();
  return code;
}

}  // namespace startup
