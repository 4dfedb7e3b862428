/*
 * Keeps received pictures in memory in order of arrival, each under a name unique in the list, and
 * writes them out singly or all together. Saving leaves the list as it is, so a picture can be
 * saved again. saveAll collects its outcome in counts and failure lines, which saveAllText turns
 * into one status text.
 */
#include "brontel/share/ReceivedPictures.h"

#include <QDir>
#include <QFileInfo>

#include "brontel/share/TetheringRules.h"
#include "common/dates.h"
#include "platform/picture/Picture.h"

namespace brontel {

QString ReceivedPictures::thumbName(const QString& prefix, const QDateTime& when) {
  return tethering_rules::makeThumbName(prefix + common::dateTimeText(when));
}

QString ReceivedPictures::add(const QImage& picture, const QString& name) {
  // Names are compared with this list only; files on disk are checked later, in saveAll.
  const QString unique = tethering_rules::uniqueName(name, names());
  items_.append({unique, picture});
  return unique;
}

QStringList ReceivedPictures::names() const {
  QStringList out;
  out.reserve(items_.size());
  for (const Item& item : items_) out << item.name;
  return out;
}

bool ReceivedPictures::save(const QImage& picture, const QString& path, QString* error) {
  if (picture.isNull()) {
    *error = QObject::tr("There is no picture to save.");
    return false;
  }
  return picture::write(picture, path, error);
}

ReceivedPictures::SaveAllResult ReceivedPictures::saveAll(const QString& folder) const {
  SaveAllResult result;
  const QDir dir(folder);
  // One failure does not end the loop, so saved, skipped and failures together add up to the
  // number of items.
  for (const Item& item : items_) {
    const QString path = dir.filePath(item.name);
    // A same-named file may be the user's own: it is never replaced.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
      ++result.skipped;
      continue;
    }
    QString error;
    if (save(item.picture, path, &error))
      ++result.saved;
    else
      result.failures << path + QStringLiteral(": ") + error;
  }
  return result;
}

QString saveAllText(const ReceivedPictures::SaveAllResult& result) {
  QString text = QObject::tr("%n Photo(s) Saved.", nullptr, result.saved);
  if (result.skipped > 0)
    text += u' ' + QObject::tr("%n left alone: a file of that name exists.", nullptr, result.skipped);
  // With 3 saved, 1 skipped and no failure, the text has two sentences; the parts for zero counts
  // are left out.
  if (!result.failures.isEmpty())
    text += u' ' + QObject::tr("%n could not be written.", nullptr, int(result.failures.size()));
  return text;
}

}  // namespace brontel
