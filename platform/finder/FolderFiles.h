#pragma once
#include <QString>
#include <QtGlobal>

#include <vector>

namespace finder {

struct FolderFile {
  QString name;
  qint64 size = 0;
  qint64 modifiedSecs = 0;
};

// The files directly in one folder, in name order ignoring case (nameLess). Regular files only;
// a symbolic link counts when it leads to a regular file (it is listed under its own name).
// Folders, FIFOs, sockets, devices and dangling links are left out; nothing is opened.
// *opened (when given) tells whether the folder could be read at all.
std::vector<FolderFile> filesIn(const QString& folder, bool* opened = nullptr);

}  // namespace finder
