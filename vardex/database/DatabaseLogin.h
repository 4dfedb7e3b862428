#pragma once
#include <QString>

#include "vardex/database/DatabaseFile.h"

namespace vardex {

class FrameHost;

// The database sign-on dialog (the tool window TDBLogin1), run modally through the prompter.
// It offers USER_ID and PASSWORD of Globals1 for editing: OK stores both, Cancel sets
// CANCEL_FLG. Whatever window stands in that place answers through those fields alone.
void runDatabaseLogin(FrameHost& host);

// Asks for the password of an Access file when none is known yet: the dialog is captioned
// "Enter Password - " + file and shows no user field (nor its label) from then on. True when a
// password is in hand; false when the user cancelled (CANCEL_FLG is then cleared).
// ACCESS_CONNSTR names the file the password is for, never the password.
bool BuildAccessConnection(FrameHost& host, const QString& file);

// Opens a database file with the password in hand; an Access file that refuses for want of one
// gets the sign-on dialog once and a second try. A refused password is forgotten. Without a
// connection, *failure says why ("No password was given." when the user cancelled; CANCEL_FLG is
// then clear again).
database::OpenedFile openWithSignOn(FrameHost& host, const QString& path, database::FileKind kind, QString* failure);

}  // namespace vardex
