/*
 * Works out the names, folders and dialog filters used when pictures are saved or sent, and reads
 * and writes the ini files holding tokens. The free functions depend on their arguments alone and
 * can be called in any order, while a TokenFile keeps just its path and goes to the disk on every
 * call. Loading and saving share one section name, so whatever save writes load finds again.
 */
#include "brontel/share/cloud/CloudRules.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

#include "platform/archive/SafeName.h"
#include "platform/safefile/Replace.h"
#include "platform/safefile/Settings.h"

namespace brontel::cloud {

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
const QString kSection = QStringLiteral("tokens");

}  // namespace

QString downloadName(const QString& chosen) {
  QString name = chosen.trimmed();
  if (!name.isEmpty() && !name.contains(u'.')) name += QStringLiteral(".jpg");
  return name;
}

QString downloadFolder(const QString& savedName) {
  // Without a "/" lastIndexOf gives -1, so left(0) returns an empty folder; "/home/a/b.jpg" gives
  // "/home/a/".
  return savedName.left(savedName.lastIndexOf(u'/') + 1);
}

// error is written without a null check, so callers must pass a real pointer, unlike
// TokenFile::save, where it is optional.
QString addTargetPath(const QString& folder, const QString& name, QString* error) {
  QString file = name.trimmed();
  if (file.isEmpty()) {
    *error = QObject::tr("Type a name for the received photo first.");
    return {};
  }
  // The typed name is checked before ".jpg" goes on, so the suffix cannot change the verdict;
  // safeChildPath then checks the finished name together with the folder.
  if (!archive::isSafeFileName(file)) {
    *error = QObject::tr("\"%1\" cannot be used as a file name.").arg(file);
    return {};
  }
  if (!file.contains(u'.')) file += QStringLiteral(".jpg");
  QString path;
  if (folder.trimmed().isEmpty() || !archive::safeChildPath(folder, file, false, &path)) {
    *error = QObject::tr("\"%1\" cannot be kept in the received-files folder.").arg(file);
    return {};
  }
  return path;
}

QString uploadWorkFileName(const QString& stem, int number) {
  return stem + QString::number(number) + QStringLiteral(".jpg");
}

// Labels and patterns alternate between the "|" signs. The ";" closing a pattern list leaves an
// empty piece, which qtFilter skips.
const QString kDropboxPictureFilter = QStringLiteral(
    "Bitmap | *.bmp;|Icon | *.ico;|Jpg | *.jpg;|Jpeg | *.jpeg;|Png | *.png;|Gif | *.gif;|"
    "Tif | *.tif;|Wmf | *.wmf;|All Files | *.bmp;*.ico;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.wmf");
const QString kDropboxFileFilter = QStringLiteral(
    "Bitmap | *.bmp;|Icon | *.ico;|Jpg | *.jpg;|Jpeg | *.jpeg;|Png | *.png;|Gif | *.gif;|"
    "Tif | *.tif;|Wmf | *.wmf;|Txt | *.txt;|Htm | *.htm;*html;|All Files | *.*");
// Copied during static initialisation, which runs in order of definition within a file, so this
// must stay below kDropboxPictureFilter.
const QString kPictureOpenFilter = kDropboxPictureFilter;

QString qtFilter(const QString& filter) {
  const QStringList pieces = filter.split(u'|');
  QStringList out;
  // Takes the pieces in pairs and drops a last label that has no patterns. "Jpg | *.jpg;|Png |
  // *.png" becomes "Jpg (*.jpg *.JPG);;Png (*.png *.PNG)".
  for (int i = 0; i + 1 < pieces.size(); i += 2) {
    const QString label = pieces.at(i).trimmed();
    QStringList patterns;
    for (const QString& raw : pieces.at(i + 1).split(u';', Qt::SkipEmptyParts)) {
      const QString p = raw.trimmed();
      if (p.isEmpty()) continue;
      if (p == QLatin1String("*.*") || p == QLatin1String("*")) {
        patterns << QStringLiteral("*");
        continue;
      }
      patterns << p.toLower();
      if (p.toUpper() != p.toLower()) patterns << p.toUpper();
    }
    if (!label.isEmpty() && !patterns.isEmpty())
      out << label + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return out.join(QStringLiteral(";;"));
}

QString filterAt(const QString& qtFilterText, int index) {
  // Index 1 reads element 0; value() returns an empty string for a position outside the list, so
  // index 0 is harmless.
  return qtFilterText.split(QStringLiteral(";;")).value(index - 1);
}

bool isPreviewable(const QString& name) {
  const QString upper = name.toUpper();
  return upper.endsWith(QLatin1String(".PNG")) || upper.endsWith(QLatin1String(".JPG")) ||
         upper.endsWith(QLatin1String(".JPEG"));
}

QString createdText(const QDateTime& created, const QDateTime& modified) {
  const QDateTime when = (created.isValid() ? created : modified).toLocalTime();
  if (!when.isValid()) return {};
  const QLocale locale;
  return locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
         locale.toString(when.time(), QLocale::ShortFormat);
}

QString uploadDisplayName(const QString& localPath) {
  QString name = localPath.mid(localPath.lastIndexOf(u'/') + 1).trimmed();
  if (!localPath.contains(u'.')) name += QStringLiteral(".jpg");
  return name;
}

QString remoteChild(const QString& folder, const QString& name) {
  // The top folder "/" is cut down to nothing here, so its child "a" becomes "/a" and not "//a";
  // "/x/" and "/x" both give "/x/a".
  QString base = folder;
  while (base.endsWith(u'/')) base.chop(1);
  return base + u'/' + name;
}

QString remoteParent(const QString& path) {
  const int slash = path.lastIndexOf(u'/');
  // A slash at position 0 ("/a") or none at all (-1) both mean the top; "/a/b" gives "/a".
  return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QMap<QString, QString> TokenFile::load() const {
  QMap<QString, QString> tokens;
  // A file that does not exist yet reads as no tokens, the same result as an emptied section.
  if (!QFileInfo(path_).isFile()) return tokens;
  QSettings ini(path_, QSettings::IniFormat);
  ini.beginGroup(kSection);
  for (const QString& key : ini.childKeys()) tokens.insert(key, ini.value(key).toString());
  return tokens;
}

bool TokenFile::save(const QMap<QString, QString>& tokens, QString* error) const {
  QString failure;
  // An older file others could read is closed before tokens go in; the replacement keeps the
  // mode, and a new file is owner-only from the start.
  if (QFileInfo::exists(path_)) QFile::setPermissions(path_, kOwnerOnly);
  bool ok = false;
  // QSettings does not write a group without keys, so the bare section header is written as text
  // instead.
  if (tokens.isEmpty()) {
    // The section stays, empty.
    ok = safefile::replaceContents(path_, "[" + kSection.toLatin1() + "]\n", &failure,
                                   safefile::Access::OwnerOnly);
  } else {
    ok = safefile::replaceSettings(
        path_,
        [&](QSettings& ini) {
          // Old keys go first, or a token missing from the new map would survive the save. This
          // comes before beginGroup because names inside a group are relative to it.
          ini.remove(kSection);
          ini.beginGroup(kSection);
          for (auto it = tokens.begin(); it != tokens.end(); ++it) ini.setValue(it.key(), it.value());
          ini.endGroup();
        },
        &failure, safefile::Access::OwnerOnly);
  }
  if (!ok && error) *error = failure;
  return ok;
}

}  // namespace brontel::cloud
