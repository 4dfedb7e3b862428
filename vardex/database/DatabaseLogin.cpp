#include "vardex/database/DatabaseLogin.h"

#include <QDialog>

#include "platform/ui/Prompter.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/database/FileContent.h"

namespace vardex {

void runDatabaseLogin(FrameHost& host) {
  if (auto* dialog = qobject_cast<QDialog*>(host.tools().DBLogin1)) ui::prompter().exec(dialog);
}

bool BuildAccessConnection(FrameHost& host, const QString& file) {
  if (Globals1.PASSWORD.isEmpty()) {
    QWidget* dialog = host.tools().DBLogin1;
    dialog->setWindowTitle(QStringLiteral("Enter Password - ") + file);
    for (const char* name : {"UserID", "Label1"})
      if (auto* w = dialog->findChild<QWidget*>(QString::fromLatin1(name))) w->hide();
    Globals1.CANCEL_FLG = false;
    runDatabaseLogin(host);
  }
  if (Globals1.CANCEL_FLG) {
    Globals1.CANCEL_FLG = false;
    return false;
  }
  // The file the password goes with: the caller opens it through the database layer, which
  // alone is handed the password.
  Globals1.ACCESS_CONNSTR = file;
  return !Globals1.PASSWORD.isEmpty();
}

database::OpenedFile openWithSignOn(FrameHost& host, const QString& path, database::FileKind kind, QString* failure) {
  database::OpenedFile opened = database::openDatabaseFile(path, kind, Globals1.PASSWORD);
  if (!opened.connection && kind == database::FileKind::Access && opened.passwordMayHelp) {
    // The dialog clears the flag when it shows; one left from elsewhere must not count.
    Globals1.CANCEL_FLG = false;
    runDatabaseLogin(host);
    if (Globals1.CANCEL_FLG) {
      Globals1.CANCEL_FLG = false;
      *failure = QStringLiteral("No password was given.");
      return opened;
    }
    opened = database::openDatabaseFile(path, kind, Globals1.PASSWORD);
    // A refused password is not offered to the next file.
    if (!opened.connection) Globals1.PASSWORD.clear();
  }
  if (!opened.connection) {
    // A file whose content is of another kind says what it is rather than why the reader of the
    // named kind gave up on it.
    const QString wrongKind = database::wrongKindReason(path, kind);
    *failure = wrongKind.isEmpty() ? opened.error : wrongKind;
  }
  return opened;
}

}  // namespace vardex
