#include "vardex/organizer/OrganizerFiles.h"

#include <QFile>
#include <QSaveFile>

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

bool writeWhole(QSaveFile& file, const QByteArray& bytes) {
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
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
  const auto put = [&](QSaveFile& file) { return commit ? commit(file) : file.commit(); };
  QSaveFile first(firstPath);
  QSaveFile second(secondPath);
  first.setDirectWriteFallback(false);
  second.setDirectWriteFallback(false);
  if (!writeWhole(first, firstBytes)) {
    *error = first.errorString();
    return false;
  }
  if (!writeWhole(second, secondBytes)) {
    *error = second.errorString();
    return false;
  }
  // Both are written; the second goes first so that the first is never newer than it.
  QFile old(secondPath);
  const bool hadSecond = old.exists();
  QByteArray oldSecond;
  if (hadSecond && old.open(QIODevice::ReadOnly)) oldSecond = old.readAll();
  old.close();
  if (!put(second)) {
    *error = second.errorString();
    return false;
  }
  if (!put(first)) {
    *error = first.errorString();
    if (hadSecond)
      safefile::replaceContents(secondPath, oldSecond);
    else
      QFile::remove(secondPath);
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
