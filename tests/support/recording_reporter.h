// A reporter that keeps every error the platform reports, with the program
// it ended, in place of writing it to standard error.
#ifndef TESTS_SUPPORT_RECORDING_REPORTER_H_
#define TESTS_SUPPORT_RECORDING_REPORTER_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/dispatcher.h"
#include "platform/runtime/error.h"

namespace testsupport {

class RecordingReporter : public runtime::Reporter {
 public:
  void Report(const runtime::Error& error, std::string_view program) override {
    errors.push_back(error);
    programs.emplace_back(program);
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const runtime::Error& e : errors) out.push_back(e.message);
    return out;
  }
  std::vector<int> Numbers() const {
    std::vector<int> out;
    for (const runtime::Error& e : errors) out.push_back(e.number);
    return out;
  }

  std::vector<runtime::Error> errors;  // in the order reported
  std::vector<std::string> programs;   // the program each error ended
};

}  // namespace testsupport

#endif  // TESTS_SUPPORT_RECORDING_REPORTER_H_
