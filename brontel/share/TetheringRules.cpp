/*
 * Decides by plain text which remote managers and profiles count, and builds and reads the
 * descriptions that travel with a resource. A sender uses the description functions; a receiver
 * calls kindOf, then parseMedia for media, then receivedPath for a destination and writeReceived
 * to store the stream. The functions keep no state between calls.
 */
#include "brontel/share/TetheringRules.h"

#include <QFileInfo>
#include <QIODevice>

#include "platform/archive/SafeName.h"
#include "platform/safefile/Replace.h"

namespace brontel::tethering_rules {

bool shouldPair(const QString& managerText) { return managerText == kManagerText; }

bool isPeerProfile(const QString& profileText) { return profileText.startsWith(kProfilePrefix); }

QList<int> peerIndexes(const QStringList& profileTexts) {
  QList<int> indexes;
  // The indexes refer to the full list: peers at the first and third places give 0 and 2, so a
  // caller can look up the same entries there.
  for (int i = 0; i < profileTexts.size(); ++i)
    if (isPeerProfile(profileTexts[i])) indexes.append(i);
  return indexes;
}

QString profileSuffix(const QString& localUser, int number) {
  // "Ann" and 3 give "Ann 3"; a blank user and 3 give just "3".
  return localUser.trimmed().isEmpty() ? QString::number(number)
                                       : localUser + u' ' + QString::number(number);
}

QString senderName(const QString& localUser, const QString& ownProfileText) {
  if (!localUser.trimmed().isEmpty()) return localUser;
  // The prefix has 13 characters and one more is skipped for the colon, so "LumadexiaApp1:7" gives
  // "7".
  return ownProfileText.mid(kProfilePrefix.size() + 1);
}

QString pictureDescription(const QString& peerEntry, const QString& status) {
  return QStringLiteral("Picture") + peerEntry + u'|' + status;
}

QString textDescription(const QString& peerEntry, const QString& status) {
  return QStringLiteral("Text") + peerEntry + u'|' + status;
}

QString mediaDescription(const QString& path, const QString& sender) {
  // "/pics/b.jpg" from "Ann" becomes "Mediab.jpg - Ann", the form that parseMedia takes apart.
  return QStringLiteral("Media") + path.mid(path.lastIndexOf(u'/') + 1) + QStringLiteral(" - ") +
         sender;
}

Received kindOf(const QString& description) {
  // Tested in this order; the prefixes exclude each other.
  if (description.startsWith(QLatin1String("File"))) return Received::Ignored;
  if (description.startsWith(QLatin1String("Picture"))) return Received::Picture;
  if (description.startsWith(QLatin1String("Text"))) return Received::Text;
  if (description.startsWith(QLatin1String("Media"))) return Received::Media;
  return Received::Ignored;
}

bool parseMedia(const QString& description, MediaName* out) {
  if (!description.startsWith(QLatin1String("Media"))) return false;
  const QString rest = description.mid(5);
  // In "Mediab.jpg - Ann" the rest is "b.jpg - Ann" with the dash at 6. The name is "b.jpg " with
  // its blank, the sender starts two further on as "Ann", and file is the trimmed "b.jpg". When
  // there is no dash, out is left untouched.
  const qsizetype dash = rest.lastIndexOf(u'-');
  if (dash < 0) return false;
  out->name = rest.left(dash);
  out->sender = rest.mid(dash + 2).trimmed();
  // Either separator may occur, as the sender may run another system. With neither, cut is -1 and
  // the whole name is kept.
  const qsizetype cut = std::max(out->name.lastIndexOf(u'/'), out->name.lastIndexOf(u'\\'));
  out->file = out->name.mid(cut + 1).trimmed();
  return true;
}

QString receivedPath(const QString& folder, const MediaName& name) {
  // The name comes from the peer, so it is checked before any path is built from it. An empty
  // result means that nothing may be written.
  if (folder.trimmed().isEmpty() || !archive::isSafeFileName(name.file)) return {};
  QString path;
  // The folder may have lost its trailing separator: join with one all the same.
  if (!archive::safeChildPath(folder, name.file, false, &path)) return {};
  return path;
}

bool writeReceived(QIODevice* stream, const QString& path, QString* error) {
  constexpr qint64 kBlock = 1 << 20;
  safefile::Replacement out(path);
  if (!out.open()) {
    *error = out.failure();
    return false;
  }
  QByteArray block;
  while (!(block = stream->read(kBlock)).isEmpty()) {
    if (out.write(block) != block.size()) {
      *error = out.failure();
      return false;
    }
  }
  // Only commit puts the new content at path; the returns above leave before it.
  if (!out.commit()) {
    *error = out.failure();
    return false;
  }
  return true;
}

QString makeThumbName(const QString& text) {
  QString name = text;
  // "CAM3/4/25 1:05:09 PM" ends as "CAM342510509PM.jpg".
  name.remove(u'/').remove(u':');
  // Some locales put a narrow no-break space before "PM": a blank all the same.
  name.removeIf([](QChar c) { return c.isSpace(); });
  return name + QStringLiteral(".jpg");
}

QString uniqueName(const QString& name, const QStringList& taken) {
  return archive::numberedFreeName(name, taken);
}

}  // namespace brontel::tethering_rules
