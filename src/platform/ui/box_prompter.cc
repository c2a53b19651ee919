/*
 * Shows message boxes and wait messages with Qt and holds the caller until the operator responds.
 * Message and Ask both pick a parent window, build a box and run it through RunBox; WaitMessage
 * shows a label and listens for input with an event filter instead. Both ways block in RunWait,
 * which may leave by an exception, so whatever must be undone is undone in destructors. The
 * unattended case is settled at the top of each of these methods, before any widget is made.
 */
#include "platform/ui/box_prompter.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <cstdio>

#include "platform/runtime/dispatcher.h"
#include "platform/ui/char_windows.h"
#include "platform/ui/desktop.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/form_internal.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/screen.h"
#include "platform/ui/screen_internal.h"

namespace ui {

namespace {

QMessageBox::Icon ToQIcon(runtime::BoxIcon icon) {
  switch (icon) {
    case runtime::BoxIcon::kStop: return QMessageBox::Critical;
    case runtime::BoxIcon::kQuestion: return QMessageBox::Question;
    case runtime::BoxIcon::kExclamation: return QMessageBox::Warning;
    case runtime::BoxIcon::kInformation: return QMessageBox::Information;
    case runtime::BoxIcon::kNone: break;
  }
  return QMessageBox::NoIcon;
}

void WriteUnattended(const std::string& title, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
  std::fflush(stderr);
}

// Ends a wait message at the first key press or mouse click anywhere.
class EndOnInput : public QObject {
 public:
  explicit EndOnInput(QEventLoop& loop) : loop_(loop) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (t == QEvent::KeyPress || t == QEvent::MouseButtonPress) {
      loop_.quit();
      return true;
    }
    // Releases are held back too but do not end the wait, since the key or button that led here
    // may still be down when the message appears.
    return t == QEvent::KeyRelease || t == QEvent::MouseButtonRelease;
  }

 private:
  QEventLoop& loop_;
};

// Runs `loop` as a marked wait; a run asked to end meanwhile ends here.
void RunWait(QEventLoop& loop) {
  ToolkitLoop marked(&loop);
  loop.exec();
  // Thrown only after exec() has returned, because an exception must not pass through Qt's event
  // delivery from inside a handler.
  if (marked.stopped()) throw runtime::RunEnded(runtime::kExitEndedAtOnce);
}

// The box's modal loop; returns the button that closed it.
int RunBox(QMessageBox& box) {
  QEventLoop loop;
  QObject::connect(&box, &QDialog::finished, &loop, &QEventLoop::quit);
  // Has to come before show(): Qt does not apply a change of modality to a window that is already
  // visible.
  box.setWindowModality(Qt::ApplicationModal);
  box.show();
  RunWait(loop);
  return box.result();
}

}  // namespace

// The window on top while the box is up, and in front again with the
// keyboard once it is closed (the window manager gives the keyboard to
// whatever it likes otherwise).
class BoxPrompter::Parent {
 public:
  explicit Parent(const BoxPrompter& p) : desktop_(p.desktop_) {
    if (desktop_ != nullptr) {
      Form* f = desktop_->forms().Find(desktop_->WindowOnTop());
      if (f != nullptr && f->visible()) widget_ = f->impl().widget;
    }
    // Also reached when the desktop has no form on top or that form is hidden. Without a screen
    // the pointer stays null and the box has no parent.
    if (widget_ == nullptr && p.screen_ != nullptr) widget_ = &p.screen_->impl().window;
  }
  ~Parent() {
    if (desktop_ != nullptr) desktop_->FrontWindowOnTop();
  }
  Parent(const Parent&) = delete;
  Parent& operator=(const Parent&) = delete;
  QWidget* widget() const { return widget_; }

 private:
  Desktop* desktop_;
  QWidget* widget_ = nullptr;
};

void BoxPrompter::Message(const std::string& title, const std::string& text,
                          runtime::BoxIcon icon) {
  if (unattended_) {
    WriteUnattended(title, text);
    return;
  }
  // Declared before the box and so destroyed after it: the window on top comes to the front once
  // the box is gone, also when RunBox throws.
  const Parent parent(*this);
  QMessageBox box(ToQIcon(icon), ToQString(title), ToQString(text), QMessageBox::Ok, parent.widget());
  box.setEscapeButton(QMessageBox::Ok);
  RunBox(box);
}

runtime::BoxAnswer BoxPrompter::Ask(const std::string& title, const std::string& text,
                                    runtime::BoxIcon icon) {
  if (unattended_) {
    WriteUnattended(title, text);
    return runtime::BoxAnswer::kCancel;
  }
  const Parent parent(*this);
  QMessageBox box(ToQIcon(icon), ToQString(title), ToQString(text),
                  QMessageBox::Ok | QMessageBox::Cancel, parent.widget());
  // Escape or closing the box counts as Cancel, so kOk needs the Ok button itself.
  box.setEscapeButton(QMessageBox::Cancel);
  return RunBox(box) == QMessageBox::Ok ? runtime::BoxAnswer::kOk : runtime::BoxAnswer::kCancel;
}

runtime::ReadResult BoxPrompter::Read(const std::string& window,
                                      const std::vector<std::string>& fields) {
  // The fields go back as they came, so the caller sees no change in them.
  if (unattended_ || windows_ == nullptr) return runtime::ReadResult{0, fields};
  return windows_->Read(window, fields);
}

void BoxPrompter::WaitMessage(const std::string& text) {
  if (unattended_) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    return;
  }
  QWidget* parent = screen_ != nullptr ? &screen_->impl().window : nullptr;
  QLabel label(ToQString(text), parent, Qt::ToolTip | Qt::FramelessWindowHint);
  label.setFrameStyle(QFrame::Box | QFrame::Plain);
  label.setMargin(6);
  // The label needs its final size before it is placed, as its width enters the position.
  label.adjustSize();
  if (parent != nullptr) {
    const QRect area = parent->geometry();
    // A tool tip is a window of its own, so this is a position on the display. With a right edge
    // of 799 and a label 200 wide, x is 799 - 200 - 10 = 589.
    label.move(area.right() - label.width() - 10, area.top() + 10);
  }
  label.show();
  QEventLoop loop;
  EndOnInput end(loop);
  // Installed on the application object, the filter sees events before their receivers do,
  // whichever widget they are meant for.
  QCoreApplication::instance()->installEventFilter(&end);
  // Takes the filter off on a normal return and when RunWait throws. Being declared after `end`,
  // it runs while the filter still exists.
  struct Removed {
    ~Removed() { QCoreApplication::instance()->removeEventFilter(filter); }
    QObject* filter;
  } removed{&end};
  RunWait(loop);
}

}  // namespace ui
