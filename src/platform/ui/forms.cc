/*
 * Keeps the list of live forms and an application-wide filter that swallows key, mouse button and
 * wheel input meant for a busy form's window. Create puts a form on the list, and Release takes it
 * off. The widget owns its Form, so both go together when the event loop carries out the deferred
 * delete.
 */
#include "platform/ui/forms.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

#include "platform/runtime/text.h"
#include "platform/ui/form_internal.h"
#include "platform/ui/screen.h"
#include "platform/ui/screen_internal.h"
#include "platform/ui/window_stack.h"

namespace ui {

struct Forms::Gate : public QObject {
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
        break;
      default:
        return false;
    }
    // An application filter also sees events sent to objects that are not widgets, for which the
    // cast below would be invalid.
    if (!watched->isWidgetType()) return false;
    auto* window = dynamic_cast<FormWidget*>(static_cast<QWidget*>(watched)->window());
    return window != nullptr && window->form != nullptr && window->form->busy();
  }
};

Forms::Forms(Screen& screen, WindowStack& stack, EventLoops& loops, bool unattended)
    : screen_(screen),
      stack_(stack),
      loops_(loops),
      unattended_(unattended),
      gate_(std::make_unique<Gate>()) {
  QCoreApplication::instance()->installEventFilter(gate_.get());
}

Forms::~Forms() {
  ReleaseAll();
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(gate_.get());
}

Form& Forms::Create(std::string_view name) {
  auto* widget = new FormWidget(&screen_.impl().window);
  widget->form.reset(new Form(*this, std::string(name), unattended_));
  Form& form = *widget->form;
  form.impl().widget = widget;
  widget->installEventFilter(&form.impl());
  forms_.push_back(&form);
  return form;
}

bool Forms::Exists(std::string_view name) const { return Find(name) != nullptr; }

Form* Forms::Find(std::string_view name) const {
  for (Form* f : forms_) {
    if (runtime::EqualsNoCase(f->name(), name)) return f;
  }
  return nullptr;
}

void Forms::Release(Form& form) {
  if (form.released_) return;
  // Set before the destroy handler runs, so a handler that releases its own form again returns at
  // once.
  form.released_ = true;
  std::erase(forms_, &form);
  // The stack goes by name and forms may share one, so the name stays while another listed form
  // bears it.
  if (Find(form.name()) == nullptr) stack_.Remove(form.name());
  if (form.impl().destroy_handler) {
    const Form::Handler handler = form.impl().destroy_handler;
    handler();
  }
  FormWidget* widget = form.impl().widget;
  widget->hide();
  widget->deleteLater();
}

void Forms::ReleaseAll() {
  // A copy, because Release erases from forms_ during the loop.
  const std::vector<Form*> all = forms_;
  for (Form* f : all) Release(*f);
}

}  // namespace ui
