#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/db/Table.h"

namespace db {

// A connection's parameters as "Name=Value" lines ("DriverID=SQLite", "Database=/a/b.sdb",
// "Password=..."). Names are compared ignoring case; only the first "=" splits a line. The list
// holds passwords: it is never shown, logged or put into an error text.
class Params {
 public:
  Params() = default;
  explicit Params(const QStringList& lines);
  QString value(const QString& name) const;
  bool has(const QString& name) const;

 private:
  QHash<QString, QString> values_;  // keys upper-cased
};

// Why a connection was refused. credentialsMayHelp: asking the user for a user name and
// password and trying again can succeed (a login was refused or a password is needed).
struct Refusal {
  QString message;
  bool credentialsMayHelp = false;
};

// An open database file or server database. Which source stands behind it is chosen by the
// "DriverID" parameter:
//   SQLite  "Database" is a file, opened read-only until a value is first written (reading
//           never checkpoints or rewrites it); a missing file is refused, never created.
//   FB, IB  Firebird through its client library: attached embedded unless "Server" names a host
//           ("host", "host/port" or "host:port"). "VendorLib" names the client library file;
//           without it the system's is used. A process holds one client library: the first
//           Firebird connection decides which (firebirdClientInUse()).
//   ODBC    Paradox: "Database" is the folder, the table name is the ".db" file's name.
//   MSAcc   Access, read-only; "Password" must match the one the file holds.
//   CDS     a record file ("Database" is the file); its one table is named like the file.
//   DBF     a dBase table; its one table is named like the file.
//   XLS     a workbook (".xls" or ".xlsx"); a read-only table per sheet, columns named by
//           letter, or by the sheet's first row with "FirstRowNames=Yes".
// Any other driver (a MySQL one included) is refused.
class Connection {
 public:
  virtual ~Connection() = default;

  // The table names in the source's order (empty when the source lists none).
  virtual QStringList tables() = 0;
  // Opens one table as a grid model; null with *error when it cannot be opened.
  virtual std::unique_ptr<Table> open(const QString& table, QString* error) = 0;
  // The database file or folder (never the other parameters).
  virtual QString database() const = 0;
  // What the source says of a file it opened though it is damaged, naming the file ("" when
  // the file is whole): the user hears of it, the data is shown as far as it reads.
  virtual QString note() const { return QString(); }
};

// Connects; null with *why when the source refuses.
std::unique_ptr<Connection> connect(const QStringList& params, Refusal* why);

// The connection parameters a database file of the given upper-cased extension (".SDB", ".FDB",
// ".GDB", ".MDB", ".DB", ".CDS", ".DBF", ".XLS", ".XLSX") is opened with. user and password are
// put in only for the kinds that take them (empty ones are left out); server names a Firebird
// server ("" attaches the file embedded).
QStringList paramsForFile(const QString& path, const QString& user = {},
                          const QString& password = {}, const QString& server = {},
                          const QString& firebirdClient = {});

// Makes the Firebird client library at path the one Firebird connections use, loading it before
// the database driver needs one ("" keeps the system's). False with a plain *why when the file
// is missing or is no client library this computer can load. Once a client is in use another
// cannot replace it: the call then changes nothing and succeeds.
bool useFirebirdClient(const QString& path, Refusal* why);
// The client library file Firebird connections use: the one useFirebirdClient loaded, "" for the
// system's, nothing while no Firebird connection has chosen one.
std::optional<QString> firebirdClientInUse();

}  // namespace db
