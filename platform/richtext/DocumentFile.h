#pragma once
#include <QByteArray>
#include <QString>

class QTextDocument;

namespace richtext {

// Larger files are refused: they would not fit a text view in any useful way.
constexpr qint64 kMaxDocumentBytes = qint64(512) * 1024 * 1024;

// Reads a whole regular file. A FIFO, socket or device is refused before anything is read from
// it (such a read could block or never end), as is a file above maxBytes.
bool readRegularFile(const QString& path, QByteArray* bytes, QString* error = nullptr,
                     qint64 maxBytes = kMaxDocumentBytes);

// Reads the first limit bytes of a regular file (the whole file when it is smaller); truncated
// tells whether more followed. Refuses what readRegularFile refuses, except the size.
bool readRegularFileHead(const QString& path, qint64 limit, QByteArray* bytes, bool* truncated,
                         QString* error = nullptr);

struct LoadResult {
  bool ok = false;
  bool rich = false;  // read as RTF
  QString error;
};

// Loads a file into doc: as RTF when its bytes begin like RTF, otherwise as plain text (decoded
// as common::decodeKeeping does; CR LF and lone CR end lines too). On failure
// doc is left empty.
LoadResult loadDocument(const QString& path, QTextDocument* doc);

// Plain text as the text views show it: decoded by the rule above, line ends made "\n".
QString decodePlainText(const QByteArray& bytes);

}  // namespace richtext
