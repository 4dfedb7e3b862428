#include "brontel/viewers/WorkbookSession.h"

#include <QCoreApplication>
#include <QFileInfo>

#include "common/paths.h"
#include "platform/db/WorkbookMark.h"
#include "platform/archive/SafeName.h"
#include "platform/foreign/Reader.h"

namespace brontel {

QString WorkbookSession::baseName(const QString& path) {
  const int slash = int(path.lastIndexOf(QLatin1Char('/')));
  if (slash < 0) return QString();
  const QString name = path.mid(slash + 1).trimmed();
  const int dot = int(name.indexOf(QLatin1Char('.')));
  return dot < 0 ? name : name.left(dot);
}

QString WorkbookSession::workFile(const QString& workbook, const QString& sheet, int position) const {
  const QString base = baseName(workbook);
  QString name = base + sheet + QStringLiteral(".xls");
  if (!archive::isSafeFileName(name))
    name = base + QStringLiteral("Sheet%1").arg(position + 1) + QStringLiteral(".xls");
  return common::joinPath(temp_, name);
}

QStringList WorkbookSession::sheetNames() const {
  QStringList names;
  for (const db::Sheet& s : sheets_) names << s.name;
  return names;
}

bool WorkbookSession::writeWorkFiles(const QString& workbook, bool stoppable) {
  // The work files only spare a save reading the workbook again: one Temp has no room for (a
  // full disk) costs the user nothing, and the save takes that sheet, and those after it, as
  // they were read. None of an earlier workbook of the same names may stand in for them.
  bool written = true;
  for (int i = 0; i < sheets_.size(); ++i) {
    if (stoppable && foreign::stopRequested()) return false;
    const QString file = workFile(workbook, sheets_[i].name, i);
    QFile::remove(file);
    if (!written) continue;
    QString unused;
    if (!writer_(file, {sheets_[i]}, &unused, QString())) {
      QFile::remove(file);
      written = false;
    }
  }
  return true;
}

bool WorkbookSession::load(const QString& path, QString* error) {
  sheets_.clear();
  note_.clear();
  // Reading and the work files both take long for a large workbook: under the wait window.
  // Reading needs no write: the workbook is shown whether or not its work files could be made.
  bool ok = false;
  const bool ran = foreign::runAside(QCoreApplication::translate("brontel", "Reading \"%1\"...").arg(path), [&] {
    ok = db::readWorkbook(path, &sheets_, error, &note_) && writeWorkFiles(path, true);
  });
  if (ran) return ok;
  sheets_.clear();
  note_.clear();
  *error = foreign::stoppedMessage(path);
  return false;
}

QString WorkbookSession::saveTarget(const QString& path) { return db::workbookSaveTarget(path); }

bool WorkbookSession::save(const QString& workbook, const QString& target, const QStringList& names,
                           int shownPosition, const db::Sheet& shown, QString* error) {
  bool ok = false;
  const bool ran = foreign::runAside(QCoreApplication::translate("brontel", "Saving \"%1\"...").arg(target), [&] {
    ok = saveAside(workbook, target, names, shownPosition, shown, error);
  });
  if (!ran && !ok) *error = QCoreApplication::translate("brontel", "Saving \"%1\" was stopped.").arg(target);
  return ok;
}

bool WorkbookSession::saveAside(const QString& workbook, const QString& target, const QStringList& names,
                                int shownPosition, const db::Sheet& shown, QString* error) {
  db::Sheets out;
  const QStringList list = names.isEmpty() ? QStringList{QStringLiteral("Sheet1")} : names;
  for (int j = 0; j < list.size(); ++j) {
    if (j == shownPosition || names.isEmpty()) {
      db::Sheet s = shown;
      s.name = list[j];
      out << s;
      continue;
    }
    db::Sheets copy;
    QString why;
    const QString file = workFile(workbook, list[j], j);
    if (db::readWorkbook(file, &copy, &why) && !copy.isEmpty()) {
      copy[0].name = list[j];
      out << copy[0];
    } else if (j < sheets_.size()) {
      out << sheets_[j];  // no work file (the temporary folder was emptied): as loaded
    } else {
      *error = why;
      return false;
    }
  }
  // Once the workbook is written the work files must follow it, Stop or not.
  // The ".xlsx" written for an ".xls" says so, so that a later save knows it for this copy.
  if (foreign::stopRequested() || !writer_(target, out, error, db::copyMarkFor(workbook, target))) return false;
  sheets_ = out;
  // The next save finds the sheets as they are now; the workbook is saved whatever Temp holds.
  writeWorkFiles(target, false);
  return true;
}

QString WorkbookSession::html(const db::Sheet& sheet, const QString& summary) {
  QString page = QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>") +
                 summary.toHtmlEscaped() + QStringLiteral("</title></head><body>\n<table border=\"1\">\n<caption>") +
                 summary.toHtmlEscaped() + QStringLiteral("</caption>\n");
  const int cols = sheet.columnCount;
  for (int r = 0; r < sheet.rowCount; ++r) {
    page += QStringLiteral("<tr>");
    for (int c = 0; c < cols; ++c)
      page += QStringLiteral("<td>") + sheet.cell(r, c).toHtmlEscaped() + QStringLiteral("</td>");
    page += QStringLiteral("</tr>\n");
  }
  page += QStringLiteral("</table>\n</body></html>\n");
  return page;
}

}  // namespace brontel
