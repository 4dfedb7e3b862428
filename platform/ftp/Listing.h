#pragma once
#include <QDateTime>
#include <QList>
#include <QString>

namespace ftp {

// One line of a server's folder listing. The raw line is kept as the server sent it (windows
// show slices of it); the other fields come from recognising Unix "ls -l" or DOS lines.
struct Entry {
  enum class Kind { Unknown, File, Folder, Link };
  QString line;
  QString name;  // the entry's own name; for a line no format matches, the text after its last blank
  Kind kind = Kind::Unknown;
  qint64 size = -1;  // -1 when the line gives none
  QDateTime time;    // invalid when the line gives none
  bool recognised = false;
};

// Parses one listing line; `now` decides the year of Unix lines that give a time instead of it.
Entry parseLine(const QString& line, const QDateTime& now = QDateTime::currentDateTime());

// Splits a listing body into entries, skipping empty lines. A body that ends its lines with
// CR LF is split there only, so a name holding a bare LF stays one entry; otherwise at LF, and a
// piece no format matches that follows a recognised line is taken for the rest of its name.
QList<Entry> parseListing(const QByteArray& body,
                          const QDateTime& now = QDateTime::currentDateTime());

}  // namespace ftp
