#pragma once
#include <QPointer>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "vardex/transfer/distribute/DistributeRules.h"

class QLineEdit;
class QMdiSubWindow;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vardex {

class GradientPanel;
class FrameHost;

namespace organizer {
class RadioGroup;
}

namespace distribute {
class Distribute1;
}

// The distribution window "Distribute Files": a list of files gathered from the main window's
// pages, copied, moved, renamed with numbers or trashed as one batch on the worker thread
// "Distribute1" with a log per mode, or packed into one zip or cabinet file off this thread. It
// exists at most once (FRMDIST_FLG). While a run goes nothing changes the list and no second
// run starts; closing the window stops the run after the file it is on and waits for it.
class TMDIChild7 : public QWidget {
  Q_OBJECT
 public:
  explicit TMDIChild7(FrameHost& host, QWidget* parent = nullptr);
  ~TMDIChild7() override;

  // Adds one file and what comes along with it (see entriesToAdd); nothing while a run goes.
  // Invokable by name as well, for callers that reach the window through its class name.
  Q_INVOKABLE void AddFileToDistribution(const QString& path);
  bool ChkFiletoDistribute(const QString& path) const;
  bool LoadAuditLog(const QString& name);
  // False when the log could not be written (the old one stays), with the reason in error.
  bool SaveAuditLog(const QString& name, QString* error = nullptr);
  // The zip file made from the list, "" when none was started (the message said why).
  QString MakeZipFile();

  // The mode letter (C, M, R, D, Z; "" before any) and the zip file last made.
  QString modeLetter() const { return distribute::letterOf(mode_); }
  QString zipName() const { return zipName_; }
  bool isRunning() const { return worker_ != nullptr; }
  // The paths of the list, in order.
  QStringList listedPaths() const;
  // Whether a drag from source may drop files on the list (Qt tells a drop's source only while
  // a real drag is under way, so tests ask this directly).
  bool acceptsDrop(const QObject* source) const;
  // Free bytes of a folder's file system (tests put a fixed figure in).
  void setFreeSpaceProbe(std::function<qint64(const QString& folder)> probe) {
    freeSpace_ = std::move(probe);
  }

  // Controls.
  GradientPanel* Frame1 = nullptr;
  GradientPanel *DSLabel1 = nullptr, *DSLabel2 = nullptr, *DSLabel3 = nullptr,
                *DSLabel4 = nullptr;
  QToolButton *DSAutoBtn = nullptr, *DSAddBtn = nullptr, *ORAddAllBtn = nullptr,
              *DsDelFileBtn = nullptr, *DSDelAllBtn = nullptr;
  QPushButton *DSCopyBtn = nullptr, *DSMoveBtn = nullptr, *DSRenameBtn = nullptr,
              *DSDeleteBtn = nullptr, *DSZipBtn = nullptr, *DSLogBtn = nullptr,
              *HelpBtn = nullptr, *OKBtn1 = nullptr, *CancelBtn = nullptr;
  organizer::RadioGroup* RDZIPORCAB = nullptr;
  QTreeWidget* TreeView3 = nullptr;  // the distribution list
  QTreeWidget* TreeView1 = nullptr;  // the log view
  QStackedWidget* ListPages = nullptr;
  QLineEdit* DSText1 = nullptr;
  QProgressBar* DSProgressBar = nullptr;

 public slots:
  void FormActivate();
  void DSCopyBtnClick();
  void DSMoveBtnClick();
  void DSRenameBtnClick();
  void DSDeleteBtnClick();
  void DSZipBtnClick();
  void DSAutoBtnClick();
  void DSAddBtnClick();
  void DSAddAllBtnClick();
  void DSDelFileBtnClick();
  void DSDelAllBtnClick();
  void DSLogBtn_Click();
  void HelpBtn_Click();
  void DSOKBtnClick();
  void CancelBtnClick();
  void DSText1DblClick();
  void TreeView3DblClick();
  void TreeView1DblClick();
  // A drop from one of the main window's four sources: what its page has selected.
  void TreeView3DragDrop();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void FormShow();
  void InitColors();
  void watchActivation();
  void setMode(distribute::Mode mode);
  void setStatus(const QString& text);
  void TreeView3KeyDown(int key);
  // Adding from the main window.
  void AddSelectedFiles();
  void addFromFileList();
  // Runs.
  bool ValidateCopy();
  bool ChkFreeDiskSpace();
  // False when the user cancelled at its question.
  bool startBatch();
  void startCab();
  // Whether an archive may be written at name: asks before an archive of that kind is
  // replaced and refuses anything else there.
  bool mayReplaceArchive(const QString& name, bool cabinet);
  void beginRun(distribute::Distribute1* worker);
  void drainFeed();
  void endRun();
  void setRunning(bool running);
  void openEntry(QTreeWidget* tree);
  // The list's entries change only through these and AddFileToDistribution, which keep the
  // index of listed paths.
  void removeEntry(QTreeWidgetItem* item);
  void clearList();
  QList<distribute::Entry> listedEntries() const;

  FrameHost& host_;
  distribute::Mode mode_ = distribute::Mode::None;
  QString zipName_;
  QString chosenFolder_;  // the folder last chosen in the folder dialog
  bool shown_ = false;
  bool inModeButton_ = false;
  QPointer<QMdiSubWindow> activeSub_;
  distribute::Distribute1* worker_ = nullptr;
  QTimer* feedTimer_ = nullptr;
  std::function<qint64(const QString&)> freeSpace_;
  QSet<QString> listed_;  // the texts of the list's entries
};

// The distribution window, when it exists.
TMDIChild7* distributionWindow(FrameHost& host);

}  // namespace vardex
