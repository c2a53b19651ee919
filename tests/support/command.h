// Runs a shell command and collects its standard output, for tests that
// ask an independent tool (python3-dbf, xmllint, ...) about our files.
#ifndef TESTS_SUPPORT_COMMAND_H_
#define TESTS_SUPPORT_COMMAND_H_

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testsupport {

struct CommandResult {
  std::string output;  // standard output only
  int status = -1;     // exit status; -1 when it did not run or did not exit
  bool ok() const { return status == 0; }
};

// `command` runs through /bin/sh. A command that may not end by itself
// should be given a bound (`timeout 60 ...`), so that a test never hangs.
inline CommandResult RunCommand(const std::string& command) {
  CommandResult r;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int status = ::pclose(p);
  if (status != -1 && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  return r;
}

}  // namespace testsupport

#endif  // TESTS_SUPPORT_COMMAND_H_
