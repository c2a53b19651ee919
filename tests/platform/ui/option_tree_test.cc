/*
 * Checks how a tree of menu entries grows by Add calls that name their parent by key, with an
 * empty key for the top level. A parent has to be in the tree already, so the order of the calls
 * shapes the result. The tests cover sibling order, the links between parent and child, a key used
 * twice, and refused or cleared entries.
 */
#include "platform/ui/option_tree.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(OptionTreeTest, NodesGoUnderTheirParentInOrder) {
  OptionTree t;
  ASSERT_TRUE(t.Add("MAIN01", "Tablas", 6, 5, true, ""));
  ASSERT_TRUE(t.Add("TZ_UPGRW", "Reorganizar", 8, 8, false, ""));
  ASSERT_TRUE(t.Add("TABLAS", "Tabla 1", 0, 0, false, "MAIN01"));
  ASSERT_TRUE(t.Add("INDICES", "Indices", 8, 8, false, "MAIN01"));
  EXPECT_EQ(t.size(), 4u);
  ASSERT_EQ(t.top().size(), 2u);
  const auto& children = t.top()[0]->children;
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children[0]->key, "TABLAS");
  EXPECT_EQ(children[1]->key, "INDICES");
  // The back link must be the very node that the tree owns, not an equal copy.
  EXPECT_EQ(children[1]->parent, t.top()[0].get());
  EXPECT_EQ(t.Find("INDICES")->image, 8);
  EXPECT_TRUE(t.top()[0]->submenu);
}

TEST(OptionTreeTest, AKeyShownTwiceTakesItsChildrenWhereItWasAddedLast) {
  OptionTree t;
  ASSERT_TRUE(t.Add("A", "a", 6, 5, true, ""));
  ASSERT_TRUE(t.Add("SUB", "sub", 6, 5, true, "A"));
  ASSERT_TRUE(t.Add("X", "x", 0, 0, false, "SUB"));
  ASSERT_TRUE(t.Add("B", "b", 6, 5, true, ""));
  // From here SUB names two nodes. The next X must go under B's, so that each SUB ends with one
  // child.
  ASSERT_TRUE(t.Add("SUB", "sub", 6, 5, true, "B"));
  ASSERT_TRUE(t.Add("X", "x", 0, 0, false, "SUB"));
  ASSERT_EQ(t.top().size(), 2u);
  for (const auto& menu : t.top()) {
    ASSERT_EQ(menu->children.size(), 1u) << menu->key;
    EXPECT_EQ(menu->children[0]->children.size(), 1u) << menu->key;
  }
  EXPECT_EQ(t.Find("SUB"), t.top()[0]->children[0].get());  // the first in tree order
}

TEST(OptionTreeTest, UnknownParentAddsNothing) {
  OptionTree t;
  EXPECT_FALSE(t.Add("X", "x", 0, 0, false, "NOSUCH"));
  EXPECT_EQ(t.size(), 0u);
  EXPECT_EQ(t.Find("X"), nullptr);
  t.Add("A", "a", 0, 0, false, "");
  t.Clear();
  EXPECT_TRUE(t.top().empty());
  // A was a valid parent before Clear, so this shows that its key is forgotten along with the
  // node.
  EXPECT_FALSE(t.Add("B", "b", 0, 0, false, "A"));
}

}  // namespace
}  // namespace ui
