#pragma once
#include <QString>

class QImage;

namespace db {
class Table;
}

namespace foreignread {

// Stages every row of table (keys included) into the SQLite file out, with the description
// the callers read back (platform/foreign/Formats.h). keyFields: leading fields forming the
// primary key. Returns the exit code.
int writeStaged(const db::Table& table, const QString& out, int keyFields);

// Says why the file was refused on standard output and returns the refusal's exit code.
int refuse(const char* reason = nullptr);

// Says which work file could not be written, and why, on standard output and returns the exit
// code that tells the caller the file itself was fine.
int notWritten(const QString& failure);

// Writes a decoded picture as the callers read it back (foreign::PictureHeader, then the pixels).
// Returns the exit code.
int writePicture(const QString& out, const QImage& image);

}  // namespace foreignread
