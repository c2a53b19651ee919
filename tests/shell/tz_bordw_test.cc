/*
 * Checks the figures FrameFigures computes for a frame around a character area, and the colour
 * pairs ParseColourPair reads from text. Rect and Line build the expected figures, so that whole
 * figures are compared at once. The frame tests share one area, font size and colour pair; only
 * the fill flag, the type string and the pen differ between them.
 */
#include "shell/tz_bordw.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

using ui::Figure;
using namespace ui::colour;

Figure Rect(int x1, int y1, int x2, int y2, ui::Rgb c, bool filled = false) {
  Figure f;
  f.kind = Figure::Kind::kRectangle;
  f.x1 = x1, f.y1 = y1, f.x2 = x2, f.y2 = y2;
  f.colour = c;
  f.filled = filled;
  return f;
}
Figure Line(int x1, int y1, int x2, int y2, ui::Rgb c, int pen = 1) {
  Figure f;
  f.x1 = x1, f.y1 = y1, f.x2 = x2, f.y2 = y2;
  f.colour = c;
  f.pen = pen;
  return f;
}

// An area at row 1, column 1 of 3 rows by 48 columns, in a font of 5 x 13
// pixels: x 5..244, y 13..51.
const FrameArea kArea{1, 1, 3, 48};
const ui::ColourPair kGrey{kBlack, kLightGrey};

// The dark rectangle starts two pixels outside the area, at 5 - 2 = 3 and 13 - 2 = 11. The white
// one is the same rectangle moved one pixel right and down.
TEST(TzBordwTest, EtchedFrameLiesOutsideTheArea) {
  EXPECT_EQ(FrameFigures(kArea, 5, 13, kGrey, false, "3D", 1),
            (std::vector<Figure>{Rect(3, 11, 245, 52, kDarkGrey), Rect(4, 12, 246, 53, kWhite)}));
}

// The fill comes first so that the eight figures after it are drawn on top. Its far corner, 247
// and 54, is one past the outer lines' 246 and 53.
TEST(TzBordwTest, SunkenBoxIsFilledFirst) {
  std::vector<Figure> f = FrameFigures(kArea, 5, 13, kGrey, true, "3D", 1);
  ASSERT_EQ(f.size(), 9u);
  EXPECT_EQ(f[0], Rect(3, 11, 247, 54, kLightGrey, true));
  EXPECT_EQ(f[1], Line(3, 11, 246, 11, kDarkGrey));
  EXPECT_EQ(f[3], Line(3, 53, 246, 53, kWhite));
  EXPECT_EQ(f[5], Line(4, 12, 245, 12, kBlack));
  EXPECT_EQ(f[8], Line(245, 12, 245, 52, kLightGrey));
}

TEST(TzBordwTest, SingleLinesCapThePenAndMoveBottomAndRightIn) {
  std::vector<Figure> f = FrameFigures(kArea, 5, 13, kGrey, false, "single", 9);
  ASSERT_EQ(f.size(), 4u);
  // A pen of 9 is cut to 6, and the bottom and right lines move in by 6 - 1 = 5 pixels, to 48 and
  // 241.
  EXPECT_EQ(f[0], Line(3, 11, 246, 11, kBlack, 6));
  EXPECT_EQ(f[1], Line(3, 53 - 5, 246, 53 - 5, kBlack, 6));
  EXPECT_EQ(f[3], Line(246 - 5, 11, 246 - 5, 53, kBlack, 6));
}

TEST(TzBordwTest, OtherTypeDrawsOnlyTheFill) {
  EXPECT_TRUE(FrameFigures(kArea, 5, 13, kGrey, false, "double", 1).empty());
  EXPECT_EQ(FrameFigures(kArea, 5, 13, kGrey, true, "double", 1).size(), 1u);
}

TEST(TzBordwTest, ColourPairNotation) {
  EXPECT_EQ(ParseColourPair("0,0,0,192,192,192"), kGrey);
  EXPECT_EQ(ParseColourPair(" 255, 0 ,0,1,2,3"), (ui::ColourPair{{255, 0, 0}, {1, 2, 3}}));
  EXPECT_FALSE(ParseColourPair("0,0,0,192,192"));
  EXPECT_FALSE(ParseColourPair("0,0,0,192,192,256"));
  EXPECT_FALSE(ParseColourPair("W/N"));
}

}  // namespace
}  // namespace shell
