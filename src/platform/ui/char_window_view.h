// Paints one CharWindow: background, lines of text, figures, placed texts,
// and a title bar above the client area when the window has a title. Its
// input fields and buttons are Qt widgets on the client area.
#ifndef PLATFORM_UI_CHAR_WINDOW_VIEW_H_
#define PLATFORM_UI_CHAR_WINDOW_VIEW_H_

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <vector>

#include "platform/runtime/prompter.h"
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
  // Makes the fields and buttons match the model's.
  void SyncControls();
  // See CharWindows::Read. The view may be deleted inside; the caller must
  // not touch it afterwards.
  runtime::ReadResult Read(const std::vector<std::string>& fields);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  class Client;
  const CharWindow& model_;
  QWidget* client_;
  std::vector<QLineEdit*> fields_;
  std::vector<QPushButton*> buttons_;  // all rows, in order
  int initial_button_ = 0;             // index into buttons_
};

}  // namespace ui

#endif  // PLATFORM_UI_CHAR_WINDOW_VIEW_H_
