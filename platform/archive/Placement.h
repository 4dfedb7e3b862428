#pragma once
#include <QString>

namespace archive {

// The folder entries are extracted into, absolute and clean; created when missing. Empty (with
// the reason in *error) when it cannot be made.
QString prepareTarget(const QString& target, QString* error);

// Where an entry named `name` may be written below base: the name is safe, no symbolic link
// lies on the way, nothing of that name exists yet, and its folder has been created. Empty
// (with the reason in *reason) when the entry must be skipped.
QString claimPath(const QString& base, const QString& name, QString* reason);

// The same for a folder entry ("dir/"): the folder is created; an existing one is fine.
QString claimFolder(const QString& base, const QString& name, QString* reason);

// Puts a fully written file at path without ever replacing one: link() refuses an existing
// target, so a file that appeared meanwhile wins.
bool linkIntoPlace(const QString& written, const QString& path);

}  // namespace archive
