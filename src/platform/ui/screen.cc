#include "platform/ui/screen.h"

#include <QGuiApplication>
#include <QLayout>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include "platform/ui/qt_convert.h"
#include "platform/ui/screen_internal.h"

namespace ui {

void ScreenWindow::closeEvent(QCloseEvent* event) {
  if (close_handler) {
    // Ignoring the event keeps the window open; what happens next is up to the handler.
    event->ignore();
    // A copy: the handler may clear itself.
    std::function<void()> handler = close_handler;
    handler();
    return;
  }
  QMainWindow::closeEvent(event);
}

Screen::Screen() : impl_(std::make_unique<Impl>()) {
  impl_->client = new QWidget(&impl_->window);
  impl_->client->setAutoFillBackground(true);
  impl_->window.setCentralWidget(impl_->client);
  // A minimum of its own: the frame's layout then leaves the window's size
  // constraints alone when a status bar or menu bar comes or goes (which the
  // offscreen platform cannot take, and says so on standard error).
  impl_->window.setMinimumSize(1, 1);
  font_ = FontSpec{"MS Sans Serif", 8, false, false};
  set_font(font_);
  // The whole frame within the display's free area, so that what is docked
  // along its bottom (the status bar) is seen.
  const QScreen* display = QGuiApplication::primaryScreen();
  const QRect area = display != nullptr ? display->availableGeometry() : QRect(0, 0, 800, 600);
  impl_->window.setGeometry(area);
  if (QLayout* layout = impl_->window.layout()) layout->activate();
}

Screen::~Screen() = default;

void Screen::set_caption(const std::string& utf8) {
  caption_ = utf8;
  impl_->window.setWindowTitle(
      ToQString(utf8.empty() ? utf8 : utf8 + std::string(kFrameTitleSuffix)));
}

std::string Screen::frame_title() const { return ToUtf8(impl_->window.windowTitle()); }

void Screen::set_font(const FontSpec& font) {
  font_ = font;
  measures_ = Measure(font);
  impl_->client->setFont(ToQFont(font));
}

// The division drops a part row: 600 pixels at a character height of 13 give 46 rows.
int Screen::rows() const { return client_height() / measures_.char_height; }

int Screen::cols() const { return client_width() / measures_.average_char_width; }

int Screen::client_width() const { return impl_->client->width(); }

int Screen::client_height() const { return impl_->client->height(); }

void Screen::set_client_size(int width, int height) {
  sized_ = true;
  // The frame is the client area plus whatever is docked around it.
  QMainWindow& w = impl_->window;
  if (QLayout* layout = w.layout()) layout->activate();
  const int extra_w = w.width() - impl_->client->width();
  const int extra_h = w.height() - impl_->client->height();
  w.resize(width + std::max(0, extra_w), height + std::max(0, extra_h));
  if (QLayout* layout = w.layout()) layout->activate();
  impl_->client->resize(width, height);
}

int Screen::display_width() const {
  // An override of 0 or less counts as not set.
  if (display_width_ > 0) return display_width_;
  const QScreen* display = QGuiApplication::primaryScreen();
  return display != nullptr ? display->geometry().width() : 0;
}

void Screen::Show() {
  QMainWindow& w = impl_->window;
  if (sized_) {
    w.show();
    return;
  }
  // A window manager fits a maximized frame, title bar and all, between
  // the panels. Offscreen the frame's margins are known once it is shown.
  if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
    w.showMaximized();
    return;
  }
  w.show();
  const QScreen* display = QGuiApplication::primaryScreen();
  if (display != nullptr && w.windowHandle() != nullptr) {
    w.setGeometry(display->availableGeometry().marginsRemoved(w.windowHandle()->frameMargins()));
    if (QLayout* layout = w.layout()) layout->activate();
  }
}

bool Screen::visible() const { return impl_->window.isVisible(); }

void Screen::set_close_handler(std::function<void()> handler) {
  impl_->window.close_handler = std::move(handler);
}

// The close event is handled before this returns; a handler has then run, and the ignored event
// makes the result false.
bool Screen::RequestClose() { return impl_->window.close(); }

bool Screen::SaveImage(const std::string& path) const {
  return impl_->window.grab().save(ToQString(path), "PNG");
}

}  // namespace ui
