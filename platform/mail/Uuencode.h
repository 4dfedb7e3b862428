#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace mail {

// "begin 644 name" ... "end", lines joined with "\r\n".
QByteArray uuencode(const QString& name, const QByteArray& data);

struct UuBlock {
  QString name;
  QByteArray data;
};

// Takes every well-formed uuencoded block out of text; returns the text without them.
QString extractUuBlocks(const QString& text, QList<UuBlock>* blocks);

}  // namespace mail
