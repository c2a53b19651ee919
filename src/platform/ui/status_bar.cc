/*
 * Builds a two-panel bar in the screen's frame window and passes show, hide and text calls on to
 * it. A null impl_ is the sign that the bar has not been made: Create() fills it, and the other
 * calls test it first.
 */
#include "platform/ui/status_bar.h"

#include <QLabel>
#include <QStatusBar>

#include "platform/ui/qt_convert.h"
#include "platform/ui/screen.h"
#include "platform/ui/screen_internal.h"

namespace ui {

struct StatusBar::Impl {
  QStatusBar* bar = nullptr;      // owned by the screen's frame window
  QLabel* message = nullptr;      // the second panel
};

StatusBar::StatusBar(Screen& screen) : screen_(screen) {}

StatusBar::~StatusBar() = default;

void StatusBar::Create() {
  if (impl_ != nullptr) return;
  impl_ = std::make_unique<Impl>();
  ScreenWindow& window = screen_.impl().window;
  impl_->bar = new QStatusBar(&window);
  impl_->bar->setSizeGripEnabled(false);
  auto* first = new QLabel(impl_->bar);
  first->setMinimumWidth(100);
  first->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  impl_->message = new QLabel(impl_->bar);
  impl_->message->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  impl_->bar->addWidget(first, 0);
  // Stretch factors 0 and 1 give the message panel the width the first one leaves over.
  impl_->bar->addWidget(impl_->message, 1);
  window.setStatusBar(impl_->bar);
  impl_->bar->show();
}

void StatusBar::Show() {
  if (impl_ != nullptr) impl_->bar->show();
}

void StatusBar::Hide() {
  if (impl_ != nullptr) impl_->bar->hide();
}

void StatusBar::set_text(const std::string& utf8) {
  if (impl_ == nullptr) return;
  const QString text = ToQString(utf8);
  // An unchanged text skips the immediate repaint below.
  if (text == impl_->message->text()) return;
  impl_->message->setText(text);
  // Seen before the work it announces starts.
  impl_->message->repaint();
}

bool StatusBar::visible() const {
  // Asked relative to the frame, so a bar that is not hidden counts as visible even before the
  // frame is shown.
  return impl_ != nullptr && impl_->bar->isVisibleTo(&screen_.impl().window);
}

std::string StatusBar::text() const {
  return impl_ != nullptr ? ToUtf8(impl_->message->text()) : std::string();
}

}  // namespace ui
