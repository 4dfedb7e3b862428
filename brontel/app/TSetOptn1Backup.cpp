// The options dialog's "Back/Rest" page and the organizer export.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QStandardPaths>

#include "brontel/app/DataBackup.h"
#include "brontel/app/Styles.h"
#include "brontel/app/TSetOptn1.h"
#include "brontel/app/TTamsel1.h"
#include "brontel/organizer/OrganizeTab.h"
#include "brontel/share/CloudTab.h"
#include "brontel/viewers/DatabaseTab.h"
#include "platform/cds/Dataset.h"
#include "platform/cds/Store.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {
const QString kTitle = QStringLiteral("Brontel Options");
}

void TSetOptn1::okOnBackRest() {
  const bool backup = RDBACKREST1_->isChecked();
  const QString folder = ui::prompter().existingFolder(
      this,
      backup ? QStringLiteral("Select Folder to Backup Brontel Express Files To")
             : QStringLiteral("Select Folder with Backup of Brontel Express Files"),
      WKFOLDER);
  if (folder.isEmpty()) return;
  WKFOLDER = QDir::cleanPath(folder);
  Label10_->setText(QStringLiteral("Copying Files"));
  Panel1_->show();
  Panel1_->repaint();
  if (backup)
    BackupDataFiles();
  else
    RestoreDataFiles();
}

bool TSetOptn1::askReplace(const QString& path) {
  // Only Yes replaces: Escape or the close box keeps the file.
  return ui::question(this, kTitle, replaceQuestionText(path)) == QMessageBox::Yes;
}

void TSetOptn1::BackupDataFiles() {
  const CopyReport report = backupDataFiles({main_.ROOTPATH, main_.DATABASE_FPATH}, WKFOLDER,
                                            [this](const QString& p) { return askReplace(p); });
  Label10_->setText(report.summary(QStringLiteral(" Files Copied.")));
  if (!report.failed.isEmpty())
    ui::warning(this, kTitle,
                QStringLiteral("These files could not be copied:\n") + report.failed.join(u'\n'));
}

void TSetOptn1::RestoreDataFiles() {
  RestoreRun run(planRestore({main_.ROOTPATH, main_.DATABASE_FPATH}, WKFOLDER,
                             [this](const QString& p) { return askReplace(p); }));
  QString error;
  if (!run.prepare(&error)) {
    Label10_->setText(error);
    ui::critical(this, kTitle, error);
    return;
  }
  // The main window lets go of every file about to be replaced, and takes it up again after.
  const QList<int> fixed = run.fixedTargets();
  const bool organizer = fixed.contains(0) || fixed.contains(1);
  const bool options = fixed.contains(2);
  const bool icons = fixed.contains(3);
  const bool mail = fixed.contains(4);
  if (organizer) main_.organize()->closeDataFiles();
  if (icons && main_.ClientDataSet9()) {
    detachIconGrid();
    main_.ClientDataSet9()->close();
  }
  if (mail) main_.cloud()->closeDataFiles();
  if (!main_.DATABASE_FILE.isEmpty() && run.replacesFile(main_.DATABASE_FILE))
    main_.database()->closeTable();
  const bool done = run.commit(&error);
  reloadAfterRestore(organizer, options, icons, mail);
  if (!done) {
    Label10_->setText(error);
    ui::critical(this, kTitle, error);
    return;
  }
  Label10_->setText(run.plan().report.summary(QStringLiteral(" Files Restored.")));
}

void TSetOptn1::reloadAfterRestore(bool organizer, bool options, bool icons, bool mail) {
  if (organizer) main_.organize()->OrganizerReload(true);
  if (options) {
    main_.OpenOptions();
    main_.applyStyle(main_.STYLE_NAME);
    ListBox1_->setCurrentRow(-1);
    const int at = styleNames().indexOf(main_.STYLE_NAME);
    if (at >= 0) ListBox1_->setCurrentRow(at);
    main_.SetGridColor();
  }
  if (icons) {
    main_.OpenIconOptions();
    attachIconGrid();
  }
  if (mail) {
    main_.cloud()->OpenEMailConfig();
    main_.cloud()->OpenEMailAddressFile();
  }
  // The pages show the restored values, so a later OK writes those and not the old ones.
  if (organizer || options || mail) FormShow();
}

namespace {
// True when path names the same file as live (through links, and before either exists).
bool sameFile(const QString& path, const QString& live) {
  const QFileInfo a(path), b(live);
  const QString ca = a.canonicalFilePath(), cb = b.canonicalFilePath();
  if (!ca.isEmpty() && !cb.isEmpty()) return ca == cb;
  return QDir::cleanPath(a.absoluteFilePath()) == QDir::cleanPath(b.absoluteFilePath());
}
}  // namespace

QString TSetOptn1::exportStartFolder() const {
  // The export is for another program: it starts where the last one went, never in the data
  // root, where the proposed names are the organizer's own live files.
  const QString last = Edit16_->text().trimmed();
  if (!last.isEmpty() && QFileInfo(last).isDir() && !sameFile(last, main_.ROOTPATH)) return last;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir() && !sameFile(documents, main_.ROOTPATH))
    return documents;
  return QDir::homePath();
}

bool TSetOptn1::refuseLiveFile(const QString& chosen) {
  Organizer& files = main_.organize()->organizer();
  if (!sameFile(chosen, files.groupsPath()) && !sameFile(chosen, files.itemsPath())) return false;
  ui::warning(this, kTitle,
              chosen + QStringLiteral(" is the organizer's own file, which Brontel keeps its albums "
                                      "and lists in. Choose another folder for the copy."));
  return true;
}

void TSetOptn1::Edit16DblClick() {
  const QString title = QStringLiteral("Save Organize.cds to Public Folder for Photo Album Transfer");
  const QString filter = QStringLiteral("Favorites (*.cds)");
  const QString groups = ui::prompter().saveFileName(
      this, title, QDir(exportStartFolder()).filePath(QStringLiteral("Organize.cds")), filter,
      nullptr);
  if (groups.isEmpty()) return;  // nothing chosen, nothing written
  if (refuseLiveFile(groups)) return;
  Organizer& files = main_.organize()->organizer();
  QString error;
  if (!cds::copyFile(files.groupsPath(), groups, &error)) {
    ui::critical(this, kTitle, error);
    return;
  }
  // The file dialog asked before an existing file is replaced, so the item file goes where the
  // user chose it; the name beside the group file is only what the dialog proposes.
  QString proposed = exportItemsPath(groups);
  if (sameFile(proposed, files.groupsPath()) || sameFile(proposed, files.itemsPath()))
    proposed = QDir(exportStartFolder()).filePath(QStringLiteral("OrganizeDtl.cds"));
  const QString items = ui::prompter().saveFileName(this, title, proposed, filter, nullptr);
  const QString groupsOnly = QStringLiteral("Only the albums and lists were saved, to ") + groups +
                             QStringLiteral(". The list of their files was not saved.");
  if (items.isEmpty() || refuseLiveFile(items)) {
    ui::warning(this, kTitle, groupsOnly);
    return;
  }
  if (sameFile(items, groups)) {
    ui::warning(this, kTitle,
                groupsOnly + QStringLiteral(" It cannot go to the same file as the albums."));
    return;
  }
  if (!cds::copyFile(files.itemsPath(), items, &error)) {
    ui::critical(this, kTitle, groupsOnly + u' ' + error);
    return;
  }
  Edit16_->setText(QFileInfo(items).absolutePath());
  ui::warning(this, kTitle,
              QStringLiteral("Oranizer Files Saved to another Folder for access by another app."));
}

}  // namespace brontel
