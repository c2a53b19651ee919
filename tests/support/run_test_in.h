// Runs one test of the running test binary again in a child process whose
// environment a callback changes first (a platform, a locale, a scale
// factor that the toolkit reads once, at its start).
#ifndef TESTS_SUPPORT_RUN_TEST_IN_H_
#define TESTS_SUPPORT_RUN_TEST_IN_H_

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace testsupport {

// The child's exit status, or -1 when it did not exit.
inline int RunTestIn(const std::string& test, const std::function<void()>& prepare) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    prepare();
    const std::string filter = "--gtest_filter=" + test;
    ::execl("/proc/self/exe", "test", filter.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace testsupport

#endif  // TESTS_SUPPORT_RUN_TEST_IN_H_
