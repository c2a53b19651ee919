// tz_errw: the program-wide error handler, by error number.
//
//   3, 108, 109, 1101, 1503, 1705  busy: the error's text through tz_msgw,
//                                  a wait of up to two seconds for a key;
//                                  Escape ends the run at once, else retry
//   125                            printer not ready: the question in the
//                                  language of tz_msgl, a two-second wait;
//                                  a/A ends the run at once, else retry
//   1707                           retried without a word (the table then
//                                  opens without its structural index)
//   any other                      the handler removes itself and retries
//                                  once; a second failure goes to the
//                                  platform's own reporting
//
// Every retry first sends output back to the printer when tz_dvc is "PRN"
// and tz_dll_set is not an existing true. Ending at once throws
// runtime::RunEnded(runtime::kExitEndedAtOnce); the main program closes
// what is open.
#ifndef SHELL_TZ_ERRW_H_
#define SHELL_TZ_ERRW_H_

#include <string_view>

#include "platform/runtime/dispatcher.h"
#include "platform/runtime/runtime.h"
#include "shell/error_screen.h"
#include "shell/language.h"
#include "shell/window_names.h"

namespace shell {

// The question of the printer case.
constexpr Texts kPrinterNotReady{
    "Impresora no esta lista. Reintentar/Abortar?",
    "Impressora nao pronta. Retentar/Abortar?",
    "La stampante non \u00e8 pronta. Riprova/Annulla?",
    "Printer not ready. Retry/Abort?",
};

// Seconds the handler waits for a key.
constexpr double kErrorWaitSeconds = 2;

class TzErrw {
 public:
  // Neither is owned; both outlive the handler.
  TzErrw(runtime::Runtime& rt, ErrorScreen& screen) : rt_(&rt), screen_(&screen) {}

  runtime::HandlerAnswer operator()(const runtime::Error& error);

 private:
  void Busy(const runtime::Error& error);
  void Printer();
  // Remembers the window on top and activates `_wmsg` hidden, making the
  // placeholder when none exists; returns whether it made it.
  bool TakeMessageWindow(std::string* top);
  void GiveBackMessageWindow(bool made, const std::string& top);
  runtime::HandlerAnswer CommonEnd();
  bool DeviceIsPrinter() const;

  runtime::Runtime* rt_;
  ErrorScreen* screen_;
};

// Installs tz_errw as the program-wide error handler.
void InstallTzErrw(runtime::Runtime& rt, ErrorScreen& screen);

}  // namespace shell

#endif  // SHELL_TZ_ERRW_H_
