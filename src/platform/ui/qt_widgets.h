// The Qt widgets behind the screen and the forms, for code that drives
// them as the operator would (clicks, keys, pictures). The widgets belong
// to the window layer: a pointer is valid while the screen or form lives.
#ifndef PLATFORM_UI_QT_WIDGETS_H_
#define PLATFORM_UI_QT_WIDGETS_H_

#include <QMainWindow>
#include <QWidget>
#include <string_view>

#include "platform/ui/form.h"
#include "platform/ui/screen.h"

namespace ui {

// The frame window of the screen.
QMainWindow& FrameWidget(Screen& screen);
// The frame's client area, on which character windows stand.
QWidget& ClientWidget(Screen& screen);
// The form's own window.
QWidget& FormWindowWidget(Form& form);
// The widget of the form's member `member` (any case); nullptr when the
// form has none of that name.
QWidget* MemberWidget(Form& form, std::string_view member);

}  // namespace ui

#endif  // PLATFORM_UI_QT_WIDGETS_H_
