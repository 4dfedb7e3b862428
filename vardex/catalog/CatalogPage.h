#pragma once
#include <QPointer>
#include <QThread>
#include <QWidget>

#include "vardex/catalog/CatalogBuilder.h"

class QAction;
class QComboBox;
class QLabel;
class QToolButton;
class QTreeView;

namespace vardex {
class FrameHost;
}

namespace vardex::catalog {

class CatalogFlatModel;
class CatalogTreeModel;

// Hands an entry the user clicked in the catalog tree to the windows in automatic mode: the
// organizer editor (ORGNAUTO_FLG, visible) and the distribution window (DISTAUTO_FLG, visible,
// through its AddFileToDistribution slot). Failures are ignored there.
void handCatalogEntryToWindows(FrameHost& host, const QString& path);

// The main window's Catalog page: the catalog tree, its buttons and sort box, and the progress
// labels of the build and of the tree build. It also keeps the one catalog-job guard: a build,
// a tree build, a merge, a catalog print, a delete and a restore onto a catalog each run only
// while no other does.
class CatalogPage : public QWidget {
  Q_OBJECT
 public:
  explicit CatalogPage(FrameHost& host, QWidget* parent = nullptr);
  ~CatalogPage() override;

  // A catalog job is running.
  bool busy() const { return !job_.isNull(); }
  // The guard: takes the job slot for a job thread, or for an object whose deletion stops and
  // joins its thread (a print run). When the page closes a job still running is asked to stop
  // (a thread by interruption) and deleted. False while another job runs.
  bool claimJob(QObject* job);
  // Gives the slot back (called by the job's owner once the job has finished).
  void releaseJob(QObject* job);
  // When a job runs: says so (the message names the refused work) and returns true.
  bool refuseWhileBusy(QWidget* parent);
  // The controls that start catalog jobs (Open, Browse, Sort, the catalog button and menu
  // items) off while a build or a merge runs.
  void setBuildControls(bool running);
  // Tells the readers of a catalog file that it was replaced (a build or a restore).
  void announceReplaced(const QString& path) { emit catalogReplaced(path); }
  // Starts a build (the catalog file already made); false when another job runs.
  bool startBuild(const BuildRequest& request);

  QToolButton* CatOpnBtn = nullptr;
  QToolButton* CatNewBtn = nullptr;
  QToolButton* CatBrowseBtn = nullptr;
  QToolButton* CatSortBtn = nullptr;
  QComboBox* CMBSORT = nullptr;
  QTreeView* TreeView1 = nullptr;
  QLabel* Label1 = nullptr;  // the current album's name
  QLabel* Label2 = nullptr;  // the progress label (top)
  QLabel* Label4 = nullptr;  // the count label below it
  QAction* CatalogPartorEntireDisk1 = nullptr;
  QAction* EditCatalogFileDescriptions1 = nullptr;
  QAction* MergeUpdateCatalogDatabases1 = nullptr;
  QAction* PrintFileCatalogDatabases1 = nullptr;
  QAction* SaveResoreFileCatalogDatabases1 = nullptr;
  QAction* CompactorRepairCatalogDatabase1 = nullptr;
  // The six, in menu order.
  QList<QAction*> catalogActions() const;

  CatalogFlatModel* flatModel() const { return flat_; }
  CatalogTreeModel* treeModel() const { return tree_; }
  // The tree's level of entry nodes for the shown model.
  int entryLevel() const;

  // A test seam: given to each tree build's worker (called before each row).
  std::function<void()> sortRowHook;

 public slots:
  void CatalogEntireDisk1Click();
  void CatOpnBtnClick();
  void CatSortBtnClick();
  void EditCatalogFileDescriptions1Click();
  void MergeUpdateCatalogDatabases1Click();
  void PrintFileCatalogDatabases1Click();
  void SaveResoreFileCatalogDatabases1Click();
  // A thumbnail window of the pictures of the catalog as the view shows it.
  void CatBrowseBtnClick();
  void TreeView1Click();
  void TreeView1DblClick();
  void TreeView1KeyDown(int key);
  // Deletes the selected entry's own row and node; false when nothing was deleted.
  bool DeleteCatlItem();

 signals:
  // A job started (true) or ended (false): windows that start jobs follow it.
  void jobRunningChanged(bool running);
  // A build ended; result as the worker left it.
  void buildFinished(const vardex::catalog::BuildResult& result);
  // A tree build ended.
  void sortFinished();
  // The open catalog's file was replaced (a build or a restore): readers reopen it.
  void catalogReplaced(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildEnded();
  void sortEnded();
  void startSort(int entry);
  void setStopPicture(bool stop);
  int levelOf(const QModelIndex& index) const;

  FrameHost& host_;
  CatalogFlatModel* flat_ = nullptr;
  CatalogTreeModel* tree_ = nullptr;
  QPointer<QObject> job_;
  qint64 rowsShown_ = 0;
};

}  // namespace vardex::catalog
