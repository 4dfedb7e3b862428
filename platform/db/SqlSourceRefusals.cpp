#include "platform/db/SqlSourceRefusals.h"

#include <QCoreApplication>

#include "platform/db/SqlSourceKeys.h"

namespace db {

QString sqliteRefusal(const QSqlError& e) {
  const int code = e.nativeErrorCode().toInt() & 0xff;  // the primary code of an extended one
  switch (code) {
    case 26: return QCoreApplication::translate("db", "It is not a SQLite database.");
    case 11: return QCoreApplication::translate("db", "It is damaged: its table list cannot be read.");
    case 5:
    case 6: return QCoreApplication::translate("db", "Another program holds it locked.");
    case 14:
    case 23: return QCoreApplication::translate("db", "It cannot be read (no access).");
    default: return QCoreApplication::translate("db", "It could not be read as a SQLite database.");
  }
}

QString sqliteWriteRefusal(int code, const QString& message) {
  const QString collation = unknownCollation(message);
  if (!collation.isEmpty())
    return QCoreApplication::translate("db", "The change needs the collation \"%1\", which only the program that "
                                             "made the file has.")
        .arg(collation);
  switch (code & 0xff) {
    case 13: return QCoreApplication::translate("db", "The disk is full.");
    case 10: return QCoreApplication::translate("db", "The disk could not be written to (it may be full).");
    case 8:
    case 14:
    case 23: return QCoreApplication::translate("db", "The file cannot be written to (no access, or it is read-only).");
    case 5:
    case 6: return QCoreApplication::translate("db", "Another program holds it locked.");
    case 11:
    case 26: return QCoreApplication::translate("db", "The file is damaged.");
    case 18: return QCoreApplication::translate("db", "The value is too large for the file.");
    // The rule in the file's own words: SQLite names the constraint, a trigger says what its
    // author wrote.
    case 19: return QCoreApplication::translate("db", "The value breaks a rule of the table: %1").arg(message);
    case 20: return QCoreApplication::translate("db", "The value does not fit the column's type: %1").arg(message);
    // A refusal of any other kind (a foreign key the file declares wrongly, a table it names
    // that is gone) is told in SQLite's words too: they say what is wrong with the file.
    default:
      return message.isEmpty() ? QCoreApplication::translate("db", "The file refused the change.")
                               : QCoreApplication::translate("db", "The file refused the change: %1").arg(message);
  }
}

}  // namespace db
