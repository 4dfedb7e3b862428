#pragma once
#include <QByteArray>
#include <QString>

namespace richtext {

// The code page RTF means by a font's \fcharset; 0 when the charset says "use the document's".
int codepageForCharset(int charset);

// Decodes bytes of a Windows code page. Unknown code pages are read as Windows-1252, so text is
// never dropped, only possibly shown with the wrong letters.
QString decodeCodepage(const QByteArray& bytes, int codepage);

}  // namespace richtext
