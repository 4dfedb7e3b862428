#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "brontel/app/SecretSettings.h"
#include "platform/archive/ExtractTask.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"

class QAction;
class QLabel;
class QMenuBar;
class QPropertyAnimation;
class QTabWidget;
class QTemporaryDir;
class QTimer;

namespace cds {
class Dataset;
}

namespace brontel {

class FoldersTab;
class ThumbnailsTab;
class PhotosTab;
class VideosTab;
class MusicTab;
class DocumentsTab;
class DatabaseTab;
class OrganizeTab;
class PlayLists;
class CatalogTab;
class CloudTab;
class DistributeTab;
class TSetOptn1;
class TQuikStart1;
class TMessageWin1;
class TAbout1;
class THelpWin1;
class TTetherWin1;
class PrintCommands;
class TetheringAppProfile;
class TetheringManager;
class TetheringShare;
class VolumeSource;

// The main window and the program's shared state (the public fields of SharedState). It holds
// the tab control, start-up and close; each tab is a class of its own that owns its controls,
// and the window reaches a tab only through the tab's public operations. The tabs see it only
// as their TabHost.
class TTamsel1 : public QMainWindow, public SharedState, public TabHost {
  Q_OBJECT
 public:
  explicit TTamsel1(QWidget* parent = nullptr);
  ~TTamsel1() override;

  // Runs the window's creation for data root `root` and the command-line arguments (program
  // name left out), then creates the dialogs. Returns false when the program cannot go on (a
  // data folder could not be created); the user has been told why.
  bool startUp(const QString& root, const QStringList& arguments);

  bool singleFileMode() const override { return singleFile_; }

  // The tabs, in tab order.
  QTabWidget* TabControl1() const { return tabControl_; }
  FoldersTab* folders() const { return folders_; }
  ThumbnailsTab* thumbnails() const { return thumbnails_; }
  PhotosTab* photos() const { return photos_; }
  VideosTab* videos() const { return videos_; }
  MusicTab* music() const { return music_; }
  DocumentsTab* documents() const { return documents_; }
  DatabaseTab* database() const { return database_; }
  OrganizeTab* organize() const { return organize_; }
  CatalogTab* catalog() const { return catalog_; }
  CloudTab* cloud() const { return cloud_; }
  DistributeTab* distribute() const { return distribute_; }
  void setActiveTab(QWidget* tab);
  // The play lists and the slide show, driven by Timer2.
  PlayLists* playLists() const { return playLists_; }
  QTimer* Timer2() const { return timer2_; }
  QWidget* activeTab() const;

  // Dialogs created at start-up (null before startUp).
  TSetOptn1* SetOptn1() const { return setOptn1_; }
  TQuikStart1* QuikStart1() const { return quikStart1_; }
  TMessageWin1* MessageWin1() const { return messageWin1_; }
  TAbout1* About1() const { return about1_; }
  TTetherWin1* TetherWin1() const { return tetherWin1_; }
  // The print commands and their dialogs.
  PrintCommands* printing() const { return printing_; }
  // The help window, created on first use.
  THelpWin1* HelpWin1();

  // Local-network sharing.
  TetheringAppProfile* TetheringAppProfile1() const { return profile_; }
  TetheringManager* TethMangr1() const { return manager_; }
  TetheringShare* tethering() const { return tethering_; }

  // Status labels.
  QLabel* Label1() const { return label1_; }
  // The zip extraction running off the window's thread, if any (tests wait on it).
  archive::ExtractTask* extraction() const { return extraction_; }
  QLabel* Label2() const { return label2_; }
  void showStatus(const QString& text) override;

  // Secret settings (cloud keys, store page, database account, access code).
  const SecretSettings& secrets() const { return secrets_; }
  SecretSettings& secrets() override { return secrets_; }

  // The volume list the drive box is filled from (the system's by default; not owned).
  void setVolumeSource(const VolumeSource* source) { volumes_ = source; }

  // The options file in the data root.
  QString optionsPath() const;

  // Dispatch: classify and open a file in the tab for its kind.
  void DetermineMedia(const QString& upperExtWithDot) override;
  void ProcessFile(const QString& path) override;
  void ClearTempFiles() override;

  // Organizer: adds a file to the album or list named by CURRENT_GROUP and CURRENTGRP_NAME
  // (warns when none is chosen); callers rebuild the tree with organize()->rebuildTree().
  bool AddFileToGroup(const QString& fileName, const QString& filePath) override;

  // Asks an OK/Cancel question through the confirmation window; true when OK was pressed.
  bool confirm(const QString& question) override;

  // Options.
  void SetDefaultOptions();
  void OpenOptions();
  bool UpDateOptionsFile();
  void SaveWindowOptions();
  void SetGridColor() override;
  // Opens "FldrIcons.cds" (created empty when missing) and keeps it open.
  void OpenIconOptions();
  cds::Dataset* ClientDataSet9() const { return iconFolders_.get(); }
  void applyStyle(const QString& styleName);

  // What the tabs ask of the window (TabHandOvers.cpp).
  SharedState& state() override { return *this; }
  QWidget& dialogParent() override { return *this; }
  QString statusText() const override;
  Tab currentTab() const override;
  void showTab(Tab tab) override;
  void openFiles() override;
  OpenDialogSettings& openDialogSettings() override;
  Organizer& organizer() override;
  void rebuildOrganizerTree() override;
  void OrganizerReload(bool withCombos) override;
  QStringList listChoices(ListKind kind) const override;
  void setListChoices(ListKind kind, const QStringList& names) override;
  void addListChoice(ListKind kind, const QString& name) override;
  void setCurrentListChoice(ListKind kind, int index) override;
  void selectFirstTransition() override;
  finder::FolderWalk& FIND_ARR() override;
  bool& folderListBuilt() override;
  bool ChkSaveEdits() override;
  void showPictureWithoutFile(const QImage& picture, const QString& path) override;
  void loadNewPicture(const QImage& picture) override;
  media::Player& mediaPlayer(Tab tab) override;
  void openMedia(Tab tab, const QString& pathOrAddress) override;
  QString openTableName() const override;
  bool SendToPeer(const QImage& picture) override;

 public slots:
  void TabControl1Change(int index);
  // The clock: the date and time, and the position bar of an active media tab.
  void Timer1Timer();
  // Steps the running play lists and the slide show.
  void Timer2Timer();
  void mnuExitClick();
  void mnuThumbClick();
  void OrgBtnClick();
  void AboutBtnClick() override;
  void MenuItem2Click();
  void mnuHelpContClick() override;
  // Prints by the active tab: PRINT_PATH (the Print Files dialog), the organizer or a catalog.
  void mnuPrntFileClick() override;
  void mnuPrntOrgClick() override;
  void mnuPrntCatlClick();
  void mnuSetOptionsClick() override;
  void OptionsBtnClick() override;
  void FormMouseMove();

 protected:
  void showEvent(QShowEvent* event) override;
  // The file named on the command line is opened once the window is on the screen: a question or
  // a refusal it brings comes over the window, never alone while the window waits unmapped.
  void setVisible(bool visible) override;
  void closeEvent(QCloseEvent* event) override;
  // Asks each window and tab that holds unsaved work; false when one of them is to stay.
  bool settleUnsavedWork();
  bool askAboutUnsavedWork();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildWindow();
  void buildMenu();
  void buildPlayLists();
  void setInitialValues();
  void setDataPaths(const QString& root);
  bool FormCreate(const QString& root, const QStringList& arguments);
  void createDialogs();
  void FormShow();
  void FormCloseQuery();
  void FormClose();
  void fillDriveBox();
  void placeWindow();
  void extractZipBeside(const QString& path);
  // True (and the user told, naming the file) when path is not a regular file that can be
  // opened; with media, web addresses pass and the refusal is a status text.
  bool refuseIfNotAFile(const QString& path, bool media);

  QTabWidget* tabControl_ = nullptr;
  FoldersTab* folders_ = nullptr;
  ThumbnailsTab* thumbnails_ = nullptr;
  PhotosTab* photos_ = nullptr;
  VideosTab* videos_ = nullptr;
  MusicTab* music_ = nullptr;
  DocumentsTab* documents_ = nullptr;
  DatabaseTab* database_ = nullptr;
  OrganizeTab* organize_ = nullptr;
  CatalogTab* catalog_ = nullptr;
  CloudTab* cloud_ = nullptr;
  DistributeTab* distribute_ = nullptr;
  QLabel* label1_ = nullptr;
  QLabel* label2_ = nullptr;
  QMenuBar* menuBar1_ = nullptr;
  QPropertyAnimation* transitionAni_ = nullptr;
  QTimer* timer2_ = nullptr;
  PlayLists* playLists_ = nullptr;

  TSetOptn1* setOptn1_ = nullptr;
  TQuikStart1* quikStart1_ = nullptr;
  TMessageWin1* messageWin1_ = nullptr;
  TAbout1* about1_ = nullptr;
  TTetherWin1* tetherWin1_ = nullptr;
  PrintCommands* printing_ = nullptr;
  QPointer<THelpWin1> helpWin1_;
  QPointer<archive::ExtractTask> extraction_;  // the zip extraction running, if any
  bool optionsRefused_ = false;  // "Options.cds" could not be read at start-up
  TetheringAppProfile* profile_ = nullptr;
  TetheringManager* manager_ = nullptr;
  TetheringShare* tethering_ = nullptr;

  SecretSettings secrets_;
  std::unique_ptr<VolumeSource> systemVolumes_;
  const VolumeSource* volumes_ = nullptr;
  std::unique_ptr<QTemporaryDir> privateTemp_;
  std::unique_ptr<cds::Dataset> iconFolders_;  // single-file mode's work folder
  bool singleFile_ = false;
  bool started_ = false;
  bool shown_ = false;
  bool openParmFile_ = false;  // the first showing has run; PARM_FILE is opened once it is seen
  bool closed_ = false;
};

}  // namespace brontel
