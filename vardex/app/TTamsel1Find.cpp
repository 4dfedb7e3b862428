// Finding files: the find dialog, the runs of the find worker on the main window's finder, and
// the showing of each run's folder. Only this thread touches windows and the run flags; a run's
// worker has the finder to itself from its start to its finished signal.
#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QLabel>
#include <QToolButton>

#include "common/paths.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/browse/FindTypes.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/FindThread.h"
#include "vardex/browse/TFindFile1.h"
#include "vardex/browse/TShellList.h"

namespace vardex {

TFindFile1* TTamsel1::findDialog() const { return qobject_cast<TFindFile1*>(Tools->FindFile1); }

QString TTamsel1::searchingCaption() const {
  return WINTITLE + QStringLiteral("         - Searching - ");
}

FindThread* TTamsel1::findWorker() const { return findThread_.data(); }

QString TTamsel1::volumeRootOf(const QString& folder) { return findtypes::volumeRootOf(folder); }

void TTamsel1::setFindRunning(bool running) {
  TFindBtn->setProperty("tag", running ? 1 : 0);
  pictures::setPicture(TFindBtn, running ? QStringLiteral("Stop.bmp") : QStringLiteral("search16_h.bmp"));
}

void TTamsel1::TFindBtnClick() {
  restorePager();
  if (TFindBtn->property("tag").toInt() == 1 || Globals1.FINDRUN_FLG) {
    FindFile(LASTFIND_MASK);  // a stop request
    return;
  }
  const QString saved = FINDTYPE_MASK.isEmpty() ? QStringLiteral("*.JPG") : FINDTYPE_MASK;
  FINDTYPE_MASK.clear();
  TFindFile1* dialog = findDialog();
  const QString shown = PTxShList1->folder();
  dialog->setPlaces(shown, volumeRootOf(shown));
  const int result = ui::prompter().exec(dialog);
  // Choosing where to start takes effect whether or not the dialog ends with OK.
  if (const auto start = dialog->takeStartFolder()) {
    DIWildFileFinder1.setStartFolder(start->isEmpty() ? volumeRootOf(shown) : *start);
  } else if (result == QDialog::Accepted && DIWildFileFinder1.startFolder() != shown) {
    // Nothing chosen: the search starts in the folder the list shows, as the dialog said.
    DIWildFileFinder1.setStartFolder(shown);
  }
  if (result == QDialog::Accepted) {
    FINDTYPE_MASK = dialog->findMask();
    FINDTYPE_INDEX = dialog->findIndex();
  }
  LASTFIND_MASK = FINDTYPE_MASK.trimmed();
  if (!LASTFIND_MASK.isEmpty()) FindFile(LASTFIND_MASK);
  if (FINDTYPE_MASK.isEmpty()) FINDTYPE_MASK = saved;
}

void TTamsel1::TFindNxtBtnClick() {
  if (!TFindNxtBtn->isEnabled()) return;
  setWindowTitle(searchingCaption());
  if (!LASTFIND_MASK.isEmpty()) FindFile(LASTFIND_MASK);
  // The run goes on in its worker: the caption names the folder once the run has shown it.
  if (!Globals1.FINDRUN_FLG) setWindowTitle(WINTITLE + QStringLiteral("  -  ") + PTxShList1->folder());
}

void TTamsel1::FindFile(const QString& mask) {
  restorePager();
  if (Globals1.FINDRUN_FLG) {
    // A stop request only asks the worker to stop; Find and Find Next stay disabled until its
    // finished signal restores the idle picture, so no second run starts on the same finder.
    Globals1.CANCEL_FLG = true;
    if (findStop_) findStop_->store(true);
    TFindBtn->setEnabled(false);
    TFindNxtBtn->setEnabled(false);
    FindFilesbyType1->setEnabled(false);
    FindNextFolderbyType1->setEnabled(false);
    return;
  }
  if (findThread_) return;  // the stopped run has not ended yet
  Globals1.CANCEL_FLG = false;
  Globals1.FIND_MASK = mask;
  if (DIWildFileFinder1.startFolder().isEmpty()) DIWildFileFinder1.setStartFolder(PTxShList1->folder());
  findStop_ = std::make_shared<std::atomic<bool>>(false);
  Globals1.FINDRUN_FLG = true;
  TFindNxtBtn->setEnabled(false);
  FindNextFolderbyType1->setEnabled(false);
  setFindRunning(true);
  QApplication::setOverrideCursor(Qt::BusyCursor);
  auto* worker = new FindThread(DIWildFileFinder1,
                                FindRequest{mask, FINDTYPE_INDEX, Globals1.TOTAL_FILTERS}, findStop_,
                                this);
  findThread_ = worker;
  connect(worker, &QThread::finished, this, &TTamsel1::findWorkerFinished, Qt::QueuedConnection);
  worker->start();
  emit findStarted();
}

void TTamsel1::findWorkerFinished() {
  FindThread* worker = findThread_.data();
  if (!worker || worker->isRunning()) return;
  showFindOutcome();
  findThread_ = nullptr;
  worker->deleteLater();
  QApplication::restoreOverrideCursor();
  CMBFILTER_INDEX = CMBFILTER->currentIndex();
  if (windowTitle() == searchingCaption())
    setWindowTitle(WINTITLE + QStringLiteral("  -  ") + PTxShList1->folder());
  Globals1.FINDRUN_FLG = false;
  setFindRunning(false);
  TFindBtn->setEnabled(true);
  FindFilesbyType1->setEnabled(true);
  TFindNxtBtn->setEnabled(true);
  FindNextFolderbyType1->setEnabled(true);
  emit findFinished();
}

void TTamsel1::showFindOutcome() {
  const FindOutcome outcome = findThread_->outcome();
  if (outcome.stopped) return;
  const FindRequest& request = findThread_->request();
  if (outcome.path.isEmpty()) {
    // Nothing matches anywhere: the list stays where it was and the user is told.
    StatusPanels[0]->setText(QStringLiteral("No file found matching ") + request.mask);
    return;
  }
  const QString folder = common::folderOf(outcome.path);
  const bool typed = request.typeIndex == request.nameEntry;
  const QString mask = typed ? request.mask : FILEFILTR_ARR.value(request.typeIndex);
  PTxShList1->setMask(mask);
  CMBFILTER->setCurrentIndex(request.typeIndex);
  CMBFILTER->setEditText(outcome.path);  // the file found, under its filter entry
  PTxShList1->setFolder(folder);
  StatusPanels[0]->setText(outcome.path);
}

bool TTamsel1::waitForFind(int milliseconds) {
  FindThread* worker = findThread_.data();
  if (!worker) return true;
  worker->requestStop();
  Globals1.CANCEL_FLG = true;
  if (!worker->wait(QDeadlineTimer(milliseconds))) return false;
  findWorkerFinished();
  return true;
}

}  // namespace vardex
