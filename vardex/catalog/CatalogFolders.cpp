/*
 * Lists a folder's direct sub-folders in one pass over its entries, then sorts the names; a folder
 * that cannot be opened gives an empty list.
 */
#include "vardex/catalog/CatalogFolders.h"

#include <algorithm>

#include "platform/finder/Folder.h"

namespace vardex::catalog {

QStringList subFolderNames(const QString& folder) {
  const finder::Folder dir(folder);
  if (!dir.isOpen()) return {};
  const bool root = folder == u"/";
  QStringList names;
  dir.forEach([&](const char* name, finder::EntryKind kind) {
    if (kind != finder::EntryKind::Folder) return true;
    if (root) {
      // An entry that cannot be probed is left out, just like one on another device.
      const auto id = dir.probe(QByteArray(name));
      if (!id || id->device != dir.id().device) return true;
    }
    names << finder::decodeName(name);
    return true;
  });
  std::sort(names.begin(), names.end(), finder::nameLess);
  return names;
}

}  // namespace vardex::catalog
