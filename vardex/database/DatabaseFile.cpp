#include "vardex/database/DatabaseFile.h"

#include <QFileInfo>

#include "platform/db/Workbook.h"
#include "platform/db/WorkbookMark.h"

namespace vardex::database {

QString workbookToRead(const QString& path) {
  const QString saved = db::workbookSaveTarget(path);
  if (saved == path) return path;
  const QFileInfo original(path), changes(saved);
  if (!changes.isFile() || changes.lastModified() < original.lastModified()) return path;
  // Only the copy this program wrote from this very ".xls" stands in for it; any other
  // workbook of that name is someone else's file.
  if (db::workbookCopyOf(saved) != original.fileName()) return path;
  QStringList names;
  QString error;
  return db::readSheetNames(saved, &names, &error) ? saved : path;
}

OpenedFile openDatabaseFile(const QString& path, FileKind kind, const QString& password) {
  OpenedFile out;
  db::Refusal why;
  const QString name = QFileInfo(path).fileName();
  out.readPath = kind == FileKind::Excel ? workbookToRead(path) : path;
  QStringList params =
      db::paramsForFile(out.readPath, {}, kind == FileKind::Access ? password : QString());
  // A sheet is a table whose first row names its fields, as database programs read workbooks.
  // Changes are written back to the workbook (values only; the window asks first).
  if (kind == FileKind::Excel) params << QStringLiteral("FirstRowNames=Yes") << QStringLiteral("Writable=Yes");
  out.connection = db::connect(params, &why);
  if (!out.connection) {
    out.error = why.message;
    out.passwordMayHelp = why.credentialsMayHelp;
    return out;
  }
  if (kind == FileKind::DBase || kind == FileKind::Paradox) {
    out.table = name;
    out.tables = {name};
    // The file is its table: one that cannot be read is a file that cannot be opened.
    QString error;
    out.opened = out.connection->open(name, &error);
    if (!out.opened) {
      out.connection.reset();
      out.error = error.isEmpty() ? QStringLiteral("The table cannot be read.") : error;
    }
    return out;
  }
  out.tables = out.connection->tables();
  if (!out.tables.isEmpty()) {
    out.table = out.tables.first();
  } else if (kind == FileKind::Access) {
    out.table = name.left(qMax(0, name.size() - 4));
  } else {
    out.connection.reset();
    out.error = QStringLiteral("The workbook has no sheets.");
  }
  return out;
}

}  // namespace vardex::database
