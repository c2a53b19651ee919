// Error dispatch: one installable handler and the one-statement retry loop.
//
// A statement is a callable whose result converts to MaybeError through an
// ADL-found ToError (runtime::ToError for MaybeError; the table engine gives
// one for its Status). Run() executes it:
//
//   statement fails ──► handler installed? ──no──► Reporter::Report, then
//        ▲                   │yes                  ProgramFailed unwinds the
//        │                   ▼                     current program
//        └──── kRetry ◄── handler(error) ──kQuit──► RunEnded unwinds to main
//
// Invariants:
//  1. The statement after a failed one never runs: Run() returns only when
//     its statement succeeded.
//  2. A handler may remove or swap itself (or another) while it runs; the
//     call in progress finishes on the copy Run() took.
//  3. A statement must leave nothing half-done when it fails, so running it
//     again is correct.
#ifndef PLATFORM_RUNTIME_DISPATCHER_H_
#define PLATFORM_RUNTIME_DISPATCHER_H_

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/error.h"

namespace runtime {

enum class HandlerAnswer { kRetry, kQuit };

// The exit code of a run that ended at once (kQuit, or EndRun by a program).
constexpr int kExitEndedAtOnce = 2;
using ErrorHandler = std::function<HandlerAnswer(const Error&)>;

// The platform's own error reporting, used when no handler is installed.
class Reporter {
 public:
  virtual ~Reporter() = default;
  // `program` is the program that failed ("" at top level).
  virtual void Report(const Error& error, std::string_view program) = 0;
};

// Writes "Error N: message (program)" to standard error.
class StderrReporter : public Reporter {
 public:
  void Report(const Error& error, std::string_view program) override;
};

// Thrown by Run() after the platform reported an error: ends the current
// program. Caught by Registry::Run (the boundary of a road), never by programs.
class ProgramFailed : public std::exception {
 public:
  explicit ProgramFailed(Error e) : error_(std::move(e)) {}
  const Error& error() const { return error_; }
  const char* what() const noexcept override { return error_.message.c_str(); }

 private:
  Error error_;
};

// Thrown when the run ends at once (the handler answered kQuit, or a program
// asked for it): unwinds through every program to the main program, which
// closes what is open and exits with exit_code().
class RunEnded : public std::exception {
 public:
  explicit RunEnded(int exit_code) : exit_code_(exit_code) {}
  int exit_code() const { return exit_code_; }
  const char* what() const noexcept override { return "run ended"; }

 private:
  int exit_code_;
};

class Dispatcher {
 public:
  Dispatcher();
  Dispatcher(const Dispatcher&) = delete;
  Dispatcher& operator=(const Dispatcher&) = delete;

  // Installs or swaps the handler; an empty function removes it.
  void SetHandler(ErrorHandler handler);
  void RemoveHandler() { SetHandler(nullptr); }
  bool has_handler() const { return static_cast<bool>(*handler_); }
  // The handler in force, so a caller can put it back later.
  ErrorHandler handler() const { return *handler_; }

  // The reporter is not owned; nullptr restores the standard-error one.
  void SetReporter(Reporter* reporter);

  // Runs `statement` until it succeeds (see the drawing above).
  template <class F>
  void Run(F&& statement) {
    RunErased([&]() -> MaybeError { return ToError(statement()); });
  }

  // A statement that fails the same way every time it runs (a type
  // mismatch, a missing field): the handler sees `error` on each try, so it
  // never returns; it ends in ProgramFailed or RunEnded. REQUIRES: the error
  // is not one the installed handler retries without end.
  [[noreturn]] void Raise(const Error& error);

  // The names of the programs running, innermost last (kept by Registry).
  void PushProgram(std::string name) { stack_.push_back(std::move(name)); }
  void PopProgram() { if (!stack_.empty()) stack_.pop_back(); }
  std::string current_program() const { return stack_.empty() ? "" : stack_.back(); }
  size_t depth() const { return stack_.size(); }

  // Ends the run at once (see RunEnded).
  [[noreturn]] void EndRun(int exit_code);
  // Asks for the run to end at once before the next statement (or the
  // next retry of one) runs: that Run() throws RunEnded(kExitEndedAtOnce)
  // instead. The request is used up by the throw.
  void RequestStop() { stop_requested_ = true; }
  bool stop_requested() const { return stop_requested_; }

 private:
  void RunErased(const std::function<MaybeError()>& statement);
  [[noreturn]] void Fail(const Error& error);

  std::shared_ptr<ErrorHandler> handler_;
  Reporter* reporter_;
  StderrReporter stderr_reporter_;
  std::vector<std::string> stack_;
  bool stop_requested_ = false;
};

// Installs `handler` for its lifetime and puts back the handler that was in
// force, however the scope ends.
class ScopedHandler {
 public:
  ScopedHandler(Dispatcher& d, ErrorHandler handler) : d_(d), saved_(d.handler()) {
    d_.SetHandler(std::move(handler));
  }
  ~ScopedHandler() { d_.SetHandler(std::move(saved_)); }
  ScopedHandler(const ScopedHandler&) = delete;
  ScopedHandler& operator=(const ScopedHandler&) = delete;

 private:
  Dispatcher& d_;
  ErrorHandler saved_;
};

}  // namespace runtime

#endif  // PLATFORM_RUNTIME_DISPATCHER_H_
