#pragma once
#include <QString>
#include <QStringList>

namespace archive {

// Why a name from outside (an archive entry, an attachment, a listing, a typed name) cannot
// become a file name; empty when it can.
QString unsafeReason(const QString& name, bool allowSubfolders);

// True when name is a single, harmless path component: not empty, not "." or "..", no "/",
// no control characters.
bool isSafeFileName(const QString& name);

// Joins folder and a relative name from outside, refusing absolute names, ".." components and
// control characters; with allowSubfolders, "a/b.txt" is accepted and stays below folder.
// Returns false (and leaves *path empty) when the name would leave the folder.
bool safeChildPath(const QString& folder, const QString& name, bool allowSubfolders,
                   QString* path);

// name, or name with "-2", "-3", ... before its extension when taken already holds it.
QString numberedFreeName(const QString& name, const QStringList& taken);

}  // namespace archive
