#include "platform/richtext/ViewLoad.h"

#include <QTextBlock>
#include <algorithm>
#include <QThread>

#include "platform/richtext/DocumentFile.h"
#include "platform/richtext/OwnFormat.h"
#include "platform/richtext/RtfReader.h"

namespace richtext {

bool looksBinary(const QByteArray& bytes) {
  return QByteArrayView(bytes).first(std::min<qsizetype>(bytes.size(), kTextProbeBytes)).contains('\0');
}

QByteArray lineEndOf(const QByteArray& bytes) {
  const qsizetype lf = bytes.indexOf('\n');
  const qsizetype cr = bytes.indexOf('\r');
  if (cr >= 0 && (lf < 0 || cr < lf)) return lf == cr + 1 ? QByteArray("\r\n") : QByteArray("\r");
  return lf >= 0 ? QByteArray("\n") : QByteArray();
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
  load.lineEnd = lineEndOf(bytes);
  load.bom = bytes.startsWith("\xEF\xBB\xBF");
  auto* doc = new ClosedDocument;
  doc->setDefaultFont(font);
  doc->setUndoRedoEnabled(false);  // the load itself is not an edit the user can undo
  if (as != ViewAs::Source && looksLikeRtf(bytes)) {
    load.rich = readRtf(bytes, doc);
  } else if (as == ViewAs::OwnFormat) {
    readOwnFormat(bytes, doc);
    load.rich = true;
  }
  if (!load.rich) doc->setPlainText(decodePlainText(bytes));
  doc->setUndoRedoEnabled(true);
  doc->setModified(false);
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
    load.longestLine = std::max<qsizetype>(load.longestLine, block.length());
  doc->moveToThread(deliverTo ? deliverTo : QThread::currentThread());
  load.doc = doc;
  return load;
}

}  // namespace richtext
