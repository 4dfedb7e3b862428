#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace common {

// A file name made fit to show on one line. Names on Linux are bytes: most are UTF-8, but a
// name copied from an old disk or archive may not be, and a name may hold a line break.
struct DisplayName {
  QString text;        // what a list, tree or status bar shows
  bool exact = true;   // false when the name is not valid UTF-8: no QString path names the file,
                       // so actions on it must be refused (the text shows "\xNN" escapes)
  bool escaped = false;  // true when text differs from the name (escapes were put in)
};

// Undecodable bytes show as "\xNN"; line breaks, tabs and other control characters as "\n",
// "\r", "\t" or "\xNN"; a backslash stays as it is.
DisplayName displayName(const QByteArray& rawName);

// The same for a name already decoded (a path taken from Qt): control characters escaped so a
// one-line control (a tree row, the status bar) keeps one line.
QString oneLine(const QString& text);

// True when bytes are valid UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool isValidUtf8(const QByteArray& bytes);
// Length of the valid UTF-8 sequence starting at bytes[i] in that sense, 0 when the bytes there
// are not one.
int utf8SequenceAt(QByteArrayView bytes, qsizetype i);

// True when a name holds a character that a one-line record (a history line, an INI value)
// cannot keep: CR or LF.
bool hasLineBreak(const QString& text);

}  // namespace common
