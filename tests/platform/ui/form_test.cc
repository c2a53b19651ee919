/*
 * Checks the pixel-placed forms: their members, handlers, option tree and lifetime. Tests get
 * forms from the desktop's registry, act on them through the form's own calls or through simulated
 * clicks and keys on its widgets, and read the result back. Releasing a form removes its name at
 * once but deletes it later, when deferred deletions are flushed, so a handler may release the
 * form it runs in.
 */
#include "platform/ui/form.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include "platform/ui/desktop.h"
#include "platform/ui/form_internal.h"
#include "platform/ui/key_codes.h"

namespace ui {
namespace {

// Each test has its own desktop with a shown screen of 1000 by 700 pixels, the size that the
// centring figures rest on. Forms belong to the desktop, so tests hold references and never delete
// them.
class FormTest : public ::testing::Test {
 protected:
  FormTest() {
    desk_.screen().set_client_size(1000, 700);
    desk_.screen().Show();
  }

  // A form shaped like the reorganization window.
  Form& MakeReorgLike() {
    Form& f = desk_.forms().Create("tzReorgWindow");
    f.set_size(500, 400);
    f.Centre();
    f.set_caption("Reorganizacion Tessaly");
    const FontSpec bold10{"MS Sans Serif", 10, true, false};
    f.AddLabel("messagetext", {10, 10, 480, 30}, "", &bold10);
    f.AddListBox("output", {50, 10, 480, 320});
    // Rectangles are given as top, left, width, height. A width of 0 asks for the button's default
    // width; the height of 21 is kept as given.
    f.AddButton("okbutton", {375, 10, 0, 21}, "Execute", [this] { ++executes_; });
    f.AddButton("cancelbutton", {375, 120, 0, 21}, "Cancel", [this, &f] { desk_.forms().Release(f); });
    return f;
  }

  static QPushButton* Button(Form& f, const char* caption) {
    for (QPushButton* b : f.impl().widget->findChildren<QPushButton*>()) {
      if (b->text() == caption) return b;
    }
    return nullptr;
  }

  // Carries out the pending deletions now. The event type has to be named, as Qt otherwise leaves
  // deferred deletions for an event loop to handle.
  static void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  Desktop desk_;
  int executes_ = 0;
};

TEST_F(FormTest, PixelGeometryCentredOnTheScreen) {
  Form& f = MakeReorgLike();
  const PixelRect g = f.geometry();
  EXPECT_EQ(g.width, 500);
  EXPECT_EQ(g.height, 400);
  // Half of what the form leaves free: (1000 - 500) / 2 = 250 across and (700 - 400) / 2 = 150
  // down.
  EXPECT_EQ(g.left, 250);
  EXPECT_EQ(g.top, 150);
  f.set_position(7, 9);
  EXPECT_EQ(f.geometry().left, 7);
  EXPECT_EQ(f.geometry().top, 9);
}

TEST_F(FormTest, CaptionsTextsAndEnabledStateOfMembers) {
  Form& f = MakeReorgLike();
  EXPECT_EQ(f.caption(), "Reorganizacion Tessaly");
  EXPECT_EQ(f.Text("CANCELBUTTON"), "Cancel");
  EXPECT_TRUE(f.SetText("cancelbutton", "Exit"));
  EXPECT_EQ(f.Text("cancelbutton"), "Exit");
  EXPECT_TRUE(f.SetText("messagetext", "Reorganizacion en proceso ..."));
  EXPECT_EQ(f.Text("messagetext"), "Reorganizacion en proceso ...");
  EXPECT_TRUE(f.Enabled("okbutton"));
  EXPECT_TRUE(f.SetEnabled("okbutton", false));
  EXPECT_FALSE(f.Enabled("okbutton"));
  EXPECT_FALSE(f.Click("okbutton"));
  EXPECT_EQ(executes_, 0);
  EXPECT_FALSE(f.SetText("nosuch", "x"));
  EXPECT_FALSE(f.AddButton("okbutton", {}, "again", nullptr));
}

TEST_F(FormTest, ButtonWithDefaultWidthTakesTheToolkitsSize) {
  Form& f = MakeReorgLike();
  QPushButton* b = Button(f, "Execute");
  ASSERT_NE(b, nullptr);
  // QRect takes x first, so top 375 and left 10 come out as (10, 375); the width is the button's
  // size hint in place of the 0.
  EXPECT_EQ(b->geometry(), QRect(10, 375, b->sizeHint().width(), 21));
}

TEST_F(FormTest, ListRowsAreAddedAtTheEnd) {
  Form& f = MakeReorgLike();
  EXPECT_TRUE(f.AddRow("output", "1. Bloqueando el uso de tablas a reorganizar."));
  EXPECT_TRUE(f.AddRow("output", ""));
  EXPECT_TRUE(f.AddRow("OUTPUT", "Indexando"));
  EXPECT_EQ(f.Rows("output"),
            (std::vector<std::string>{"1. Bloqueando el uso de tablas a reorganizar.", "", "Indexando"}));
  EXPECT_FALSE(f.AddRow("okbutton", "x"));
  EXPECT_FALSE(f.AddRow("none", "x"));
}

TEST_F(FormTest, PressingAButtonRunsItsHandler) {
  Form& f = MakeReorgLike();
  f.Show();
  QTest::mouseClick(Button(f, "Execute"), Qt::LeftButton);
  EXPECT_EQ(executes_, 1);
  EXPECT_TRUE(f.Click("okbutton"));
  EXPECT_EQ(executes_, 2);
}

TEST_F(FormTest, RegistryFindsFormsByNameUntilReleased) {
  Form& f = MakeReorgLike();
  int destroyed = 0;
  f.set_destroy_handler([&] { ++destroyed; });
  EXPECT_TRUE(desk_.forms().Exists("TZREORGWINDOW"));
  EXPECT_EQ(desk_.forms().Find("tzreorgwindow"), &f);
  desk_.forms().Release(f);
  EXPECT_FALSE(desk_.forms().Exists("tzReorgWindow"));
  // The reference is still valid here, because the deletion waits for FlushDeletes. The destroy
  // handler has run on the first release and must not run again.
  desk_.forms().Release(f);  // twice does nothing
  EXPECT_EQ(destroyed, 1);
  FlushDeletes();
  EXPECT_FALSE(desk_.forms().Exists("tzReorgWindow"));
}

TEST_F(FormTest, ReleaseFromItsOwnClickHandlerIsSafe) {
  Form& f = MakeReorgLike();
  f.Show();
  QPushButton* cancel = Button(f, "Cancel");
  QTest::mouseClick(cancel, Qt::LeftButton);
  EXPECT_FALSE(desk_.forms().Exists("tzReorgWindow"));
  FlushDeletes();  // the form is deleted here; nothing may touch it after
  EXPECT_TRUE(desk_.forms().All().empty());
}

TEST(FormsTeardownTest, DestroyHandlersOfFormsLeftAtTheEndStillReachTheDesktop) {
  // Declared outside the block, so it is still there when the desktop's destruction runs the
  // handler.
  int destroyed = 0;
  {
    Desktop desk;
    Form& f = desk.forms().Create("left");
    f.set_destroy_handler([&] {
      ++destroyed;
      // Calls into several parts of the desktop during its own destruction. They must all still be
      // alive then, so the desktop has to drop its forms before those parts.
      desk.loops().End();
      desk.status_bar().Create();
      desk.keys().ClearTypeAhead();
      desk.shutdown().Clear();
    });
    f.Show();
  }
  EXPECT_EQ(destroyed, 1);
}

TEST_F(FormTest, ShownFormIsOnTopAndGivesItsCaptionAsTitle) {
  Form& f = MakeReorgLike();
  f.Show();
  EXPECT_EQ(desk_.WindowOnTop(), "tzReorgWindow");
  EXPECT_EQ(desk_.TitleOf("tzreorgwindow"), "Reorganizacion Tessaly");
  desk_.forms().Release(f);
  EXPECT_EQ(desk_.WindowOnTop(), "");
}

TEST_F(FormTest, CloseRequestWhileBusyWaitsUntilTheHandlerReturns) {
  Form& f = desk_.forms().Create("w");
  // Stored while the handler runs, because by the time Click returns the form has already been
  // released.
  bool existed_during_road = false;
  int presses_of_other = 0;
  f.AddButton("other", {0, 100, 80, 21}, "Other", [&] { ++presses_of_other; });
  f.AddButton("run", {0, 0, 80, 21}, "Run", [&] {
    f.impl().widget->close();  // the close box, pressed during the road
    QTest::mouseClick(Button(f, "Other"), Qt::LeftButton);  // input, ignored
    existed_during_road = desk_.forms().Exists("w");
    EXPECT_TRUE(f.busy());
  });
  f.Show();
  EXPECT_TRUE(f.Click("run"));
  EXPECT_TRUE(existed_during_road);
  EXPECT_EQ(presses_of_other, 0);
  EXPECT_FALSE(desk_.forms().Exists("w"));  // the deferred close released it
}

TEST_F(FormTest, CloseHandlerRunsInsteadOfTheRelease) {
  Form& f = desk_.forms().Create("w");
  int closes = 0;
  f.set_close_handler([&] { ++closes; });
  f.Show();
  // With a close handler set, a request to close only runs it; releasing the form is then up to
  // the handler, so this one is still registered.
  f.RequestClose();
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(desk_.forms().Exists("w"));
}

TEST_F(FormTest, KeyPreviewSeesKeysBeforeTheMembers) {
  Form& f = MakeReorgLike();
  std::vector<int> seen;
  // The answer is true for Escape alone, but every code is recorded whatever the answer, so seen
  // shows exactly what reached the handler.
  f.set_key_handler([&](int code) {
    seen.push_back(code);
    return code == key::kEscape;
  });
  f.Show();
  auto* list = f.impl().widget->findChild<QListWidget*>();
  ASSERT_NE(list, nullptr);
  f.AddRow("output", "one");
  f.AddRow("output", "two");
  list->setCurrentRow(0);
  QTest::keyClick(list, Qt::Key_Down);  // the list uses it; no preview
  EXPECT_TRUE(seen.empty());
  f.set_key_preview(true);
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Escape);
  EXPECT_EQ(seen, (std::vector<int>{key::kDown, key::kEscape}));
  f.set_key_preview(false);
  QTest::keyClick(f.impl().widget, Qt::Key_Escape);  // nobody else wants it
  EXPECT_EQ(seen.back(), key::kEscape);
  // Down and Escape under preview make two; the third is the Escape that no member took. The count
  // is needed, as the last code alone would look the same without it.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(FormTest, ResizeAndActivateHandlersRun) {
  Form& f = desk_.forms().Create("TZMainForm");
  f.set_size(300, 334);
  int resizes = 0;
  int activations = 0;
  f.set_resize_handler([&] { ++resizes; });
  f.set_activate_handler([&] { ++activations; });
  f.Show();
  f.set_size(320, 334);
  QCoreApplication::processEvents();
  EXPECT_GE(resizes, 1);
  f.impl().widget->activateWindow();
  QCoreApplication::processEvents();
  // Showing the form and activating it explicitly add up to one activation, while resizes may be
  // more than one because showing can send a resize itself.
  EXPECT_EQ(activations, 1);
}

// Adds a form with a tree of three options: the sub-menu MAIN01, closed at first, with TABLAS
// under it, and TZ_UPGRW beside it at the top level. Chosen options and keys passed to the key
// handler are recorded separately, so a test can tell which of the two a keystroke became.
class FormTreeTest : public FormTest {
 protected:
  FormTreeTest() : form_(desk_.forms().Create("TZMainForm")) {
    form_.set_size(300, 334);
    form_.AddTree(
        "tree", {0, 0, 300, 334}, [this](const std::string& key) { chosen_.push_back(key); },
        [this](int code) {
          keys_.push_back(code);
          return code == key::kEscape;
        });
    OptionTree& t = *form_.Tree("tree");
    t.set_title("Menu Principal");
    t.Add("MAIN01", "Tablas", 6, 5, true, "");
    t.Add("TABLAS", "Tabla 1", 0, 0, false, "MAIN01");
    t.Add("TZ_UPGRW", "Reorganizar", 8, 8, false, "");
    // The options go into the tree's data first; LoadTree then brings them into the shown view,
    // after which the first one is current.
    form_.LoadTree("tree");
    form_.Show();
  }
  QTreeView* View() { return form_.impl().widget->findChild<QTreeView*>(); }

  Form& form_;
  std::vector<std::string> chosen_;
  std::vector<int> keys_;
};

TEST_F(FormTreeTest, EnterOnAnOptionRunsItsKeyAndOnASubMenuOpensIt) {
  EXPECT_EQ(form_.CurrentOption("tree"), "MAIN01");
  QTest::keyClick(View(), Qt::Key_Return);  // a sub-menu: opens
  EXPECT_TRUE(chosen_.empty());
  EXPECT_TRUE(View()->isExpanded(View()->currentIndex()));
  QTest::keyClick(View(), Qt::Key_Down);
  EXPECT_EQ(form_.CurrentOption("tree"), "TABLAS");
  QTest::keyClick(View(), Qt::Key_Return);
  EXPECT_EQ(chosen_, (std::vector<std::string>{"TABLAS"}));
  // Return and Down were used up by the tree, so none of them reached the key handler.
  EXPECT_TRUE(keys_.empty());
}

TEST_F(FormTreeTest, ArrowMovesFollowTheShownOptions) {
  EXPECT_TRUE(form_.MoveInTree("tree", TreeMove::kDown));
  EXPECT_EQ(form_.CurrentOption("tree"), "TZ_UPGRW");  // MAIN01 is closed
  form_.MoveInTree("tree", TreeMove::kUp);
  form_.MoveInTree("tree", TreeMove::kRight);
  form_.MoveInTree("tree", TreeMove::kDown);
  EXPECT_EQ(form_.CurrentOption("tree"), "TABLAS");
  form_.MoveInTree("tree", TreeMove::kLeft);
  EXPECT_EQ(form_.CurrentOption("tree"), "MAIN01");
  EXPECT_TRUE(form_.ChooseInTree("tree"));  // toggles the sub-menu
  form_.MoveInTree("tree", TreeMove::kDown);
  form_.MoveInTree("tree", TreeMove::kDown);
  EXPECT_TRUE(form_.ChooseInTree("tree"));
  // Only the option is recorded: choosing a sub-menu opens or closes it without calling the choice
  // handler.
  EXPECT_EQ(chosen_, (std::vector<std::string>{"TZ_UPGRW"}));
}

TEST_F(FormTreeTest, ScreenshotOfTheOptionTree) {
  form_.SetTreeFont("tree", FontSpec{"Arial", 12, false, false});
  form_.SetTreeRowHeight("tree", 25);
  EXPECT_EQ(form_.CurrentOption("tree"), "MAIN01");
  form_.MoveInTree("tree", TreeMove::kRight);
  EXPECT_TRUE(View()->isExpanded(View()->currentIndex()));
  EXPECT_EQ(View()->visualRect(View()->currentIndex()).height(), 25);
  const std::string path = std::string(MENU_BUILD_DIR) + "/option_tree.png";
  ASSERT_TRUE(form_.SaveImage(path));
  EXPECT_EQ(QImage(QString::fromStdString(path)).size(), QSize(300, 334));
}

TEST_F(FormTreeTest, OtherKeysGoToTheKeyHandler) {
  QTest::keyClick(View(), Qt::Key_Escape);
  QTest::keyClick(View(), Qt::Key_Q);
  // Q arrives as the lower-case character code, as no Shift is held.
  EXPECT_EQ(keys_, (std::vector<int>{key::kEscape, 'q'}));
}

TEST_F(FormTreeTest, OptionMayReleaseTheFormItRunsIn) {
  Form& f = desk_.forms().Create("other");
  // The handler releases the form from within ChooseInTree, so that call is still running in the
  // form. Removal from the registry is immediate, while deletion waits for the flush at the end.
  f.AddTree("tree", {0, 0, 100, 100}, [&](const std::string&) { desk_.forms().Release(f); }, nullptr);
  f.Tree("tree")->Add("TZ_UPGRW", "Reorganizar", 8, 8, false, "");
  f.LoadTree("tree");
  f.Show();
  EXPECT_TRUE(f.ChooseInTree("tree"));
  EXPECT_FALSE(desk_.forms().Exists("other"));
  FlushDeletes();
}

TEST_F(FormTest, UnattendedListRowsGoToStandardOutputToo) {
  Desktop unattended(DesktopOptions{true});
  Form& f = unattended.forms().Create("tzReorgWindow");
  f.AddListBox("output", {0, 0, 100, 100});
  testing::internal::CaptureStdout();
  f.AddRow("output", "Creacion completa");
  f.AddRow("output", "");
  // Each row ends with one newline, so the empty second row shows as the extra one.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Creacion completa\n\n");
  // An attended run writes nothing.
  Form& g = desk_.forms().Create("x");
  g.AddListBox("output", {0, 0, 100, 100});
  testing::internal::CaptureStdout();
  g.AddRow("output", "row");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(FormTest, ScreenshotOfAFormWithAListAndTwoButtons) {
  Form& f = MakeReorgLike();
  f.SetText("messagetext", "Reorganizacion en proceso ...");
  for (const char* row : {"1. Bloqueando el uso de tablas a reorganizar.", "Creando CONTRAT", "",
                          "Indexando DBBANC"}) {
    f.AddRow("output", row);
  }
  f.Show();
  const std::string path = std::string(MENU_BUILD_DIR) + "/form_with_list_and_buttons.png";
  ASSERT_TRUE(f.SaveImage(path));
  QImage image(QString::fromStdString(path));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(500, 400));
}

}  // namespace
}  // namespace ui
