/*
 * Checks that KeyAssignments runs the action bound to a key code, and that Push and Pop save and
 * bring back whole sets of bindings.
 */
#include "platform/ui/key_assignments.h"

#include <gtest/gtest.h>

#include "platform/ui/key_codes.h"

namespace ui {
namespace {

TEST(KeyAssignmentsTest, BoundKeyRunsItsActionUntilUnbound) {
  KeyAssignments k;
  int runs = 0;
  k.Bind(key::kEnter, [&] { ++runs; });
  EXPECT_TRUE(k.Run(key::kEnter));
  EXPECT_FALSE(k.Run(key::kEscape));
  k.Unbind(key::kEnter);
  EXPECT_FALSE(k.Run(key::kEnter));
  EXPECT_EQ(runs, 1);
}

TEST(KeyAssignmentsTest, PushClearPopRestoresTheSavedBindings) {
  KeyAssignments k;
  k.Bind(key::kEnter, [] {});
  k.Push(/*clear=*/true);
  EXPECT_FALSE(k.IsBound(key::kEnter));
  k.Bind(key::kEscape, [] {});
  // Pop replaces the current bindings instead of merging them: Enter returns and Escape, bound
  // after the push, is gone.
  EXPECT_TRUE(k.Pop());
  EXPECT_TRUE(k.IsBound(key::kEnter));
  EXPECT_FALSE(k.IsBound(key::kEscape));
  EXPECT_FALSE(k.Pop());
}

TEST(KeyAssignmentsTest, PushWithoutClearKeepsBindingsAndEmptyForgetsTheStack) {
  KeyAssignments k;
  k.Bind(key::kEnter, [] {});
  k.Push(false);
  k.Push(false);
  EXPECT_TRUE(k.IsBound(key::kEnter));
  EXPECT_EQ(k.depth(), 2u);
  // Only the saved sets are dropped; the bindings in force stay.
  k.EmptyStack();
  EXPECT_EQ(k.depth(), 0u);
  EXPECT_FALSE(k.Pop());
  EXPECT_TRUE(k.IsBound(key::kEnter));
}

TEST(KeyAssignmentsTest, ActionMayUnbindItsOwnKey) {
  KeyAssignments k;
  int runs = 0;
  // The action removes its own binding while running, so Run must not depend on the stored entry
  // after calling it.
  k.Bind(key::kEnter, [&] {
    ++runs;
    k.Unbind(key::kEnter);
  });
  EXPECT_TRUE(k.Run(key::kEnter));
  EXPECT_FALSE(k.Run(key::kEnter));
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace ui
