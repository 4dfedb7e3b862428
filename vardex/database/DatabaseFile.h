#pragma once
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Table.h"

namespace vardex::database {

enum class FileKind { DBase, Paradox, Access, Excel };

// An opened database file: the connection the window keeps, the table names its list shows
// and the table it opens first.
struct OpenedFile {
  std::unique_ptr<db::Connection> connection;
  QStringList tables;
  QString table;
  // A one-table file's table as it was opened to prove it readable, for the window to keep
  // rather than read the file a second time (null for other kinds).
  std::unique_ptr<db::Table> opened;
  // The file actually read: the path, or for an ".xls" workbook the ".xlsx" beside it that
  // holds the changes saved from here (see workbookToRead).
  QString readPath;
  QString error;            // why it did not open ("" when it did)
  bool passwordMayHelp = false;
};

// Opens a file by path and kind. dBase and Paradox files are their one table, named by the
// file's name with its extension; Access databases list their user tables (the file's name
// without its last four characters when there are none); workbooks list their sheets by name.
// A one-table file whose table cannot be read does not open. password reaches the source only
// here and is never put into error.
// Changes to an ".xls" workbook are saved in the ".xlsx" beside it, since the old format cannot
// be written: when that file was written here from this ".xls" (its mark, db::workbookCopyOf),
// is at least as new as the ".xls" and reads as a workbook, it holds the latest values and is
// the one to read (and to save into again). Otherwise the path.
QString workbookToRead(const QString& path);

OpenedFile openDatabaseFile(const QString& path, FileKind kind, const QString& password = {});

}  // namespace vardex::database
