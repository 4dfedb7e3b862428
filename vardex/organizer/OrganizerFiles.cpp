#include "vardex/organizer/OrganizerFiles.h"

#include <QFile>
#include <QFileInfo>

#include "common/paths.h"
#include "common/textfile.h"
#include "vardex/organizer/OrganizerRecord.h"
#include "platform/safefile/Replace.h"

namespace vardex::organizer {

namespace {

QString listPath(const QString& root) {
  return common::joinPath(root, QString::fromLatin1(kListFileName));
}
QString detailPath(const QString& root) {
  return common::joinPath(root, QString::fromLatin1(kDetailFileName));
}

// Writes bytes beside the file; false with the sentence naming it when any write failed.
bool writeWhole(safefile::Replacement& file, const QByteArray& bytes, QString* error) {
  if (file.open()) file.write(bytes);
  if (file.isOpen() && file.failure().isEmpty()) return true;
  *error = file.failure();
  return false;
}

}  // namespace

bool readOrganizerFiles(const QString& root, QStringList* listLines, QStringList* detailLines) {
  detailLines->clear();
  if (!common::readTextLines(listPath(root), listLines)) return false;
  common::readTextLines(detailPath(root), detailLines);
  return true;
}

bool writeFilePair(const QString& firstPath, const QByteArray& firstBytes,
                   const QString& secondPath, const QByteArray& secondBytes, QString* error,
                   const CommitStep& commit) {
  const auto put = [&](safefile::Replacement& file) { return commit ? commit(file) : file.commit(); };
  safefile::Replacement first(firstPath);
  safefile::Replacement second(secondPath);
  if (!writeWhole(first, firstBytes, error) || !writeWhole(second, secondBytes, error))
    return false;
  // The second file's old contents are what puts it back should the first fail: without them
  // nothing is put in place.
  // Something else in the way of the second (a folder) makes its own putting in place fail.
  QFile old(secondPath);
  const bool hadSecond = QFileInfo(secondPath).isFile();
  QByteArray oldSecond;
  if (hadSecond) {
    if (!old.open(QIODevice::ReadOnly)) {
      *error = QStringLiteral("%1 could not be read to keep a copy of it.").arg(secondPath);
      return false;
    }
    oldSecond = old.readAll();
    old.close();
  }
  // Both are written; the second goes first so that the first is never newer than it.
  if (!put(second)) {
    *error = second.failure();
    return false;
  }
  if (!put(first)) {
    *error = first.failure();
    QString undo;
    if (hadSecond && !safefile::replaceContents(secondPath, oldSecond, &undo))
      *error += QStringLiteral(" Its partner could not be put back as it was: ") + undo;
    else if (!hadSecond && !QFile::remove(secondPath))
      *error += QStringLiteral(" Its partner %1 could not be removed again.").arg(secondPath);
    return false;
  }
  return true;
}

bool writeOrganizerFiles(const QString& root, const QStringList& listLines,
                         const QStringList& detailLines, QString* error,
                         const CommitStep& commit) {
  return writeFilePair(listPath(root), common::encodeLines(listLines), detailPath(root),
                       common::encodeLines(detailLines), error, commit);
}

}  // namespace vardex::organizer
