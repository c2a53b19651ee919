/*
 * Presents an OptionTree to Qt's views as a one-column item model. Each index carries a pointer to
 * its OptionNode, so the calls go from index to node and read the tree directly, without a copy.
 * The model itself keeps only the set of expanded nodes, which decides the picture shown, and the
 * icons drawn so far.
 */
#include "platform/ui/option_tree_model_internal.h"

#include <QSize>

#include "platform/ui/option_images_internal.h"
#include "platform/ui/qt_convert.h"

namespace ui {

void OptionTreeModel::Reload() {
  beginResetModel();
  // The set holds bare node pointers, so it is emptied within the reset, when the views drop their
  // indexes too.
  expanded_.clear();
  endResetModel();
}

void OptionTreeModel::SetExpanded(const QModelIndex& index, bool expanded) {
  const OptionNode* node = NodeOf(index);
  if (node == nullptr) return;
  if (expanded) {
    expanded_.insert(node);
  } else {
    expanded_.erase(node);
  }
  // Expanding changes only the picture, so only that role is announced.
  emit dataChanged(index, index, {Qt::DecorationRole});
}

const OptionNode* OptionTreeModel::NodeOf(const QModelIndex& index) {
  return index.isValid() ? static_cast<const OptionNode*>(index.internalPointer()) : nullptr;
}

const std::vector<std::unique_ptr<OptionNode>>& OptionTreeModel::ChildrenOf(
    const QModelIndex& parent) const {
  const OptionNode* node = NodeOf(parent);
  // An invalid index stands for the invisible root, whose children are the top level.
  return node != nullptr ? node->children : tree_.top();
}

QModelIndex OptionTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0 || (parent.isValid() && parent.column() != 0)) return {};
  const auto& children = ChildrenOf(parent);
  if (static_cast<size_t>(row) >= children.size()) return {};
  return createIndex(row, 0, children[static_cast<size_t>(row)].get());
}

// An index needs the parent's row, which nodes do not store, so the parent is searched for among
// its own siblings. If it is the second top-level node, the result is row 1. Top-level nodes have
// an invalid parent.
QModelIndex OptionTreeModel::parent(const QModelIndex& child) const {
  const OptionNode* node = NodeOf(child);
  if (node == nullptr || node->parent == nullptr) return {};
  const OptionNode* p = node->parent;
  const auto& siblings = p->parent != nullptr ? p->parent->children : tree_.top();
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i].get() == p) return createIndex(static_cast<int>(i), 0, const_cast<OptionNode*>(p));
  }
  return {};
}

int OptionTreeModel::rowCount(const QModelIndex& parent) const {
  // By Qt's convention only column 0 has children.
  if (parent.isValid() && parent.column() != 0) return 0;
  return static_cast<int>(ChildrenOf(parent).size());
}

int OptionTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant OptionTreeModel::data(const QModelIndex& index, int role) const {
  const OptionNode* node = NodeOf(index);
  if (node == nullptr) return {};
  if (role == Qt::DisplayRole) return ToQString(node->caption);
  if (role == Qt::DecorationRole) {
    const int number = expanded_.count(node) != 0 ? node->expanded_image : node->image;
    if (number < 0 || number >= kOptionImageCount) return {};
    QIcon& icon = images_[static_cast<size_t>(number)];
    // Each icon is drawn on first use and then shared by all nodes with that number.
    if (icon.isNull()) icon = OptionImage(number);
    return icon;
  }
  // Without a positive row height the view chooses the size itself.
  if (role == Qt::SizeHintRole && row_height_ > 0) return QSize(0, row_height_);
  return {};
}

QVariant OptionTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) {
    return ToQString(tree_.title());
  }
  return {};
}

}  // namespace ui
