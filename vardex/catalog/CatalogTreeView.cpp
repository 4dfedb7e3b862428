/*
 * Grows the block-wise root of the tree just before the user would miss rows. Layout and scroll
 * bar changes both end in showMoreAtEnd(), which queues a single extension however often it is
 * called, while End, select all and typed search reveal every group first, because QTreeView works
 * only on the rows the model reports.
 */
#include "vardex/catalog/CatalogTreeView.h"

#include <QScrollBar>
#include <QTimer>

#include "vardex/catalog/CatalogTree.h"

namespace vardex::catalog {

CatalogTreeView::CatalogTreeView(QWidget* parent) : QTreeView(parent) {}

CatalogTreeModel* CatalogTreeView::blocks() const {
  return qobject_cast<CatalogTreeModel*>(model());
}

void CatalogTreeView::showAll() {
  if (CatalogTreeModel* tree = blocks(); tree && tree->hasHiddenGroups()) tree->showAllGroups();
}

void CatalogTreeView::showMoreAtEnd() {
  const CatalogTreeModel* tree = blocks();
  // A view out of sight has no user at its end.
  if (morePending_ || !tree || !tree->hasHiddenGroups() || !isVisible()) return;
  const QScrollBar* bar = verticalScrollBar();
  if (bar->value() < bar->maximum()) return;
  // Not from inside the view's own layout or scrolling: after it, and once for all calls.
  morePending_ = true;
  // The model is looked up again when the timer fires, as it can have changed since; a destroyed
  // view cancels the call.
  QTimer::singleShot(0, this, [this] {
    morePending_ = false;
    if (CatalogTreeModel* tree = blocks()) tree->showMoreGroups();
  });
}

void CatalogTreeView::keyboardSearch(const QString& search) {
  if (!search.isEmpty()) showAll();
  QTreeView::keyboardSearch(search);
}

void CatalogTreeView::selectAll() {
  showAll();
  QTreeView::selectAll();
}

QModelIndex CatalogTreeView::moveCursor(CursorAction cursorAction,
                                        Qt::KeyboardModifiers modifiers) {
  if (cursorAction == MoveEnd) showAll();
  return QTreeView::moveCursor(cursorAction, modifiers);
}

void CatalogTreeView::updateGeometries() {
  QTreeView::updateGeometries();
  showMoreAtEnd();
}

void CatalogTreeView::verticalScrollbarValueChanged(int value) {
  QTreeView::verticalScrollbarValueChanged(value);
  showMoreAtEnd();
}

}  // namespace vardex::catalog
