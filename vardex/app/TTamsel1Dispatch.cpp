// The dispatch that opens every file in the child window for its kind, the archive
// extraction it offers, and the type filter controls.
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QFutureWatcher>
#include <QStatusBar>
#include <QtConcurrent/QtConcurrentRun>

#include "common/paths.h"
#include "platform/archive/ArchiveFolder.h"
#include "platform/archive/ExtractTask.h"
#include "platform/archive/CabExtract.h"
#include "platform/archive/ZipExtract.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/DataFolder.h"
#include "vardex/app/Dispatch.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/app/WebPictureOpen.h"
#include "vardex/browse/TShellList.h"

namespace vardex {

void TTamsel1::DetermineMedia(const QString& ext) { kindFlags() = classifyExtension(ext); }

void TTamsel1::ProcessFile(const QString& path) {
  try {
    const QString ext = dispatch::extensionOf(path).toUpper();
    // A file of the name wins over a look-alike address.
    const bool file = datafolder::isRegularFile(path);
    const bool web = !file && dispatch::isWebAddress(path);
    // An address ending in "/" has no extension and is a page all the same.
    if (ext.trimmed().isEmpty() && !web) return;
    // Only regular files and web addresses are opened: reading a FIFO or a device would block.
    if (!web && !file) {
      StatusPanels[0]->setText(QStringLiteral("Not a file that can be opened: %1").arg(path));
      return;
    }
    DetermineMedia(ext);
    if (IMAGEFILE_FLG && web) {
      // Nothing opens until the picture is there; a fetch that fails says why.
      WebPictureOpener::of(*this).open(path);
      return;
    }
    if (IMAGEFILE_FLG) {
      Globals1.CURRENT_FILE = path;
      // The picture window reads the file once and hands the picture to Image1 itself.
      openChild(ChildKind::Picture);
    }
    const qsizetype dotCom = path.indexOf(QStringLiteral(".com"));
    if (dotCom >= 0 && TEXTFILE_FLG) DOCUMENT_FLG = true;
    if (dotCom >= 0 && !IMAGEFILE_FLG && !MEDIAFILE_FLG) TEXTFILE_FLG = DOCUMENT_FLG = true;
    if (ext == u".COM" || ext == u".NET" || ext == u".ORG" || ext == u".GOV")
      TEXTFILE_FLG = DOCUMENT_FLG = true;
    if (web && ext.trimmed().isEmpty()) TEXTFILE_FLG = DOCUMENT_FLG = true;

    for (;;) {
      int image = IMAGEFILE_FLG ? 1 : 0;
      if (TEXTFILE_FLG) {
        Globals1.CURRENT_FILE = path;
        openChild(ChildKind::Text);
        image = 5;
      }
      if (MEDIAFILE_FLG) {
        Globals1.CURRENT_FILE = path;
        Globals1.CDAUDIO_FLG = ext == u".CDA";
        openChild(ChildKind::Media);
        image = 2;
      }
      if (DATABASE_FLG) {
        Globals1.CURRENT_FILE = path;
        openChild(ChildKind::Database);
        image = 6;
      }
      if (IMAGEFILE_FLG || MEDIAFILE_FLG || TEXTFILE_FLG || DATABASE_FLG) {
        addWindowListItem(Globals1.CURRENT_FILE);
        TCMBWIN->addItem(Globals1.CURRENT_FILE);
        const QDateTime now = QDateTime::currentDateTime();
        const QLocale locale;
        AddHistoryEntry(Globals1.CURRENT_FILE + QStringLiteral(" - ") +
                            locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
                            locale.toString(now.time(), QLocale::LongFormat),
                        image);
        if (MDIArea->subWindowList().size() == 1) TCMBWIN->setCurrentIndex(TCMBWIN->count() - 1);
      }
      if (ARCHIVE_FLG) {
        Globals1.CURRENT_FILE = path;
        const auto answer = ui::question(
            this, applicationTitle(),
            QStringLiteral("Do You want to UnZip the File - %1?").arg(Globals1.CURRENT_FILE));
        if (answer == QMessageBox::Yes) {
          if (ext == u".ZIP")
            UnZipFile();
          else
            extractCabinet();
        }
        return;
      }
      if (IMAGEFILE_FLG || MEDIAFILE_FLG || TEXTFILE_FLG || DATABASE_FLG) return;
      TEXTFILE_FLG = true;  // a kind of no table opens as plain text
    }
  } catch (...) {
    // A window that cannot load its file ends the dispatch; what was opened stays.
  }
}

namespace {

// Tells the user what an extraction left out; nothing when everything was written.
void reportExtraction(QWidget* parent, const archive::ExtractResult& result) {
  const QString report = archive::extractionReport(result);
  if (report.isEmpty()) return;
  if (!result.error.isEmpty() || result.stopped)
    ui::warning(parent, applicationTitle(), report);
  else
    ui::information(parent, applicationTitle(), report);
}

}  // namespace

void TTamsel1::UnZipFile() {
  if (common::upperExtension(Globals1.CURRENT_FILE) != u".ZIP") return;
  extractArchive(Globals1.CURRENT_FILE, false);
}

void TTamsel1::extractCabinet() { extractArchive(Globals1.CURRENT_FILE, true); }

void TTamsel1::extractArchive(const QString& path, bool cabinet) {
  const QString target = archive::extractionFolderFor(path);
  if (target.isEmpty()) {
    ui::warning(this, applicationTitle(),
                QStringLiteral("%1 has no name to give its folder; nothing was extracted.")
                    .arg(path));
    return;
  }
  // The extraction works on its own copies of the paths and limits, off the user-interface
  // thread, with progress and Stop when it runs long; the window only hears of the end.
  const archive::ExtractLimits limits = archive::readExtractLimits(
      common::joinPath(Globals1.ROOTPATH, QStringLiteral("Secrets.ini")));
  StatusPanels[0]->setText(QStringLiteral("Extracting %1 ...").arg(path));
  auto* task = new archive::ExtractTask(
      this, applicationTitle(), QStringLiteral("Extracting %1 ...").arg(path),
      [path, target, cabinet, limits](archive::ExtractProgress& progress) {
        return cabinet ? archive::extractCab(path, target, limits, &progress)
                       : archive::extractZip(path, target, limits, &progress);
      });
  connect(task, &archive::ExtractTask::finished, this,
          [this, task, path, target, cabinet](const archive::ExtractResult& result) {
            task->deleteLater();
            StatusPanels[0]->clear();
            if (cabinet && result.error.isEmpty()) {
              PTxShList1->setMask(QStringLiteral("*"));
              PTxShList1->setFolder(target);
            }
            reportExtraction(this, result);
            emit archiveExtracted(path, target);
          });
  task->start();
}

void TTamsel1::ButtonFilterClick(int row) {
  CMBFILTER_INDEX = row;
  CURRENT_FILTER = filetypes::maskOfRow(row);
  CMBFILTER->setCurrentIndex(row);
  PTxShList1->setMask(CURRENT_FILTER);
}

void TTamsel1::CMBFILTERClick() {
  const int row = CMBFILTER->currentIndex();
  const QString mask = filetypes::maskOfRow(row);
  PTxShList1->setMask(mask);
  Globals1.THMBCHG_FLG = true;
  CURRENT_FILTER = mask;
  CMBFILTER_INDEX = row;
}

void TTamsel1::FPictBtnClick() { ButtonFilterClick(31); }
void TTamsel1::FVideoBtnClick() { ButtonFilterClick(28); }
void TTamsel1::FMusicBtnClick() { ButtonFilterClick(29); }
void TTamsel1::FSoundBtnClick() { ButtonFilterClick(26); }
void TTamsel1::FTextBtnClick() { ButtonFilterClick(34); }
void TTamsel1::FDataBtnClick() { ButtonFilterClick(35); }
void TTamsel1::FZipBtnClick() { ButtonFilterClick(36); }
void TTamsel1::FAllBtnClick() { ButtonFilterClick(37); }

}  // namespace vardex
