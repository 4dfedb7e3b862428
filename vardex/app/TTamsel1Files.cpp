// File commands of the main window: open, open with, close, save as, rename and move, delete,
// properties, new folder and files dropped on the list. Every change to a file goes through the
// safe file layer.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "common/paths.h"
#include "platform/dbf/Companions.h"
#include "platform/safefile/Replace.h"
#include "platform/safefile/SafeFile.h"
#include "platform/ui/Prompter.h"
#include "platform/picture/Picture.h"
#include "vardex/app/Dispatch.h"
#include "vardex/viewers/picture/TProperties1.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/ChildWindow.h"
#include "vardex/app/FailureReport.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/browse/CreateFolder.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/TNewFolder1.h"
#include "vardex/browse/TShellList.h"
#include "vardex/database/TMDIChild4.h"
#include "vardex/viewers/OpenWithOleServer.h"
#include "vardex/viewers/picture/TMDIChild1.h"

namespace vardex {

namespace {

// The file dialogs' filter for rows first..last of the type filter: "caption (masks)" joined
// by ";;", each mask trimmed.
QString dialogFilter(const QStringList& labels, const QStringList& masks, int last) {
  QStringList out;
  for (int row = 0; row <= last && row < labels.size() && row < masks.size(); ++row) {
    QStringList patterns;
    for (const QString& p : masks[row].split(u';', Qt::SkipEmptyParts)) patterns << p.trimmed();
    out << QStringLiteral("%1 (%2)").arg(labels[row], patterns.join(u' '));
  }
  return out.join(QStringLiteral(";;"));
}

// A name typed without an extension gets the default one.
QString withDefaultExtension(const QString& name, const QString& ext) {
  if (ext.isEmpty() || !common::upperExtension(name).isEmpty()) return name;
  return name + (ext.startsWith(u'.') ? ext : u'.' + ext);
}

}  // namespace

QWidget* TTamsel1::activeChild() const {
  QMdiSubWindow* sub = MDIArea->activeSubWindow();
  if (!sub) {
    const auto all = MDIArea->subWindowList(QMdiArea::StackingOrder);
    if (!all.isEmpty()) sub = all.last();
  }
  return sub ? sub->widget() : nullptr;
}

void TTamsel1::FileOpenItemClick() {
  restorePager();
  // The dialog starts where the list is, with the list's filter chosen; a typed mask that is
  // no entry of the table comes first as an entry of its own.
  QString filter = dialogFilter(FILELABEL_ARR, FILEFILTR_ARR, Globals1.TOTAL_FILTERS);
  const QString shownMask = PTxShList1->mask();
  const int row = FILEFILTR_ARR.value(CMBFILTER_INDEX) == shownMask ? CMBFILTER_INDEX
                                                                    : int(FILEFILTR_ARR.indexOf(shownMask));
  QString selected;
  if (row >= 0 && row <= Globals1.TOTAL_FILTERS) {
    selected = filter.split(QStringLiteral(";;")).value(row);
  } else if (!PTxShList1->mask().trimmed().isEmpty()) {
    selected = dialogFilter({QStringLiteral("Typed Mask")}, {PTxShList1->mask()}, 0);
    filter = selected + QStringLiteral(";;") + filter;
  }
  const QString path = ui::prompter().openFileNameWith(this, QStringLiteral("Open File"),
                                                       PTxShList1->folder(), filter, selected);
  if (path.isEmpty()) return;
  Globals1.CURRENT_FILE = path;
  ProcessFile(Globals1.CURRENT_FILE);
}

void TTamsel1::FileOpenFilewithanotherProgram1Click() {
  if (!Globals1.CURRENT_FILE.isEmpty()) OpenWithOleServer(Globals1.CURRENT_FILE);
}

void TTamsel1::TCloseBtnClick() {
  if (QMdiSubWindow* sub = MDIArea->activeSubWindow()) sub->close();
}

void TTamsel1::TSaveBtnClick() {
  if (!MDIArea->subWindowList().isEmpty()) SaveActiveFileAs();
}

void TTamsel1::SaveActiveFileAs() {
  QWidget* child = activeChild();
  if (!child) return;
  const QString path = shownFileOf(child);
  const QString ext = common::upperExtension(path).trimmed();
  if (ext.isEmpty()) return;
  DetermineMedia(ext);
  const QString own = QFileInfo(path).suffix();
  if (IMAGEFILE_FLG) {
    // The formats the picture window saves, the one of the shown file chosen at the start.
    const QStringList formats = TMDIChild1::saveFilters();
    QString chosenFilter = formats.first();
    for (const QString& f : formats)
      if (f.endsWith(QStringLiteral("(*%1)").arg(ext.toLower()))) {
        chosenFilter = f;
        break;
      }
    QString name = ui::prompter().replacingFileName(this, QStringLiteral("Save Picture As"), path,
                                                    formats.join(QStringLiteral(";;")), &chosenFilter);
    if (name.trimmed().isEmpty()) return;
    // The default extension first, so the question is asked about the file really written.
    name = withDefaultExtension(name, ext);
    // The picture window saves its own (possibly edited) picture when it can; otherwise the
    // picture on disk is written again in the format the new name asks for.
    if (auto* window = qobject_cast<TMDIChild1*>(child)) {
      if (window->mayReplace(this, name, chosenFilter)) window->SavePictureAs(name, chosenFilter);
      return;
    }
    const QString status = QStringLiteral("Not saved: %1").arg(common::fileNameOf(name));
    QString error;
    const QImage image = picture::read(path, &error);
    if (image.isNull()) {
      showFailure(*this, this, status, failureText(path, QStringLiteral("read"), error));
      return;
    }
    if (!TMDIChild1::mayReplaceWith(this, image, name, chosenFilter)) return;
    if (QFileInfo(name).canonicalFilePath() == QFileInfo(path).canonicalFilePath()) return;
    const QByteArray bytes = picture::encode(image, QFileInfo(name).suffix().toLower(), &error);
    if (bytes.isEmpty()) {
      showFailure(*this, this, status, failureText(name, QStringLiteral("saved"), error));
      return;
    }
    if (!safefile::replaceContents(name, bytes, &error)) showFailure(*this, this, status, error);
    return;
  }
  const bool copyable = TEXTFILE_FLG || MEDIAFILE_FLG || DATABASE_FLG;
  // A database window may show its file from another: an ".xls" from the ".xlsx" holding the
  // changes saved there. What it shows is what is saved, under that file's own extension.
  const auto* database = qobject_cast<const TMDIChild4*>(child);
  const QString shownFrom = database && !database->sourceFile().isEmpty() ? database->sourceFile() : path;
  if (shownFrom != path) {
    const QString copyOwn = QFileInfo(shownFrom).suffix();
    const QString copyExt = common::upperExtension(shownFrom);
    QString name = ui::prompter().saveFileName(
        this, QStringLiteral("Save File As - %1, with the changes saved from %2")
                  .arg(common::fileNameOf(shownFrom), common::fileNameOf(path)),
        shownFrom, QStringLiteral("File Type - %1 (*%2)").arg(copyExt, copyExt.toLower()), nullptr);
    if (name.trimmed().isEmpty()) return;
    // The copy keeps its kind: another extension typed is replaced by its own.
    const QString typed = name;
    if (common::upperExtension(name) != copyExt) {
      const QFileInfo chosen(name);
      name = QDir(chosen.path()).filePath((chosen.suffix().isEmpty() ? chosen.fileName() : chosen.completeBaseName()) +
                                          u'.' + copyOwn);
    }
    if (QFileInfo(name).canonicalFilePath() == QFileInfo(shownFrom).canonicalFilePath()) return;
    // The dialog asked about the name typed; the one written is asked about here.
    if (name != typed && QFileInfo::exists(name) &&
        ui::question(this, applicationTitle(), QStringLiteral("Do You want to Replace File - %1?").arg(name)) !=
            QMessageBox::Yes)
      return;
    const safefile::Outcome outcome = fileOps_->copyOver(shownFrom, name);
    if (outcome.result == safefile::Result::Failed) {
      showFailure(*this, this, QStringLiteral("Not saved: %1").arg(common::fileNameOf(name)),
                  failureText(name, QStringLiteral("saved"), outcome.error));
      return;
    }
    StatusPanels[0]->setText(QStringLiteral("Saved %1 as %2: the workbook shown, with the changes saved from %3")
                                 .arg(common::fileNameOf(shownFrom), name, common::fileNameOf(path)));
    return;
  }
  QString name = ui::prompter().saveFileName(
      this, QStringLiteral("Save File As"), path,
      QStringLiteral("File Type - %1 (*%2)").arg(ext, ext.toLower()), nullptr);
  if (name.trimmed().isEmpty() || !copyable) return;
  name = withDefaultExtension(name, own);
  // A table's memo file and index go first, as distribution carries them: a copy without them
  // has lost its memos; the table last, so a failure leaves no new table beside old companions.
  QList<QPair<QString, QString>> copies = dbf::companionCopies(path, name);
  copies.append({path, name});
  for (const auto& [from, to] : copies) {
    const safefile::Outcome outcome = fileOps_->copyOver(from, to);
    if (outcome.result != safefile::Result::Failed) continue;
    showFailure(*this, this, QStringLiteral("Not saved: %1").arg(common::fileNameOf(name)),
                failureText(to, QStringLiteral("saved"), outcome.error));
    return;
  }
}

void TTamsel1::RenameFile1Click() { CopyRenameFile(QStringLiteral("R")); }
void TTamsel1::MoveFile1Click() { CopyRenameFile(QStringLiteral("M")); }

void TTamsel1::CopyRenameFile(const QString& mode) {
  const QString folder = PTxShList1->folder();
  const QString start = SELFILE_NAME.isEmpty() ? folder : common::joinPath(folder, SELFILE_NAME);
  const QString picked = ui::prompter().openFileName(
      this, mode == u"R" ? QStringLiteral("Rename File") : QStringLiteral("Move File"), start,
      dialogFilter(FILELABEL_ARR, FILEFILTR_ARR, Globals1.TOTAL_FILTERS - 1));
  if (picked.isEmpty()) return;
  const QString ext = common::upperExtension(picked);
  // A move never replaces a file, so the dialog asks no "replace?" that Yes could not honour.
  QString target = ui::prompter().newFileName(
      this, mode == u"R" ? QStringLiteral("Rename File To") : QStringLiteral("Move File To"),
      picked, ext.isEmpty() ? QString() : QStringLiteral("%1 (*%2)").arg(ext, ext.toLower()));
  if (target.trimmed().isEmpty()) return;
  target = withDefaultExtension(target, QFileInfo(picked).suffix());
  if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("The name is taken - %1 - File not moved.").arg(target));
    return;
  }
  // A target made in the meantime is still never replaced; a real failure is reported.
  const safefile::Outcome outcome = fileOps_->move(picked, target);
  if (outcome.result == safefile::Result::Failed)
    ui::information(this, applicationTitle(), QStringLiteral("Error Copying File - File not Copied."));
}

void TTamsel1::DeleteFile1Click() {
  const QStringList paths = PTxShList1->selectedPaths();
  if (paths.isEmpty()) return;
  const QString question =
      paths.size() == 1
          ? QStringLiteral("Do You want to Move the File - %1 to the Trash?").arg(paths.first())
          : QStringLiteral("Do You want to Move the %1 Selected Files to the Trash?").arg(paths.size());
  if (ui::question(this, applicationTitle(), question) != QMessageBox::Yes) return;
  QStringList failures;
  for (const QString& path : paths) {
    const safefile::Outcome outcome = fileOps_->trash(path);
    if (outcome.result == safefile::Result::Failed)
      failures << QStringLiteral("%1: %2").arg(path, outcome.error);
  }
  if (!failures.isEmpty())
    ui::warning(this, applicationTitle(),
                QStringLiteral("Not moved to the Trash:\n%1").arg(failures.join(u'\n')));
}

void TTamsel1::FileProperties1Click() {
  if (QWidget* child = activeChild()) Globals1.CURRENT_FILE = shownFileOf(child);
  const QString ext = common::upperExtension(Globals1.CURRENT_FILE).trimmed();
  if (Globals1.CURRENT_FILE.isEmpty() || ext.isEmpty()) return;
  DetermineMedia(ext);
  // The hidden view holds the picture of the picture window activated last, unsaved edits and
  // all, so it is read from disk only when it is empty or holds another file's picture.
  const bool held = !Image1->property("picture").value<QImage>().isNull() &&
                    Image1->property("path").toString() == Globals1.CURRENT_FILE;
  if (IMAGEFILE_FLG && !held && !dispatch::isWebAddress(Globals1.CURRENT_FILE)) {
    const QImage picture = picture::read(Globals1.CURRENT_FILE);
    // A file that cannot be read leaves nothing to describe, not the picture of another file.
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->setProperty("picture", QVariant::fromValue(picture));
    Image1->setProperty("path", Globals1.CURRENT_FILE);
  }
  if (auto* properties = qobject_cast<TProperties1*>(Tools->Properties1))
    properties->SetupImageProperties(kindFlags(), Image1->property("picture").value<QImage>());
  showTool(Tools->Properties1, true);
}

TNewFolder1* TTamsel1::newFolderDialog() const { return qobject_cast<TNewFolder1*>(Tools->NewFolder1); }

void TTamsel1::NewFldrBtnClick() {
  Globals1.NEWFLDR_NAME = PTxShList1->folder();
  Globals1.FTPDIR_FLG = false;
  const int result = ui::prompter().exec(newFolderDialog());
  // Only the last component is made: a path through folders that do not exist makes nothing.
  if (result == QDialog::Accepted && !Globals1.NEWFLDR_NAME.isEmpty() && !Globals1.CANCEL_FLG)
    createFolderOrTell(this, Globals1.NEWFLDR_NAME);
  Globals1.CANCEL_FLG = false;
}

void TTamsel1::filesDropped(const QList<QUrl>& urls, bool copy) {
  const QString folder = PTxShList1->folder();
  QStringList problems;
  for (const QUrl& url : urls) {
    const QString source = url.toLocalFile();
    const QString target = common::joinPath(folder, common::fileNameOf(source));
    const safefile::Outcome outcome =
        copy ? fileOps_->copy(source, target) : fileOps_->move(source, target);
    if (outcome.result == safefile::Result::TargetExists)
      problems << QStringLiteral("%1 already exists - not replaced.").arg(target);
    else if (outcome.result == safefile::Result::Failed)
      problems << outcome.error;
  }
  if (!problems.isEmpty()) ui::information(this, applicationTitle(), problems.join(u'\n'));
}

}  // namespace vardex
