// Runs a command-line tool for a test: no shell, standard input empty,
// both outputs captured, killed when it runs longer than its bound.
#ifndef TESTS_PLATFORM_PKI_RUN_COMMAND_H_
#define TESTS_PLATFORM_PKI_RUN_COMMAND_H_

#include <string>
#include <vector>

namespace pki::testing {

struct CommandResult {
  int status = -1;  // the exit status; -1 when it could not run or was killed
  std::string out;
  std::string err;
  bool ok() const { return status == 0; }
};

// argv[0] is looked up on PATH.
CommandResult RunCommand(const std::vector<std::string>& argv, int timeout_seconds = 30);

}  // namespace pki::testing

#endif  // TESTS_PLATFORM_PKI_RUN_COMMAND_H_
