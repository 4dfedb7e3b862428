#pragma once
#include <QString>
#include <QStringList>

namespace vardex::catalog {

// The sub-folders of a folder the catalog dialog lists, in name order ignoring case: real
// folders only (no symbolic links). For the root volume "/" only the folders on the same device
// as "/" are listed, so a whole-disk catalog never starts in /proc, /sys, /dev or /run.
QStringList subFolderNames(const QString& folder);

}  // namespace vardex::catalog
