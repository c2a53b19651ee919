/*
 * Runs the menu road from opening the main window through the event loop to shutdown. Open gives
 * the window hooks back into TzDestroyAll and UseInterpreter, and TzDestroyAll asks UseInterpreter
 * which of its two endings to take. UseInterpreter and its handler Notzmenu share
 * pad_search_ended_, by which the handler tells the search to stop.
 */
#include "shell/main_menu.h"

#include "platform/runtime/text.h"
#include "shell/runtime_library.h"
#include "shell/system.h"
#include "shell/tz_errw.h"
#include "shell/tz_intew.h"

namespace shell {

using runtime::Value;

TzMainForm* MainMenu::mainmenu() const {
  return mainmenu_ != nullptr && !mainmenu_->released() ? mainmenu_.get() : nullptr;
}

void MainMenu::TzVmenu(const std::string& main_program, const std::string& menu) {
  Open(main_program, menu);
  system_.desktop().loops().Run();
}

void MainMenu::Open(const std::string& main_program, const std::string& menu) {
  runtime::ProgramValues& values = system_.rt().values();
  runtime::Dispatcher& d = system_.rt().dispatcher();
  // An existing mainmenu value is left as it is, while tzgointerpreter is reset on every opening.
  if (!values.Exists("mainmenu")) values.Set("mainmenu", Value::Logical(false));
  values.Set("tzgointerpreter", Value::Logical(false));
  d.Run([&] { return system_.current_tables().CloseAll(); });
  d.Run([&] { return system_.rt().registry().Load(kVisualClassLibrary); });

  if (mainmenu_ != nullptr) {
    mainmenu_->Retire();
    retired_.push_back(std::move(mainmenu_));
  }
  auto window = std::make_unique<TzMainForm>(
      system_, TzMainForm::Hooks{[this] { TzDestroyAll(); }, [this] { return UseInterpreter(); }});
  window->Start(main_program, menu);
  // Stored only after Start, so mainmenu() gives nullptr while Start runs.
  mainmenu_ = std::move(window);
  mainmenu_->Show();
}

void MainMenu::TzDestroyAll() {
  ui::Desktop& desktop = system_.desktop();
  desktop.shutdown().Clear();
  if (desktop.loops().depth() > 0) desktop.loops().End();
  // Asked before RestoreDefault, because the pad search reads the same menu bar that call resets.
  const bool interpreter = UseInterpreter() != 0;
  desktop.menu_bar().RestoreDefault();
  if (interpreter) {
    runtime::Registry& reg = system_.rt().registry();
    if (reg.IsCallable(kDevelopmentMenuProgram)) {
      const Value windows = Value::Text("windows");
      reg.Call(kDevelopmentMenuProgram, runtime::Args(&windows, 1));
    }
  } else {
    // The run quits when the main program ends: nothing follows it here.
    ui::Forms& forms = desktop.forms();
    // The list is read anew each round, since closing a form runs handlers that may change it or
    // enter this procedure again. A form still there after the close request is released outright,
    // so the loop can move on.
    while (!forms.All().empty()) {
      ui::Form* form = forms.All().front();
      form->RequestClose();
      if (!form->released()) forms.Release(*form);
      desktop.loops().ProcessEvents();
    }
  }
  desktop.keys().assignments().EmptyStack();
  system_.rt().dispatcher().RemoveHandler();
}

runtime::HandlerAnswer MainMenu::Notzmenu(const runtime::Error& error) {
  // Both branches answer kRetry, so the failed step runs again: after 1612 it sees the flag and
  // returns without error, after another error it repeats under tz_errw.
  if (error.number == kErrorNoSuchPad) {
    pad_search_ended_ = true;
  } else {
    InstallTzErrw(system_.rt(), system_.error_screen());
  }
  return runtime::HandlerAnswer::kRetry;
}

int MainMenu::UseInterpreter() {
  runtime::Dispatcher& d = system_.rt().dispatcher();
  runtime::ScopedHandler notzmenu(d, [this](const runtime::Error& e) { return Notzmenu(e); });

  if (system_.rt().values().IsTrue("tzgointerpreter")) return 1;
  const ui::MenuBar& bar = system_.desktop().menu_bar();
  // A search that ran past the last pad leaves this true, which would end the next one with 0 at
  // position 1.
  pad_search_ended_ = false;
  for (int position = 1;; ++position) {
    std::optional<std::string> pad;
    // With two pads, neither of them TZUTILS, position 3 raises 1612, the handler sets the flag,
    // and the retried step returns early, giving 0.
    d.Run([&]() -> runtime::MaybeError {
      if (pad_search_ended_) return std::nullopt;
      pad = bar.PadAt(position);
      if (!pad) {
        return runtime::MakeError(kErrorNoSuchPad,
                                  "Menu pad " + std::to_string(position) + " is not defined.");
      }
      return std::nullopt;
    });
    if (pad_search_ended_) return 0;
    if (*pad == kDevelopmentPad) return position;
  }
}

void MainMenu::Register() {
  runtime::Registry& r = system_.rt().registry();
  r.Register("", kMainMenuProgram, [this](runtime::Args args) {
    auto text = [&](size_t i) {
      return i < args.size() && args[i].is_text() ? args[i].text() : std::string();
    };
    TzVmenu(text(0), text(1));
    return Value();
  });
  r.Register("", kShutdownProgram, [this](runtime::Args) {
    TzDestroyAll();
    return Value();
  });
  r.Register("", kUseInterpreterProgram, [this](runtime::Args) { return Value::Num(UseInterpreter()); });
}

}  // namespace shell
