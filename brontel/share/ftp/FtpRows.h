#pragma once
#include <QString>
#include <QStringList>

#include "brontel/app/FileTypes.h"
#include "platform/ftp/Listing.h"

namespace brontel {

// The upper-cased extension with its dot (".JPG"), trimmed; empty when the name has none.
QString ftpNameExtension(const QString& name);

// One node of the FTP window's tree, made from one listing line.
struct FtpRow {
  QString name;         // the name every command uses
  QString shown;        // column 0: the name on one line (control characters as escapes)
  QString permissions;  // column 1: the line's first 40 characters, on one line
  QString modified;     // column 2: 20 characters from the 40th on (the 40th is in both)
  int tag = 0;          // 1 folder, 0 file
  int icon = -1;        // index into the window's icons; -1 none
};

// The window's own kind test: the upper-cased extension with its dot against the picture,
// media, text and database tables in that order, first match wins; text rows 13 to 23 are
// documents, 15 to 20 also web pages.
MediaKind ClassifyFtpName(const FileTypeTables& t, const QString& upperExtWithDot);

// The node for a listing entry. A folder is what the listing calls one ("photos.old" too); a file
// is a file with or without an extension ("README"). Only for a line no format matches does the
// extension decide: none, a folder.
FtpRow ftpRowFor(const FileTypeTables& t, const ftp::Entry& entry);

// "IPAddresses.Ini": one server per line, UTF-8, each line ended by CR LF (LF accepted when
// read). Both return false on any error; a missing file reads as an empty list.
bool LoadFtpHosts(const QString& path, QStringList* hosts);
bool SaveFtpHosts(const QString& path, const QStringList& hosts, QString* error = nullptr);

// Where a download of a listed name lands: the folder joined with the name, or empty (with
// the reason in *why) when the name could leave the folder or is no plain file name.
QString ftpDownloadTarget(const QString& folder, const QString& name, QString* why);

}  // namespace brontel
