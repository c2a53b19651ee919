/*
 * Exercises a store of named values, whose names ignore case and keep their order of making, and
 * the value type it holds. Typed readers return a fallback, or false, when the stored kind is not
 * the one asked for.
 */
#include "platform/runtime/program_values.h"

#include <gtest/gtest.h>

namespace runtime {
namespace {

TEST(ProgramValuesTest, NamesIgnoreCaseAndExistIsARealQuestion) {
  ProgramValues v;
  EXPECT_FALSE(v.Exists("tz_dll_set"));
  EXPECT_TRUE(v.Get("tz_dll_set").absent());
  v.Set("tz_msgl", Value::Text("spa"));
  EXPECT_TRUE(v.Exists("TZ_MSGL"));
  v.Set("TZ_MSGL", Value::Text("ita"));
  EXPECT_EQ(v.Get("tz_msgl").text(), "ita");
  EXPECT_EQ(v.Names(), std::vector<std::string>{"tz_msgl"});
}

TEST(ProgramValuesTest, ReadersFallBackOnKind) {
  ProgramValues v;
  v.Set("tz_mdlnum", Value::Num(7));
  v.Set("tz_dll_set", Value::Text("yes"));
  EXPECT_EQ(v.NumberOr("tz_mdlnum", 1), 7);
  EXPECT_EQ(v.TextOr("tz_mdlnum", "x"), "x");
  EXPECT_FALSE(v.IsTrue("tz_dll_set"));
  v.Set("tz_dll_set", Value::Logical(true));
  EXPECT_TRUE(v.IsTrue("tz_dll_set"));
}

TEST(ProgramValuesTest, OrderOfFirstMakingIsKept) {
  ProgramValues v;
  v.Set("b", Value::Num(1));
  v.Set("a", Value::Num(2));
  // "B" finds the existing "b" and replaces its value, so the name keeps its first spelling and
  // its place ahead of "a".
  v.Set("B", Value::Num(3));
  EXPECT_EQ(v.Names(), (std::vector<std::string>{"b", "a"}));
  v.Remove("B");
  EXPECT_EQ(v.size(), 1u);
  v.Clear();
  EXPECT_EQ(v.size(), 0u);
}

TEST(ValueTest, ArraysAreShared) {
  Value a = Value::NewArray(2, 4);
  // The copy refers to the same array, so a cell set through `b` shows in `a`, and a row added
  // through `a` brings `b` to 3 rows.
  Value b = a;
  b.array().at(1, 2) = Value::Num(10);
  EXPECT_EQ(a.array().at(1, 2).number(), 10);
  EXPECT_EQ(a.type(), 'A');
  a.array().AddRow();
  EXPECT_EQ(b.array().rows(), 3u);
}

}  // namespace
}  // namespace runtime
