#pragma once
#include <QString>
#include <QStringList>

namespace brontel {

// The data folders created under the data root when missing, in this order.
QStringList dataFolderNames();

// Creates the missing data folders. Returns false with a message naming the folder that could
// not be created; the folders after it are left alone.
bool createDataFolders(const QString& root, QString* error);

// The account folder name when root lies below "/home/<name>/", else "".
QString rootUserOf(const QString& root);

// The file that marks a Temp folder as the program's own, so it may be emptied.
QString tempMarkerName();
// Marks folder as ours when it holds nothing yet (or already carries the mark).
bool markTempFolder(const QString& folder);
bool isMarkedTempFolder(const QString& folder);
// Deletes the files directly in folder (never its sub-folders, never the mark), only when the
// folder carries the mark. Returns the number of files deleted.
int clearMarkedTempFolder(const QString& folder);

}  // namespace brontel
