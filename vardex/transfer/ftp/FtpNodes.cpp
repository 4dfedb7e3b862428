/*
 * Turns entries of a server listing into tree nodes, loads and saves the list of server addresses,
 * and checks typed addresses and folder names. A node's image follows from what the listing says
 * and from the name's extension. The functions keep no state between calls; failures come back as
 * false or as an empty string.
 */
#include "vardex/transfer/ftp/FtpNodes.h"

#include "common/displayname.h"
#include "common/paths.h"
#include "common/textfile.h"
#include "platform/archive/SafeName.h"
#include "vardex/browse/KindImages.h"
#include "platform/safefile/Replace.h"

namespace vardex::ftpwindow {

FtpNode nodeFor(const ftp::Entry& entry) {
  FtpNode node;
  node.text = common::oneLine(entry.name);
  node.name = entry.name;
  const QString ext = common::upperExtension(node.name);
  const bool hasExtension = ext.size() > 1;
  const int kind = hasExtension ? kindimages::imageForExtension(ext) : kindimages::kUnknown;
  if (entry.recognised) {
    // The listing says what the entry is. A link may lead to a folder: without an extension it
    // can be tried as one.
    const bool folder = entry.kind == ftp::Entry::Kind::Folder ||
                        (entry.kind == ftp::Entry::Kind::Link && !hasExtension);
    // A link "pub" gets the folder image, a link "pub.zip" the image of its extension.
    node.image = folder ? kindimages::kFolder : kind;
    return node;
  }
  // A line no format matches: "<DIR>" or a name without extension may be a folder.
  if (entry.line.contains(QStringLiteral("<DIR>")))
    node.image = kind != kindimages::kUnknown ? kind : kindimages::kFolder;
  else
    node.image = hasExtension ? kind : kindimages::kFolder;
  return node;
}

bool loadAddresses(const QString& path, QStringList* addresses) {
  addresses->clear();
  QStringList lines;
  if (!common::readTextLines(path, &lines)) return false;
  // Trimming only tests for blankness; a kept line is stored as read, outer spaces included.
  for (const QString& line : lines)
    if (!line.trimmed().isEmpty()) addresses->append(line);
  return true;
}

bool saveAddresses(const QString& path, const QStringList& addresses, QString* error) {
  return safefile::replaceLines(path, addresses, error);
}

bool carriesCredentials(const QString& address) { return address.contains(u'@'); }

QString newFolderName(const QString& typed, QString* why) {
  QString name = typed.trimmed();
  // One leading delimiter goes, so "/new" becomes "new" and a lone "/" ends as the empty name
  // refused next, while "//new" still reaches the name check as "/new".
  if (name.startsWith(common::FILE_DELIM_CHAR)) name.remove(0, 1);
  if (name.isEmpty()) {
    *why = QStringLiteral("You must Enter a Folder Name to Create the New Folder.");
    return {};
  }
  if (!archive::isSafeFileName(name)) {
    *why = QStringLiteral("\"%1\" is not a Folder Name that can be made in this Folder - "
                          "Please Enter one Name without \"/\".")
               .arg(name);
    return {};
  }
  return name;
}

}  // namespace vardex::ftpwindow
