#pragma once
#include <QPointer>
#include <QWidget>
#include <memory>

#include "vardex/catalog/CatalogBuilder.h"

class QAction;
class QComboBox;
class QLabel;
class QStandardItemModel;
class QToolButton;
class QTreeView;

namespace vardex {
class TTamsel1;
}

namespace vardex::catalog {

class CatalogFlatModel;
class CatalogTreeBuilder;

// The main window's Catalog page: the catalog tree, its buttons and sort box, and the progress
// labels of the build and of the tree build. It also runs the catalog jobs, one at a time: a
// second job is refused while one runs, whatever the state of the buttons.
class CatalogPage : public QWidget {
  Q_OBJECT
 public:
  explicit CatalogPage(TTamsel1& main, QWidget* parent = nullptr);
  ~CatalogPage() override;

  // A catalog job (build or tree build) is running.
  bool busy() const { return !job_.isNull(); }
  // Starts a build (the catalog file already made); false when another job runs.
  bool startBuild(const BuildRequest& request);

  QToolButton* CatOpnBtn = nullptr;
  QToolButton* CatNewBtn = nullptr;
  QToolButton* CatBrowseBtn = nullptr;
  QToolButton* CatSortBtn = nullptr;
  QComboBox* CMBSORT = nullptr;
  QTreeView* TreeView1 = nullptr;
  QLabel* CatProgressLbl = nullptr;  // the progress label (top)
  QLabel* CatCountLbl = nullptr;     // the count label below it
  QAction* CatalogPartorEntireDisk1 = nullptr;
  QAction* EditCatalogFileDescriptions1 = nullptr;
  QAction* MergeUpdateCatalogDatabases1 = nullptr;

  CatalogFlatModel* flatModel() const { return flat_; }
  QStandardItemModel* treeModel() const { return tree_; }

 public slots:
  void CatalogEntireDisk1Click();
  void CatSortBtnClick();
  void EditCatalogFileDescriptions1Click();
  // A thumbnail window of the pictures of the catalog as the view shows it.
  void CatBrowseBtnClick();

 signals:
  // A job started (true) or ended (false): windows that start jobs follow it.
  void jobRunningChanged(bool running);
  // A build ended; result as the worker left it.
  void buildFinished(const vardex::catalog::BuildResult& result);
  // A tree build ended.
  void sortFinished();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildEnded();
  void sortEnded();
  void startSort(int entry);
  void setStopPicture(bool stop);
  void setBuildControls(bool running);

  TTamsel1& main_;
  CatalogFlatModel* flat_ = nullptr;
  QStandardItemModel* tree_ = nullptr;
  std::unique_ptr<CatalogTreeBuilder> treeBuilder_;
  QPointer<QThread> job_;
  qint64 rowsShown_ = 0;
};

}  // namespace vardex::catalog
