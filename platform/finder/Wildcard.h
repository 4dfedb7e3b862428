#pragma once
#include <QString>
#include <QStringView>

namespace finder {

// Matches text against a wildcard pattern, ignoring case: '*' stands for any run of characters
// ("/" included, so a mask matches anywhere in a full path), '?' for exactly one character, and
// every other character for itself. "*.*" matches every text, names without a dot included, as
// users of the desktop expect from it.
bool wildcardMatch(QStringView pattern, QStringView text);

// Whether the file's upper-cased extension (with its dot) is one of a ";"-separated list of
// "*.EXT" patterns, compared exactly. A name without an extension is in no list.
bool extensionListed(const QString& fileName, const QString& patterns);

}  // namespace finder
