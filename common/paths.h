#pragma once
#include <QString>

namespace common {

// The separator the programs put between folder and name.
inline constexpr char16_t FILE_DELIM_CHAR = u'/';
inline const QString FILE_DELIM = QStringLiteral("/");

// Joins folder and name with exactly one separator between them ("/" + "a" gives "/a").
QString joinPath(const QString& folder, const QString& name);

// The last component of a path ("a/b.txt" gives "b.txt").
QString fileNameOf(const QString& path);

// The folder part of a path without a trailing separator ("/a/b.txt" gives "/a", "/b" gives "/").
QString folderOf(const QString& path);

// The upper-cased extension with its dot (".JPG"), "" when the name has none.
QString upperExtension(const QString& path);

}  // namespace common
