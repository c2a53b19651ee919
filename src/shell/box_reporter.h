// The platform's own error reporting of a run with an operator: the error
// in a message box (stop icon) as well as on standard error, so that an
// error no handler takes is seen where the operator looks.
#ifndef SHELL_BOX_REPORTER_H_
#define SHELL_BOX_REPORTER_H_

#include "platform/runtime/dispatcher.h"
#include "platform/runtime/prompter.h"

namespace shell {

class BoxReporter : public runtime::Reporter {
 public:
  // `prompter` is not owned and outlives the reporter.
  explicit BoxReporter(runtime::Prompter& prompter) : prompter_(prompter) {}
  void Report(const runtime::Error& error, std::string_view program) override;

 private:
  runtime::Prompter& prompter_;
  runtime::StderrReporter stderr_;
};

}  // namespace shell

#endif  // SHELL_BOX_REPORTER_H_
