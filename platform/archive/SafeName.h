#pragma once
#include <QString>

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

}  // namespace archive
