/*
 * Decides what follows a run-time error: the handler shows a message where one is due, then
 * answers retry through CommonEnd, or leaves by the exception that EndRun throws. Busy and Printer
 * borrow the message window between TakeMessageWindow and GiveBackMessageWindow. They switch
 * output to the screen for the message, and CommonEnd sends it back to the printer if the
 * program's values ask for it.
 */
#include "shell/tz_errw.h"

#include "platform/runtime/error.h"
#include "platform/runtime/key_source.h"
#include "platform/runtime/text.h"

namespace shell {

using runtime::HandlerAnswer;

HandlerAnswer TzErrw::operator()(const runtime::Error& error) {
  switch (error.number) {
    case runtime::err::kFileInUse:
    case runtime::err::kFileInUseByOther:
    case runtime::err::kRecordInUse:
    case runtime::err::kFileCannotBeOpened:
    case runtime::err::kFileCannotBeLocked:
    case runtime::err::kFileAccessDenied:
      Busy(error);
      break;
    case runtime::err::kPrinterNotReady:
      Printer();
      break;
    case runtime::err::kStructuralIndexMissing:
      break;
    default:
      // The call in progress finishes on the dispatcher's copy.
      rt_->dispatcher().RemoveHandler();
      break;
  }
  return CommonEnd();
}

void TzErrw::Busy(const runtime::Error& error) {
  if (DeviceIsPrinter()) screen_->SetOutputDevice(OutputDevice::kScreen);
  std::string top;
  const bool made = TakeMessageWindow(&top);
  screen_->ShowMessage(runtime::Value::Text(error.message));
  if (rt_->keys().WaitKey(kErrorWaitSeconds) == runtime::key::kEscape) {
    rt_->dispatcher().EndRun(runtime::kExitEndedAtOnce);
  }
  GiveBackMessageWindow(made, top);
}

void TzErrw::Printer() {
  screen_->SetOutputDevice(OutputDevice::kScreen);
  std::string top;
  const bool made = TakeMessageWindow(&top);
  const std::string_view text = kPrinterNotReady.In(CurrentLanguage(rt_->values()));
  screen_->ShowMessage(runtime::Value::Text(std::string(text)));
  const int key = rt_->keys().WaitKey(kErrorWaitSeconds);
  // The window is given back before the key is judged, so both outcomes leave it restored. Any key
  // but a or A, or none in time, means retry.
  GiveBackMessageWindow(made, top);
  if (key == 'a' || key == 'A') {
    // Both calls precede EndRun because nothing after it would run.
    screen_->ReleaseEverything();
    rt_->values().Clear();
    rt_->dispatcher().EndRun(runtime::kExitEndedAtOnce);
  }
}

bool TzErrw::TakeMessageWindow(std::string* top) {
  *top = screen_->TopWindow();
  bool made = false;
  // A message window that already exists is reused and survives; only a placeholder made here is
  // released afterwards.
  if (!screen_->WindowExists(kMessageWindow)) {
    screen_->DefineMessagePlaceholder();
    made = true;
  }
  screen_->ActivateWindow(kMessageWindow, /*show=*/false);
  return made;
}

void TzErrw::GiveBackMessageWindow(bool made, const std::string& top) {
  if (made) screen_->ReleaseWindow(kMessageWindow);
  if (!top.empty() && screen_->WindowExists(top)) screen_->ActivateWindow(top, /*show=*/true);
}

HandlerAnswer TzErrw::CommonEnd() {
  if (DeviceIsPrinter() && !rt_->values().IsTrue("tz_dll_set")) {
    screen_->SetOutputDevice(OutputDevice::kPrinter);
  }
  return HandlerAnswer::kRetry;
}

bool TzErrw::DeviceIsPrinter() const {
  // A longer text such as "PRN1" counts too, while a value that is not text means no printer.
  const runtime::Value& dvc = rt_->values().Get("tz_dvc");
  return dvc.is_text() && runtime::BeginsWith(dvc.text(), "PRN");
}

void InstallTzErrw(runtime::Runtime& rt, ErrorScreen& screen) {
  rt.dispatcher().SetHandler(TzErrw(rt, screen));
}

}  // namespace shell
