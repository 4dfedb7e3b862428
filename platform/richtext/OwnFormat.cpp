/*
 * Turns a document into UTF-8 HTML and back, and lets a ClosedDocument resolve only "data:"
 * resources.
 */
#include "platform/richtext/OwnFormat.h"

#include <QUrl>
#include <QVariant>

namespace richtext {

QVariant ClosedDocument::loadResource(int type, const QUrl& name) {
  if (name.scheme().compare(u"data", Qt::CaseInsensitive) == 0)
    return QTextDocument::loadResource(type, name);
  // The empty result replaces the base class's lookup, so no file is opened.
  return {};
}

QByteArray writeOwnFormat(const QTextDocument& doc) { return doc.toHtml().toUtf8(); }

void readOwnFormat(const QByteArray& bytes, QTextDocument* doc) {
  QByteArrayView view(bytes);
  if (view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
  doc->setHtml(QString::fromUtf8(view));
}

}  // namespace richtext
