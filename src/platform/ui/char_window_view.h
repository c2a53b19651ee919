// Paints one CharWindow: background, lines of text, figures, and a title
// bar above the client area when the window has a title.
#ifndef PLATFORM_UI_CHAR_WINDOW_VIEW_H_
#define PLATFORM_UI_CHAR_WINDOW_VIEW_H_

#include <QWidget>

#include "platform/ui/char_window.h"

namespace ui {

class CharWindowView : public QWidget {
 public:
  CharWindowView(const CharWindow& model, QWidget* parent);
  // Client area of `width` x `height` at (x, y) of the parent; the title
  // bar, when there is one, lies above it.
  void Place(int x, int y, int width, int height);
  int title_height() const;
  // The widget that windows inside this one stand on.
  QWidget* client() { return client_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  class Client;
  const CharWindow& model_;
  QWidget* client_;
};

}  // namespace ui

#endif  // PLATFORM_UI_CHAR_WINDOW_VIEW_H_
