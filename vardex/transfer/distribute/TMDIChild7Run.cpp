// The distribution window's runs: the checks before one, the batch on the worker thread, the zip
// and cabinet files, progress, Cancel and the end of a run.
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "common/dates.h"
#include "common/paths.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/browse/TShellList.h"
#include "vardex/organizer/RadioGroup.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/transfer/distribute/Distribute1.h"
#include "vardex/browse/KindImages.h"
#include "vardex/transfer/distribute/TMDIChild7.h"

namespace vardex {

using namespace distribute;

namespace {

constexpr int kImageRole = Qt::UserRole;
// Room kept free on the target's file system beyond the files themselves.
constexpr qint64 kSpareBytes = 50000;

QString nowText() {
  const QLocale locale;
  const QDateTime now = QDateTime::currentDateTime();
  return locale.toString(now.date(), QLocale::ShortFormat) + QStringLiteral(" / ") +
         locale.toString(now.time(), common::longTimeFormat(locale));
}

// The listed file an archive of that name would replace, "" when none.
QString listedFileNamed(const QStringList& files, const QString& archive) {
  // The text is compared first, then the canonical path, which finds the same file behind a link
  // or another spelling. canonicalFilePath is empty for a missing file, so an archive that does
  // not exist yet skips the second test; without that guard it would match a listed file that has
  // vanished.
  const QFileInfo target(archive);
  const QString canonical = target.exists() ? target.canonicalFilePath() : QString();
  for (const QString& file : files) {
    if (file == archive) return file;
    if (!canonical.isEmpty() && QFileInfo(file).canonicalFilePath() == canonical) return file;
  }
  return {};
}

}  // namespace

void TMDIChild7::DSOKBtnClick() {
  if (isRunning()) return;
  DSLabel4->hide();
  if (TreeView3->topLevelItemCount() == 0) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("You must Select Files to Copy, Move, Rename, Convert or Zip"));
    TreeView3->setFocus();
    return;
  }
  const bool plainZip = mode_ == Mode::Zip && RDZIPORCAB->itemIndex() != 1;
  // A zip may be named after its first file; every other run needs a place.
  if (DSText1->text().trimmed().isEmpty() && mode_ != Mode::Delete && !plainZip) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("You must Enter a Location to Copy, Move, Rename or Zip Files"));
    DSText1->setFocus();
    return;
  }
  Globals1.DIST_MODE = letterOf(mode_);
  switch (mode_) {
    case Mode::Copy:
    case Mode::Move:
    case Mode::Rename:
      // Validation comes first, so a bad folder or a full disk never gets as far as the replace
      // question. startBatch returns once the worker has started, so the empty status here only
      // clears the old text; endRun writes the outcome.
      if (ValidateCopy() && startBatch()) {
        setStatus(QString());
      } else {
        setStatus(unsuccessfulText(mode_));
      }
      break;
    case Mode::Delete:
      if (ui::question(this, applicationTitle(),
                       QStringLiteral(
                           " Are you sure you want to Delete these Files to the Recycle Bin?")) ==
          QMessageBox::Yes) {
        // The result can be ignored: startBatch returns false only from its replace question,
        // which it asks for Mode::Copy alone.
        startBatch();
        setStatus(QString());
      } else {
        setStatus(unsuccessfulText(mode_));
      }
      break;
    case Mode::Zip:
      if (plainZip)
        MakeZipFile();
      else
        startCab();
      break;
    case Mode::None: break;
  }
}

bool TMDIChild7::ValidateCopy() {
  const QString folder = checkedFolder(mode_, DSText1->text().trimmed());
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("Invalid Location to Copy, Move, Rename or Zip Files - Double "
                                   "Click Location Entry Field to Find Location"));
    DSText1->setFocus();
    return false;
  }
  return ChkFreeDiskSpace();
}

bool TMDIChild7::ChkFreeDiskSpace() {
  qint64 needed = 0;
  for (const QString& path : listedPaths()) {
    const QFileInfo info(path);
    if (!info.exists()) break;  // the sum so far counts
    needed += info.size();
  }
  const qint64 free = freeSpace_(checkedFolder(mode_, DSText1->text().trimmed()));
  // Example: files of 1000000 bytes need at least 1050000 free; 1049999 leaves 999999 after the
  // spare and is refused. A negative figure is refused too, even when the sum is 0.
  if (free - kSpareBytes < needed) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("Not enough Disk Space to Copy, Move, Rename, or Zip Files"));
    return false;
  }
  return true;
}

bool TMDIChild7::startBatch() {
  const QString location = DSText1->text().trimmed();
  auto batch = std::make_unique<Batch>(mode_, listedEntries(), location, host_.fileOps());
  if (mode_ == Mode::Copy) {
    // Only a copy asks about names already taken. The question comes before anything is changed,
    // so Cancel just drops the unstarted batch and leaves the log of the last run on view. No is
    // the default button, so a hasty Enter replaces nothing.
    const QStringList taken = takenTargets(mode_, listedPaths(), location);
    if (!taken.isEmpty()) {
      const auto answer = ui::question(
          this, applicationTitle(),
          QStringLiteral("%1 of the Files are already in %2 under the same Name - Replace "
                         "them?\n\nYes replaces them, No copies only the other Files.")
              .arg(taken.size())
              .arg(location),
          QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
      if (answer == QMessageBox::Cancel) return false;
      batch->setReplace(answer == QMessageBox::Yes);
    }
  }
  // CancelBtnClick sets this flag even when no run is going, so an old value is cleared before the
  // worker starts.
  Globals1.CANCEL_FLG = false;
  TreeView1->clear();
  beginRun(new Distribute1(std::make_unique<BatchJob>(std::move(batch)), this));
  return true;
}

QString TMDIChild7::MakeZipFile() {
  const QStringList files = listedPaths();
  if (files.isEmpty()) return {};
  const QString name = zipFileName(DSText1->text().trimmed(), files.first(), chosenFolder_);
  DSText1->setText(name);
  // Asked before mayReplaceArchive, because that would offer to replace an existing zip even when
  // the zip is itself one of the files to pack.
  if (const QString listed = listedFileNamed(files, name); !listed.isEmpty()) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("The Zip File would replace a File of the List - ") + listed);
    return {};
  }
  if (!mayReplaceArchive(name, false)) return {};
  beginRun(new Distribute1(std::make_unique<ArchiveJob>(ArchiveJob::Kind::Zip, files, name), this));
  // The archive may still be in the making at this point; zipName_ takes the name in endRun, and
  // only after success.
  return name;
}

void TMDIChild7::startCab() {
  const QStringList files = listedPaths();
  // No test for an empty list or location here: DSOKBtnClick, the caller, has already turned both
  // away.
  const QString name = cabFileName(DSText1->text().trimmed());
  if (const QString listed = listedFileNamed(files, name); !listed.isEmpty()) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("The Cab File would replace a File of the List - ") + listed);
    return;
  }
  if (!mayReplaceArchive(name, true)) return;
  beginRun(new Distribute1(std::make_unique<ArchiveJob>(ArchiveJob::Kind::Cab, files, name), this));
}

bool TMDIChild7::mayReplaceArchive(const QString& name, bool cabinet) {
  const QString kind = cabinet ? QStringLiteral("Cab") : QStringLiteral("Zip");
  // Free passes without a question and OtherFile is refused outright; only Archive leaves the
  // switch and reaches the question below, where No is the default.
  switch (archiveSpot(name, cabinet)) {
    case ArchiveSpot::Free: return true;
    case ArchiveSpot::OtherFile:
      ui::information(this, applicationTitle(),
                      QStringLiteral("%1 is already there and is not a %2 File - it is not "
                                     "replaced. Enter another Name for the %2 File.")
                          .arg(name, kind));
      setStatus(kind + QStringLiteral(" File Not Created - ") + name);
      DSText1->setFocus();
      return false;
    case ArchiveSpot::Archive: break;
  }
  if (ui::question(this, applicationTitle(),
                   QStringLiteral("The %1 File %2 already exists - Replace it?").arg(kind, name),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
    return true;
  setStatus(kind + QStringLiteral(" File Not Created - ") + name);
  return false;
}

void TMDIChild7::beginRun(Distribute1* worker) {
  worker_ = worker;
  setRunning(true);
  DSProgressBar->setRange(0, TreeView3->topLevelItemCount());
  DSProgressBar->setValue(0);
  DSProgressBar->show();
  // Connected before start(), since a short run could otherwise finish before anyone listens and
  // leave the controls disabled.
  connect(worker_, &Distribute1::finished, this, &TMDIChild7::endRun);
  worker_->start();
  feedTimer_->start();
}

// The worker hands over plain log lines; the tree items are made here, on the window's thread,
// because Qt widgets may not be touched from another one.
void TMDIChild7::drainFeed() {
  if (!worker_) return;
  Feed::Taken taken = worker_->feed().take();
  QList<QTreeWidgetItem*> items;
  for (const LogEntry& line : taken.lines) {
    auto* item = new QTreeWidgetItem(QStringList{line.text});
    item->setData(0, kImageRole, line.image);
    item->setIcon(0, kindimages::icon(line.image));
    items << item;
  }
  if (!items.isEmpty()) TreeView1->addTopLevelItems(items);
  // A total of 0 leaves the range from beginRun in place; a maximum of 0 would turn the bar into a
  // busy indicator. The maximum is set first because QProgressBar ignores a value outside its
  // range.
  if (taken.total > 0) {
    DSProgressBar->setMaximum(taken.total);
    DSProgressBar->setValue(taken.done);
  }
}

void TMDIChild7::endRun() {
  if (!worker_) return;
  feedTimer_->stop();
  // Lines fed since the last timer tick are fetched before the log is saved and the worker goes;
  // later they would be lost.
  drainFeed();
  if (auto* batch = dynamic_cast<BatchJob*>(&worker_->job())) {
    const BatchResult result = batch->result();
    const Mode mode = batch->batch().mode();
    // A stopped run keeps its lines on view but leaves the log file, the list and the status.
    if (result.completed) {
      host_.refreshList();
      const QString logName = textsOf(mode).logName;
      QString error;
      const bool saved = SaveAuditLog(logName, &error);
      // Moved, renamed or trashed files may no longer be at their listed paths, whereas copied
      // ones stay and can go into another run.
      if (mode != Mode::Copy) clearList();
      setStatus(endText(mode, result.tally, common::joinPath(Globals1.ROOTPATH, logName), saved));
      if (!saved)
        ui::warning(this, applicationTitle(), QStringLiteral("The log of this run was not saved: ") + error);
    }
  } else if (auto* archive = dynamic_cast<ArchiveJob*>(&worker_->job())) {
    const archive::ArchiveWriteResult& r = archive->result();
    const QString kind =
        archive->kind() == ArchiveJob::Kind::Zip ? QStringLiteral("Zip") : QStringLiteral("Cab");
    if (r.ok) {
      // Both kinds of archive pass here, so after a cabinet run zipName() gives the cabinet's
      // name.
      zipName_ = archive->target();
      setStatus(kind + QStringLiteral(" File Created - ") + archive->target() +
                QStringLiteral(" - ") + nowText());
      if (!r.leftOut.isEmpty())
        ui::information(this, applicationTitle(),
                        QStringLiteral("Left out of the %1 File - a File of the same Name is "
                                       "already in it:\n")
                                .arg(kind) +
                            r.leftOut.join(u'\n'));
    } else {
      setStatus(kind + QStringLiteral(" File Not Created - ") +
                (r.stopped ? QStringLiteral("Cancelled") : r.error));
    }
  }
  // endRun is reached from the worker's own signal, so the object must outlive this call and is
  // deleted from the event loop. worker_ is cleared before the controls come back, so that a click
  // finds isRunning() false.
  worker_->deleteLater();
  worker_ = nullptr;
  setRunning(false);
}

void TMDIChild7::setRunning(bool running) {
  // CancelBtn is not in this list: it has to work while the run goes.
  for (QWidget* w : std::initializer_list<QWidget*>{
           OKBtn1, DSCopyBtn, DSMoveBtn, DSRenameBtn, DSDeleteBtn, DSZipBtn, RDZIPORCAB,
           DSAutoBtn, DSAddBtn, ORAddAllBtn, DsDelFileBtn, DSDelAllBtn})
    w->setEnabled(!running);
  DSProgressBar->setVisible(running);
}

void TMDIChild7::CancelBtnClick() {
  Globals1.CANCEL_FLG = true;
  // This asks the worker to stop and does not wait for it; endRun still follows through finished,
  // and a batch that did not complete then keeps its list.
  if (worker_) worker_->stop();
}

}  // namespace vardex
