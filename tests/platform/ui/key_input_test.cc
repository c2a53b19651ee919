/*
 * Sends key presses to widgets and checks where KeyInput lets them end up. A key with an assigned
 * action runs it, a key that a widget accepts stays with that widget, and a key nobody uses is
 * buffered as typed ahead. WaitKey takes buffered keys first, in order, and otherwise processes
 * events until a key comes or its time is over.
 */
#include "platform/ui/key_input.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QWidget>
#include <chrono>

#include "platform/ui/key_codes.h"

namespace ui {
namespace {

class KeyInputTest : public ::testing::Test {
 protected:
  KeyInputTest() {
    target_.show();
    target_.setFocus();
  }
  // A plain QWidget ignores ordinary keys, which leaves them over for the buffer.
  QWidget target_;
  KeyInput keys_;
};

TEST_F(KeyInputTest, KeysTypedAheadComeFirstInOrder) {
  QTest::keyClick(&target_, Qt::Key_Escape);
  QTest::keyClick(&target_, Qt::Key_Return);
  QTest::keyClick(&target_, 'A');
  // The character 'A' above arrives as a capital, while the key code without shift gives the small
  // letter.
  QTest::keyClick(&target_, Qt::Key_A);
  EXPECT_EQ(keys_.typed_ahead(), 4u);
  EXPECT_EQ(keys_.WaitKey(2), 27);
  EXPECT_EQ(keys_.WaitKey(2), 13);
  EXPECT_EQ(keys_.WaitKey(2), 'A');
  EXPECT_EQ(keys_.WaitKey(2), 'a');
  // With an empty buffer and no time to wait, the result is kNone.
  EXPECT_EQ(keys_.WaitKey(0), runtime::key::kNone);
}

TEST_F(KeyInputTest, ArrowsAndEditingKeysHaveTheirCodes) {
  struct Case {
    Qt::Key key;
    int code;
  };
  const Case cases[] = {{Qt::Key_Up, 5},    {Qt::Key_Down, 24},   {Qt::Key_Right, 4},
                        {Qt::Key_Left, 19}, {Qt::Key_Enter, 13},  {Qt::Key_Home, 1},
                        {Qt::Key_End, 6},   {Qt::Key_PageUp, 18}, {Qt::Key_PageDown, 3}};
  for (const Case& c : cases) {
    QTest::keyClick(&target_, c.key);
    EXPECT_EQ(keys_.WaitKey(0), c.code) << c.key;
  }
}

TEST_F(KeyInputTest, ClearTypeAheadDropsEveryKey) {
  QTest::keyClick(&target_, Qt::Key_Escape);
  QTest::keyClick(&target_, Qt::Key_X);
  keys_.ClearTypeAhead();
  EXPECT_EQ(keys_.typed_ahead(), 0u);
  EXPECT_EQ(keys_.WaitKey(0), runtime::key::kNone);
}

TEST_F(KeyInputTest, BufferHoldsAtMostTheTypeAheadLimit) {
  // Five presses more than the buffer can hold; the surplus must not make it grow.
  for (size_t i = 0; i < KeyInput::kTypeAhead + 5; ++i) QTest::keyClick(&target_, Qt::Key_X);
  EXPECT_EQ(keys_.typed_ahead(), KeyInput::kTypeAhead);
}

TEST_F(KeyInputTest, WaitEndsAsSoonAsAKeyComes) {
  // A zero timer fires only when events are processed, so the key arrives during the wait and not
  // before it.
  QTimer::singleShot(0, &target_, [this] { QTest::keyClick(&target_, Qt::Key_Escape); });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(keys_.WaitKey(30), 27);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(KeyInputTest, KeyTakenByTheWaitDoesNotReachTheWindow) {
  struct Counting : QWidget {
    int presses = 0;
    void keyPressEvent(QKeyEvent*) override { ++presses; }
  } widget;
  widget.show();
  QTimer::singleShot(0, &widget, [&] { QTest::keyClick(&widget, Qt::Key_Escape); });
  EXPECT_EQ(keys_.WaitKey(30), 27);
  // During a wait the key is taken before the widget sees it, although this widget would have
  // accepted it.
  EXPECT_EQ(widget.presses, 0);
}

TEST_F(KeyInputTest, KeyUsedByAWindowIsNotTypedAhead) {
  struct Using : QWidget {
    int presses = 0;
    // A key event arrives already accepted, so an override that does not call ignore() counts as
    // using the key.
    void keyPressEvent(QKeyEvent*) override { ++presses; }  // accepts it
  } widget;
  widget.show();
  QTest::keyClick(&widget, Qt::Key_Escape);
  EXPECT_EQ(widget.presses, 1);
  // A later wait does not take an Escape that a window used long ago.
  EXPECT_EQ(keys_.typed_ahead(), 0u);
  EXPECT_EQ(keys_.WaitKey(0), runtime::key::kNone);
}

TEST_F(KeyInputTest, KeyTypedIntoAFieldIsNotTypedAhead) {
  QLineEdit field;
  field.show();
  QTest::keyClicks(&field, "abc");
  EXPECT_EQ(field.text(), "abc");
  EXPECT_EQ(keys_.typed_ahead(), 0u);
}

TEST_F(KeyInputTest, AssignedKeyRunsItsActionAndIsNotBuffered) {
  int runs = 0;
  keys_.assignments().Bind(key::kEnter, [&] { ++runs; });
  QTest::keyClick(&target_, Qt::Key_Return);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(keys_.typed_ahead(), 0u);
  keys_.assignments().Unbind(key::kEnter);
  // Once unbound, the same key goes the normal way into the buffer.
  QTest::keyClick(&target_, Qt::Key_Return);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(keys_.WaitKey(0), 13);
}

TEST_F(KeyInputTest, KeyClimbingToParentWidgetsIsTakenOnce) {
  QWidget parent;
  auto* child = new QWidget(&parent);
  parent.show();
  // The child ignores the key, so it climbs to the parent.
  QTest::keyClick(child, Qt::Key_Q);
  // Both widgets are offered the same press, yet it must be buffered only once.
  EXPECT_EQ(keys_.typed_ahead(), 1u);
}

}  // namespace
}  // namespace ui
