// The wait window with its etched frame and the one-line window inside it.
#include "shell/tzauxwin.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include "platform/runtime/value.h"
#include "platform/ui/char_window_view.h"
#include "platform/ui/font_metrics.h"
#include "platform/ui/qt_widgets.h"
#include "shell/shell_fixture.h"
#include "shell/tz_msgw.h"
#include "shell/window_names.h"

namespace shell {
namespace {

class TzauxwinTest : public ShellFixture {};

TEST_F(TzauxwinTest, WaitWindowFrameRunsJustInsideItsBorder) {
  Tzauxwin(sys, "SET");
  TzMsgw(sys, runtime::Value::Text("Creando el \u00edndice CONTSC ..."));
  const std::string path = std::string(MENU_BUILD_DIR) + "/wait_window.png";
  ASSERT_TRUE(desktop.screen().SaveImage(path));

  ui::CharWindowView* wait = nullptr;
  for (ui::CharWindowView* v : ui::ClientWidget(desktop.screen()).findChildren<ui::CharWindowView*>()) {
    if (v->parentWidget() == &ui::ClientWidget(desktop.screen())) wait = v;
  }
  ASSERT_NE(wait, nullptr);
  const QImage shot = wait->client()->grab().toImage();
  // The framed area: row 1, column 1, 3 rows by 48 columns of the window's cells.
  const ui::FontMeasures m = ui::Measure(ui::FontSpec{"MS Sans Serif", 8, true});
  const int left = m.average_char_width, top = m.char_height;
  const int right = left + 48 * m.average_char_width - 1, bottom = top + 3 * m.char_height - 1;
  ASSERT_LT(right + 2, shot.width());
  ASSERT_LT(bottom + 2, shot.height());
  const QColor dark(128, 128, 128), white(255, 255, 255);
  EXPECT_EQ(shot.pixelColor(left - 2, top - 2), dark);        // outer top-left corner
  EXPECT_EQ(shot.pixelColor(right + 1, bottom + 1), dark);    // outer bottom-right corner
  EXPECT_EQ(shot.pixelColor(left - 1, top - 1), white);       // inner top-left corner
  EXPECT_EQ(shot.pixelColor(right + 2, bottom + 2), white);   // inner bottom-right corner
  EXPECT_EQ(shot.pixelColor((left + right) / 2, top - 2), dark);
  EXPECT_EQ(shot.pixelColor(right + 2, (top + bottom) / 2), white);
}

}  // namespace
}  // namespace shell
