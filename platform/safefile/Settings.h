#pragma once
// Settings files (QSettings INI) replaced the way every other file is. QSettings writes through
// a buffered file and renames it into place even when the last of its writes failed, so on a
// full disk it turns a settings file into an empty or cut-off one without a word. Here QSettings
// only writes a scratch copy; the copy is read back, checked value by value, and its bytes then
// replace the file through replaceContents.
#include <QSettings>
#include <QString>

#include <functional>

#include "platform/safefile/Replace.h"

namespace safefile {

// Replaces path with its present settings changed by edit. On failure path stays as it was, no
// scratch file is left, and error (when given) gets a sentence naming the file.
bool replaceSettings(const QString& path, const std::function<void(QSettings&)>& edit,
                     QString* error = nullptr, Access access = Access::Usual);

}  // namespace safefile
