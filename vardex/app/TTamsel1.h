#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <memory>

#include "platform/finder/WildFileFinder.h"

#include "vardex/app/ChildFactory.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/MainFields.h"

class QComboBox;
class QLabel;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QSplitter;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;
class QAction;
class QFileSystemModel;
class QMenu;
class QTimer;

namespace safefile {
class FileOps;
}

namespace vardex {
namespace catalog {
class CatalogPage;
}
namespace organizer {
class OrganizePage;
}

class ClosingGuard;
class FindThread;
class MenuMerger;
class TFindFile1;
class TMDIChild9;
class TNewFolder1;
class TShellList;
struct TToolWindows;

// The main window's caption without a maximised child's " - [caption]" where it only repeats
// the caption's own " - caption".
QString captionWithoutRepeat(const QString& caption);

// What the program was started with: the folder of the program file (the data folder and the
// shipped files are found from it) and the command-line arguments, already made absolute.
struct StartupContext {
  QString programFolder;
  QStringList arguments;
};

// The classic edition's main window: folder panel on the left, child windows in a
// multi-document area on the right. Holds the start-up and close sequences and the dispatch
// that opens every file in the child window for its kind; its public fields are TMainFields.
class TTamsel1 : public QMainWindow, public TMainFields, public FrameHost {
  Q_OBJECT
 public:
  explicit TTamsel1(StartupContext context, QWidget* parent = nullptr);
  ~TTamsel1() override;

  // The loading window, hidden and freed at the end of the first showing.
  void setLoadForm(QWidget* loadForm) { LoadForm1 = loadForm; }
  // Non-zero when the first showing could not prepare the data folder; the program ends with it.
  int startupExitCode() const { return startupExitCode_; }
  // Replaces the child-window factory (the main window owns it).
  void setChildFactory(std::unique_ptr<ChildFactory> factory);

  // Start-up, close.
  void FormShow();
  void InitVariables();

  // Dispatch and file types.
  void ProcessFile(const QString& path) override;
  void DetermineMedia(const QString& ext) override;
  void UnZipFile();

  // Shared services.
  void ShowHelpPage(const QString& page) override;
  static qint64 GetFileSize(const QString& path);
  void ClearTempFolder();
  void ShowChildByCaption(const QString& title);
  int LoadPreviewPicture(const QString& path);

  // Services other rooms build (stand-ins until then).
  void SetDefaultColors();
  bool LoadColors();
  void InitColors() override;
  bool LoadFolderList();
  // The list dialog's confirmed entries become the quick folder list (no entry current).
  void replaceFolderList(const QStringList& lines) override;
  bool LoadHistory();
  void AddTodayHistoryNode();
  int FindHistoryDateNode(const QString& text) const;
  void AddHistoryEntry(const QString& text, int image);
  // A checked item for a file just opened in a child window.
  void addWindowListItem(const QString& path);
  void SaveHistory();
  void SaveIPList();
  void SaveUrlList();
  // A web address a window opened, for the web download window's list while it is shown.
  void addSuccessfulUrl(const QString& address) override;

  // The organizer (its room builds them): the tree of the organizer page read from the
  // organizer files; the first node of that tree matching a name and a group (-1 for none);
  // the editor's unsaved changes written at close.
  bool LoadOrganizer() override;
  int FindOrganizeIndex(const QString& name, const QString& group) override;
  void SaveOrganizer();
  // The organizer page's play of the selected list, and its node search by name (the media
  // window finds the slide show's album with it); see OrganizePage.
  void PlayEntireList();
  int FindOrganizerNode(const QString& name) const override;
  // Several files or one selectable in the main file list (the automatic modes switch it).
  void setListMultiSelect(bool several) override;

  // Browsing and file commands.
  void FindFile(const QString& mask);
  void CopyRenameFile(const QString& mode);
  void SaveActiveFileAs();
  void SetFileList(const QString& title, const QString& baseFolder);
  // The file layer the file commands use (the main window owns it).
  void setFileOps(std::unique_ptr<safefile::FileOps> ops);
  safefile::FileOps& fileOps() override { return *fileOps_; }
  // The find worker of the run under way, if any.
  FindThread* findWorker() const;
  // Waits (bounded) for a running find worker to end; true when none runs any more.
  bool waitForFind(int milliseconds);
  // The wildcard file finder the find runs drive; its position lives between runs.
  finder::WildFileFinder DIWildFileFinder1;
  // The volume root of a folder: where a "beginning of disk" find starts.
  static QString volumeRootOf(const QString& folder);
  // The absolute (depth-first) index of a history node, and the node at one.
  int historyIndexOf(QTreeWidgetItem* item) const;
  QTreeWidgetItem* historyNodeAt(int index) const;

  // Child windows: puts a window made by the factory into the multi-document area; a window
  // that is not added to the tab set (the help and special-folder windows) gets no tab.
  QMdiSubWindow* addChildWindow(QWidget* child, bool addTab = true) override;
  // Creates the child window of a kind through the factory and shows it in the area.
  QWidget* openChild(ChildKind kind, bool addTab = true) override;
  // Removes the window-box entry of a file (a closing child calls it).
  void RemoveWindowEntry(const QString& file) override;
  QMdiArea* mdiArea() const override { return MDIArea; }
  TToolWindows& tools() override { return *Tools; }
  TMDIChild9* helpWindow() const;

  // The rest of the frame's services to its windows (see FrameHost).
  QWidget* frameWidget() override { return this; }
  TMainFields& fields() override { return *this; }
  void showActiveCaption(const QString& caption) override;
  void renameWindowEntry(const QString& before, const QString& after) override;
  void showAddress(const QString& address) override;
  void setStatusPanel(int index, const QString& text) override;
  void enableFrameCommand(const QString& name, bool enabled) override;
  void setBusy(bool busy) override;
  QString listFolder() const override;
  QString listMask() const override;
  void showListFolder(const QString& folder) override;
  void refreshList() override;
  QStringList selectedListFiles() const override;
  int selectedListRow() const override;
  void selectNextListEntry() override;
  bool namesOfTreeFolder(QStringList* names) const override;
  QStringList filterTexts() const override;
  int filterIndex() const override;
  void applyFilterRow(int row) override;
  void applyTypedFilter(const QString& mask) override;
  QStringList quickFolders() const override;
  PagerPage currentPage() const override;
  void showCatalogPage() override;
  bool isPagerView(const QObject* source) const override;
  QStringList catalogSelection(bool strict) const override;
  QStringList organizerSelection(bool strict) const override;
  QStringList historySelection(bool strict) const override;
  void setPictureList(const QStringList& paths) override;
  QStringList pictureList() const override;
  void setPlayList(const QStringList& paths) override;
  QStringList playList() const override;
  void setLastPicture(const QImage& picture, const QString& path) override;
  QImage takeWebPicture() override;
  QStringList albumPictures(int albumNode) const override;
  QFont organizerTitleFont() const override;
  void openOrganizerEditor() override;
  void setCatalogRunning(bool running) override;

  // Controls other rooms reach.
  QTabWidget* PageControl1 = nullptr;
  QToolButton* PagerCloseBtn = nullptr;  // the pager's one close button
  QWidget* TabSheet1 = nullptr;
  QComboBox* PTxShCombo1 = nullptr;
  QTreeView* PTxShTree1 = nullptr;
  QFileSystemModel* FolderModel = nullptr;  // the tree's folders
  TShellList* PTxShList1 = nullptr;
  QListWidget* PTxShOddNames = nullptr;  // the folder's names that are not valid UTF-8
  QComboBox* CMBFILTER = nullptr;
  QToolButton *FPictBtn = nullptr, *FVideoBtn = nullptr, *FMusicBtn = nullptr,
              *FSoundBtn = nullptr, *FTextBtn = nullptr, *FDataBtn = nullptr,
              *FZipBtn = nullptr, *FAllBtn = nullptr, *FFolderListBtn = nullptr;
  catalog::CatalogPage* CatalogPage1 = nullptr;  // the Catalog page
  QComboBox* CMBSORT = nullptr;
  QTreeView* TreeView1 = nullptr;  // catalogs
  QToolButton* TCatlBtn = nullptr;
  organizer::OrganizePage* OrganizePage1 = nullptr;  // the Organize page
  QTreeWidget* TreeView2 = nullptr;  // organizer
  QTreeWidget* TreeView3 = nullptr;  // history
  QSplitter* Splitter1 = nullptr;
  QTabBar* AdvOfficeMDITabSet1 = nullptr;
  QMdiArea* MDIArea = nullptr;
  QComboBox* TCMBWIN = nullptr;
  QToolButton* TExplorerBtn = nullptr;
  QToolButton* TFindBtn = nullptr;
  QToolButton* TFindNxtBtn = nullptr;
  QToolButton *TOpenFile = nullptr, *TCloseBtn = nullptr, *TSaveBtn = nullptr,
              *TPrintBtn = nullptr, *TThumbBtn = nullptr, *TFldrUpBtn = nullptr,
              *TCollapseBtn = nullptr, *TSysBtn = nullptr, *TBackBtn = nullptr,
              *TNextBtn = nullptr, *TEMailBtn = nullptr, *TOrgnBtn = nullptr,
              *TDistBtn = nullptr, *TFTPBtn = nullptr, *TSystemBtn = nullptr,
              *THelpBtn = nullptr, *NewFldrBtn = nullptr, *HistClrBtn = nullptr,
              *HistDelBtn = nullptr, *TColorBtn = nullptr, *TToolsBtn = nullptr;
  QAction* FindNextFolderbyType1 = nullptr;  // the menu item of Find Next
  QAction* FindFilesbyType1 = nullptr;       // the menu item of Find
  QMenu* PopupMenu2 = nullptr;               // special shell folders
  QMenu* PopupMenu3 = nullptr;               // Back and Forward
  QMenu* PopupMenu1 = nullptr;               // every file opened, on the window tabs' right click
  QTimer* Timer1 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QList<QLabel*> StatusPanels;  // the five panels of StatusBar1, numbered from 0
  QLabel* Image1 = nullptr;     // hidden: the picture ProcessFile loaded last
  QLabel* Image2 = nullptr;     // hidden: the preview picture
  QListWidget* ListBox1 = nullptr;  // hidden: the quick folder list
  QListWidget* ListBox2 = nullptr;
  QListWidget* ListBox3 = nullptr;
  QListWidget* ListBox4 = nullptr;
  QLabel* Label3 = nullptr;

 public slots:
  void TExplorerBtnClick();
  void FileOpenItemClick();
  void FileOpenFilewithanotherProgram1Click();
  void FileOpenFileLocatedontheInternet1Click();
  void TCloseBtnClick();
  void TFindBtnClick();
  void TFindNxtBtnClick();
  void NewFldrBtnClick();
  void TSaveBtnClick();
  void RenameFile1Click();
  void MoveFile1Click();
  void DeleteFile1Click();
  void FileProperties1Click();
  void TPrintBtnClick();
  void SetUpPrinter1Click();
  void Exit1Click();
  void TBrowseClick() override;
  void TFldrUpBtnClick();
  void TCollapseBtnClick();
  void Back1Click();
  void Forward1Click();
  void TBackBtnClick();
  void TNextBtnClick();
  // What every child window does on activation: the window box shows it (without switching),
  // the caption names it, the status panels take their widths and panel 0 its file name.
  void announceActiveChild(const QWidget* child) override;
  void TCMBWINChange();
  void TCMBWINKeyDown();
  void CMBFILTERKeyDown();
  void PageControl1ClosePage();
  void Timer1Timer();
  void TEMailBtnClick();
  void SendPicturesandFiles1Click();
  void ReceiveEMail1Click();
  void AddressBook1Click();
  void CreateAlbumsandPlayLists1Click();
  void RenameaBatchofFiles1Click();
  void CopyaBatchofFiles1Click();
  void MoveaBatchofFiles1Click();
  void DeleteaBatchofFiles1Click();
  void CreateaZipFilefromaBatchofFiles1Click();
  void TDistBtnClick();
  void TFTPBtnClick();
  void TSystemBtnClick();
  void HelpAboutBrontelClick() override;
  void QuickTips1Click() override;
  void GettingStartedwithBrontel1Click();
  void CreateorChangeFolderList1Click();
  void FFolderListBtnClick();
  void SetApplicationColors1Click();
  void SetApplicationOptions1Click();
  void THelpBtnClick();
  void HistClrBtnClick();
  void HistDelBtnClick();
  void TreeView3Click();
  void TreeView3DblClick();
  void ButtonFilterClick(int row);
  void CMBFILTERClick();
  void FPictBtnClick();
  void FVideoBtnClick();
  void FMusicBtnClick();
  void FSoundBtnClick();
  void FTextBtnClick();
  void FDataBtnClick();
  void FZipBtnClick();
  void FAllBtnClick();
  void CatalogEntireDisk1Click();

 signals:
  // A find run has started (its worker was made) or has ended (its outcome is shown).
  void findStarted();
  void findFinished();
  // An archive extraction has ended (written or not); for the windows that follow it.
  void archiveExtracted(const QString& archive, const QString& target);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void buildControls();
  void FormPaint();
  void FormResize();
  void recordRectangle();
  void FormCloseQuery();
  void FormClose();
  void applyStoredFilter();
  void applyStoredRectangle();
  void openStartDocument();
  void extractCabinet();
  void extractArchive(const QString& path, bool cabinet);
  void failStartup(const QString& message);
  void buildMenus();
  void buildBrowsing();
  void buildToolbar();
  void buildButtonMenus();
  void connectBrowsing();
  void listFolderChanged(const QString& folder);
  void listItemChanged(const QString& caption, const QString& path, int row);
  void listItemSelected(const QString& caption, const QString& path, int row);
  void listFileActivated(const QString& path);
  void filesDropped(const QList<QUrl>& urls, bool copy);
  void goToVisited(int position);
  void restorePager();
  void setFindRunning(bool running);
  void findWorkerFinished();
  void showFindOutcome();
  QString searchingCaption() const;
  void distribution(const QString& mode);
  void emailWindow(const QString& mode);
  void showTool(QWidget* tool, bool modal);
  // The window box selects the entry of a file, the caption names the window.
  void showActive(const QString& caption, const QString& file);
  // Asks each child window that holds unsaved work; false when one of them is to stay.
  bool settleUnsavedWork();
  void childActivated(QMdiSubWindow* sub);
  void keepInside(QMdiSubWindow* sub);
  void closeWithCtrlF4(QMdiSubWindow* sub, QWidget* child);
  void showUndecodableNames();
  QWidget* activeChild() const;
  bool deleteHistoryTree();

  TFindFile1* findDialog() const;
  TNewFolder1* newFolderDialog() const;

  StartupContext context_;
  std::unique_ptr<ChildFactory> factory_;
  std::unique_ptr<TToolWindows> Tools;
  QPointer<QWidget> LoadForm1;
  QPointer<TMDIChild9> helpWindow_;
  QPointer<QWidget> emailWindow_;  // top-level, alive while FRMEMAIL_FLG is set
  std::unique_ptr<safefile::FileOps> fileOps_;
  std::unique_ptr<MenuMerger> menuMerger_;
  QPointer<ClosingGuard> closingGuard_;
  QPointer<FindThread> findThread_;
  std::shared_ptr<std::atomic<bool>> findStop_;
  bool historyChanged_ = false;  // nodes before today's may have gone since HISTNODE_INDEX was set
  bool shown_ = false;
  int startupExitCode_ = 0;
};

}  // namespace vardex
