// The tree members of a form.
#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>
#include <QTreeView>
#include <algorithm>

#include "platform/runtime/key_source.h"
#include "platform/ui/form.h"
#include "platform/ui/form_internal.h"
#include "platform/ui/option_tree_model_internal.h"
#include "platform/ui/qt_convert.h"
#include "platform/ui/qt_keys_internal.h"

namespace ui {

namespace {

// Enter chooses; the moving keys move; every other key goes to the form's
// tree key handler first.
class OptionTreeView : public QTreeView {
 public:
  OptionTreeView(QWidget* parent, std::function<void()> choose, std::function<bool(int)> key)
      : QTreeView(parent), choose_(std::move(choose)), key_(std::move(key)) {}

  void SetMargins(int left, int top, int right, int bottom) {
    setViewportMargins(left, top, right, bottom);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        // The return keeps Enter from QTreeView and from climbing to the form; choose_ ends in
        // Form::ChooseInTree.
        choose_();
        return;
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Left:
      case Qt::Key_Right:
      case Qt::Key_Home:
      case Qt::Key_End:
      case Qt::Key_PageUp:
      case Qt::Key_PageDown:
        QTreeView::keyPressEvent(event);
        return;
      default:
        break;
    }
    const int code = KeyCodeOf(*event);
    // An unused key goes on to QTreeView and, if that ignores it too, up to
    // FormWidget::keyPressEvent.
    if (code != runtime::key::kNone && key_(code)) return;
    QTreeView::keyPressEvent(event);
  }

 private:
  std::function<void()> choose_;
  std::function<bool(int)> key_;
};

}  // namespace

bool Form::AddTree(std::string_view member, PixelRect at, OptionHandler on_selected,
                   KeyHandler on_key) {
  if (HasMember(member)) return false;
  const std::string key = runtime::ToUpperAscii(member);
  // The callbacks hold the upper-case name and not a Member: the Member below is a local that is
  // moved into the map only at the end, and each call looks it up anew.
  auto* view = new OptionTreeView(
      impl_->widget, [this, key] { ChooseInTree(key); },
      [this, key](int code) {
        Member* m = impl_->Find(key);
        if (m == nullptr || !m->on_key) return false;
        bool used = false;
        const KeyHandler handler = m->on_key;
        // Run busy, so a close asked for by the key handler waits until it has returned; `used`
        // stays false if the handler is cut short.
        impl_->RunBusy(*this, [&] { used = handler(code); });
        return used;
      });
  view->installEventFilter(impl_.get());
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The view measures one row and takes its height for all, so rows must not differ in height.
  view->setUniformRowHeights(true);
  Member m(MemberKind::kTree, view);
  // On the heap, so the address given to the model and returned by Tree() stays the same when m is
  // moved into the map.
  m.tree = std::make_shared<OptionTree>();
  m.model = new OptionTreeModel(*m.tree, view);
  m.on_selected = std::move(on_selected);
  m.on_key = std::move(on_key);
  view->setModel(m.model);
  OptionTreeModel* model = m.model;
  // The program's moves arrive here too: MoveInTree and ChooseInTree call the view, which sends
  // the same signals as for the operator's clicks.
  QObject::connect(view, &QTreeView::expanded, model,
                   [model](const QModelIndex& index) { model->SetExpanded(index, true); });
  QObject::connect(view, &QTreeView::collapsed, model,
                   [model](const QModelIndex& index) { model->SetExpanded(index, false); });
  QObject::connect(view, &QTreeView::doubleClicked, view, [this, key](const QModelIndex& index) {
    const OptionNode* node = OptionTreeModel::NodeOf(index);
    // QTreeView opens or closes a sub-menu on a double click by itself; choosing it as well would
    // undo that.
    if (node != nullptr && !node->submenu) ChooseInTree(key);
  });
  PlaceMember(view, at);
  impl_->members.emplace(key, std::move(m));
  return true;
}

OptionTree* Form::Tree(std::string_view member) {
  Member* m = impl_->Find(member);
  return m != nullptr && m->kind == MemberKind::kTree ? m->tree.get() : nullptr;
}

bool Form::LoadTree(std::string_view member) {
  Member* m = impl_->Find(member);
  if (m == nullptr || m->kind != MemberKind::kTree) return false;
  m->model->Reload();
  auto* view = static_cast<QTreeView*>(m->widget);
  // Starts at the first option again, whatever was current before; an empty tree gets no current
  // option.
  if (view->model()->rowCount() > 0) view->setCurrentIndex(view->model()->index(0, 0));
  return true;
}

bool Form::SetTreeFont(std::string_view member, const FontSpec& font) {
  Member* m = impl_->Find(member);
  if (m == nullptr || m->kind != MemberKind::kTree) return false;
  m->widget->setFont(ToQFont(font));
  return true;
}

bool Form::SetTreeRowHeight(std::string_view member, int pixels) {
  Member* m = impl_->Find(member);
  if (m == nullptr || m->kind != MemberKind::kTree) return false;
  m->model->set_row_height(pixels);
  // Keeps the current option and the open sub-menus.
  static_cast<QTreeView*>(m->widget)->doItemsLayout();
  return true;
}

bool Form::SetTreeLayout(std::string_view member, const TreeLayout& layout) {
  Member* m = impl_->Find(member);
  if (m == nullptr || m->kind != MemberKind::kTree) return false;
  auto* view = static_cast<OptionTreeView*>(m->widget);
  if (layout.title_height > 0) view->header()->setFixedHeight(layout.title_height);
  if (layout.option_height > 0) m->model->set_row_height(layout.option_height);
  view->SetMargins(layout.x_margin, layout.first_option_offset, layout.x_margin, layout.y_margin);
  if (layout.option_offset > 0) view->setIndentation(layout.option_offset);
  // The gap counts as 4 pixels and the image is never below 8: a displacement of 24 gives a side
  // of 20, one of 10 gives 8.
  if (layout.text_displacement > 0) {
    // The image's width and the gap the view leaves after it.
    const int side = std::max(8, layout.text_displacement - 4);
    view->setIconSize(QSize(side, side));
  }
  // Starts from the present palette, so the roles not set here, such as the selection's, keep
  // their colours.
  QPalette palette = view->palette();
  palette.setColor(QPalette::Base, ToQColor(layout.colours.back));
  palette.setColor(QPalette::Window, ToQColor(layout.colours.back));
  palette.setColor(QPalette::Text, ToQColor(layout.colours.fore));
  palette.setColor(QPalette::WindowText, ToQColor(layout.colours.fore));
  view->setPalette(palette);
  view->header()->setPalette(palette);
  view->doItemsLayout();
  return true;
}

bool Form::RefreshTree(std::string_view member) {
  Member* m = impl_->Find(member);
  if (m == nullptr || m->kind != MemberKind::kTree) return false;
  // The rows are painted on the viewport, so that is what must be updated; the painting itself
  // comes when events are next handled.
  static_cast<QTreeView*>(m->widget)->viewport()->update();
  return true;
}

// True says that the tree exists, not that the current option changed. indexAbove and indexBelow
// go by the rows laid out, so options in a closed sub-menu are passed over.
bool Form::MoveInTree(std::string_view member, TreeMove move) {
  Member* m = impl_->Find(member);
  if (m == nullptr || m->kind != MemberKind::kTree) return false;
  auto* view = static_cast<QTreeView*>(m->widget);
  const QModelIndex current = view->currentIndex();
  QModelIndex next;
  switch (move) {
    case TreeMove::kUp: next = view->indexAbove(current); break;
    // With no current option Down starts at the first one; Up has no such start and changes
    // nothing.
    case TreeMove::kDown: next = current.isValid() ? view->indexBelow(current) : m->model->index(0, 0); break;
    case TreeMove::kRight:
      if (current.isValid()) view->expand(current);
      return true;
    case TreeMove::kLeft:
      // An open sub-menu closes and stays current. Otherwise the enclosing sub-menu becomes
      // current; at the top level the parent is invalid and nothing moves.
      if (current.isValid() && view->isExpanded(current)) view->collapse(current);
      else next = current.parent();
      break;
  }
  if (next.isValid()) view->setCurrentIndex(next);
  return true;
}

std::string Form::CurrentOption(std::string_view member) const {
  Member* m = impl_->Find(member);
  if (m == nullptr || m->kind != MemberKind::kTree) return {};
  const OptionNode* node = OptionTreeModel::NodeOf(static_cast<QTreeView*>(m->widget)->currentIndex());
  return node != nullptr ? node->key : std::string();
}

bool Form::ChooseInTree(std::string_view member) {
  Member* m = impl_->Find(member);
  if (m == nullptr || m->kind != MemberKind::kTree || released_) return false;
  auto* view = static_cast<QTreeView*>(m->widget);
  const QModelIndex current = view->currentIndex();
  const OptionNode* node = OptionTreeModel::NodeOf(current);
  if (node == nullptr) return false;
  // A sub-menu only opens or closes: on_selected is not called and the form does not become busy.
  if (node->submenu) {
    view->setExpanded(current, !view->isExpanded(current));
    return true;
  }
  // Copies: the handler may release the form, or refill the tree.
  const std::string key = node->key;
  const OptionHandler handler = m->on_selected;
  // The handler is tested because calling an empty std::function throws; without one the choice
  // still counts and returns true.
  impl_->RunBusy(*this, [&] {
    if (handler) handler(key);
  });
  return true;
}

}  // namespace ui
