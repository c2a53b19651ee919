// Adapts an OptionTree to Qt's item views. Only the window layer includes
// this. The model reads the tree as it stands at the last Reload().
#ifndef PLATFORM_UI_OPTION_TREE_MODEL_INTERNAL_H_
#define PLATFORM_UI_OPTION_TREE_MODEL_INTERNAL_H_

#include <QAbstractItemModel>
#include <QIcon>
#include <array>
#include <set>

#include "platform/ui/option_images_internal.h"

#include "platform/ui/option_tree.h"

namespace ui {

class OptionTreeModel : public QAbstractItemModel {
 public:
  explicit OptionTreeModel(const OptionTree& tree, QObject* parent = nullptr)
      : QAbstractItemModel(parent), tree_(tree) {}

  // Call after changing the tree. Every sub-menu is closed again.
  void Reload();
  void set_row_height(int pixels) { row_height_ = pixels; }
  static const OptionNode* NodeOf(const QModelIndex& index);
  // The view tells when a sub-menu opens or closes: an open one shows its
  // expanded image.
  void SetExpanded(const QModelIndex& index, bool expanded);

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  const std::vector<std::unique_ptr<OptionNode>>& ChildrenOf(const QModelIndex& parent) const;

  const OptionTree& tree_;
  int row_height_ = 0;
  std::set<const OptionNode*> expanded_;
  mutable std::array<QIcon, kOptionImageCount> images_;  // drawn on first use
};

}  // namespace ui

#endif  // PLATFORM_UI_OPTION_TREE_MODEL_INTERNAL_H_
