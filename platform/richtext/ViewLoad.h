#pragma once
#include <QFont>
#include <QString>
#include <QStringList>

#include "platform/richtext/PlainForm.h"

class QTextDocument;
class QThread;

namespace richtext {

// How much of a file a text view reads: well above the largest documents people open whole
// (several MB), far below what would exhaust memory once laid out.
constexpr qint64 kViewBytes = qint64(8) * 1024 * 1024;
// The first block, where a file that is not text shows itself by NUL bytes.
constexpr qint64 kTextProbeBytes = 8192;

enum class ViewAs {
  Rich,       // RTF when the bytes are RTF, otherwise plain text
  OwnFormat,  // the editor's own format (RTF bytes still read as RTF)
  Source,     // the text as it stands, codes and tags included
};

// What loading a file for a view gave. The document (when there is one) belongs to the caller,
// who deletes it or hands it to an editor.
struct ViewLoad {
  QString path;
  QString error;            // set when nothing could be read; it names the file
  bool binary = false;      // not text: nothing to show
  bool truncated = false;   // only the first kViewBytes are in the document
  bool rich = false;        // read as RTF or in the own format
  bool rtf = false;         // read as RTF
  qsizetype longestLine = 0;  // characters in the longest paragraph
  // How the file's text is written (encoding, mark, line ends), so a save as text writes it
  // back as it was.
  PlainForm form;
  // What of an RTF file a save as RTF would not write back ("tables", "pictures", ...).
  QStringList notKeptAsRtf;
  QTextDocument* doc = nullptr;
  bool ok() const { return doc != nullptr; }
};

// True when the first block holds a NUL byte, as no text file does.
bool looksBinary(const QByteArray& bytes);

// Reads a regular file (nothing else: FIFOs and devices are refused) up to limit bytes, decodes
// it (as common::decodeKeeping does) and builds the document in font, a
// richtext::ClosedDocument. Safe on any thread; the document is moved to deliverTo (the
// calling thread when null) for the editor that will show it.
ViewLoad loadForView(const QString& path, ViewAs as, const QFont& font,
                     QThread* deliverTo = nullptr, qint64 limit = kViewBytes);

}  // namespace richtext
