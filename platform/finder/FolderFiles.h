#pragma once
#include <QString>

#include <vector>

namespace finder {

// The names of the files directly in one folder, in name order ignoring case (nameLess). Regular
// files only; a symbolic link counts when it leads to a regular file (it is listed under its own
// name). Folders, FIFOs, sockets, devices and dangling links are left out; nothing is opened, and
// only links (and entries the file system gives no type for) cost a status read.
// *opened (when given) tells whether the folder could be read at all.
std::vector<QString> filesIn(const QString& folder, bool* opened = nullptr);

// As filesIn, but every entry that is not a folder (nor a link to one) is listed: FIFOs, devices,
// sockets, dangling links. For a view that shows each name the folder holds, marking the ones it
// cannot read, rather than one that reads them.
std::vector<QString> entriesIn(const QString& folder, bool* opened = nullptr);

}  // namespace finder
