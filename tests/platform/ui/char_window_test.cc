/*
 * Checks the text buffer of a single character window without any screen: each test builds one
 * from a size in rows and columns, writes lines and reads back what is kept. Together they fix the
 * two limits, the width cutting a line and the height dropping the oldest lines, and that clearing
 * or redefining empties the buffer.
 */
#include "platform/ui/char_window.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

CharWindowSpec Size(double rows, double cols) {
  CharWindowSpec s;
  s.rows = rows;
  s.cols = cols;
  return s;
}

TEST(CharWindowTest, OneRowWindowShowsOnlyTheLatestLine) {
  CharWindow w("_wmsg", Size(1, 43));
  w.WriteLine(" first");
  w.WriteLine(" second");
  ASSERT_EQ(w.lines().size(), 1u);
  EXPECT_EQ(w.lines()[0], " second");
}

TEST(CharWindowTest, LongLineIsCutAtTheRightEdge) {
  CharWindow w("_wmsg", Size(1, 5));
  w.WriteLine("abcdefgh");
  EXPECT_EQ(w.lines()[0], "abcde");
}

TEST(CharWindowTest, CutCountsCharactersNotBytes) {
  CharWindow w("w", Size(1, 3.9));  // a fraction of a column holds nothing
  w.WriteLine("áéíóú");
  EXPECT_EQ(w.lines()[0], "áéí");
}

TEST(CharWindowTest, TallerWindowFillsFromTheTopThenScrolls) {
  CharWindow w("w", Size(2, 10));
  w.WriteLine("1");
  EXPECT_EQ(w.lines(), (std::deque<std::string>{"1"}));
  w.WriteLine("2");
  w.WriteLine("3");
  EXPECT_EQ(w.lines(), (std::deque<std::string>{"2", "3"}));
}

TEST(CharWindowTest, ClearAndRedefineDropLinesAndFigures) {
  CharWindow w("w", Size(1, 10));
  w.WriteLine("x");
  w.AddFigure(Figure{});
  w.Clear();
  EXPECT_TRUE(w.lines().empty());
  EXPECT_TRUE(w.figures().empty());
  // Filled again, so that the checks after Redefine cannot pass on the emptiness left by Clear.
  w.WriteLine("y");
  w.AddFigure(Figure{});
  w.Redefine(Size(1, 20));
  EXPECT_TRUE(w.lines().empty());
  EXPECT_TRUE(w.figures().empty());
  EXPECT_EQ(w.column_capacity(), 20);
}

}  // namespace
}  // namespace ui
