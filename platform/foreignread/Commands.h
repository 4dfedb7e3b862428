#pragma once
#include <QString>

namespace foreignread {

// Each command returns the process's exit code: 0 done, foreign::kExitRefused when the file is
// not what it should be, anything else for a failure.
int stageParadox(const QString& file, const QString& out);
int editParadox(const QString& file, const QString& edits);
int listAccess(const QString& file, const QString& out);
int stageAccess(const QString& file, const QString& table, const QString& out);
int readXls(const QString& file, const QString& out, bool namesOnly);
int decodeJxr(const QString& file, const QString& out, qint64 maxBytes);
int decodeFloatTiff(const QString& file, const QString& out, qint64 maxBytes);

}  // namespace foreignread
