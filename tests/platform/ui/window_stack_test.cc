/*
 * Checks a stack of window names that ignores case when it looks for a name, holds a name once
 * however often it is raised, and gives an empty top when nothing is left.
 */
#include "platform/ui/window_stack.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(WindowStackTest, LastRaisedIsOnTopAndRemovalUncoversTheOneBelow) {
  WindowStack s;
  EXPECT_EQ(s.Top(), "");
  s.Raise("_wwait");
  s.Raise("_wmsg");
  EXPECT_EQ(s.Top(), "_wmsg");
  s.Remove("_WMSG");
  EXPECT_EQ(s.Top(), "_wwait");
  s.Remove("_wwait");
  EXPECT_EQ(s.Top(), "");
}

TEST(WindowStackTest, RaisingAgainMovesTheWindowWithoutDuplicating) {
  WindowStack s;
  s.Raise("a");
  s.Raise("b");
  s.Raise("A");
  // The spelling of the last Raise is the one kept.
  EXPECT_EQ(s.Top(), "A");
  EXPECT_EQ(s.size(), 2u);
  EXPECT_TRUE(s.Contains("B"));
  s.Remove("a");
  EXPECT_EQ(s.Top(), "b");
}

}  // namespace
}  // namespace ui
