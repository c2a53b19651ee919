/*
 * Fills an option tree, loads it into the Qt item model and reads it back as a view would: rows,
 * parents, captions, header and icons. Options added to the tree are read through the model after
 * Reload. Which sub-menus are open is kept by the model and decides which of an option's two
 * images is shown.
 */
#include "platform/ui/option_tree_model_internal.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QImage>

namespace ui {
namespace {

TEST(OptionTreeModelTest, PassesTheModelTesterAndShowsCaptionsAndTitle) {
  OptionTree t;
  t.set_title("Menu Principal");
  OptionTreeModel model(t);
  // Attached before Reload so that it watches the change; in Fatal mode a broken model rule ends
  // the test program.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  // The two numbers are the closed and expanded images, the flag marks a sub-menu and the last
  // argument is the parent's key. An empty parent means top level, so MAIN01 and TZ_UPGRW are the
  // two root rows.
  t.Add("MAIN01", "Tablas", 6, 5, true, "");
  t.Add("TABLAS", "Tabla 1", 0, 0, false, "MAIN01");
  t.Add("SUB", "Sub", 6, 5, true, "MAIN01");
  t.Add("LEAF", "Hoja", 0, 0, false, "SUB");
  t.Add("TZ_UPGRW", "Reorganización", 8, 8, false, "");
  model.Reload();
  EXPECT_EQ(model.rowCount(), 2);
  const QModelIndex main01 = model.index(0, 0);
  EXPECT_EQ(model.rowCount(main01), 2);
  const QModelIndex sub = model.index(1, 0, main01);
  const QModelIndex leaf = model.index(0, 0, sub);
  EXPECT_EQ(model.parent(leaf), sub);
  EXPECT_EQ(model.parent(sub), main01);
  EXPECT_EQ(model.data(model.index(1, 0)).toString(), QString("Reorganización"));
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString("Menu Principal"));
  EXPECT_EQ(OptionTreeModel::NodeOf(leaf)->key, "LEAF");
  model.set_row_height(25);
  EXPECT_EQ(model.data(leaf, Qt::SizeHintRole).toSize().height(), 25);
}

TEST(OptionTreeModelTest, EveryImageNumberHasItsOwnPictureAndAnOpenSubMenuItsExpandedOne) {
  OptionTree t;
  for (int n = 0; n < kOptionImageCount; ++n) {
    // Option 6 is the one sub-menu and borrows image 5 when open; closed, row n shows image n.
    t.Add("K" + std::to_string(n), "option", n, n == 6 ? 5 : n, n == 6, "");
  }
  // Lands in the row just after the numbered options; its image number has no picture, so its
  // decoration must be an invalid variant.
  t.Add("FUERA", "option", 9, -1, false, "");
  OptionTreeModel model(t);
  model.Reload();
  std::vector<QImage> pictures;
  for (int n = 0; n < kOptionImageCount; ++n) {
    const QVariant v = model.data(model.index(n, 0), Qt::DecorationRole);
    ASSERT_TRUE(v.canConvert<QIcon>()) << n;
    const QImage picture = v.value<QIcon>().pixmap(kOptionImageSize).toImage();
    ASSERT_FALSE(picture.isNull()) << n;
    for (const QImage& other : pictures) EXPECT_NE(picture, other) << n;
    pictures.push_back(picture);
  }
  EXPECT_FALSE(model.data(model.index(kOptionImageCount, 0), Qt::DecorationRole).isValid());

  const QModelIndex submenu = model.index(6, 0);
  // Asks the model anew on each call, because the icon depends on the current expanded state.
  auto picture = [&] {
    return model.data(submenu, Qt::DecorationRole).value<QIcon>().pixmap(kOptionImageSize).toImage();
  };
  model.SetExpanded(submenu, true);
  EXPECT_EQ(picture(), pictures[5]);
  model.SetExpanded(submenu, false);
  EXPECT_EQ(picture(), pictures[6]);
  model.SetExpanded(submenu, true);
  model.Reload();  // a reload closes every sub-menu
  EXPECT_EQ(picture(), pictures[6]);
}

}  // namespace
}  // namespace ui
