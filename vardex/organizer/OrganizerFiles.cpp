#include "vardex/organizer/OrganizerFiles.h"

#include <QFile>
#include <QSaveFile>

#include "common/paths.h"
#include "common/textfile.h"
#include "vardex/organizer/OrganizerRecord.h"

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

bool writeOrganizerFiles(const QString& root, const QStringList& listLines,
                         const QStringList& detailLines, QString* error,
                         const CommitStep& commit) {
  const auto put = [&](QSaveFile& file) { return commit ? commit(file) : file.commit(); };
  QSaveFile lists(listPath(root));
  QSaveFile details(detailPath(root));
  lists.setDirectWriteFallback(false);
  details.setDirectWriteFallback(false);
  if (!writeWhole(lists, common::encodeLines(listLines))) {
    *error = lists.errorString();
    return false;
  }
  if (!writeWhole(details, common::encodeLines(detailLines))) {
    *error = details.errorString();
    return false;
  }
  // Both are written; the detail file goes first so that a list file is never newer than it.
  QFile old(detailPath(root));
  const bool hadDetails = old.exists();
  QByteArray oldDetails;
  if (hadDetails && old.open(QIODevice::ReadOnly)) oldDetails = old.readAll();
  old.close();
  if (!put(details)) {
    *error = details.errorString();
    return false;
  }
  if (!put(lists)) {
    *error = lists.errorString();
    if (hadDetails)
      common::writeFileAtomically(detailPath(root), oldDetails);
    else
      QFile::remove(detailPath(root));
    return false;
  }
  return true;
}

}  // namespace vardex::organizer
