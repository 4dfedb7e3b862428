/*
 * Decides whether a web address may be fetched and derives a file name or extension from its text.
 * The name functions cut out the last segment first and decode it afterwards, so an encoded "?" or
 * "/" does not move the cut.
 */
#include "platform/webfetch/Address.h"

#include <QRegularExpression>

#include "platform/archive/SafeName.h"

namespace webfetch {

QString refusalReason(const QUrl& url) {
  if (!url.isValid()) return QStringLiteral("The address is not valid");
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
    return QStringLiteral("Only http and https addresses are fetched");
  if (url.host().isEmpty()) return QStringLiteral("The address names no server");
  return {};
}

namespace {

// The raw last segment: after the last "/", before any "?" or "#".
QString lastSegment(const QString& address) {
  QString s = address;
  // Cut before the slash is sought, as a query may hold one: "a.jpg?u=/b" gives "a.jpg", not "b".
  const qsizetype cut = s.indexOf(QRegularExpression(QStringLiteral("[?#]")));
  if (cut >= 0) s.truncate(cut);
  const qsizetype slash = s.lastIndexOf(u'/');
  return slash >= 0 ? s.mid(slash + 1) : s;
}

QString plainExtension(const QString& name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot < 0 || dot == name.size() - 1) return {};
  const QString ext = name.mid(dot + 1);
  // A single character other than an ASCII letter or digit drops the whole extension.
  for (QChar c : ext)
    if (!(c.isLetterOrNumber() && c.unicode() < 128)) return {};
  return u'.' + ext.toLower();
}

}  // namespace

QString fileNameFromAddress(const QString& address) {
  const QString raw = lastSegment(address);
  const QString name = QUrl::fromPercentEncoding(raw.toUtf8());
  if (archive::isSafeFileName(name)) return name;
  // "..%2Fx.JPG" decodes to "../x.JPG", which is refused, and becomes "web.jpg".
  return QStringLiteral("web") + plainExtension(name);
}

QString extensionOfAddress(const QString& address) {
  return plainExtension(QUrl::fromPercentEncoding(lastSegment(address).toUtf8()));
}

}  // namespace webfetch
