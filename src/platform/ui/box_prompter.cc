#include "platform/ui/box_prompter.h"

#include <QMessageBox>
#include <cstdio>

#include "platform/ui/qt_convert.h"
#include "platform/ui/screen.h"
#include "platform/ui/screen_impl.h"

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

}  // namespace

void BoxPrompter::Message(const std::string& title, const std::string& text,
                          runtime::BoxIcon icon) {
  if (unattended_) {
    WriteUnattended(title, text);
    return;
  }
  QWidget* parent = screen_ != nullptr ? &screen_->impl().window : nullptr;
  QMessageBox box(ToQIcon(icon), ToQString(title), ToQString(text), QMessageBox::Ok, parent);
  box.setEscapeButton(QMessageBox::Ok);
  box.exec();
}

runtime::BoxAnswer BoxPrompter::Ask(const std::string& title, const std::string& text,
                                    runtime::BoxIcon icon) {
  if (unattended_) {
    WriteUnattended(title, text);
    return runtime::BoxAnswer::kCancel;
  }
  QWidget* parent = screen_ != nullptr ? &screen_->impl().window : nullptr;
  QMessageBox box(ToQIcon(icon), ToQString(title), ToQString(text),
                  QMessageBox::Ok | QMessageBox::Cancel, parent);
  box.setEscapeButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok ? runtime::BoxAnswer::kOk : runtime::BoxAnswer::kCancel;
}

}  // namespace ui
