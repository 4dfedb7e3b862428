// Opening a file in the tab for its kind.
#include <QFileInfo>
#include <QLabel>

#include "brontel/app/TTamsel1.h"
#include "brontel/browse/FoldersTab.h"
#include "brontel/viewers/DatabaseTab.h"
#include "brontel/viewers/DocumentsTab.h"
#include "brontel/viewers/MusicTab.h"
#include "brontel/viewers/PhotosTab.h"
#include "brontel/viewers/VideosTab.h"
#include "common/paths.h"
#include "common/displayname.h"
#include "platform/archive/ArchiveFolder.h"
#include "platform/archive/ExtractTask.h"
#include "platform/archive/ZipExtract.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

// Runs one branch of the dispatch; a failure ends the dispatch quietly and leaves the tab with
// what it had.
template <typename F>
void quietly(F branch) {
  try {
    branch();
  } catch (...) {
  }
}

}  // namespace

void TTamsel1::DetermineMedia(const QString& ext) {
  const MediaKind k = brontel::DetermineMedia(*this, ext);
  IMAGEFILE_FLG = k.IMAGEFILE_FLG;
  MEDIAFILE_FLG = k.MEDIAFILE_FLG;
  VIDEOFILE_FLG = k.VIDEOFILE_FLG;
  MUSICFILE_FLG = k.MUSICFILE_FLG;
  SOUNDFILE_FLG = k.SOUNDFILE_FLG;
  TEXTFILE_FLG = k.TEXTFILE_FLG;
  DOCUMENT_FLG = k.DOCUMENT_FLG;
  HTMLFILE_FLG = k.HTMLFILE_FLG;
  DATABASE_FLG = k.DATABASE_FLG;
}

void TTamsel1::extractZipBeside(const QString& path) {
  const QString answer = QStringLiteral("Do you want to Extract the Files from - ") + path +
                         QStringLiteral(" ?");
  if (ui::prompter().message(this, QMessageBox::Warning, QStringLiteral("Brontel Express"), answer,
                             QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::NoButton) == QMessageBox::No)
    return;
  const QString target = archive::extractionFolderFor(path);
  if (target.isEmpty()) {
    // "/d/.zip" has no name to give the folder; never extract straight into "/d".
    ui::warning(this, QStringLiteral("Brontel Express"),
                QStringLiteral("There is no folder name to extract \"%1\" into.").arg(path));
    return;
  }
  // The worker gets its own copies of the limits.
  const archive::ExtractLimits limits = secrets_.extractLimits();
  auto* task = new archive::ExtractTask(
      this, QStringLiteral("Brontel Express"), QStringLiteral("Extracting %1 ...").arg(path),
      [path, target, limits](archive::ExtractProgress& progress) {
        return archive::extractZip(path, target, limits, &progress);
      });
  extraction_ = task;
  showStatus(QStringLiteral("Extracting %1 ...").arg(path));
  connect(task, &archive::ExtractTask::finished, this,
          [this, task, path](const archive::ExtractResult& result) {
            task->deleteLater();
            showStatus(path);
            if (!result.opened) {
              ui::warning(this, QStringLiteral("Brontel Express"),
                          QStringLiteral("The files could not be extracted from \"%1\": %2")
                              .arg(path, result.error));
              return;
            }
            folders_->ShowFolderTree(common::folderOf(path));
            const QString report = archive::extractionReport(result);
            if (report.isEmpty()) return;
            if (result.error.isEmpty())
              ui::information(this, QStringLiteral("Brontel Express"), report);
            else
              ui::warning(this, QStringLiteral("Brontel Express"), report);
          });
  task->start();
}

namespace {

// A named pipe or a device would block the reader for good, and a folder is no document:
// only regular files are opened (and web addresses by the players).
bool isRegularFile(const QString& path) { return QFileInfo(path).isFile(); }  // links followed

bool isWebAddress(const QString& path) {
  return path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
         path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

}  // namespace

bool TTamsel1::refuseIfNotAFile(const QString& path, bool media) {
  if (isRegularFile(path) || (media && isWebAddress(path))) return false;
  const QString why = QFileInfo(path).exists() || QFileInfo(path).isSymLink()
                          ? QStringLiteral("it is not a regular file")
                          : QStringLiteral("it does not exist");
  if (media)
    showStatus(QStringLiteral("Cannot play %1: %2.").arg(common::oneLine(path), why));
  else
    ui::critical(this, QStringLiteral("Brontel Express"),
                 QStringLiteral("Cannot open %1: %2.").arg(path, why));
  return true;
}

void TTamsel1::ProcessFile(const QString& path) {
  const QString ext = common::upperExtension(path);
  if (ext.trimmed().isEmpty()) return;
  if (ext == QLatin1String(".ZIP")) {
    if (!refuseIfNotAFile(path, false)) extractZipBeside(path);
    return;
  }
  DetermineMedia(ext);
  // Pictures check on their own (a missing one leaves the tab as it was); databases are opened
  // by their own tab.
  if (!IMAGEFILE_FLG && !DATABASE_FLG && refuseIfNotAFile(path, VIDEOFILE_FLG || MUSICFILE_FLG))
    return;
  if (IMAGEFILE_FLG) {
    quietly([&] {
      if (!photos_->ChkSaveEdits()) return;  // the edited picture could not be saved: it stays
      ClearTempFiles();
      // The tab first: showing it puts its current file in the status bar, which must not
      // cover what the load says (a picture that cannot be shown, or a damaged one).
      setActiveTab(photos_);
      if (QFileInfo(path).isFile()) photos_->loadPicture(path);
      PRINT_PATH = path;
      CURRENT_PATH = path;
    });
    return;
  }
  if (VIDEOFILE_FLG) {
    quietly([&] {
      if (!videos_->openMedia(path)) return;
      CURRVIDEO_PATH = path;
      showStatus(path);
      setActiveTab(videos_);
    });
    return;
  }
  if (MUSICFILE_FLG) {
    quietly([&] {
      if (!music_->openMedia(path)) return;
      CURRMUSIC_PATH = path;
      showStatus(path);
      setActiveTab(music_);
    });
    return;
  }
  const bool ownFormat = ext == QLatin1String(".RTE");
  if (ownFormat) TEXTFILE_FLG = true;
  // Text is read off the window's thread: the tab takes the file (DOCFILE, PRINT_PATH, the
  // status) once it has been read.
  if (TEXTFILE_FLG && !DOCUMENT_FLG) {
    documents_->openFile(path, DocumentsTab::Kind::Text, ownFormat);
    setActiveTab(documents_);
    return;
  }
  if (TEXTFILE_FLG) {
    documents_->openFile(path, DocumentsTab::Kind::Document, false);
    setActiveTab(documents_);
    return;
  }
  if (DATABASE_FLG) {
    quietly([&] {
      // The tab names its file itself: a workbook that cannot be shown leaves it as it was.
      if (!database_->OpenDatabaseFile(path)) {
        // The user learns which file did not open and why.
        database_->reportFailure(path);
        return;
      }
      setActiveTab(database_);
      showStatus(database_->statusFor(path));
    });
    return;
  }
  documents_->openFile(path, DocumentsTab::Kind::Unknown, false);
  setActiveTab(documents_);
}

}  // namespace brontel
