/*
 * Turns a typed source and its option text into a plan for opening it. A source that is refused
 * comes back with `error` set, which the caller has to check before using the address; the options
 * are parsed either way.
 */
#include "platform/media/SourceOptions.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace media {

SourcePlan planSource(const QString& source, const QString& optionText) {
  SourcePlan plan;
  const QString trimmed = source.trimmed();
  // Needs "://" after the name, so "x:y.mp4" is taken as a path.
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
  const auto match = scheme.match(trimmed);
  if (trimmed.isEmpty()) {
    plan.error = QStringLiteral("No file or address given");
  } else if (match.hasMatch()) {
    const QString name = match.captured(1).toLower();
    if (name == u"http" || name == u"https") {
      plan.url = trimmed;
      plan.remote = true;
      plan.protocolWhitelist = QString::fromLatin1(kWebProtocols);
    } else if (name == u"file") {
      // Decodes the URL into a plain path, so %20 becomes a space.
      const QString local = QUrl(trimmed).toLocalFile();
      plan.url = QStringLiteral("file:") + QFileInfo(local).absoluteFilePath();
      plan.protocolWhitelist = QString::fromLatin1(kLocalProtocols);
    } else {
      plan.error = QStringLiteral("Addresses of the kind \"%1\" cannot be played").arg(name);
    }
  } else {
    // "file:" in front keeps a name such as "concat:a|b" or "x:y.mp4" a plain file name.
    plan.url = QStringLiteral("file:") + QFileInfo(trimmed).absoluteFilePath();
    plan.protocolWhitelist = QString::fromLatin1(kLocalProtocols);
  }

  static const QRegularExpression separators(QStringLiteral("[:\\r\\n]+"));
  for (const QString& pair : optionText.split(separators, Qt::SkipEmptyParts)) {
    // Since ':' separates pairs, a value cannot contain one. "a=b=c" splits at the first '=', and
    // a bare key gets an empty value.
    const qsizetype eq = pair.indexOf(u'=');
    const QString key = (eq < 0 ? pair : pair.left(eq)).trimmed();
    const QString value = eq < 0 ? QString() : pair.mid(eq + 1).trimmed();
    // Keeps the option text from setting the protocol whitelist.
    if (key.isEmpty() || key.startsWith(QStringLiteral("protocol_"), Qt::CaseInsensitive))
      continue;
    plan.options.append({key, value});
  }
  return plan;
}

}  // namespace media
