#pragma once
// The rules of local-network sharing that need no window: which remote profiles are peers,
// how resources are described, and where a received file may be written.

#include <QList>
#include <QString>
#include <QStringList>

class QIODevice;

namespace brontel::tethering_rules {

inline const QString kManagerText = QStringLiteral("Lumadexia");
inline const QString kProfilePrefix = QStringLiteral("LumadexiaApp1");

// Only managers whose text is exactly ours are paired.
bool shouldPair(const QString& managerText);
// A remote profile takes part when its text begins with the profile prefix.
bool isPeerProfile(const QString& profileText);
// The indexes of the profile texts that take part, in order.
QList<int> peerIndexes(const QStringList& profileTexts);

// Own profile text from the local user and a number: "LumadexiaApp1:" + suffix.
QString profileSuffix(const QString& localUser, int number);
// LOCAL_USER when it is not blank, else the own profile text from its 15th character on.
QString senderName(const QString& localUser, const QString& ownProfileText);

QString pictureDescription(const QString& peerEntry, const QString& status);
QString textDescription(const QString& peerEntry, const QString& status);
// "Media" + the file's name (after its last "/") + " - " + sender.
QString mediaDescription(const QString& path, const QString& sender);

enum class Received { Ignored, Picture, Text, Media };
Received kindOf(const QString& description);

struct MediaName {
  QString name;    // N: the name as the sender wrote it
  QString sender;  // E
  QString file;    // F: the last part of N, trimmed
};
// Splits a "Media…" description at its last "-"; false when it holds none.
bool parseMedia(const QString& description, MediaName* out);
// Where a received media file may be written in folder: empty when its name is not safe.
QString receivedPath(const QString& folder, const MediaName& name);
// Copies stream into path in 1 MiB blocks through a temporary file that replaces path only when
// complete; an older file stays as it was on any failure.
bool writeReceived(QIODevice* stream, const QString& path, QString* error);

// The text (a prefix and a date-and-time text) with every "/", ":" and blank removed, + ".jpg".
QString makeThumbName(const QString& text);
// name, or name with "-2", "-3", … before its extension when taken already holds it.
QString uniqueName(const QString& name, const QStringList& taken);

}  // namespace brontel::tethering_rules
