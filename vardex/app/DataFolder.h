#pragma once
#include <QString>
#include <QStringList>

namespace vardex {

// The data folder (ROOTPATH) and the files that ship with the program.
namespace datafolder {

// The folders created under the data folder when missing, in this order.
const QStringList& dataFolderNames();

// The shipped files and folders copied into a data folder that lacks them.
const QStringList& shippedNames();

// Chooses the data folder: override (the VARDEX_ROOT environment value) when set, made
// absolute; otherwise the program's folder when it is writable and holds the shipped "Bmps";
// otherwise userDataHome + "/vardex".
QString choose(const QString& programFolder, const QString& override,
               const QString& userDataHome);

// The choice for this process (reads VARDEX_ROOT and the XDG data folder).
QString chooseForProgram(const QString& programFolder);

// Creates root when missing and copies into it every shipped file it lacks (an existing file
// is never overwritten). Returns false with a message naming the folder that could not be made.
bool prepareRoot(const QString& root, const QString& programFolder, QString* error);

// Creates the data folders under root where missing. Returns false with a message naming the
// first one that could not be made.
bool createDataFolders(const QString& root, QString* error);

// Deletes the regular files (hidden files excepted) of root + "/Temp". Acts only on an absolute
// root and a Temp that is a real folder, never a symbolic link. Returns how many were deleted.
int clearTempFolder(const QString& root);

// The size of a regular file in bytes, from stat without opening it; 0 for anything else.
qint64 fileSize(const QString& path);

// True for a path that names a regular file (after following links).
bool isRegularFile(const QString& path);

}  // namespace datafolder
}  // namespace vardex
