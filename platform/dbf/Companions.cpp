/*
 * Finds the memo and index files that lie beside a table and works out what their copies should be
 * called. companionsOf does the search on disk; companionCopies and withCompanions build on its
 * result and handle path text only. No file is copied or changed here.
 */
#include "platform/dbf/Companions.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace dbf {

QStringList companionExtensions() {
  return {QStringLiteral("DBT"), QStringLiteral("FPT"), QStringLiteral("MDX"),
          QStringLiteral("CDX")};
}

namespace {

// The name's part up to and including its last dot; empty when it has no dot.
QString stemOf(const QString& name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.left(dot + 1);
}

}  // namespace

bool isTablePath(const QString& path) {
  // Only the part after the last slash counts, so a dot in a folder name cannot make
  // "data.dbf/readme" a table. Without a slash the index is -1 and the whole path is the name.
  const QString name = path.mid(path.lastIndexOf(u'/') + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot >= 0 && name.mid(dot + 1).compare(QLatin1String("DBF"), Qt::CaseInsensitive) == 0;
}

QStringList companionsOf(const QString& tablePath) {
  if (!isTablePath(tablePath)) return {};
  const qsizetype slash = tablePath.lastIndexOf(u'/');
  const QString folder = tablePath.left(slash + 1);  // "" for a bare name: the current folder
  const QString stem = stemOf(tablePath.mid(slash + 1));
  const QStringList names =
      QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
          .entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  QStringList out;
  // In any case, as the engine and other readers find a memo file: FoxPro writes "FOX.FPT"
  // beside "fox.dbf".
  for (const QString& ext : companionExtensions()) {
    // The extension loop is the outer one, so results come in the order of companionExtensions,
    // then by name. Names differing only in case are all returned.
    for (const QString& name : names) {
      if (name.compare(stem + ext, Qt::CaseInsensitive) != 0) continue;
      // On Unix the System filter also lists pipes, sockets and devices; this drops them.
      if (!QFileInfo(folder + name).isFile()) continue;
      out << folder + name;
    }
  }
  return out;
}

QList<QPair<QString, QString>> companionCopies(const QString& tablePath, const QString& target) {
  QList<QPair<QString, QString>> out;
  const qsizetype slash = target.lastIndexOf(u'/');
  const QString name = target.mid(slash + 1);
  const qsizetype dot = name.lastIndexOf(u'.');
  const QString stem = target.left(slash + 1) + (dot < 0 ? name : name.left(dot));
  const QString suffix = dot < 0 ? QString() : name.mid(dot + 1);
  // For target "/b/New.dbf" a companion "OLD.FPT" becomes "/b/New.fpt"; for "/b/New.DBF" it
  // becomes "/b/New.FPT". A mixed-case or absent extension gives upper case.
  const bool lower = !suffix.isEmpty() && suffix == suffix.toLower();
  for (const QString& companion : companionsOf(tablePath)) {
    const QString ext = companion.mid(companion.lastIndexOf(u'.') + 1);
    out.append({companion, stem + u'.' + (lower ? ext.toLower() : ext.toUpper())});
  }
  return out;
}

QStringList withCompanions(const QStringList& paths) {
  QStringList out;
  QSet<QString> taken;
  // A companion listed ahead of its table keeps that earlier place and is not added again.
  const auto take = [&](const QString& p) {
    if (taken.contains(p)) return;
    taken.insert(p);
    out << p;
  };
  for (const QString& path : paths) {
    take(path);
    for (const QString& companion : companionsOf(path)) take(companion);
  }
  return out;
}

}  // namespace dbf
