/*
 * Builds the special folder menu's entries and finds the folder each one opens on this desktop.
 * Standard locations come from QStandardPaths, subfolders are joined on, and most results pass
 * through existing(), which turns a folder that isn't there into "". That empty string is the sign
 * for an entry that can't be opened.
 */
#include "vardex/browse/ShellFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "common/paths.h"

namespace vardex::specialfolders {

namespace {

// QStandardPaths names the place without promising that it exists, which is why many callers below
// wrap the result in existing().
QString location(QStandardPaths::StandardLocation where) {
  return QStandardPaths::writableLocation(where);
}

// With the usual Linux settings, "Trash/files" becomes "~/.local/share/Trash/files".
QString dataFolder(const QString& name) {
  return common::joinPath(location(QStandardPaths::GenericDataLocation), name);
}

// An existing folder, or "" when this desktop has none.
QString existing(const QString& folder) { return QFileInfo(folder).isDir() ? folder : QString(); }

}  // namespace

// Nothing is cached: each call looks at the disk again, so a folder created since the last call
// turns up in the next table. A caller that keeps the result keeps the state of that moment.
std::vector<SpecialFolder> table() {
  // Looked up once because three entries open it.
  const QString applications = location(QStandardPaths::ApplicationsLocation);
  const QString home = QDir::homePath();
  // Entries with {} have no counterpart here and stay empty. The desktop, documents, "/" and home
  // entries skip the existence test, so a path given there may still be missing on disk. Several
  // entries share a folder, such as the two desktop ones, so tell entries apart by item name and
  // not by folder.
  return {
      {"Bit Bucket", "BitBucket1", "ReCycle Bin", existing(dataFolder(QStringLiteral("Trash/files")))},
      {"Controls", "Controls1", "Controls", {}},
      {"DeskTop", "DeskTop1", "DeskTop", location(QStandardPaths::DesktopLocation)},
      {"Desktop Directory", "DesktopDirectory1", "DeskTop Directory",
       location(QStandardPaths::DesktopLocation)},
      {"Drives", "Drives1", "Drives", QStringLiteral("/")},
      {"Fonts", "Fonts1", "Fonts", existing(location(QStandardPaths::FontsLocation))},
      {"Favorites", "Favorites1", "Favorites", {}},
      {"Nethood", "Nethood1", "Network", {}},
      {"Network", "Network1", "Network Neighborhood", {}},
      {"Personal", "Personal1", "Personal", location(QStandardPaths::DocumentsLocation)},
      {"Printers", "Printers1", "Printers", {}},
      {"Programs", "Programs1", "Programs", existing(applications)},
      {"Recent", "Recent1", "Recent", {}},
      {"Send To", "SendTo1", "Send To", {}},
      {"Start Menu", "StartMenu1", "Start Menu", existing(applications)},
      {"Startup", "Startup1", "StartUp",
       existing(common::joinPath(location(QStandardPaths::GenericConfigLocation), QStringLiteral("autostart")))},
      {"Templates", "Templates1", "Templates", existing(common::joinPath(home, QStringLiteral("Templates")))},
      {"Common Start Menu", "CommonStartMenu1", "Common Start Menu",
       existing(QStringLiteral("/usr/share/applications"))},
      {"Common Programs", "CommonPrograms1", "Common Programs",
       existing(QStringLiteral("/usr/share/applications"))},
      {"Common Startup", "CommonStartup1", "Common Start Up", existing(QStringLiteral("/etc/xdg/autostart"))},
      {"Common Desktop Directory", "CommonDesktopDirectory1", "Common DeskTop Directory", {}},
      {"Application Specific", "ApplicationSpecific1", "Programs", existing(applications)},
      {"Internet Cache", "InternetCache1", "Internet Cache",
       existing(location(QStandardPaths::GenericCacheLocation))},
      {"Cookies", "Cookies1", "Cookies", {}},
      {"History", "History1", "History", {}},
      {"Windows", "Windows1", "Windows", {}},
      {"System", "System1", "System", {}},
      {"Profiles", "Profiles1", "Profile", home},
  };
}

}  // namespace vardex::specialfolders
