#include "vardex/transfer/mail/WrappedTree.h"

#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeWidget>

namespace vardex::mail {

namespace {

// The tree measures rows without a width, so wrapped text would keep one line's height: the
// row is measured at the width its column gives it.
class WrappedRowDelegate : public QStyledItemDelegate {
 public:
  explicit WrappedRowDelegate(QTreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem measured = option;
    int depth = 0;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++depth;
    const int indent = tree_->indentation() * (depth + (tree_->rootIsDecorated() ? 1 : 0));
    // A whole rectangle: the style wraps only within a valid one.
    measured.rect = QRect(0, 0, qMax(40, tree_->columnWidth(index.column()) - indent), 1);
    measured.features |= QStyleOptionViewItem::WrapText;
    return QStyledItemDelegate::sizeHint(measured, index);
  }

 private:
  QTreeView* tree_;
};

}  // namespace

void wrapTreeLines(QTreeWidget* tree) {
  tree->setItemDelegate(new WrappedRowDelegate(tree));
  tree->setWordWrap(true);
  tree->setUniformRowHeights(false);
  tree->setTextElideMode(Qt::ElideNone);
  tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  tree->header()->setStretchLastSection(true);
  tree->header()->setSectionResizeMode(QHeaderView::Stretch);
  // A new width wraps the lines anew.
  QPointer<QTreeWidget> view(tree);
  QObject::connect(tree->header(), &QHeaderView::sectionResized, tree, [view] {
    if (view) view->doItemsLayout();
  });
}

}  // namespace vardex::mail
