#pragma once
#include <QByteArray>
#include <QString>

class QTextDocument;

namespace richtext {

// Plain text as a web page: every line escaped (a "<script>" line stays text) inside <pre>,
// UTF-8.
QByteArray htmlFromPlainText(const QString& text, const QString& title);

// Text written for other programs: UTF-8, lines ended by CR LF. With bom, a UTF-8 byte-order
// mark first (a browser then trusts it over a charset the text itself declares).
QByteArray plainTextBytes(const QString& text, bool bom = false);

// The document as PDF pages (A4): each page headed by heading and footed by its page number.
QByteArray writePdf(const QTextDocument& doc, const QString& heading);

}  // namespace richtext
