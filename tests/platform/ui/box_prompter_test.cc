#include "platform/ui/box_prompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <functional>
#include <memory>

#include <QTest>

#include "platform/runtime/dispatcher.h"
#include "platform/ui/desktop.h"
#include "platform/ui/form_internal.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/screen.h"
#include "platform/ui/screen_internal.h"

namespace ui {
namespace {

// Runs `act` on the message box once it is up. A box that does not come
// up as the active modal window within five seconds is a failure, and any
// message box that is shown then is closed, so the call under test returns.
void OnBox(std::function<void(QMessageBox&)> act) {
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act, tries = 0]() mutable {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr && ++tries < 500) return;
    timer->stop();
    timer->deleteLater();
    if (box == nullptr) {
      ADD_FAILURE() << "no message box came up";
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* shown = qobject_cast<QMessageBox*>(w); shown != nullptr && shown->isVisible()) {
          shown->done(0);
        }
      }
      return;
    }
    act(*box);
  });
  timer->start();
}

// The visible label that shows `text`, if any (the wait message is one).
bool LabelShows(const QString& text) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* label = qobject_cast<QLabel*>(w);
    if (label != nullptr && label->isVisible() && label->text() == text) return true;
  }
  return false;
}

TEST(BoxPrompterTest, MessageShowsTitleTextIconAndOneOkButton) {
  Screen screen;
  screen.Show();
  BoxPrompter p(&screen, /*unattended=*/false);
  bool seen = false;
  OnBox([&](QMessageBox& box) {
    seen = true;
    EXPECT_EQ(ToUtf8(box.windowTitle()), "_wexport");
    EXPECT_EQ(ToUtf8(box.text()), "Proceso de copia terminado");
    EXPECT_EQ(box.icon(), QMessageBox::Warning);
    EXPECT_EQ(box.buttons().size(), 1);
    box.button(QMessageBox::Ok)->click();
  });
  p.Message("_wexport", "Proceso de copia terminado", runtime::BoxIcon::kExclamation);
  EXPECT_TRUE(seen);
}

TEST(BoxPrompterTest, AskAnswersOkOrCancelAndEscapeIsCancel) {
  BoxPrompter p(nullptr, false);
  OnBox([](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); });
  EXPECT_EQ(p.Ask("t", "q", runtime::BoxIcon::kQuestion), runtime::BoxAnswer::kOk);
  OnBox([](QMessageBox& box) { box.button(QMessageBox::Cancel)->click(); });
  EXPECT_EQ(p.Ask("t", "q", runtime::BoxIcon::kQuestion), runtime::BoxAnswer::kCancel);
  OnBox([](QMessageBox& box) { box.reject(); });  // what Escape does
  EXPECT_EQ(p.Ask("t", "q", runtime::BoxIcon::kQuestion), runtime::BoxAnswer::kCancel);
}

TEST(BoxPrompterTest, WaitMessageLastsUntilAKeyWhichItTakes) {
  Desktop desk;
  desk.screen().Show();
  QWidget target;
  target.show();
  bool shown = false;
  QTimer::singleShot(0, [&] {
    shown = LabelShows("Window already exist( tzutil )");
    QTest::keyClick(&target, Qt::Key_X);
  });
  bool guarded = false;
  QTimer guard;  // a wait the key did not end is ended by a click
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    guarded = true;
    QTest::mouseClick(&target, Qt::LeftButton);
  });
  guard.start(5000);
  desk.prompter().WaitMessage("Window already exist( tzutil )");
  EXPECT_FALSE(guarded) << "the key did not end the wait";
  EXPECT_TRUE(shown);
  EXPECT_EQ(desk.keys().typed_ahead(), 0u);
}

TEST(BoxPrompterTest, WaitMessageLastsUntilAClick) {
  Desktop desk;
  QWidget target;
  target.show();
  bool shown = false;
  QTimer::singleShot(0, [&] {
    shown = LabelShows("text");
    QTest::mouseClick(&target, Qt::LeftButton);
  });
  bool guarded = false;
  QTimer guard;  // a wait the click did not end is ended by a key
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] {
    guarded = true;
    QTest::keyClick(&target, Qt::Key_X);
  });
  guard.start(5000);
  desk.prompter().WaitMessage("text");
  EXPECT_FALSE(guarded) << "the click did not end the wait";
  EXPECT_TRUE(shown);
  EXPECT_FALSE(LabelShows("text"));  // gone with the click
}

TEST(BoxPrompterTest, ReadGoesToTheCharacterWindow) {
  Desktop desk;
  desk.screen().Show();
  CharWindowSpec s;
  s.rows = 5;
  s.cols = 40;
  desk.windows().Define("w", s);
  desk.windows().Activate("w");
  desk.windows().AddButtons("w", ButtonsItem{3, 1, {"Bien"}, 1});
  QTimer::singleShot(0, [&] {
    auto* b = desk.screen().impl().window.findChild<QPushButton*>();
    if (b == nullptr) {
      ADD_FAILURE() << "the window shows no button";
      desk.windows().Release("w");  // ends the read
      return;
    }
    EXPECT_EQ(b->text(), "Bien");
    QCoreApplication::processEvents();  // the activation of the screen
    EXPECT_TRUE(b->hasFocus());  // the one button is selected at first
    b->click();
  });
  QTimer guard;  // a read the click did not end is ended by the window's release
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [&] { desk.windows().Release("w"); });
  guard.start(5000);
  EXPECT_EQ(desk.prompter().Read("w", {}).button, 1);
  EXPECT_EQ(desk.prompter().Read("nosuch", {"a"}).button, 0);
}

TEST(BoxPrompterTest, UnattendedShowsNothingAndDoesNotBlock) {
  BoxPrompter p(nullptr, /*unattended=*/true);
  testing::internal::CaptureStderr();
  p.Message("Titulo", "Texto", runtime::BoxIcon::kExclamation);
  EXPECT_EQ(p.Ask("Titulo", "Pregunta", runtime::BoxIcon::kQuestion), runtime::BoxAnswer::kCancel);
  p.WaitMessage("Espere");
  EXPECT_EQ(p.Read("_wexport", {"DIR"}).button, 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Titulo: Texto\nTitulo: Pregunta\nEspere\n");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Which window is in front with the keyboard, on the window on top: a form
// (the main window), then a character window on the screen (a wait or
// export window), each with a message box over it.
class FrontWindow : public ::testing::Test {
 protected:
  FrontWindow() {
    desk.screen().set_caption("Pantalla");
    desk.screen().Show();
    main.set_caption("Ventana principal");
    main.set_size(300, 200);
    main.Show();
    QApplication::processEvents();
  }
  ~FrontWindow() override { desk.forms().Release(main); }
  QWidget* Active() {
    QApplication::processEvents();
    return QApplication::activeWindow();
  }
  // Shows a message box; returns its parent and title as it was up.
  std::pair<QWidget*, std::string> Box() {
    std::pair<QWidget*, std::string> seen{nullptr, ""};
    OnBox([&](QMessageBox& box) {
      seen = {box.parentWidget(), ToUtf8(box.windowTitle())};
      box.done(QMessageBox::Ok);
    });
    desk.prompter().Message(desk.TitleOnTop(), "text", runtime::BoxIcon::kExclamation);
    return seen;
  }
  void DefineOnScreen(const std::string& name, const std::string& title) {
    CharWindowSpec spec;
    spec.rows = 5;
    spec.cols = 20;
    spec.title = title;
    ASSERT_TRUE(desk.windows().Define(name, spec));
  }

  Desktop desk{DesktopOptions{/*unattended=*/false}};
  Form& main = desk.forms().Create("TZMainForm");
  QWidget* const screen_window = &desk.screen().impl().window;
  QWidget* const main_window = main.impl().widget;
};

TEST_F(FrontWindow, TheWindowOnTopIsInFrontAfterEveryBoxAndEveryWindowOnTheScreen) {
  EXPECT_EQ(Active(), main_window);
  // A box over the main window, titled as it, gives it the keyboard back.
  auto [parent, title] = Box();
  EXPECT_EQ(parent, main_window);
  EXPECT_EQ(title, "Ventana principal");
  EXPECT_EQ(Active(), main_window);
  // A window drawn in the screen comes in front of the main window.
  DefineOnScreen("_wexport", "Exportar");
  desk.windows().Activate("_wexport");
  EXPECT_EQ(Active(), screen_window);
  std::tie(parent, title) = Box();
  EXPECT_EQ(parent, screen_window);
  EXPECT_EQ(title, "Exportar");
  EXPECT_EQ(Active(), screen_window);
  // A window without a title: the box takes the screen's.
  DefineOnScreen("_wwait", "");
  desk.windows().Activate("_wwait");
  std::tie(parent, title) = Box();
  EXPECT_EQ(title, "Pantalla");
  EXPECT_EQ(Active(), screen_window);
  // Released, the window below is on top again, in front.
  desk.windows().Release("_wwait");
  EXPECT_EQ(Active(), screen_window);
  desk.windows().Release("_wexport");
  EXPECT_EQ(Active(), main_window);
  // A hidden window on top (the error handler's placeholder) moves nothing.
  DefineOnScreen("_wmsg", "");
  desk.windows().Activate("_wmsg", /*show=*/false);
  EXPECT_EQ(Active(), main_window);
  desk.windows().Release("_wmsg");
  EXPECT_EQ(Active(), main_window);
}

// A shutdown signal while the run waits for the operator ends the run at
// once: the wait ends, the programs are asked to stop, and the shutdown
// handler (for a run idle in its event loop) does not run.
class SignalDuringAWait : public ::testing::TestWithParam<int> {
 protected:
  SignalDuringAWait() {
    desk.set_stop_request([this] { ++stop_requests; });
    desk.shutdown().Install([this] { ++handler_runs; });
  }
  ~SignalDuringAWait() override { desk.shutdown().Clear(); }

  Desktop desk{DesktopOptions{/*unattended=*/false}};
  int stop_requests = 0;
  int handler_runs = 0;
};

TEST_P(SignalDuringAWait, AMessageBoxEndsAndTheRunEndsAtOnce) {
  const int sig = GetParam();
  // Stands for the operator should the signal not end the box.
  OnBox([sig](QMessageBox& box) {
    QTimer::singleShot(5000, &box, [&box] { box.done(0); });
    ::raise(sig);
  });
  try {
    desk.prompter().Message("t", "text", runtime::BoxIcon::kStop);
    ADD_FAILURE() << "the box returned as if read";
  } catch (const runtime::RunEnded& ended) {
    EXPECT_EQ(ended.exit_code(), runtime::kExitEndedAtOnce);
  }
  EXPECT_EQ(stop_requests, 1);
  EXPECT_EQ(handler_runs, 0);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_P(SignalDuringAWait, AWaitForAKeyInsideAHandlerGetsEscape) {
  const int sig = GetParam();
  int key = 0;
  QTimer::singleShot(0, [&] {
    desk.loops().RunGuarded([&] {
      QTimer::singleShot(50, [sig] { ::raise(sig); });
      key = desk.keys().WaitKey(5);
      desk.loops().End();
    });
  });
  desk.loops().Run();
  EXPECT_EQ(key, runtime::key::kEscape);
  EXPECT_EQ(stop_requests, 1);
  EXPECT_EQ(handler_runs, 0);
}

TEST_P(SignalDuringAWait, IdleInTheEventLoopTheShutdownHandlerRuns) {
  desk.shutdown().Install([this] {
    ++handler_runs;
    desk.loops().End();
  });
  const int sig = GetParam();
  QTimer::singleShot(50, [sig] { ::raise(sig); });
  QTimer::singleShot(5000, [this] { desk.loops().End(); });
  desk.loops().Run();
  EXPECT_EQ(handler_runs, 1);
  EXPECT_EQ(stop_requests, 0);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringAWait, ::testing::Values(SIGTERM, SIGINT));

}  // namespace
}  // namespace ui
