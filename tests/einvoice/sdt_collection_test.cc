/*
 * Pins down how a collection counts, grows, empties its slots and writes itself as XML. Positions
 * start at 1, and reading one that is emptied or outside the count gives a false value, not an
 * error. Removing the last slot lowers the count, while removing an inner one leaves a gap that
 * still counts. The later tests use real data-type objects, which a collection shares with its
 * caller and names when they are added.
 */
#include "einvoice/types/sdt_collection.h"

#include <gtest/gtest.h>

#include "sdt_fixture.h"

namespace einvoice {
namespace {

using runtime::Value;

SdtValue Num(double v) { return Value::Num(v); }

// For filled slots holding a number; an emptied slot is tested with IsFalse instead.
double NumberAt(const SdtCollection& c, size_t i) { return c.Item(i).plain().number(); }

TEST(SdtCollection, StartsEmptyWithRoomForAThousand) {
  SdtCollection c;
  EXPECT_EQ(c.count(), 0u);
  EXPECT_EQ(c.tope(), 1000u);
  EXPECT_TRUE(c.EsNulo());
  EXPECT_TRUE(c.Item(1).IsFalse());
}

TEST(SdtCollection, TheThousandAndFirstAddGrowsTheCapacityAndKeepsTheItems) {
  SdtCollection c;
  for (int i = 1; i <= 1000; ++i) c.Add(Num(i));
  // Filling the last free slot doesn't grow the capacity. The next add, which finds no room, does.
  EXPECT_EQ(c.tope(), 1000u);
  c.Add(Num(1001));
  EXPECT_EQ(c.tope(), 2000u);
  EXPECT_EQ(c.count(), 1001u);
  // Looks at both ends and at the two sides of the old limit, where a move to larger storage could
  // lose or shift items.
  for (size_t i : {1u, 500u, 1000u, 1001u}) EXPECT_EQ(NumberAt(c, i), static_cast<double>(i));
  c.Clear();
  EXPECT_EQ(c.count(), 0u);
  EXPECT_EQ(c.tope(), 2000u) << "clear keeps the enlarged capacity";
  EXPECT_TRUE(c.Item(1).IsFalse());
}

// One row per sequence of removes on three items: the slots left (0 for
// an emptied one) and the count.
struct RemoveCase {
  std::vector<size_t> removes;  // 0: remove() without a position
  std::vector<bool> answers;
  std::vector<int> slots;       // slots 1 to 3 after
  size_t count;
};

class SdtCollectionRemove : public ::testing::TestWithParam<RemoveCase> {};

TEST_P(SdtCollectionRemove, EmptiesSlots) {
  SdtCollection c;
  for (int i = 1; i <= 3; ++i) c.Add(Num(i));
  const RemoveCase& rc = GetParam();
  // For the row with four removes the count goes 3, 2, 1, 0, and the fourth call finds nothing
  // left and answers false.
  for (size_t k = 0; k < rc.removes.size(); ++k)
    EXPECT_EQ(c.Remove(rc.removes[k]), rc.answers[k]) << "remove #" << k + 1;
  EXPECT_EQ(c.count(), rc.count);
  for (size_t i = 1; i <= 3; ++i) {
    SdtValue v = c.Item(i);
    // The items are the numbers 1 to 3, each equal to its position, so 0 is free to stand for an
    // emptied slot.
    if (rc.slots[i - 1] == 0) {
      EXPECT_TRUE(v.IsFalse()) << "slot " << i;
    } else {
      EXPECT_EQ(v.plain().number(), rc.slots[i - 1]) << "slot " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, SdtCollectionRemove,
    ::testing::Values(
        // remove() empties slot 3, count 2.
        RemoveCase{{0}, {true}, {1, 2, 0}, 2},
        // remove(2) empties slot 2 inside the count.
        RemoveCase{{2}, {true}, {1, 0, 3}, 3},
        // then remove() empties slot 3; slot 2 stays empty inside the count.
        RemoveCase{{2, 0}, {true, true}, {1, 0, 0}, 2},
        // remove(3) is the last slot: count goes down.
        RemoveCase{{3}, {true}, {1, 2, 0}, 2},
        // Positions beyond the count, or everything removed already.
        RemoveCase{{4}, {false}, {1, 2, 3}, 3},
        RemoveCase{{1000}, {false}, {1, 2, 3}, 3},
        RemoveCase{{0, 0, 0, 0}, {true, true, true, false}, {0, 0, 0}, 0}));

TEST(SdtCollection, ItemOutsideTheCountIsFalse) {
  SdtCollection c;
  c.Add(Num(7));
  EXPECT_EQ(NumberAt(c, 1), 7);
  EXPECT_TRUE(c.Item(0).IsFalse());
  EXPECT_TRUE(c.Item(2).IsFalse());
  EXPECT_TRUE(c.Item(5000).IsFalse());
}

TEST(SdtCollection, EmptiedSlotsStillCountForEsNulo) {
  SdtCollection c;
  c.Add(Num(1));
  c.Add(Num(2));
  c.Remove(1);
  // Slot 1 is empty but lies inside the count of 2, so the collection is not null.
  EXPECT_FALSE(c.EsNulo());
  EXPECT_EQ(c.count(), 2u);
}

class SdtCollectionItems : public testing::SdtTest {};

TEST_F(SdtCollectionItems, AnObjectInTwoCollectionsCarriesTheSecondName) {
  auto code = Make("tst_Code");
  ASSERT_TRUE(code);
  SdtCollection first, second;
  first.set_xmlname("Primero");
  second.set_xmlname("Segundo");
  // Add writes the collection's element name into the object, so the name has to be set on the
  // collection beforehand.
  first.Add(code);
  EXPECT_EQ(code->xmlname(), "Primero");
  second.Add(code);
  EXPECT_EQ(code->xmlname(), "Segundo");
  // Both collections hold the same object, so the item reached through the first one now bears the
  // name Segundo too.
  EXPECT_EQ(first.Item(1).object(), code) << "the item itself, not a copy";
}

TEST_F(SdtCollectionItems, ToStringWritesTheItemsAndPassesOverEmptiedSlots) {
  SdtCollection c;
  c.set_xmlname("C");
  EXPECT_EQ(c.ToString(), "");
  for (const char* v : {"a", "b", "c"}) {
    auto code = Make("tst_Code");
    code->Set("valor", Value::Text(v));
    c.Add(code);
  }
  c.Remove(2);
  // The emptied slot leaves no trace, not even an empty element, and neither does the member tipo,
  // which was never set.
  EXPECT_EQ(c.ToString(), "<C>\n<Valor>a</Valor>\n</C>\n<C>\n<Valor>c</Valor>\n</C>\n");
}

TEST_F(SdtCollectionItems, PlainValuesAreWrittenOneElementEach) {
  SdtCollection c;
  c.set_xmlname("Telefono");
  c.Add(Value::Text("099 123"));
  c.Add(Value::Text("   "));
  c.Add(Value::Num(42));
  c.Add(Value::Logical(true));
  // Four values go in and two elements come out: the blank text and the logical value write
  // nothing.
  EXPECT_EQ(c.ToString(), "<Telefono>099 123</Telefono>\n<Telefono>42</Telefono>\n");
}

}  // namespace
}  // namespace einvoice
