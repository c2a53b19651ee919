// Test main of the window tests: one application on Qt's offscreen
// platform for the whole run.
#include <gtest/gtest.h>

#include "platform/ui/application.h"

int main(int argc, char** argv) {
  ui::Application app(argc, argv, /*unattended=*/true);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
