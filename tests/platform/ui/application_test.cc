#include "platform/ui/application.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace ui {
namespace {

TEST(ApplicationTest, UnattendedRunIsOffscreen) {
  EXPECT_EQ(QGuiApplication::platformName().toStdString(), "offscreen");
}

// The choice is made in code: a platform named in the environment does not
// change it. The test binary runs itself with another platform named.
TEST(ApplicationTest, EnvironmentDoesNotChooseThePlatform) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::unsetenv("DISPLAY");
    ::execl("/proc/self/exe", "ui_test", "--gtest_filter=ApplicationTest.UnattendedRunIsOffscreen",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace ui
