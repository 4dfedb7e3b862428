#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace mail {

// "begin 644 name" ... "end", lines joined with "\r\n".
QByteArray uuencode(const QString& name, const QByteArray& data);
// The same, appended to out (no copy of the encoded block).
void uuencodeInto(QByteArray& out, const QString& name, const QByteArray& data);
// The size uuencode gives for a name of nameBytes UTF-8 bytes and size bytes of data.
qsizetype uuencodedSize(qsizetype nameBytes, qsizetype size);

struct UuBlock {
  QString name;
  QByteArray data;
};

// Takes every well-formed uuencoded block out of text; returns the text without them.
QString extractUuBlocks(const QString& text, QList<UuBlock>* blocks);

}  // namespace mail
