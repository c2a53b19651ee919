#include "platform/ui/application.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "support/run_test_in.h"

namespace ui {
namespace {

using testsupport::RunTestIn;

TEST(ApplicationTest, UnattendedRunIsOffscreen) {
  EXPECT_EQ(QGuiApplication::platformName().toStdString(), "offscreen");
}

// The choice is made in code: a platform named in the environment does not
// change it. The test binary runs itself with another platform named.
TEST(ApplicationTest, EnvironmentDoesNotChooseThePlatform) {
  EXPECT_EQ(RunTestIn("ApplicationTest.UnattendedRunIsOffscreen", [] {
              ::setenv("QT_QPA_PLATFORM", "xcb", 1);
              ::unsetenv("DISPLAY");
            }),
            0);
}

// Numbers are read and written with a point, whatever the user's locale:
// Qt takes the locale from the environment, and strtod and printf follow it.
TEST(ApplicationTest, NumbersKeepThePointUnderTheUsersLocale) {
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  EXPECT_EQ(std::strtod("12.5", nullptr), 12.5);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.2f", 12.5);
  EXPECT_STREQ(buf, "12.50");
}

// The same in a run whose environment names a locale.
TEST(ApplicationTest, ALocaleInTheEnvironmentLeavesNumbersAlone) {
  EXPECT_EQ(RunTestIn("ApplicationTest.NumbersKeepThePointUnderTheUsersLocale",
                      [] { ::setenv("LC_ALL", "C.UTF-8", 1); }),
            0);
}

}  // namespace
}  // namespace ui
