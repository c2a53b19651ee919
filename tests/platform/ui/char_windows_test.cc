/*
 * Checks character windows as a set on a live desktop: defining, stacking, writing, drawing,
 * releasing and reading input. The first fixture owns a desktop with a shown screen, and its tests
 * define and activate windows, write or draw, then look at kept lines, pixel places or painted
 * colours. The second adds a window with a field and two buttons for reads. A read blocks its
 * caller, so the keys and clicks that answer it are queued on a zero timer beforehand and run
 * inside the read's own loop, with a guard timer to end one that hangs.
 */
#include "platform/ui/char_windows.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/ui/char_window_view.h"
#include "platform/ui/desktop.h"
#include "platform/ui/screen_internal.h"
#include "platform/ui/font_metrics.h"

namespace ui {
namespace {

// Gives each test a fresh desktop, so no window or stacking order carries over from one test to
// the next. The screen's font differs from the one that At gives to windows, which lets the
// placement test tell whose characters were counted.
class CharWindowsTest : public ::testing::Test {
 protected:
  CharWindowsTest() {
    desk_.screen().set_font(FontSpec{"MS Sans serif", 11, false, false});
    desk_.screen().set_client_size(1000, 700);
    desk_.screen().Show();
  }

  // Builds a window description in character units: row and col place it, rows and cols size it,
  // and a name in the last argument puts it inside that window.
  static CharWindowSpec At(double row, double col, double rows, double cols, std::string in = "") {
    CharWindowSpec s;
    s.row = row;
    s.col = col;
    s.rows = rows;
    s.cols = cols;
    s.in = std::move(in);
    s.font = FontSpec{"MS Sans Serif", 8, true, false};
    return s;
  }

  Desktop desk_;
  // Bound to a part of desk_, so it has to stay declared after it: members are initialised in
  // declaration order.
  CharWindows& w_ = desk_.windows();
};

// Counts the paints of the widgets it watches.
struct PaintCounter : public QObject {
  // Returning false lets the event go on to the widget, so counting does not suppress the paint
  // being counted.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  int paints = 0;
};

// A window shown and a line written are painted before the call returns,
// with no event loop after them (the work they announce runs at once).
TEST_F(CharWindowsTest, AShownWindowAndEveryLineArePaintedAtOnce) {
  QApplication::processEvents();
  ASSERT_TRUE(w_.Define("_wwait", At(5, 10, 5, 50)));
  ASSERT_TRUE(w_.Define("_wmsg", At(2, 3, 1, 43, "_wwait")));
  PaintCounter shown;
  for (QWidget* w : desk_.screen().impl().client->findChildren<QWidget*>()) {
    w->installEventFilter(&shown);
  }
  ASSERT_TRUE(w_.Activate("_wwait"));
  EXPECT_GE(shown.paints, 1);
  ASSERT_TRUE(w_.Activate("_wmsg"));
  // A second counter, installed once both windows are up, so the paints of showing them are not in
  // its total. It watches the widgets that exist at this moment.
  PaintCounter line;
  for (QWidget* w : desk_.screen().impl().client->findChildren<QWidget*>()) {
    w->installEventFilter(&line);
  }
  for (const char* text : {"Creando el indice ACREED ...", "Creando el indice CONTRAT ..."}) {
    // Read anew for each line, so every write has to add at least one paint of its own; one paint
    // for both lines would not pass.
    const int before = line.paints;
    ASSERT_TRUE(w_.WriteLine(text));
    EXPECT_GT(line.paints, before) << text;
  }
  // Shown again while in front (as before every progress line): no paint.
  const int before = line.paints;
  ASSERT_TRUE(w_.Activate("_wmsg"));
  EXPECT_EQ(line.paints, before);
}

TEST_F(CharWindowsTest, DefinedWindowExistsButIsHiddenAndNotOnTop) {
  ASSERT_TRUE(w_.Define("_wwait", At(5, 10, 5, 50)));
  EXPECT_TRUE(w_.Exists("_WWAIT"));
  EXPECT_FALSE(w_.PixelsOf("_wwait").visible);
  EXPECT_EQ(desk_.WindowOnTop(), "");
  EXPECT_EQ(w_.Find("_wwait")->column_capacity(), 50);
}

TEST_F(CharWindowsTest, ActivateHiddenPutsOnTopWithoutShowing) {
  ASSERT_TRUE(w_.Define("_wmsg", At(1, 1, 1, 1)));
  ASSERT_TRUE(w_.Activate("_wmsg", /*show=*/false));
  EXPECT_EQ(desk_.WindowOnTop(), "_wmsg");
  EXPECT_FALSE(w_.PixelsOf("_wmsg").visible);
  // Writing into it works all the same.
  EXPECT_TRUE(w_.WriteLine(" busy"));
  EXPECT_EQ(w_.Find("_wmsg")->lines().back(), " ");  // one column
  ASSERT_TRUE(w_.Activate("_wmsg"));
  EXPECT_TRUE(w_.PixelsOf("_wmsg").visible);
}

TEST_F(CharWindowsTest, WriteGoesToTheWindowOnTopOnly) {
  ASSERT_TRUE(w_.Define("a", At(0, 0, 1, 20)));
  ASSERT_TRUE(w_.Define("b", At(3, 0, 1, 20)));
  EXPECT_FALSE(w_.WriteLine("nowhere"));
  w_.Activate("a");
  w_.Activate("b");
  w_.WriteLine("to b");
  w_.Activate("a");
  w_.WriteLine("to a");
  EXPECT_EQ(w_.Find("a")->lines().back(), "to a");
  EXPECT_EQ(w_.Find("b")->lines().back(), "to b");
}

// Position and size use different units: the place counts characters of whatever surrounds the
// window, the size counts characters of the window's own font.
TEST_F(CharWindowsTest, PlacementCountsOuterAndOwnFonts) {
  const FontMeasures screen = desk_.screen().measures();
  const FontMeasures own = Measure(FontSpec{"MS Sans Serif", 8, true, false});
  ASSERT_TRUE(w_.Define("_wwait", At(2.5, 10, 5, 50)));
  const auto p = w_.PixelsOf("_wwait");
  EXPECT_EQ(p.x, 10 * screen.average_char_width);
  // Half rows are kept until the product is rounded. With a character height of 13, row 2.5 gives
  // 32.5, which lround takes away from zero to 33.
  EXPECT_EQ(p.y, static_cast<int>(std::lround(2.5 * screen.char_height)));
  EXPECT_EQ(p.width, 50 * own.average_char_width);
  EXPECT_EQ(p.height, 5 * own.char_height);
  // Inside another window, the position counts that window's font.
  ASSERT_TRUE(w_.Define("_wmsg", At(2, 3, 1, 43, "_wwait")));
  const auto inner = w_.PixelsOf("_wmsg");
  EXPECT_EQ(inner.x, 3 * own.average_char_width);
  EXPECT_EQ(inner.y, 2 * own.char_height);
}

TEST_F(CharWindowsTest, InsideAMissingWindowOrItselfIsRefused) {
  EXPECT_FALSE(w_.Define("_wmsg", At(2, 3, 1, 43, "_wwait")));
  EXPECT_FALSE(w_.Exists("_wmsg"));
  EXPECT_FALSE(w_.Define("", At(0, 0, 1, 1)));
  ASSERT_TRUE(w_.Define("x", At(0, 0, 1, 1)));
  // Names are compared without regard to case, so "X" is the window being defined and it would
  // contain itself.
  EXPECT_FALSE(w_.Define("x", At(0, 0, 1, 1, "X")));
}

TEST_F(CharWindowsTest, RedefineKeepsPlaceInStackAndShownStateButDropsLines) {
  ASSERT_TRUE(w_.Define("_wmsg", At(1, 1, 1, 1)));
  w_.Activate("_wmsg");
  w_.WriteLine("old");
  // The same name in another case redefines the window instead of adding a second one, and
  // WindowOnTop still reports the name first given.
  ASSERT_TRUE(w_.Define("_WMSG", At(10, 5, 1, 30)));
  EXPECT_EQ(desk_.WindowOnTop(), "_wmsg");
  EXPECT_TRUE(w_.PixelsOf("_wmsg").visible);
  EXPECT_TRUE(w_.Find("_wmsg")->lines().empty());
  EXPECT_EQ(w_.Find("_wmsg")->column_capacity(), 30);
  // These 26 characters fit the new 30 columns; under the first definition, one column wide, only
  // the leading blank would be kept.
  w_.WriteLine(" a longer line than before");
  EXPECT_EQ(w_.Find("_wmsg")->lines().back(), " a longer line than before");
}

TEST_F(CharWindowsTest, OneRowWindowShowsLatestLineAndCutsALongOne) {
  ASSERT_TRUE(w_.Define("_wwait", At(5, 10, 5, 50)));
  ASSERT_TRUE(w_.Define("_wmsg", At(2, 3, 1, 10, "_wwait")));
  w_.Activate("_wwait");
  w_.Activate("_wmsg");
  w_.WriteLine(" first");
  w_.WriteLine(" 0123456789abc");
  ASSERT_EQ(w_.Find("_wmsg")->lines().size(), 1u);
  // The text has 14 characters and the window 10 columns: the blank and the digits 0 to 8 fill
  // them, and "9abc" is cut.
  EXPECT_EQ(w_.Find("_wmsg")->lines()[0], " 012345678");
}

TEST_F(CharWindowsTest, ReleaseUncoversTheWindowBelowAndTakesInnerWindows) {
  ASSERT_TRUE(w_.Define("_wwait", At(5, 10, 5, 50)));
  ASSERT_TRUE(w_.Define("_wmsg", At(2, 3, 1, 43, "_wwait")));
  ASSERT_TRUE(w_.Define("other", At(0, 0, 1, 10)));
  w_.Activate("other");
  w_.Activate("_wwait");
  w_.Activate("_wmsg");
  ASSERT_TRUE(w_.Release("_wmsg"));
  EXPECT_EQ(desk_.WindowOnTop(), "_wwait");
  // Defined again so that it is present, and in front, when its outer window goes. Releasing
  // _wwait then removes both, and the front falls to the window activated before them.
  ASSERT_TRUE(w_.Define("_wmsg", At(2, 3, 1, 43, "_wwait")));
  w_.Activate("_wmsg");
  ASSERT_TRUE(w_.Release("_wwait"));
  EXPECT_FALSE(w_.Exists("_wmsg"));
  EXPECT_EQ(desk_.WindowOnTop(), "other");
  EXPECT_FALSE(w_.Release("_wwait"));
}

TEST_F(CharWindowsTest, ReleaseAllLeavesNoWindowOnTop) {
  w_.Define("a", At(0, 0, 1, 10));
  w_.Define("b", At(0, 0, 1, 10, "a"));
  w_.Activate("a");
  w_.Activate("b");
  w_.ReleaseAll();
  EXPECT_FALSE(w_.Exists("a"));
  EXPECT_FALSE(w_.Exists("b"));
  EXPECT_EQ(desk_.WindowOnTop(), "");
}

TEST_F(CharWindowsTest, TitleRowsAndColumnsOfAWindow) {
  CharWindowSpec s = At(1, 1, 14, 76);
  s.title = "Ayuda";
  ASSERT_TRUE(w_.Define("_wwait", s));
  EXPECT_EQ(desk_.TitleOf("_WWAIT"), "Ayuda");
  EXPECT_EQ(desk_.TitleOf("none"), "");
  EXPECT_EQ(w_.Find("_wwait")->spec().rows, 14);
  EXPECT_EQ(w_.Find("_wwait")->spec().cols, 76);
}

TEST_F(CharWindowsTest, FiguresAreKeptUntilClear) {
  ASSERT_TRUE(w_.Define("_wwait", At(5, 10, 5, 50)));
  const Figure f{Figure::Kind::kRectangle, 1, 2, 30, 40, 1, colour::kDarkGrey, false};
  EXPECT_TRUE(w_.Draw("_wwait", f));
  EXPECT_FALSE(w_.Draw("none", f));
  ASSERT_EQ(w_.Find("_wwait")->figures().size(), 1u);
  EXPECT_EQ(w_.Find("_wwait")->figures()[0], f);
  w_.Clear("_wwait");
  EXPECT_TRUE(w_.Find("_wwait")->figures().empty());
}

// The export window's read: a field of 64 characters showing 20, in upper
// case, and the buttons Ok and Cancel with Ok selected at first.
class CharWindowReadTest : public CharWindowsTest {
 protected:
  CharWindowReadTest() {
    CharWindowSpec s = At(2, 2, 20, 80);
    s.colours = ColourPair{colour::kBlack, colour::kLightGrey};
    w_.Define("_wexport", s);
    w_.Activate("_wexport");
    w_.Say("_wexport", TextItem{12, 3, "Directorio destino............: ", s.font});
    w_.AddField("_wexport", FieldItem{12, 36, 20, 64, /*upper=*/true});
    // The last number is the button selected at first, counted from 1 in caption order. Read
    // reports a choice by the same count, leaving 0 for a read ended without one.
    w_.AddButtons("_wexport", ButtonsItem{17, 30, {"Ok", "Cancel"}, 1});
    guard_.setSingleShot(true);
    QObject::connect(&guard_, &QTimer::timeout, [this] { w_.Release("_wexport"); });
  }

  QWidget* Client() {
    return desk_.screen().impl().client->findChild<CharWindowView*>()->client();
  }
  QLineEdit* Field() { return Client()->findChild<QLineEdit*>(); }
  QPushButton* ButtonCalled(const char* caption) {
    for (QPushButton* b : Client()->findChildren<QPushButton*>()) {
      if (b->text() == caption) return b;
    }
    return nullptr;
  }
  // Acts once the read has started (and the screen's activation is in). A
  // read that has not ended five seconds later is ended by the window's
  // release, which fails what the test expects of it.
  void During(std::function<void()> act) {
    // The zero timer is queued now but fires only when an event loop runs, which is the one inside
    // Read. The lambda holds a copy of act, since During has returned by then.
    QTimer::singleShot(0, [act] {
      QCoreApplication::processEvents();
      act();
    });
    guard_.start(5000);
  }

 private:
  // Belongs to the derived fixture, so it is destroyed before desk_ and cannot fire on a desktop
  // that is gone.
  QTimer guard_;
};

TEST_F(CharWindowReadTest, TypedTargetComesBackInUpperCaseWithTheButtonChosen) {
  During([this] {
    QTest::keyClicks(Field(), "mi dir");
    QTest::mouseClick(ButtonCalled("Ok"), Qt::LeftButton);
  });
  const runtime::ReadResult r = w_.Read("_wexport", {""});
  EXPECT_EQ(r.button, 1);
  ASSERT_EQ(r.fields.size(), 1u);
  EXPECT_EQ(r.fields[0], "MI DIR");
}

TEST_F(CharWindowReadTest, EscapeEndsTheReadWithButtonZero) {
  During([this] {
    QTest::keyClicks(Field(), "x");
    QTest::keyClick(Field(), Qt::Key_Escape);
  });
  const runtime::ReadResult r = w_.Read("_wexport", {"OLD"});
  EXPECT_EQ(r.button, 0);
  // Typing continues after the starting value and is put in upper case, and Escape still hands
  // back the edited text: "OLD" plus "x" gives "OLDX".
  EXPECT_EQ(r.fields, (std::vector<std::string>{"OLDX"}));
}

TEST_F(CharWindowReadTest, EnterLeavesTheFieldForTheInitialButtonThenChoosesIt) {
  During([this] {
    QTest::keyClick(Field(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), ButtonCalled("Ok"));
    // The first Return only moved the focus, so the read is still running and a second one, on the
    // button, is needed to end it.
    QTest::keyClick(ButtonCalled("Ok"), Qt::Key_Return);
  });
  EXPECT_EQ(w_.Read("_wexport", {"A"}).button, 1);
  During([this] { ButtonCalled("Cancel")->click(); });
  EXPECT_EQ(w_.Read("_wexport", {"A"}).button, 2);
}

TEST_F(CharWindowsTest, WithoutAButtonEnterInTheLastFieldEndsTheRead) {
  ASSERT_TRUE(w_.Define("_wcommand", At(2, 2, 5, 60)));
  w_.Activate("_wcommand");
  w_.AddField("_wcommand", FieldItem{3, 1, 50, 60, /*upper=*/false});
  QTimer::singleShot(0, [this] {
    QCoreApplication::processEvents();
    QLineEdit* field = desk_.screen().impl().client->findChild<CharWindowView*>()->client()
                           ->findChild<QLineEdit*>();
    QTest::keyClicks(field, "do menu");
    QTest::keyClick(field, Qt::Key_Return);
  });
  QTimer guard;  // a read that does not end is ended by its window's release
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [this] { w_.Release("_wcommand"); });
  guard.start(5000);
  const runtime::ReadResult r = w_.Read("_wcommand", {""});
  // With no buttons, Enter in the last field counts as button 1, which keeps it apart from the 0
  // of an escape or a release.
  EXPECT_EQ(r.button, 1);
  EXPECT_EQ(r.fields, std::vector<std::string>{"do menu"});
}

TEST_F(CharWindowReadTest, FieldHoldsAtMostItsLengthAndShowsTwentyColumns) {
  During([this] {
    QTest::keyClicks(Field(), QString(70, 'a'));
    QTest::keyClick(Field(), Qt::Key_Escape);
  });
  const runtime::ReadResult r = w_.Read("_wexport", {""});
  // Of the 70 characters typed the last 6 are refused at the limit of 64, though only 20 columns
  // are visible.
  EXPECT_EQ(r.fields[0], std::string(64, 'A'));
  const int char_w = Measure(FontSpec{"MS Sans Serif", 8, true, false}).average_char_width;
  EXPECT_LT(Field()->width(), 22 * char_w);
}

TEST_F(CharWindowReadTest, ReleasingTheWindowEndsTheRead) {
  During([this] { w_.Release("_wexport"); });
  const runtime::ReadResult r = w_.Read("_wexport", {"KEEP"});
  EXPECT_EQ(r.button, 0);
  EXPECT_EQ(r.fields, (std::vector<std::string>{"KEEP"}));
  EXPECT_EQ(w_.Read("_wexport", {"KEEP"}).button, 0);  // no window: at once
}

TEST_F(CharWindowsTest, FiguresArePaintedInTheGivenColours) {
  CharWindowSpec s = At(5, 10, 5, 50);
  s.colours = ColourPair{colour::kBlack, colour::kLightGrey};
  ASSERT_TRUE(w_.Define("_wwait", s));
  w_.Activate("_wwait");
  w_.Draw("_wwait", Figure{Figure::Kind::kRectangle, 4, 4, 100, 40, 1, colour::kDarkGrey, false});
  w_.Draw("_wwait", Figure{Figure::Kind::kLine, 5, 20, 99, 20, 1, colour::kWhite, false});
  ASSERT_TRUE(w_.Define("_wmsg", At(2, 3, 1, 43, "_wwait")));
  w_.Activate("_wmsg");
  w_.WriteLine(" Creando el índice CONTSC ...");
  const std::string path = std::string(MENU_BUILD_DIR) + "/char_window_figures.png";
  ASSERT_TRUE(desk_.screen().SaveImage(path));
  // Grabs the window's client area, so the pixel positions below are the figure coordinates
  // themselves, without the window's offset on the screen.
  const QImage shot =
      desk_.screen().impl().client->findChild<CharWindowView*>()->client()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(4, 4), QColor(128, 128, 128));    // corner of the rectangle
  EXPECT_EQ(shot.pixelColor(100, 40), QColor(128, 128, 128));  // opposite corner, inclusive
  EXPECT_EQ(shot.pixelColor(101, 41), QColor(192, 192, 192));  // just outside: background
  EXPECT_EQ(shot.pixelColor(50, 20), QColor(255, 255, 255));   // the line
  EXPECT_EQ(shot.pixelColor(50, 10), QColor(192, 192, 192));   // inside, not filled
}

}  // namespace
}  // namespace ui
