#include "platform/ui/box_prompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "platform/ui/qt_convert.h"
#include "platform/ui/screen.h"

namespace ui {
namespace {

// Runs `act` on the message box once it is up.
void OnBox(std::function<void(QMessageBox&)> act) {
  QTimer::singleShot(0, [act] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    act(*box);
  });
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

TEST(BoxPrompterTest, UnattendedShowsNothingAndDoesNotBlock) {
  BoxPrompter p(nullptr, /*unattended=*/true);
  testing::internal::CaptureStderr();
  p.Message("Titulo", "Texto", runtime::BoxIcon::kExclamation);
  EXPECT_EQ(p.Ask("Titulo", "Pregunta", runtime::BoxIcon::kQuestion), runtime::BoxAnswer::kCancel);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Titulo: Texto\nTitulo: Pregunta\n");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace ui
