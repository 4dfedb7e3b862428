#pragma once
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <memory>

#include "vardex/app/ChildFactory.h"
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

namespace vardex {
namespace catalog {
class CatalogPage;
}

class ShellListStandin;
class ShellTreeStandin;
class TMDIChild9;
struct TToolWindows;

// What the program was started with: the folder of the program file (the data folder and the
// shipped files are found from it) and the command-line arguments, already made absolute.
struct StartupContext {
  QString programFolder;
  QStringList arguments;
};

// The classic edition's main window: folder panel on the left, child windows in a
// multi-document area on the right. Holds the start-up and close sequences and the dispatch
// that opens every file in the child window for its kind; its public fields are TMainFields.
class TTamsel1 : public QMainWindow, public TMainFields {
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
  void ProcessFile(const QString& path);
  void DetermineMedia(const QString& ext);
  void UnZipFile();

  // Shared services.
  void ShowHelpPage(const QString& page);
  static qint64 GetFileSize(const QString& path);
  void ClearTempFolder();
  void ShowChildByCaption(const QString& title);
  int LoadPreviewPicture(const QString& path);

  // Services other rooms build (stand-ins until then).
  void SetDefaultColors();
  bool LoadColors();
  void InitColors();
  void LoadFolderList();
  void LoadHistory();
  void AddTodayHistoryNode();
  void AddHistoryEntry(const QString& text, int image);
  void SaveHistory();
  void SaveIPList();
  void SaveUrlList();

  // The organizer (its room builds them): the tree of the organizer page read from the
  // organizer files; the first node of that tree matching a name and a group (-1 for none);
  // the editor's unsaved changes written at close.
  bool LoadOrganizer();
  int FindOrganizeIndex(const QString& name, const QString& group);
  void SaveOrganizer();

  // Child windows: puts a window made by the factory into the multi-document area.
  QMdiSubWindow* addChildWindow(QWidget* child);
  // Creates the child window of a kind through the factory and shows it in the area.
  QWidget* openChild(ChildKind kind);
  // Removes the window-box entry equal to caption (a closing child calls it).
  void RemoveWindowEntry(const QString& caption);
  QMdiArea* mdiArea() const { return MDIArea; }
  TToolWindows& tools() { return *Tools; }
  TMDIChild9* helpWindow() const;

  // Controls other rooms reach.
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSheet1 = nullptr;
  QComboBox* PTxShCombo1 = nullptr;
  ShellTreeStandin* PTxShTree1 = nullptr;
  ShellListStandin* PTxShList1 = nullptr;
  QComboBox* CMBFILTER = nullptr;
  QToolButton *FPictBtn = nullptr, *FVideoBtn = nullptr, *FMusicBtn = nullptr,
              *FSoundBtn = nullptr, *FTextBtn = nullptr, *FDataBtn = nullptr,
              *FZipBtn = nullptr, *FAllBtn = nullptr, *FFolderListBtn = nullptr;
  catalog::CatalogPage* CatalogPage1 = nullptr;  // the Catalog page
  QComboBox* CMBSORT = nullptr;
  QTreeView* TreeView1 = nullptr;  // catalogs
  QToolButton* TCatlBtn = nullptr;
  QTreeWidget* TreeView2 = nullptr;  // organizer
  QTreeWidget* TreeView3 = nullptr;  // history
  QSplitter* Splitter1 = nullptr;
  QTabBar* AdvOfficeMDITabSet1 = nullptr;
  QMdiArea* MDIArea = nullptr;
  QComboBox* TCMBWIN = nullptr;
  QToolButton* TExplorerBtn = nullptr;
  QToolButton* TFindBtn = nullptr;
  QToolButton* TFindNxtBtn = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QList<QLabel*> StatusPanels;  // the five panels of StatusBar1, numbered from 0
  QLabel* Image1 = nullptr;     // hidden: the picture ProcessFile loaded last
  QLabel* Image2 = nullptr;     // hidden: the preview picture
  QListWidget* ListBox2 = nullptr;
  QListWidget* ListBox3 = nullptr;
  QListWidget* ListBox4 = nullptr;
  QLabel* Label3 = nullptr;

 public slots:
  void TExplorerBtnClick();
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
  void syncTabs();

  StartupContext context_;
  std::unique_ptr<ChildFactory> factory_;
  std::unique_ptr<TToolWindows> Tools;
  QPointer<QWidget> LoadForm1;
  QPointer<TMDIChild9> helpWindow_;
  bool shown_ = false;
  int startupExitCode_ = 0;
};

}  // namespace vardex
