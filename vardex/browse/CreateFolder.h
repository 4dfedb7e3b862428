#pragma once
#include <QString>

class QWidget;

namespace vardex {

// Creates the folder a New Folder prompt handed back (only its last component; the folders
// before it must exist). A failure is told in a message box that names the folder and the
// reason. Returns whether the folder was made.
bool createFolderOrTell(QWidget* parent, const QString& path);

// The same without the message: "" when made, the reason otherwise.
QString createFolder(const QString& path);

}  // namespace vardex
