#pragma once
#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>

#include <functional>

#include "brontel/app/TabHost.h"
#include "brontel/browse/OpenDialogSettings.h"
#include "brontel/browse/FileSearch.h"
#include "brontel/browse/Volumes.h"
#include "platform/finder/FolderWalk.h"

class QComboBox;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPushButton;
class QTreeView;

namespace brontel {

class FolderTreeModel;
class TNewFldr1;
struct SharedState;

// What the shared open dialog hands over to tabs whose rooms are built elsewhere. Each tab sets
// its part when it is made; a part left empty does nothing.
struct OpenDialogHooks {
  // Videos and Music with several files: the chosen files (at most 200) become the play list
  // (VIDEO_ARR or MUSIC_ARR), its other slots emptied.
  std::function<void(const QStringList& files)> setVideoList;
  std::function<void(const QStringList& files)> setMusicList;
  // Organize: the filter to start with (1-based) by the checked type; 0 keeps the last one.
  std::function<int()> organizeFilterChoice;
  std::function<void(const QStringList& files)> AddOpenedFilesToGroup;
  // Distribute: the filter (1-based) by the chosen node of the distribution tree; 0 when no node
  // is chosen.
  std::function<int()> distributeFilterChoice;
  std::function<void(const QStringList& files)> AddOpenedFilesToDistribution;
};

// The "Folders" tab: drive box, type filter, history, find box, the folder tree, finding files,
// and the folder walk that the folder listing and the catalog build run.
class FoldersTab : public QWidget {
  Q_OBJECT
 public:
  explicit FoldersTab(TabHost& host, QWidget* parent = nullptr);
  ~FoldersTab() override;

  // Start-up.
  void fillTypeFilter();
  void selectAllFilesFilter();
  void clearDrives();
  void setTreeButtonHints();
  // Fills the drive box from the volumes (at most two; "/" when there are none) and returns
  // what it put there.
  DriveList fillDrives(const VolumeSource& volumes);
  // Loads the tree with a folder as its root, collapsed; a bare "/", "" or a relative path is
  // taken on the current volume (WKDRV).
  void ShowFolderTree(const QString& folder);
  void setupTreeColumns();
  void setBoldText(bool bold);

  // The folder the tree shows now.
  QString lastShownFolder() const { return lastShown_; }
  OpenDialogSettings* OpenDialog1() const { return OpenDialog1_; }
  FolderTreeModel* treeModel() const { return model_; }

  // The folder walk (FIND_ARR and its counters), shared by the folder listing and the catalog
  // build. A walk is refused (false, with a status text) while a search or another walk runs.
  finder::FolderWalk& FIND_ARR() { return walk_; }
  bool runWalk(const QString& start, bool storeStart);
  bool IsInFindArr(const QString& folder) const { return walk_.IsInFindArr(folder); }
  bool FilterFiles(const QString& file, int index) const;
  // A search or walk is under way.
  bool busy() const { return busy_ != Busy::Idle; }

  OpenDialogHooks& openHooks() { return hooks_; }

  // Fields of the search (see the find handlers).
  bool BLDFINDARR_FLG = false;     // FIND_ARR holds the complete folder list of the volume root
  bool BLDFINDARRRUN_FLG = false;  // a search started by Find is running
  QString FILESEARCH;              // the text of the last Find
  int CMBFILTER_INDEX = 0;         // the type filter chosen last (-1: typed)
  QString FRMSRCH_FLG = QStringLiteral("S");

 signals:
  // A Find or Find Next run has ended (found, exhausted or stopped).
  void searchEnded(int outcome);

 public slots:
  void DirectryView1AfterSelectNode();
  void DirectryView1AfterExpandNode(const QModelIndex& index);
  void DirectryView1AfterCollapseNode(const QModelIndex& index);
  void CMBDRVSChange(int index);
  void CMBHISTChange(int index);
  void CMBFILTERChange();
  void CMBFILTERClick();
  void Edit1Change(const QString& text);
  void PriorBtnClick();
  void NextBtnClick();
  void ExploreBtnClick();
  void NewFldrBtnClick();
  // Prints the selected file (the main window's print command).
  void PrintBtnClick();
  void mnuOpenClick();
  void mnuDocumentsClick();
  void mnuMusicClick();
  void mnuVideosClick();
  void mnuPicturesClick();
  void FindBtnClick();
  void FindNxtBtnClick();
  void FindFile();
  void MapBtnClick();
  void MapBtnDblClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Busy { Idle, Finding, Walking };

  void buildControls();
  void connectHandlers();
  void SetFolderFromNode(const QModelIndex& index);
  void OpenTreeSelection(const QModelIndex& index);
  // Tells the user that an entry whose name is not UTF-8 cannot be used.
  void refuseInexact(const QModelIndex& index);
  void AddToHistory(const QString& path);
  void applyTypeFilter(int index, const QString& typed);
  void showStandardFolder(int location);
  void expandTopLevel();
  void showFolderExpanded(const QString& folder);
  // Sets the open dialog's filter for a tab; false when the dialog is not to be shown.
  bool prepareOpenDialog(TabHost::Tab tab);
  void openMediaFiles(const QStringList& files, bool video);
  bool refuseWhileBusy();
  void endSearchButtons();
  // Keeps the window alive during a search or walk: processes pending events every few
  // milliseconds (always when forced) and tells whether the user asked to stop.
  bool pump(bool force = false);
  void setStatus(const QString& text);

  TabHost& host_;

  SharedState& state_;
  QComboBox* CMBDRVS_;
  QComboBox* CMBFILTER_;
  QComboBox* CMBHIST_;
  QLineEdit* Edit1_;
  QTreeView* DirectryView1_;
  OpenDialogSettings* OpenDialog1_;
  QPushButton* FindBtn_;
  QPushButton* FindNxtBtn_;
  QPushButton* MapBtn_;
  QMenu* PopupMenu2_;
  TNewFldr1* NewFldr1_;
  FolderTreeModel* model_;
  QString lastShown_;
  bool loadingTree_ = false;
  int openChoice_ = 0;  // the filter the open dialog offered first last time (0-based)

  OpenDialogHooks hooks_;
  FileSearch search_;
  finder::FolderWalk walk_;
  Busy busy_ = Busy::Idle;
  QElapsedTimer pumpClock_;
};

}  // namespace brontel
