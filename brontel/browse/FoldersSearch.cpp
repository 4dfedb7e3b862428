// The Folders tab's searches: Find, Find Next, ReStart, and the folder walk. They run on the
// user-interface thread and keep the window alive by processing pending events between steps;
// one guard keeps a second search or walk from starting meanwhile, since both would share the
// finder, the folder list and CANCEL_FLG.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>

#include <algorithm>
#include <climits>

#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/browse/FolderRules.h"
#include "brontel/browse/FolderTreeModel.h"
#include "brontel/browse/FoldersTab.h"

namespace brontel {

namespace {

// How often a long step lets the window repaint and take clicks.
constexpr int kPumpMs = 40;

const char* const kSearchRunning = "A search is running: press Find to stop it, or ReStart.";
const char* const kWalkRunning = "A folder walk is running: wait for it to end, or press ReStart.";

}  // namespace

bool FoldersTab::pump(bool force) {
  if (force || !pumpClock_.isValid() || pumpClock_.elapsed() >= kPumpMs) {
    QCoreApplication::processEvents();
    pumpClock_.restart();
  }
  return state_.CANCEL_FLG;
}

bool FoldersTab::refuseWhileBusy() {
  if (busy_ == Busy::Idle) return false;
  setStatus(QString::fromLatin1(busy_ == Busy::Walking ? kWalkRunning : kSearchRunning));
  return true;
}

void FoldersTab::FindBtnClick() {
  FRMSRCH_FLG = QStringLiteral("S");
  if (Edit1_->text().trimmed().isEmpty()) {
    host_.confirm(QStringLiteral(" You must Enter a File Name or File Type as *.JPG to Search."));
    Edit1_->setText(QStringLiteral("*.Txt"));
    Edit1_->setFocus();
    return;
  }
  if (BLDFINDARRRUN_FLG) {
    // Find pressed while its own search runs is the Stop button.
    window()->unsetCursor();
    state_.CANCEL_FLG = true;
    FindBtn_->setText(QStringLiteral("Find"));
    FindBtn_->setEnabled(true);
    FindNxtBtn_->setEnabled(true);
    BLDFINDARR_FLG = false;
    search_.finder().setRecurse(false);
    return;
  }
  if (refuseWhileBusy()) return;
  window()->setCursor(Qt::WaitCursor);
  FindNxtBtn_->setEnabled(false);
  FindBtn_->setText(QStringLiteral("Stop"));
  BLDFINDARRRUN_FLG = true;
  busy_ = Busy::Finding;
  // Cleared here rather than when the run starts, so a Stop pressed before then still counts.
  state_.CANCEL_FLG = false;
  FILESEARCH = Edit1_->text();
  search_.finder().setStartFolder(state_.WKDRV + state_.FILE_DELIM);
  search_.finder().setRecurse(true);
  QMetaObject::invokeMethod(this, &FoldersTab::FindFile, Qt::QueuedConnection);
}

void FoldersTab::FindNxtBtnClick() {
  FRMSRCH_FLG = QStringLiteral("S");
  if (refuseWhileBusy()) return;
  if (FILESEARCH.trimmed().isEmpty()) {
    // Nothing was searched for yet: going on would walk the whole volume for an empty name.
    FindBtnClick();
    return;
  }
  window()->setCursor(Qt::WaitCursor);
  FindNxtBtn_->setEnabled(false);
  busy_ = Busy::Finding;
  state_.CANCEL_FLG = false;
  search_.finder().setRecurse(true);
  setStatus(QStringLiteral("Searching..."));
  QMetaObject::invokeMethod(this, &FoldersTab::FindFile, Qt::QueuedConnection);
}

void FoldersTab::FindFile() {
  if (busy_ != Busy::Finding) return;
  FindNxtBtn_->setEnabled(false);
  if (FileSearch::plan(FILESEARCH).kind == FileSearch::Kind::Name)
    CMBFILTER_INDEX = state_.TOTAL_FILTERS;
  QPointer<FoldersTab> alive(this);
  bool first = true;
  const auto stepped = [&](const QString& path) {
    // Every step shows its file, but the label is repainted only as often as the pump runs.
    if (first || !pumpClock_.isValid() || pumpClock_.elapsed() >= kPumpMs) setStatus(path);
    pump(first);
    first = false;
  };
  const auto cancelled = [&] { return pump(); };
  const FileSearch::Outcome outcome = search_.FindFile(FILESEARCH, stepped, cancelled);
  if (!alive) return;
  if (outcome == FileSearch::Outcome::Found) {
    const QString folder = folderWithSeparator(search_.found());
    if (CMBFILTER_INDEX == state_.TOTAL_FILTERS) CMBFILTER_->setCurrentIndex(state_.TOTAL_FILTERS);
    state_.SETFOLDER = folder;
    showFolderExpanded(folder);
    state_.RELOADTHMBS_FLG = true;
    setStatus(search_.found());
  } else if (outcome == FileSearch::Outcome::Exhausted) {
    setStatus(QStringLiteral("No further file matches %1.").arg(FILESEARCH));
  } else if (outcome == FileSearch::Outcome::Cancelled) {
    // The last file looked at would otherwise stay, as if it were the result.
    setStatus(QStringLiteral("The search for %1 was stopped.").arg(FILESEARCH));
  }
  endSearchButtons();
  emit searchEnded(static_cast<int>(outcome));
}

void FoldersTab::endSearchButtons() {
  BLDFINDARRRUN_FLG = false;
  busy_ = Busy::Idle;
  FindBtn_->setText(QStringLiteral("Find"));
  FindBtn_->setEnabled(true);
  FindNxtBtn_->setEnabled(true);
  window()->unsetCursor();
}

void FoldersTab::MapBtnClick() {
  OpenDialog1_->folder = state_.WKDRV + state_.FILE_DELIM;
  FindBtn_->setEnabled(true);
  FindNxtBtn_->setEnabled(true);
  FindBtn_->setText(QStringLiteral("Find"));
  window()->unsetCursor();
  state_.CANCEL_FLG = true;
  pump(true);
  // A search in progress applies the new start only once its current step has returned.
  search_.finder().setRecurse(false);
  search_.finder().setStartFolder(state_.WKDRV + state_.FILE_DELIM);
  ShowFolderTree(state_.FILE_DELIM);
}

void FoldersTab::MapBtnDblClick() { ShowFolderTree(state_.FILE_DELIM); }

bool FoldersTab::runWalk(const QString& start, bool storeStart) {
  if (refuseWhileBusy()) return false;
  busy_ = Busy::Walking;
  state_.CANCEL_FLG = false;
  QPointer<FoldersTab> alive(this);
  walk_.setLimit(static_cast<int>(std::clamp<qint64>(state_.TOTFINDARR, 0, INT_MAX)));
  walk_.onAdded = [&](const QString& path, int slot, int position) {
    if (!pumpClock_.isValid() || pumpClock_.elapsed() >= kPumpMs)
      setStatus(QStringLiteral("Adding Folder - %1 to Search List - %2 - %3")
                    .arg(path)
                    .arg(slot)
                    .arg(position));
  };
  bool first = true;
  walk_.isCancelled = [&] {
    const bool force = first;
    first = false;
    return pump(force);
  };
  const bool done = walk_.walk(start, storeStart);
  if (!alive) return false;
  walk_.onAdded = nullptr;
  walk_.isCancelled = nullptr;
  busy_ = Busy::Idle;
  return done;
}

}  // namespace brontel
