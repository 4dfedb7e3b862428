#pragma once
// The code page an old workbook (Excel 95 and before) spells its texts in, as its CODEPAGE
// record names it, and the texts decoded from it.
#include <QByteArray>
#include <QString>

namespace foreignread {

// Whether a table here knows the workbook's code page: the Windows and DOS code pages, ASCII,
// KOI8, ISO 8859 and UTF-8 by their Windows numbers (20127, 20866, 21866, 28591 up, 65001), and
// most Macintosh ones (10000 up, and 32768 for Apple Roman), read as Apple's tables read them.
// A book in one no table knows cannot be read: its texts are never guessed at.
bool xlsCodePageKnown(int codePage);

// What the helper says of a book in a code page it has no table for.
QString unknownCodePage(int codePage);

// count bytes from at in the code page (which xlsCodePageKnown knows), a byte or two a
// character; a byte the code page does not know becomes U+FFFD.
QString codePageText(const QByteArray& b, qsizetype at, qsizetype count, int codePage);

}  // namespace foreignread
