#pragma once
#include <QString>
#include <QStringList>

#include "platform/ftp/Listing.h"

namespace vardex::ftpwindow {

// One node of the FTP window's tree: the entry's name on one line (control characters shown as
// escapes), the name itself (what every command and a download use) and its position in the
// main window's kind images.
struct FtpNode {
  QString text;
  QString name;
  int image = 0;
};

// The node of a listing entry. Where the listing says what the entry is, a folder shows the
// folder image and a file the image of its extension's kind ("README" is a file of no known
// kind). A line no format matches keeps the old guesses: "<DIR>" or a name without extension is
// taken for a folder, so it can be tried as one.
FtpNode nodeFor(const ftp::Entry& entry);

// The file of server addresses that were reached, in the data folder: one address a line.
inline constexpr char kAddressFile[] = "IPAddresses.Ini";

// The addresses of the file (blank lines left out). False when the file is missing or
// unreadable; *addresses then holds nothing.
bool loadAddresses(const QString& path, QStringList* addresses);
// Replaces the file with the addresses. False when it could not be written (the old file stays),
// with the sentence naming the file in error.
bool saveAddresses(const QString& path, const QStringList& addresses, QString* error = nullptr);

// True when an address carries a user or password ("user:pw@host"): such an address is never
// used or kept, the sign-on has its own fields.
bool carriesCredentials(const QString& address);

// The remote folder to make from what the New Folder dialog handed back: the "/" the dialog
// starts with is dropped and the rest must be one harmless name. "" with the reason in *why
// otherwise.
QString newFolderName(const QString& typed, QString* why);

}  // namespace vardex::ftpwindow
