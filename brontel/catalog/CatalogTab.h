#pragma once
#include <QFutureWatcher>
#include <QImage>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QSplitter;
class QTimer;
class QTreeView;

namespace cds {
class Dataset;
}
namespace thumbs {
class TileProvider;
}

namespace brontel {

struct SharedState;
class TabHost;
class TCatalog1;
class CatalogFiles;
class CatalogTreeModel;
struct CatalogBuildRequest;
struct CatalogBuildJob;
enum class EntryField;

// The "Catalog" tab: builds catalogs of folders, lists them, shows one as a tree in seven
// orders, edits the entry clicked, previews pictures, opens files and adds entries to the
// current album or list.
class CatalogTab : public QWidget {
  Q_OBJECT
 public:
  explicit CatalogTab(TabHost& host, QWidget* parent = nullptr);
  ~CatalogTab() override;

  // Lists the catalogs of folder.
  void LoadCatalogList(const QString& folder);
  // Stops a running build (waiting for it, bounded) and closes the open catalog.
  void closeDataFiles();
  // Keeps the tree at a usable width when the tab is shown.
  void LayoutCatalogDetail();

  // Rebuilds the tree of the open catalog grouped by sort index 0..6.
  void LoadCatlTree(int sortIndex);
  // The open catalog's entries (closed when none is open).
  cds::Dataset& ClientDataSet5();
  CatalogTreeModel* treeModel() const { return model_; }
  bool building() const { return job_ != nullptr; }
  TCatalog1* Catalog1();

 signals:
  // Print asks for the catalog print dialog (connected by whoever provides it).
  void printRequested();
  // A build has ended (its status text is in Label1).
  void buildFinished();

 public slots:
  void CTNewBtnClick();
  void CTOpenBtnClick();
  void CTStopBtnClick();
  void CTPrintBtnClick();
  void CAddFavBtnClick();
  void CCMBCATLGChange(const QString& text);
  void TreeView2Click(const QModelIndex& index);
  void TreeView2DblClick(const QModelIndex& index);
  void Edit11DblClick();
  void Splitter4Tap();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  CatalogFiles& files();
  bool openCatalog(const QString& path);
  // The box names the catalog the tree shows (its detail file; "" for none).
  void nameCatalog(const QString& detailPath);
  QString shownCatalog();
  void clearEntry();
  void showEntry(int id);
  void writeField(EntryField field, QLineEdit* box);
  void showPicture(const QString& path);
  void setBuilding(bool on);
  // Asks what a build under the name of an existing catalog does: true to go on (r.replace
  // set when the old one is to go), false to leave it as it is.
  bool settleTakenName(const QString& name, CatalogBuildRequest& r);
  void finishBuild();
  // Stops a running build and waits for it (bounded); false when it was left running.
  bool stopBuildAndWait();
  void setTreeWidth(int width);

  TabHost& host_;

  SharedState& state_;
  std::unique_ptr<CatalogFiles> files_;
  CatalogTreeModel* model_ = nullptr;
  thumbs::TileProvider* icons_ = nullptr;
  TCatalog1* prompt_ = nullptr;
  std::shared_ptr<CatalogBuildJob> job_;
  QString order_;     // the dataset order the tree is read in
  int shownId_ = -1;  // the entry the boxes show and write to
  quint64 pictureGeneration_ = 0;
  QPoint handlePressedAt_;
  QTimer* progressTimer_ = nullptr;
  QFutureWatcher<QImage> picture_;

  QPushButton* CTNewBtn_;
  QPushButton* CTOpenBtn_;
  QPushButton* CTPrintBtn_;
  QPushButton* CTStopBtn_;
  QPushButton* CAddFavBtn_;
  QList<QPushButton*> sortButtons_;
  QComboBox* CCMBCATLG_;
  QSplitter* Splitter4_;
  QTreeView* TreeView2_;
  QWidget* Panel6_;
  QLineEdit* Edit8_;
  QLineEdit* Edit9_;
  QLineEdit* Edit10_;
  QLineEdit* Edit11_;
  QLineEdit* Edit12_;
  QList<QLabel*> valueLabels_;  // Label13 .. Label17
  QLabel* Image7_;
};

}  // namespace brontel
