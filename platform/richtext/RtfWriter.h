#pragma once
#include <QByteArray>
#include <QStringList>
#include <QString>

class QTextDocument;

namespace richtext {

// Writes a document as RTF that readRtf and common word processors read back: paragraphs, line
// breaks and tabs; per run the font family, size, bold, italic, underline and text colour.
// Characters outside ASCII are written as \uN with a Windows-1252 (or "?") fallback, so the
// bytes are plain 7-bit ASCII.
QByteArray writeRtf(const QTextDocument& doc);

// What an RTF document holds that readRtf and writeRtf do not carry through (they keep text, fonts,
// sizes, bold, italic, underline, colours and alignment), in the words a
// question names them by ("tables", "links", "pictures", ...), in a fixed order; empty when a
// save keeps all of it.
QStringList rtfFeaturesNotWritten(const QByteArray& rtf);

// Writes the document as an RTF file through a temporary file renamed into place.
bool saveRtf(const QString& path, const QTextDocument& doc, QString* error = nullptr);

}  // namespace richtext
