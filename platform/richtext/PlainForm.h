#pragma once
#include <QByteArray>
#include <QString>

#include "common/textfile.h"

class QTextDocument;

namespace richtext {

// How a plain text file was written: what a save over it writes again.
struct PlainForm {
  common::TextEncoding encoding = common::TextEncoding::Utf8;
  bool bom = false;
  QString lineEnd;  // how its first line ended; empty when it has one line
};

// Puts a decoded text into doc, a block a line, and returns its form's line end. Lines end in
// CR LF, LF, CR, U+2028 or U+2029; a block whose line ended otherwise than the first keeps its own
// end, and one read as Windows-1252 in a UTF-8 file keeps that, so that a file of mixed line ends
// or encodings goes back as it came.
QString setPlainTextKeepingForm(QTextDocument* doc, const common::DecodedText& decoded);

// The document's text in form: each line in its own encoding, ended by its own line end or else
// the form's (CR LF when the form has none), nothing after the last block; a line break typed
// inside a block is the form's line end too. When a character has no byte in Windows-1252, the
// Windows-1252 line that holds it (the whole text, in a Windows-1252 file) is written in UTF-8
// and changedEncoding (when given) is set.
QByteArray plainTextInForm(const QTextDocument& doc, const PlainForm& form,
                           bool* changedEncoding = nullptr);

// True when the document holds what plain text cannot: a character look other than the
// document's own (weight, slant, underline, colour, size, font) or a paragraph's alignment.
bool hasFormatting(const QTextDocument& doc);

}  // namespace richtext
