/*
 * Turns Qt events on a form's window and members into calls of the handlers kept in Form::Impl,
 * and Form calls into changes of the widgets. The handlers run here go through RunGuarded, so that
 * a run ended at once does not unwind through Qt; RunBusy adds a count that marks the form busy.
 * RequestClose reads that count: above 0 it only notes the request, and the outermost RunBusy
 * carries it out at its end. Members sit in one map under their upper-case name, and the kind
 * stored with each decides which cast is allowed.
 */
#include "platform/ui/form.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <cstdio>
#include <map>

#include "platform/runtime/key_source.h"
#include "platform/runtime/text.h"
#include "platform/ui/event_loops.h"
#include "platform/ui/form_internal.h"
#include "platform/ui/forms.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/qt_keys_internal.h"
#include "platform/ui/screen.h"
#include "platform/ui/screen_internal.h"
#include "platform/ui/window_stack.h"

namespace ui {

bool Form::Impl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || !key_preview || !key_handler) return false;
  if (watched == widget) return false;  // FormWidget::keyPressEvent has it
  // Noted before the handler is asked, and also for a key without a code: when the member leaves
  // the key unused and Qt passes the same event up to the window, keyPressEvent knows it by its
  // address and does not offer it a second time.
  previewed = event;
  const int code = KeyCodeOf(*static_cast<QKeyEvent*>(event));
  return code != runtime::key::kNone && RunKeyHandler(code);
}

// `used` stays false when RunGuarded cuts the handler short, so such a key counts as unused. The
// copy keeps the function alive if the handler sets another key handler while it runs. The busy
// count is not raised here.
bool Form::Impl::RunKeyHandler(int code) {
  bool used = false;
  const KeyHandler handler = key_handler;
  widget->form->forms_.loops().RunGuarded([&] { used = handler(code); });
  return used;
}

void Form::Impl::RunGuarded(const Form::Handler& handler) {
  widget->form->forms_.loops().RunGuarded(handler);
}

// Calls may nest: a click handler that calls Click on another button takes `busy` from 0 to 1 to 2
// and back, and only the call that brings it to 0 looks at close_pending.
void Form::Impl::RunBusy(Form& form, const Form::Handler& handler) {
  struct Busy {
    explicit Busy(int& n) : n_(n) { ++n_; }
    ~Busy() { --n_; }
    int& n_;
  };
  {
    // The inner block ends before the test below, so the count is down again by then; the
    // destructor lowers it also when an exception leaves the handler.
    Busy b(busy);
    form.forms_.loops().RunGuarded(handler);
  }
  if (busy == 0 && close_pending && !form.released()) {
    // Cleared first: RequestClose may enter RunBusy again for the close handler, and a flag still
    // set would make that call ask for the close once more, without end.
    close_pending = false;
    form.RequestClose();
  }
}

void FormWidget::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (form != nullptr && !form->released()) {
    Form* f = form.get();
    f->impl().RunGuarded([f] { f->RequestClose(); });
  }
}

void FormWidget::keyPressEvent(QKeyEvent* event) {
  Form::Impl& impl = form->impl();
  // A key that a member did not use climbs to here; the preview saw it.
  if (impl.key_preview && impl.previewed == event) {
    QWidget::keyPressEvent(event);
    return;
  }
  const int code = KeyCodeOf(*event);
  if (impl.key_handler && code != runtime::key::kNone && impl.RunKeyHandler(code)) return;
  QWidget::keyPressEvent(event);
}

void FormWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (form != nullptr && !form->released() && form->impl().resize_handler) {
    const Form::Handler handler = form->impl().resize_handler;
    form->impl().RunGuarded(handler);
  }
}

void FormWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Qt sends ActivationChange when the window loses activation as well; isActiveWindow() keeps
  // only the gain.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && form != nullptr &&
      !form->released() && form->impl().activate_handler) {
    const Form::Handler handler = form->impl().activate_handler;
    form->impl().RunGuarded(handler);
  }
}

// Leaves impl_->widget null. Methods here use it unchecked, so it must be set before they are
// called.
Form::Form(Forms& forms, std::string name, bool unattended)
    : forms_(forms), name_(std::move(name)), impl_(std::make_unique<Impl>()) {
  impl_->unattended = unattended;
}

Form::~Form() = default;

void Form::set_caption(const std::string& utf8) { impl_->widget->setWindowTitle(ToQString(utf8)); }

std::string Form::caption() const { return ToUtf8(impl_->widget->windowTitle()); }

void Form::set_size(int width, int height) { impl_->widget->resize(width, height); }

// Sets Qt's minimum and maximum to the present size, so set_size has to come before it; a later
// one is held to the fixed size.
void Form::FixSize() { impl_->widget->setFixedSize(impl_->widget->size()); }

// With the screen's client area at (100, 50) on the desktop, left 20 and top 10 move the window to
// (120, 60). geometry() subtracts the same origin.
void Form::set_position(int left, int top) {
  const QPoint origin = forms_.screen().impl().client->mapToGlobal(QPoint(0, 0));
  impl_->widget->move(origin + QPoint(left, top));
}

void Form::Centre() {
  const Screen& s = forms_.screen();
  set_position((s.client_width() - impl_->widget->width()) / 2,
               (s.client_height() - impl_->widget->height()) / 2);
}

PixelRect Form::geometry() const {
  const QPoint origin = forms_.screen().impl().client->mapToGlobal(QPoint(0, 0));
  const QPoint at = impl_->widget->pos() - origin;
  return PixelRect{at.y(), at.x(), impl_->widget->width(), impl_->widget->height()};
}

Rgb Form::background() const {
  const QColor c = impl_->widget->palette().color(QPalette::Window);
  return Rgb{c.red(), c.green(), c.blue()};
}

// Width and height fall back separately: width 0 and height 30 with a size hint of 80 x 24 give 80
// x 30. The hint depends on text and font, so both are set before this call.
void PlaceMember(QWidget* w, const PixelRect& at) {
  const QSize hint = w->sizeHint();
  w->setGeometry(at.left, at.top, at.width > 0 ? at.width : hint.width(),
                 at.height > 0 ? at.height : hint.height());
}

bool Form::AddLabel(std::string_view member, PixelRect at, const std::string& text,
                    const FontSpec* font) {
  if (HasMember(member)) return false;
  auto* label = new QLabel(ToQString(text), impl_->widget);
  if (font != nullptr) label->setFont(ToQFont(*font));
  PlaceMember(label, at);
  impl_->members.emplace(runtime::ToUpperAscii(member), Member(MemberKind::kLabel, label));
  return true;
}

bool Form::AddButton(std::string_view member, PixelRect at, const std::string& caption,
                     Handler on_click) {
  if (HasMember(member)) return false;
  auto* button = new QPushButton(ToQString(caption), impl_->widget);
  // Outside a QDialog a QPushButton is not auto-default from the start, and Enter would then not
  // press it.
  button->setAutoDefault(true);
  button->installEventFilter(impl_.get());
  PlaceMember(button, at);
  const std::string key = runtime::ToUpperAscii(member);
  impl_->members.emplace(key, Member(MemberKind::kButton, button, std::move(on_click)));
  // Captures the name, not the Member, so each press looks the button up again; with impl_ as
  // context the connection ends when Impl is deleted.
  QObject::connect(button, &QPushButton::clicked, impl_.get(), [this, key] { Click(key); });
  return true;
}

bool Form::AddListBox(std::string_view member, PixelRect at) {
  if (HasMember(member)) return false;
  auto* list = new QListWidget(impl_->widget);
  list->installEventFilter(impl_.get());
  PlaceMember(list, at);
  impl_->members.emplace(runtime::ToUpperAscii(member), Member(MemberKind::kList, list));
  return true;
}

bool Form::HasMember(std::string_view member) const { return impl_->Find(member) != nullptr; }

bool Form::SetGeometry(std::string_view member, PixelRect at) {
  Member* m = impl_->Find(member);
  if (m == nullptr) return false;
  PlaceMember(m->widget, at);
  return true;
}

bool Form::SetText(std::string_view member, const std::string& utf8) {
  Member* m = impl_->Find(member);
  if (m == nullptr) return false;
  if (m->kind == MemberKind::kLabel) static_cast<QLabel*>(m->widget)->setText(ToQString(utf8));
  else if (m->kind == MemberKind::kButton) static_cast<QPushButton*>(m->widget)->setText(ToQString(utf8));
  else return false;
  return true;
}

std::string Form::Text(std::string_view member) const {
  Member* m = impl_->Find(member);
  if (m == nullptr) return {};
  if (m->kind == MemberKind::kLabel) return ToUtf8(static_cast<QLabel*>(m->widget)->text());
  if (m->kind == MemberKind::kButton) return ToUtf8(static_cast<QPushButton*>(m->widget)->text());
  return {};
}

bool Form::SetEnabled(std::string_view member, bool enabled) {
  Member* m = impl_->Find(member);
  if (m == nullptr) return false;
  m->widget->setEnabled(enabled);
  return true;
}

bool Form::Enabled(std::string_view member) const {
  Member* m = impl_->Find(member);
  return m != nullptr && m->widget->isEnabled();
}

bool Form::Focus(std::string_view member) {
  Member* m = impl_->Find(member);
  if (m == nullptr) return false;
  m->widget->setFocus(Qt::OtherFocusReason);
  return true;
}

std::string Form::FocusMember() const {
  const QWidget* focus = impl_->widget->focusWidget();
  for (const auto& [key, m] : impl_->members) {
    if (m.widget == focus) return key;
  }
  return {};
}

bool Form::AddRow(std::string_view list, const std::string& utf8) {
  Member* m = impl_->Find(list);
  if (m == nullptr || m->kind != MemberKind::kList) return false;
  auto* w = static_cast<QListWidget*>(m->widget);
  w->addItem(ToQString(utf8));
  w->scrollToBottom();
  if (impl_->unattended) {
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  // A road adds its rows from inside a handler; let each row be painted
  // when it is sent, without taking any input meanwhile.
  if (impl_->busy > 0 && w->isVisible()) {
    // Input held back here is not lost: Qt delivers it when events are next processed without this
    // flag.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  return true;
}

std::vector<std::string> Form::Rows(std::string_view list) const {
  std::vector<std::string> rows;
  Member* m = impl_->Find(list);
  if (m == nullptr || m->kind != MemberKind::kList) return rows;
  auto* w = static_cast<QListWidget*>(m->widget);
  for (int i = 0; i < w->count(); ++i) rows.push_back(ToUtf8(w->item(i)->text()));
  return rows;
}

bool Form::Click(std::string_view button) {
  Member* m = impl_->Find(button);
  if (m == nullptr || m->kind != MemberKind::kButton || !m->widget->isEnabled() || released_) return false;
  // A copy: the handler may release the form and with it the member map.
  const Handler handler = m->on_click;
  impl_->RunBusy(*this, handler);
  return true;
}

void Form::set_key_preview(bool preview) { impl_->key_preview = preview; }

void Form::set_key_handler(KeyHandler handler) { impl_->key_handler = std::move(handler); }

void Form::set_close_handler(Handler handler) { impl_->close_handler = std::move(handler); }

void Form::set_destroy_handler(Handler handler) { impl_->destroy_handler = std::move(handler); }

void Form::set_resize_handler(Handler handler) { impl_->resize_handler = std::move(handler); }

void Form::set_activate_handler(Handler handler) { impl_->activate_handler = std::move(handler); }

void Form::Show() {
  if (released_) return;
  impl_->widget->show();
  RaiseOnDisplay(impl_->widget);
  forms_.stack().Raise(name_);
}

bool Form::visible() const { return !released_ && impl_->widget->isVisible(); }

void Form::RequestClose() {
  if (released_) return;
  if (impl_->busy > 0) {
    impl_->close_pending = true;
    return;
  }
  // The form stays unless the handler releases it. The handler runs busy, so RequestClose called
  // from it is only noted and then runs the handler again; to end the form it must release it
  // through Forms.
  if (impl_->close_handler) {
    const Handler handler = impl_->close_handler;
    impl_->RunBusy(*this, handler);
    return;
  }
  forms_.Release(*this);
}

bool Form::busy() const { return impl_->busy > 0; }

bool Form::SaveImage(const std::string& path) const {
  // grab() paints the widget into a pixmap itself, so the form need not be visible.
  return impl_->widget->grab().save(ToQString(path), "PNG");
}

}  // namespace ui
