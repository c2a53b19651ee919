/*
 * Reaches through impl() of the screen or form to the widget held there, so callers get the live
 * widget and not a copy.
 */
#include "platform/ui/qt_widgets.h"

#include "platform/ui/form_internal.h"
#include "platform/ui/screen_internal.h"

namespace ui {

QMainWindow& FrameWidget(Screen& screen) { return screen.impl().window; }

QWidget& ClientWidget(Screen& screen) { return *screen.impl().client; }

QWidget& FormWindowWidget(Form& form) { return *form.impl().widget; }

QWidget* MemberWidget(Form& form, std::string_view member) {
  Member* m = form.impl().Find(member);
  return m == nullptr ? nullptr : m->widget;
}

}  // namespace ui
