/*
 * Repeats a statement until it succeeds, asking the installed handler after each failure. Run and
 * Raise both go through RunErased, which leaves by returning on success or by an exception from
 * Fail or EndRun. A stop request is looked at before every try, so it also breaks a retry loop.
 */
#include "platform/runtime/dispatcher.h"

#include <cstdio>

namespace runtime {

void StderrReporter::Report(const Error& error, std::string_view program) {
  std::fprintf(stderr, "Error %d: %s", error.number, error.message.c_str());
  if (!program.empty()) {
    // The precision is needed because a string_view need not end in a null character.
    std::fprintf(stderr, " (%.*s)", static_cast<int>(program.size()), program.data());
  }
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

Dispatcher::Dispatcher()
    : handler_(std::make_shared<ErrorHandler>()), reporter_(&stderr_reporter_) {}

void Dispatcher::SetHandler(ErrorHandler handler) {
  // A fresh holder, so a handler that swaps itself keeps running on its own.
  handler_ = std::make_shared<ErrorHandler>(std::move(handler));
}

void Dispatcher::SetReporter(Reporter* reporter) {
  reporter_ = reporter != nullptr ? reporter : &stderr_reporter_;
}

void Dispatcher::RunErased(const std::function<MaybeError()>& statement) {
  for (;;) {
    if (stop_requested_) {
      // Cleared before the throw, so statements run during or after the unwinding are not stopped
      // by the same request.
      stop_requested_ = false;
      EndRun(kExitEndedAtOnce);
    }
    MaybeError error = statement();
    if (!error) return;
    const std::shared_ptr<ErrorHandler> handler = handler_;
    if (!*handler) Fail(*error);
    if ((*handler)(*error) == HandlerAnswer::kQuit) EndRun(kExitEndedAtOnce);
  }
}

void Dispatcher::Raise(const Error& error) {
  RunErased([&]() -> MaybeError { return error; });
  Fail(error);  // not reached: the statement never succeeds
}

void Dispatcher::Fail(const Error& error) {
  reporter_->Report(error, current_program());
  throw ProgramFailed(error);
}

void Dispatcher::EndRun(int exit_code) { throw RunEnded(exit_code); }

}  // namespace runtime
