#include "platform/ui/status_bar.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "platform/ui/screen.h"

namespace ui {
namespace {

TEST(StatusBarTest, DoesNotExistUntilCreatedAndThenShows) {
  Screen screen;
  screen.Show();
  StatusBar bar(screen);
  EXPECT_FALSE(bar.exists());
  EXPECT_FALSE(bar.visible());
  bar.set_text("ignored");
  EXPECT_EQ(bar.text(), "");
  bar.Create();
  EXPECT_TRUE(bar.exists());
  EXPECT_TRUE(bar.visible());
}

TEST(StatusBarTest, HideShowAndTextOfTheMessagePanel) {
  Screen screen;
  screen.Show();
  StatusBar bar(screen);
  bar.Create();
  bar.set_text("Copiando los programas de la aplicacion...");
  EXPECT_EQ(bar.text(), "Copiando los programas de la aplicacion...");
  bar.Hide();
  EXPECT_FALSE(bar.visible());
  bar.set_text("");
  EXPECT_EQ(bar.text(), "");
  EXPECT_FALSE(bar.visible());
  bar.Show();
  EXPECT_TRUE(bar.visible());
  bar.Create();  // a second Create keeps the one bar and its state
  EXPECT_TRUE(bar.visible());
}

TEST(StatusBarTest, DockedAlongTheBottomAcrossTheScreen) {
  Screen screen;
  screen.set_client_size(640, 480);
  screen.Show();
  const int before = screen.client_height();
  StatusBar bar(screen);
  bar.Create();
  // The bar takes its room from the client area, not from beside it.
  EXPECT_EQ(screen.client_width(), 640);
  QCoreApplication::processEvents();
  EXPECT_LT(screen.client_height(), before);
}

}  // namespace
}  // namespace ui
