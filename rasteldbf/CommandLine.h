#pragma once
#include <QString>
#include <QStringList>

// How the viewer reads its command line: the arguments name one table together, since the
// program that starts it passes the path unquoted and the shell splits it at blanks.
namespace rasteldbf {

// Every argument followed by one blank, then blanks and control characters trimmed from both
// ends ("" when there are no arguments).
QString joinArguments(const QStringList& arguments);

struct TablePath {
  QString folder;  // up to and including the last separator
  QString name;    // after it, trimmed
};

// Splits a path at its last "/"; false when it holds none (a bare name opens nothing).
bool splitTablePath(const QString& path, TablePath* out);

}  // namespace rasteldbf
