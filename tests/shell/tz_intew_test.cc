/*
 * Drives the help window, the development menu, the command window and the grid shortcut menu over
 * real Qt widgets, and compares what appears on screen with what is left behind in the shared
 * values and the menu bar. Programs run by registry name or by direct call while a watching
 * prompter feeds them their answers. The help and command windows are gone once their program
 * returns, so tests look at them inside the prompter's `on_read` callback and copy out what they
 * need. Popup menus hold up their caller, so the action on them is queued before the call that
 * opens them.
 */
#include "shell/tz_intew.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "platform/ui/qt_convert.h"
#include "platform/ui/qt_widgets.h"
#include "shell/command_window.h"
#include "shell/gridmenu.h"
#include "shell/menu_fixture.h"
#include "support/run_test_in.h"
#include "shell/window_names.h"

namespace shell {
namespace {

using runtime::Value;

// Puts `watching` in place of the fixture's own prompter, so boxes and reads of these tests are
// found in `watching`, and `on_read` can inspect a window while its program waits for input.
class TzIntewTest : public MenuFixture {
 protected:
  TzIntewTest() {
    rt.set_prompter(&watching);
    // The screen has to be visible before it can become the active window and take the Alt+G key
    // press.
    desktop.screen().Show();
  }
  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const auto& s : watching.shown()) texts.push_back(s.text);
    return texts;
  }
  // Runs `body` inside a main loop that must end by itself.
  bool InsideALoop(std::function<void()> body) {
    return Bounded(body, [&] { desktop.loops().Run(); });
  }
  // Acts on the shortcut menu once it is up; dismisses it after five
  // seconds whatever happens.
  void OnPopup(std::function<void(QMenu*)> act) {
    // The zero timer fires from the event loop that runs while the menu is up, so OnPopup must
    // come before the call that opens the menu. `act` is captured by value because this function
    // has returned by then.
    QTimer::singleShot(0, [act] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      // An ASSERT in a lambda leaves the lambda alone: the test itself goes on, marked as failed.
      ASSERT_NE(menu, nullptr);
      act(menu);
    });
    // The guard is a member because it must still be running after this function returns. Starting
    // it again for the next popup begins a new five seconds.
    popup_guard.setSingleShot(true);
    QObject::connect(&popup_guard, &QTimer::timeout, [] {
      if (QWidget* w = QApplication::activePopupWidget()) w->close();
    });
    popup_guard.start(5000);
  }
  WatchingPrompter watching;
  QTimer popup_guard;
};

// The language "xyz" stands for a value with no texts of its own, which gets the English ones.
TEST_F(TzIntewTest, TheHelpWindowSpeaksTheLanguageOfTheMomentAndTheRunTurnsEnglish) {
  struct Case {
    const char* tz_msgl;
    const char* left1;
    const char* right1;
    const char* right4_line2;
    const char* button;
  } cases[] = {
      {"spa", "Volver al menu de la aplicacion", "DO MENU (Enter)", "de menues del Brenta (Alt+G).", "Bien"},
      {"por", "Voltar ao menu da aplicacao", "DO MENU (Enter)", "menu bar do Brenta (Alt+G).", "Ok"},
      {"ita", "Ritornare al men\u00f9 applicazioni", "DO MENU (Invio)", "barra di Brenta (Alt+G).", "OK"},
      {"xyz", "Return to application menu", "DO MENU (Enter)", "Brenta menu bar (Alt+G).", "Ok"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz_msgl);
    // The starting state is the opposite of what is expected afterwards: another language,
    // interpreter mode off and no pads. The checks after the call can therefore pass only if the
    // program made the changes.
    rt.values().Set("tz_msgl", Value::Text(c.tz_msgl));
    rt.values().Set("tzgointerpreter", Value::Logical(false));
    desktop.menu_bar().RemoveAllPads();
    ASSERT_TRUE(tables->Create("ABIERTA.DBF", {{"x", 'N', 1, 0}}).ok());
    // Declared outside the callback, since the window they are copied from no longer exists when
    // they are compared.
    std::vector<std::string> texts;
    std::vector<std::string> button;
    ui::CharWindowSpec spec;
    std::string top;
    watching.on_read = [&](const std::string& window) {
      EXPECT_EQ(window, kWaitWindow);
      const ui::CharWindow* w = desktop.windows().Find(window);
      ASSERT_NE(w, nullptr);
      spec = w->spec();
      top = desktop.WindowOnTop();
      for (const ui::TextItem& t : w->texts()) texts.push_back(t.text);
      ASSERT_EQ(w->buttons().size(), 1u);
      button = w->buttons()[0].captions;
      EXPECT_EQ(w->figures().size(), 2u) << "the etched frame";
    };
    ASSERT_TRUE(InsideALoop([&] { rt.registry().Call("tz_intew"); })) << "the main loop ends";
    // This also catches a callback that did not run or stopped at a failed ASSERT before copying
    // the texts: the vector would be empty, and the indexes below would reach past its end.
    ASSERT_EQ(texts.size(), 11u);
    EXPECT_EQ(texts[2], c.left1);
    EXPECT_EQ(texts[6], c.right1);
    EXPECT_EQ(texts[10], c.right4_line2);
    EXPECT_EQ(button, std::vector<std::string>{c.button});
    EXPECT_EQ(spec.rows, 14);
    // 76 columns, or wider where the texts need it, centred as 76 are.
    EXPECT_GE(spec.cols, 76);
    EXPECT_EQ(spec.row, desktop.screen().rows() / 2.0 - 6);
    // Extra width is split between both sides. On a 120-column screen a 76-column window starts at
    // 60 - 35 = 25, and one widened to 80 starts at 25 - 2 = 23.
    EXPECT_EQ(spec.col, desktop.screen().cols() / 2.0 - 35 - (spec.cols - 76) / 2);
    EXPECT_EQ(top, kWaitWindow);
    // Afterwards: English, interpreter mode, the development pad, no window.
    EXPECT_EQ(rt.values().Get("tz_msgl"), Value::Text("eng"));
    EXPECT_TRUE(rt.values().IsTrue("tzgointerpreter"));
    EXPECT_EQ(desktop.menu_bar().PadAt(3), "TZUTILS");
    EXPECT_FALSE(desktop.windows().Exists(kWaitWindow));
    EXPECT_FALSE(tables->Used("ABIERTA")) << "all tables closed";
  }
}

// Where the window's view paints a text, in pixels of its client area.
QRect TextRect(const ui::TextItem& t, const ui::CharWindowSpec& window) {
  // Two fonts are needed: a text's position counts in character cells of the window's font, while
  // its extent follows from the text's own font.
  const QFontMetrics own(ui::ToQFont(window.font));
  const QFontMetrics font(ui::ToQFont(t.font));
  // Columns can be fractional, so the product is rounded: column 2.5 at 7 pixels gives 17.5,
  // painted at 18. The lower bound of 1 keeps texts from collapsing onto one x if a font reports
  // no average width.
  const int x = static_cast<int>(std::lround(t.col * std::max(1, own.averageCharWidth())));
  const int y = static_cast<int>(std::lround(t.row * own.height()));
  return QRect(x, y, font.horizontalAdvance(ui::ToQString(t.text)), font.height());
}

TEST_F(TzIntewTest, NoTextOfTheHelpWindowOverlapsAnotherOrLeavesTheFrame) {
  for (const char* language : {"spa", "por", "ita", "eng"}) {
    SCOPED_TRACE(language);
    rt.values().Set("tz_msgl", Value::Text(language));
    std::vector<QRect> rects;
    std::vector<std::string> texts;
    QRect inside;
    watching.on_read = [&](const std::string& window) {
      const ui::CharWindow* w = desktop.windows().Find(window);
      ASSERT_NE(w, nullptr);
      const QFontMetrics own(ui::ToQFont(w->spec().font));
      // Same cell width as in TextRect, so frame and texts share one pixel grid. With 7-pixel
      // cells and 76 columns, the inside starts at x = 7 and is 74 * 7 = 518 wide.
      const int char_w = std::max(1, own.averageCharWidth());
      // Within the etched frame, one column in from each side.
      inside = QRect(char_w, 0, static_cast<int>((w->spec().cols - 2) * char_w),
                     static_cast<int>(w->spec().rows * own.height()));
      for (const ui::TextItem& t : w->texts()) {
        rects.push_back(TextRect(t, w->spec()));
        texts.push_back(t.text);
      }
    };
    ASSERT_TRUE(InsideALoop([&] { rt.registry().Call("tz_intew"); }));
    // Without this count, an empty list would let the loops below pass with nothing compared.
    ASSERT_EQ(rects.size(), 11u);
    for (size_t i = 0; i < rects.size(); ++i) {
      EXPECT_TRUE(inside.contains(rects[i])) << texts[i] << " leaves the frame";
      // Starting at i + 1 takes each pair once, 55 pairs for 11 texts. Rectangles that merely
      // touch share no pixel and do not count as intersecting.
      for (size_t j = i + 1; j < rects.size(); ++j) {
        EXPECT_FALSE(rects[i].intersects(rects[j])) << texts[i] << " runs into " << texts[j];
      }
    }
  }
}

// The same at twice the size, as a display with QT_SCALE_FACTOR=2 shows it.
TEST_F(TzIntewTest, NoTextOfTheHelpWindowOverlapsAtTwiceTheScale) {
  // Qt reads the scale factor when the application object starts, so setting it in this running
  // test would come too late. The test is named by a string, which has to follow if the test above
  // is renamed.
  EXPECT_EQ(testsupport::RunTestIn("TzIntewTest.NoTextOfTheHelpWindowOverlapsAnotherOrLeavesTheFrame",
                                   [] { ::setenv("QT_SCALE_FACTOR", "2", 1); }),
            0);
}

TEST_F(TzIntewTest, TheDevelopmentPadOpensWithAltGAndItsBarsRunTheirPrograms) {
  desktop.menu_bar().RestoreDefault();
  const Value windows = Value::Text("windows");
  rt.registry().Call("tz_devmenu", runtime::Args(&windows, 1));
  EXPECT_EQ(rt.values().Get("tz_msgl"), Value::Text("eng"));
  EXPECT_EQ(desktop.menu_bar().BarPrompts(kDevelopmentPopup),
            (std::vector<std::string>{"Build", "Export", "", "Wren Menu", "DDE Server"}));

  QMainWindow& screen = ui::FrameWidget(desktop.screen());
  screen.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&screen, 2000));
  std::vector<std::string> shown;
  // Queued before the key press, because the menu may hold the event loop until it is closed. If
  // no popup appears, `shown` stays empty and the comparison below fails.
  QTimer::singleShot(0, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* a : menu->actions()) shown.push_back(a->text().toStdString());
      menu->close();
    }
  });
  QTest::keyClick(&screen, Qt::Key_G, Qt::AltModifier);
  QTest::qWait(50);
  // The menu's actions carry the "&" of their access keys, which BarPrompts leaves out. The
  // separator has an empty text in both.
  EXPECT_EQ(shown, (std::vector<std::string>{"&Build", "&Export", "", "Wren Menu", "DDE Server"}));

  // Bars count from 1 and the separator takes a number too: 3 is the separator, 4 Wren Menu and 5
  // DDE Server.
  for (int bar : {1, 2, 5}) desktop.menu_bar().Choose(kDevelopmentPopup, bar);
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"The generator's build program is not available here.",
                                               "The generator's export program is not available here.",
                                               "The generator's DDE server program is not available here."}));
  desktop.menu_bar().Choose(kDevelopmentPopup, 4);  // Wren Menu
  EXPECT_FALSE(desktop.menu_bar().HasPad("TZUTILS"));
  EXPECT_TRUE(desktop.menu_bar().HasPad("_MSM_FILE"));
  EXPECT_TRUE(desktop.menu_bar().HasPad("_MSM_EDIT"));
}

TEST_F(TzIntewTest, AnotherDialogTypeHasNoDdeBarAndRunsTheCharacterModePrograms) {
  std::vector<std::string> ran;
  for (const char* name : {"_genbuild", "_genexport"}) {
    rt.registry().Register("", name, [&ran, name](runtime::Args) {
      ran.push_back(name);
      return Value();
    });
  }
  TzDevmenu(sys, "dos");
  EXPECT_EQ(desktop.menu_bar().BarPrompts(kDevelopmentPopup),
            (std::vector<std::string>{"Build", "Export", "", "Wren Menu"}));
  desktop.menu_bar().Choose(kDevelopmentPopup, 1);
  desktop.menu_bar().Choose(kDevelopmentPopup, 2);
  EXPECT_EQ(ran, (std::vector<std::string>{"_genbuild", "_genexport"}));
}

TEST_F(TzIntewTest, TheCommandWindowTakesTheThreeCommandsAndNothingElse) {
  int interpreter = 0;
  // Reads the variable at each call, so the test can switch interpreter mode on between two runs
  // of TzCommand.
  auto use_interpreter = [&] { return interpreter; };
  EXPECT_EQ(TzCommand(sys, use_interpreter), "") << "outside interpreter mode: no window";
  EXPECT_TRUE(watching.reads().empty());

  interpreter = 1;
  std::vector<std::string> first_line;
  // Runs at each read, before the answer is handed over, so an entry of `first_line` shows the
  // reply to the previous command and the first entry is empty.
  watching.on_read = [&](const std::string& window) {
    const ui::CharWindow* w = desktop.windows().Find(window);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->spec().title, "Command");
    first_line.push_back(w->lines().empty() ? "" : w->lines().front());
    // The input field is there at every read, whole inside the window.
    EXPECT_EQ(w->fields().size(), 1u);
    int fields_shown = 0;
    for (QLineEdit* field : ui::ClientWidget(desktop.screen()).findChildren<QLineEdit*>()) {
      // Visibility is taken relative to the client area, so hidden fields are skipped whatever the
      // state of the windows above it.
      if (!field->isVisibleTo(&ui::ClientWidget(desktop.screen()))) continue;
      ++fields_shown;
      EXPECT_TRUE(field->parentWidget()->rect().contains(field->geometry()))
          << "the field is cut: " << field->geometry().y() << "+" << field->height() << " in "
          << field->parentWidget()->height();
    }
    EXPECT_EQ(fields_shown, 1);
  };
  // Blanks and case do not matter: " help " is taken as HELP and "Do   Menu" as DO MENU, which
  // ends the loop. An empty line counts as an unknown command.
  for (const char* typed : {" help ", "dir *.*", "", "Do   Menu"}) watching.PushReadResult({1, {typed}});
  EXPECT_EQ(TzCommand(sys, use_interpreter), "DO MENU");
  EXPECT_EQ(first_line, (std::vector<std::string>{"", "No help file is set.", std::string(kCommandUnknown),
                                                  std::string(kCommandUnknown)}));
  EXPECT_FALSE(desktop.windows().Exists(kCommandWindow));

  sys.set_help_file(dir() / "APPHLP.CHM");
  first_line.clear();
  watching.PushReadResult({1, {"HELP"}});
  watching.PushReadResult({1, {"quit"}});
  EXPECT_EQ(TzCommand(sys, use_interpreter), "QUIT");
  // The last entry belongs to the read that got "quit", when the window showed the reply to HELP.
  EXPECT_EQ(first_line.back(), "Help file APPHLP.CHM: no help viewer is available here.");
  // No answer is queued for this run; the read then ends as with Escape, which gives the same
  // result as typing QUIT.
  EXPECT_EQ(TzCommand(sys, use_interpreter), "QUIT") << "Escape";
  EXPECT_EQ(NormalCommand("  do \t menu "), "DO MENU");
}

TEST_F(TzIntewTest, TheGridMenuHandsItsChoiceToXsubfile) {
  for (int bar = 0; bar < 3; ++bar) {
    // `bar` is captured by value, since the action runs later, while "gridmenu" has the menu open.
    OnPopup([bar](QMenu* menu) {
      menu->setActiveAction(menu->actions()[bar]);
      QTest::keyClick(menu, Qt::Key_Return);
    });
    rt.registry().Call("gridmenu");
  }
  OnPopup([](QMenu* menu) { QTest::keyClick(menu, Qt::Key_Escape); });
  rt.registry().Call("gridmenu");
  // Three calls for four menus: Escape hands over nothing. The second bar does call, but without
  // an argument, hence the nullopt between the two codes.
  EXPECT_EQ(area.xsubfile().calls(),
            (std::vector<std::optional<std::string>>{"PRN", std::nullopt, "MSE"}));
  EXPECT_EQ(desktop.menu_bar().BarPrompts(kGridPopup),
            (std::vector<std::string>{"Listar por impresora", "Exportar a un archivo",
                                      "Abrir en Microsoft Excel"}));
}

}  // namespace
}  // namespace shell
