// The Qt side of a Form. Only the window layer includes this.
//
// The Form's window owns the Form: deleting the widget (which a release
// schedules) deletes the Form with it.
#ifndef PLATFORM_UI_FORM_INTERNAL_H_
#define PLATFORM_UI_FORM_INTERNAL_H_

#include <QCloseEvent>
#include <QKeyEvent>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/text.h"
#include "platform/ui/form.h"

namespace ui {

class FormWidget : public QWidget {
 public:
  explicit FormWidget(QWidget* parent) : QWidget(parent, Qt::Window) {}
  std::unique_ptr<Form> form;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
};

class OptionTreeModel;

// Places a member; a width or height of 0 takes the widget's own.
void PlaceMember(QWidget* w, const PixelRect& at);

enum class MemberKind { kLabel, kButton, kList, kTree };

struct Member {
  Member(MemberKind kind, QWidget* widget, Form::Handler on_click = nullptr)
      : kind(kind), widget(widget), on_click(std::move(on_click)) {}
  MemberKind kind;
  QWidget* widget;  // a child of the form's widget
  Form::Handler on_click;
  // Trees only.
  std::shared_ptr<OptionTree> tree;
  OptionTreeModel* model = nullptr;  // a child of the widget
  Form::OptionHandler on_selected;
  Form::KeyHandler on_key;
};

struct Form::Impl : public QObject {
  FormWidget* widget = nullptr;  // owns the Form
  std::map<std::string, Member> members;  // key: upper-case member name
  bool unattended = false;
  bool key_preview = false;
  KeyHandler key_handler;
  Handler close_handler;
  Handler destroy_handler;
  Handler resize_handler;
  Handler activate_handler;
  int busy = 0;
  bool close_pending = false;
  const QEvent* previewed = nullptr;  // the key the preview saw last

  // Runs a handler with the form busy, then a close request that came
  // meanwhile. The form may be released inside; it is still alive after.
  // Every handler of the form runs guarded (EventLoops::RunGuarded).
  void RunBusy(Form& form, const Form::Handler& handler);
  void RunGuarded(const Form::Handler& handler);
  // The form's key handler; true when it used the key.
  bool RunKeyHandler(int code);

  Member* Find(std::string_view name) {
    auto it = members.find(runtime::ToUpperAscii(name));
    return it == members.end() ? nullptr : &it->second;
  }

  // Key preview: the form's key handler sees keys meant for its members.
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace ui

#endif  // PLATFORM_UI_FORM_INTERNAL_H_
