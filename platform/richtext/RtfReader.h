#pragma once
#include <QByteArray>

class QTextDocument;

namespace richtext {

// True when the bytes begin like an RTF document: "{\rtf", after optional white space.
bool looksLikeRtf(const QByteArray& bytes);

// Reads an RTF document into doc, replacing its content. Understood: \rtf1, \ansi/\ansicpg and
// font charsets for \'hh, \fonttbl, \colortbl, \b, \i, \ul, \fs, \cf, \f, \plain, \par, \line,
// \tab, \uN with \ucN, the common special characters, and field results; destinations it does not
// show (style sheets, document information, pictures, \* groups it does not know) are skipped.
// Returns false, leaving doc empty, when the bytes are not RTF. Broken RTF is read as far as it
// makes sense: unbalanced braces, cut-off control words and wild numbers never fail the read.
bool readRtf(const QByteArray& bytes, QTextDocument* doc);

}  // namespace richtext
