// The platform's own error reporting of a run with an operator: the error
// in a message box (stop icon) as well as on standard error, so that an
// error no handler takes is seen where the operator looks.
#ifndef SHELL_BOX_REPORTER_H_
#define SHELL_BOX_REPORTER_H_

#include <functional>
#include <string>

#include "platform/runtime/dispatcher.h"
#include "platform/runtime/prompter.h"

namespace shell {

class BoxReporter : public runtime::Reporter {
 public:
  // `prompter` is not owned and outlives the reporter; `title` gives the
  // box's title at the moment of the report (the window on top's).
  BoxReporter(runtime::Prompter& prompter, std::function<std::string()> title)
      : prompter_(prompter), title_(std::move(title)) {}
  void Report(const runtime::Error& error, std::string_view program) override;

 private:
  runtime::Prompter& prompter_;
  std::function<std::string()> title_;
  runtime::StderrReporter stderr_;
};

}  // namespace shell

#endif  // SHELL_BOX_REPORTER_H_
