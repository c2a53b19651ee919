#include "platform/ui/option_tree.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

TEST(OptionTreeTest, NodesGoUnderTheFirstNodeOfTheParentKeyInOrder) {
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
  EXPECT_EQ(children[1]->parent, t.top()[0].get());
  EXPECT_EQ(t.Find("INDICES")->image, 8);
  EXPECT_TRUE(t.top()[0]->submenu);
}

TEST(OptionTreeTest, UnknownParentAddsNothing) {
  OptionTree t;
  EXPECT_FALSE(t.Add("X", "x", 0, 0, false, "NOSUCH"));
  EXPECT_EQ(t.size(), 0u);
  EXPECT_EQ(t.Find("X"), nullptr);
  t.Add("A", "a", 0, 0, false, "");
  t.Clear();
  EXPECT_TRUE(t.top().empty());
}

}  // namespace
}  // namespace ui
