/*
 * Checks the top-level screen and the font helpers it relies on. Client size in pixels and the
 * measures of the current font together give the text rows and columns, so changing either changes
 * the grid. Other tests cover the fit on the display, the installed fonts and the close request,
 * which a handler can take over.
 */
#include "platform/ui/screen.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include "platform/ui/font_metrics.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/screen_internal.h"

namespace ui {
namespace {

TEST(ScreenTest, CaptionAndFontAreKeptAsGiven) {
  Screen s;
  s.set_caption("Reorganización");
  // The unusual lower-case "serif" must come back as given, not as the name of the family it is
  // mapped to.
  s.set_font(FontSpec{"MS Sans serif", 11, false, false});
  EXPECT_EQ(s.caption(), "Reorganización");
  EXPECT_EQ(s.font().name, "MS Sans serif");
  EXPECT_EQ(s.font().points, 11);
}

TEST(ScreenTest, RowsAndColumnsCountTheFontInTheClientArea) {
  Screen s;
  s.set_font(FontSpec{"MS Sans Serif", 8, false, false});
  s.set_client_size(800, 600);
  EXPECT_EQ(s.client_width(), 800);
  EXPECT_EQ(s.client_height(), 600);
  const FontMeasures m = s.measures();
  // Integer division drops a partial column: an average width of 6 would give 800 / 6 = 133.
  EXPECT_EQ(s.cols(), 800 / m.average_char_width);
  EXPECT_EQ(s.rows(), 600 / m.char_height);
  // A larger font gives fewer rows and columns.
  s.set_font(FontSpec{"MS Sans Serif", 13, false, false});
  // The variable m still holds the 8-point measures, so this compares the new grid with the old
  // one.
  EXPECT_LT(s.rows(), 600 / m.char_height);
  EXPECT_LT(s.cols(), 800 / m.average_char_width);
}

TEST(ScreenTest, TheFrameFitsTheDisplaysFreeAreaWithItsStatusBar) {
  Screen s;
  s.Show();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const QMainWindow& frame = s.impl().window;
  // The frame geometry includes the title bar and borders, which the client size leaves out.
  const QRect g = frame.frameGeometry();
  EXPECT_TRUE(area.contains(g)) << g.x() << "," << g.y() << " " << g.width() << "x" << g.height() << " in "
                                << area.width() << "x" << area.height();
  // The client area is what is left of it.
  EXPECT_GT(s.client_height(), area.height() / 2);
  EXPECT_LE(s.client_height(), area.height());
}

TEST(ScreenTest, LargerPointSizesMeasureLarger) {
  const FontMeasures small = Measure(FontSpec{"MS Sans Serif", 8, false, false});
  const FontMeasures large = Measure(FontSpec{"MS Sans Serif", 13, false, false});
  EXPECT_GT(large.average_char_width, small.average_char_width);
  EXPECT_GT(large.char_height, small.char_height);
  EXPECT_GT(small.average_char_width, 1);
}

TEST(ScreenTest, DisplayWidthCanBeSetForTests) {
  Screen s;
  EXPECT_GT(s.display_width(), 0);
  s.set_display_width(1000);
  EXPECT_EQ(s.display_width(), 1000);
}

TEST(ScreenTest, MappedFamiliesAreInstalled) {
  for (const char* name : {"MS Sans Serif", "Arial"}) {
    // QFontInfo reports the font Qt really resolved, whereas QFont repeats the requested name; a
    // missing family would show up here as its substitute.
    const QFontInfo info(ToQFont(FontSpec{name, 10, false, false}));
    EXPECT_EQ(ToUtf8(info.family()), MapFontFamily(name)) << name;
  }
}

TEST(ScreenTest, TextColumnsGrowWithTheText) {
  const FontSpec f{"MS Sans Serif", 8, true, false};
  EXPECT_EQ(TextColumns("", f), 0);
  // Both texts have four characters, so the result must follow their drawn width and not their
  // length.
  EXPECT_GT(TextColumns("WWWW", f), TextColumns("iiii", f));
}

TEST(ScreenTest, CloseRunsTheHandlerInsteadOfClosing) {
  Screen s;
  s.Show();
  int runs = 0;
  s.set_close_handler([&] { ++runs; });
  // With a handler set, the request returns false and the window stays open; what happens next is
  // up to the handler.
  EXPECT_FALSE(s.RequestClose());
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(s.visible());
  // A null handler removes the hook, so the next request really closes the window and returns
  // true.
  s.set_close_handler(nullptr);
  EXPECT_TRUE(s.RequestClose());
  EXPECT_FALSE(s.visible());
}

}  // namespace
}  // namespace ui
