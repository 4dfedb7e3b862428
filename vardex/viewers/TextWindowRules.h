#pragma once
#include <QLocale>
#include <QString>

class QTextDocument;

namespace vardex::textwindow {

// "2,345,678 Bytes": the size with thousands separators (also where the locale would leave
// them out) and no decimals.
QString formatDocFileSize(qint64 size, const QLocale& locale = QLocale());

// Captions that are web addresses: their first four characters are "http" or "www." (exact case).
bool isWebAddress(const QString& caption);

// Documents the web view could only offer as a download; they show as text instead.
bool webViewCannotShow(const QString& path);

// Finds text from a position to the end of the document, ignoring case and matching parts of
// words. Returns the position found, or -1 (also for an empty text).
int findText(const QTextDocument& document, int start, const QString& text);

// The organizer group a text window's file goes to: the group item of the organizer editor's
// choice and the group's caption.
struct OrganizerGroup {
  int item;
  QString caption;
  bool operator==(const OrganizerGroup&) const = default;
};
OrganizerGroup organizerGroupFor(const QString& caption, bool shownAsDocument);

}  // namespace vardex::textwindow
