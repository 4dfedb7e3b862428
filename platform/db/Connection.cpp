/*
 * Turns "Name=Value" lines into an open Connection: the lines are parsed into Params, and the
 * driver named there picks the source that receives them. paramsForFile goes the other way and
 * builds such lines from a file's extension, ready to be handed to connect. The choice of the
 * Firebird client library is state of the whole process, kept behind a mutex. It is settled by the
 * first successful call and stays as it is from then on.
 */
#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <dlfcn.h>

#include "platform/db/FileSources.h"
#include "platform/db/SqlSource.h"

namespace db {

Params::Params(const QStringList& lines) {
  for (const QString& line : lines) {
    const int eq = line.indexOf(QLatin1Char('='));
    // Skips a line without "=" and one that starts with it, as neither has a name.
    if (eq <= 0) continue;
    // A later line with the same name replaces the earlier one. "password = a=b" is kept under
    // PASSWORD with the value "a=b".
    values_.insert(line.left(eq).trimmed().toUpper(), line.mid(eq + 1).trimmed());
  }
}

QString Params::value(const QString& name) const { return values_.value(name.toUpper()); }
bool Params::has(const QString& name) const { return values_.contains(name.toUpper()); }

std::unique_ptr<Connection> connect(const QStringList& lines, Refusal* why) {
  Refusal ignored;
  // With a null why the reason goes to a local, so the code below can write it without a check.
  if (!why) why = &ignored;
  *why = {};
  const Params params(lines);
  const QString driver = params.value(QStringLiteral("DriverID")).toUpper();
  if (driver == QLatin1String("SQLITE"))
    return SqlConnection::connect(SqlConnection::Engine::Sqlite, params, why);
  if (driver == QLatin1String("FB") || driver == QLatin1String("IB"))
    return SqlConnection::connect(SqlConnection::Engine::Firebird, params, why);
  if (driver == QLatin1String("ODBC")) return connectParadox(params, why);
  if (driver == QLatin1String("MSACC")) return connectAccess(params, why);
  if (driver == QLatin1String("CDS")) return connectCds(params, why);
  if (driver == QLatin1String("DBF")) return connectDbf(params, why);
  if (driver == QLatin1String("XLS")) return connectWorkbook(params, why);
  // value() returns "" for an absent name, so a missing DriverID and an empty one get the same
  // message.
  why->message = driver.isEmpty()
                     ? QCoreApplication::translate("db", "No database driver was chosen.")
                     : QCoreApplication::translate("db", "There is no database driver \"%1\".").arg(driver);
  return nullptr;
}

namespace {

QMutex firebirdClientLock;
QString firebirdClientLoaded;  // guarded by firebirdClientLock
// Separate from the path because an empty path is a choice too: the system's library. Also guarded
// by firebirdClientLock.
bool firebirdClientChosen = false;

}  // namespace

bool useFirebirdClient(const QString& path, Refusal* why) {
  // Held until the library is loaded, so two threads cannot both find nothing chosen and load
  // different clients.
  QMutexLocker lock(&firebirdClientLock);
  // The driver links the client by its library name: once one is mapped, the process keeps it.
  if (firebirdClientChosen) return true;
  if (path.isEmpty()) {
    firebirdClientChosen = true;
    return true;
  }
  // A refusal here or below leaves firebirdClientChosen false, so a later call can still try
  // another path.
  if (!QFileInfo(path).isFile()) {
    why->message = QCoreApplication::translate("db", "The Firebird client library \"%1\" named in the Options "
                                                     "does not exist.").arg(path);
    return false;
  }
  // Global, so that the driver's own need of the client library is met by this one.
  // Kept for the life of the process: the driver's functions live in it.
  void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_GLOBAL);
  // A file can load and still be some other library, so one of the client's entry points is looked
  // up as proof.
  if (!handle || !dlsym(handle, "isc_attach_database")) {
    if (handle) dlclose(handle);
    why->message = QCoreApplication::translate("db", "The Firebird client library \"%1\" named in the Options "
                                                     "cannot be loaded: it is not a Firebird client library "
                                                     "for this computer.").arg(path);
    return false;
  }
  firebirdClientLoaded = path;
  firebirdClientChosen = true;
  return true;
}

std::optional<QString> firebirdClientInUse() {
  QMutexLocker lock(&firebirdClientLock);
  // nullopt means that nothing is chosen yet, while "" means that the system's library is.
  if (!firebirdClientChosen) return std::nullopt;
  return firebirdClientLoaded;
}

QStringList paramsForFile(const QString& path, const QString& user, const QString& password,
                          const QString& server, const QString& firebirdClient) {
  const QString ext = QLatin1Char('.') + QFileInfo(path).suffix().toUpper();
  QStringList p;
  const auto account = [&] {
    if (!user.isEmpty()) p << QStringLiteral("User_Name=") + user;
    if (!password.isEmpty()) p << QStringLiteral("Password=") + password;
  };
  if (ext == QLatin1String(".SDB")) {
    p << QStringLiteral("DriverID=SQLite");
  } else if (ext == QLatin1String(".FDB") || ext == QLatin1String(".GDB")) {
    p << (ext == QLatin1String(".FDB") ? QStringLiteral("DriverID=FB") : QStringLiteral("DriverID=IB"));
    if (!server.isEmpty()) p << QStringLiteral("Server=") + server;
    if (!firebirdClient.isEmpty()) p << QStringLiteral("VendorLib=") + firebirdClient;
    account();
  } else if (ext == QLatin1String(".MDB")) {
    p << QStringLiteral("DriverID=MSAcc");
    if (!password.isEmpty()) p << QStringLiteral("Password=") + password;
  } else if (ext == QLatin1String(".DB")) {
    p << QStringLiteral("DriverID=ODBC");
  } else if (ext == QLatin1String(".CDS")) {
    p << QStringLiteral("DriverID=CDS");
  } else if (ext == QLatin1String(".DBF")) {
    p << QStringLiteral("DriverID=DBF");
  } else if (ext == QLatin1String(".XLS") || ext == QLatin1String(".XLSX")) {
    p << QStringLiteral("DriverID=XLS");
  }
  // An unknown extension adds no DriverID, so this is the only line, and connect refuses it for
  // want of a driver.
  p << QStringLiteral("Database=") + path;
  return p;
}

}  // namespace db
