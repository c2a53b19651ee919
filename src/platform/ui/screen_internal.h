// The Qt side of the screen. Only the window layer includes this.
#ifndef PLATFORM_UI_SCREEN_INTERNAL_H_
#define PLATFORM_UI_SCREEN_INTERNAL_H_

#include <QCloseEvent>
#include <QMainWindow>
#include <QWidget>
#include <functional>

#include "platform/ui/screen.h"

namespace ui {

class ScreenWindow : public QMainWindow {
 public:
  std::function<void()> close_handler;

 protected:
  void closeEvent(QCloseEvent* event) override;
};

struct Screen::Impl {
  ScreenWindow window;
  QWidget* client = nullptr;  // the central widget; character windows stand on it
};

}  // namespace ui

#endif  // PLATFORM_UI_SCREEN_INTERNAL_H_
