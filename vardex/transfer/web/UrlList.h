#pragma once
#include <QString>
#include <QStringList>

namespace vardex::urllist {

// The file of web addresses that opened, in the data folder: one address a line.
inline constexpr char kFileName[] = "PictList.Ini";

// True when a line equals the address once both are upper-cased; false for an empty list.
bool isListed(const QStringList& lines, const QString& address);

// The addresses of the file; a missing or unreadable file gives none.
QStringList load(const QString& path);

// Replaces the file with the lines (none: an empty file). False, with the reason, when the
// old file had to stay as it was.
bool save(const QString& path, const QStringList& lines, QString* error);

}  // namespace vardex::urllist
