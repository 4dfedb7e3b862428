/*
 * Turns a file's leading bytes into a document that an editor on another thread can take over. The
 * bytes are read up to a limit, probed for NUL bytes, then tried as RTF or the own format, with
 * plain text as the last resort. An early return leaves the document null, with either the error
 * or the binary flag telling why.
 */
#include "platform/richtext/ViewLoad.h"

#include <QTextBlock>
#include <algorithm>
#include <QThread>

#include "common/textfile.h"
#include "platform/richtext/DocumentFile.h"
#include "platform/richtext/OwnFormat.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"

namespace richtext {

bool looksBinary(const QByteArray& bytes) {
  // Half the bytes of UTF-16 text are NUL; its mark says what it is.
  if (common::utf16Marked(bytes) != common::TextEncoding::Utf8) return false;
  return QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), kTextProbeBytes)).contains('\0');
}

ViewLoad loadForView(const QString& path, ViewAs as, const QFont& font, QThread* deliverTo,
                     qint64 limit) {
  ViewLoad load;
  load.path = path;
  QByteArray bytes;
  if (!readRegularFileHead(path, limit, &bytes, &load.truncated, &load.error)) return load;
  if (looksBinary(bytes)) {
    load.binary = true;
    return load;
  }
  auto* doc = new ClosedDocument;
  doc->setDefaultFont(font);
  doc->setUndoRedoEnabled(false);  // the load itself is not an edit the user can undo
  if (as != ViewAs::Source && looksLikeRtf(bytes)) {
    load.rich = load.rtf = readRtf(bytes, doc);
    load.notKeptAsRtf = rtfFeaturesNotWritten(bytes);
  } else if (as == ViewAs::OwnFormat) {
    readOwnFormat(bytes, doc);
    load.rich = true;
  }
  // Also reached when readRtf returned false, so such bytes are shown as plain text.
  if (!load.rich) {
    const common::DecodedText decoded = common::decodeKeeping(bytes);
    load.form.encoding = decoded.encoding;
    load.form.bom = decoded.bom;
    load.form.lineEnd = setPlainTextKeepingForm(doc, decoded);
  }
  doc->setUndoRedoEnabled(true);
  doc->setModified(false);
  // A block's length counts its paragraph separator, so "abc" gives 4 and an empty paragraph 1.
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
    load.longestLine = std::max<qsizetype>(load.longestLine, block.length());
  // Comes last, since a QObject can only be pushed away by the thread it lives in and is not to be
  // touched from here afterwards.
  doc->moveToThread(deliverTo ? deliverTo : QThread::currentThread());
  load.doc = doc;
  return load;
}

}  // namespace richtext
