#pragma once
#include <QTreeView>

namespace vardex::catalog {

class CatalogTreeModel;

// The Catalog page's tree. Over a CatalogTreeModel it asks for the next block of top-level
// rows when the user reaches the end of those shown (scrolling, a viewport taller than them),
// and for all of them when the user asks for the end, for everything or types to find a row,
// so the hidden rows are never out of reach. Any other model is shown as a plain QTreeView.
class CatalogTreeView : public QTreeView {
  Q_OBJECT
 public:
  explicit CatalogTreeView(QWidget* parent = nullptr);

  void keyboardSearch(const QString& search) override;
  void selectAll() override;

 protected:
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  void updateGeometries() override;
  void verticalScrollbarValueChanged(int value) override;

 private:
  CatalogTreeModel* blocks() const;
  void showAll();
  // At the end of the rows shown: the next block, once the current change is done.
  void showMoreAtEnd();

  bool morePending_ = false;
};

}  // namespace vardex::catalog
