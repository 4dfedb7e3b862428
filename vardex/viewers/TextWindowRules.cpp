#include "vardex/viewers/TextWindowRules.h"

#include <QTextCursor>
#include <QTextDocument>

#include "common/paths.h"

namespace vardex::textwindow {

QString formatDocFileSize(qint64 size, const QLocale& locale) {
  QLocale grouped = locale;
  grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
  return grouped.toString(size) + QStringLiteral(" Bytes");
}

bool isWebAddress(const QString& caption) {
  return caption.startsWith(u"http") || caption.startsWith(u"www.");
}

bool webViewCannotShow(const QString& path) {
  const QString ext = common::upperExtension(path);
  return ext == u".DOC" || ext == u".WDB" || ext == u".EML";
}

int findText(const QTextDocument& document, int start, const QString& text) {
  if (text.isEmpty() || start < 0) return -1;
  // Over the plain text: the document's own find crawls through a long line (minutes on a
  // 5 MB one). The plain text keeps the document's positions, one character for each.
  return document.toPlainText().indexOf(text, start, Qt::CaseInsensitive);
}

OrganizerGroup organizerGroupFor(const QString& caption, bool shownAsDocument) {
  if (caption.startsWith(u"http")) return {7, QStringLiteral("Internet")};
  if (!shownAsDocument) return {5, QStringLiteral("Text/System")};
  return {4, QStringLiteral("Documents")};
}

}  // namespace vardex::textwindow
