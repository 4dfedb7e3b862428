/*
 * Holds the decisions of a batch run as free functions that keep nothing between calls, so each
 * answer depends on the arguments, the disk and the locale. A path enters through entriesToAdd,
 * which turns it into list entries with companions and images. batchTargets then maps the listed
 * sources to targets index by index, and takenTargets reuses that mapping to find names already in
 * use. archiveSpot and zipFileName settle the place and name of an archive, while the text
 * functions draw their wording from textsOf.
 */
#include "vardex/transfer/distribute/DistributeRules.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "common/dates.h"
#include "platform/dbf/Companions.h"
#include "vardex/app/FileTypes.h"
#include "vardex/browse/KindImages.h"

namespace vardex::distribute {

namespace {

// Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole string is the name.
QString fileNameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// The extension of a file name: the text after its last dot ("" for none).
QString extensionOf(const QString& name) {
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? QString() : name.mid(dot + 1);
}

// The regular files of a folder in the order walks use (by name, ignoring case).
QStringList folderFiles(const QString& folder) {
  // Hidden files count too. The names come back without their folder, so a caller has to join them
  // to it again.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

QString inFolder(const QString& folder, const QString& name) {
  return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

}  // namespace

// The letter must match exactly: a lower-case, empty or unknown one gives None. Together with
// letterOf this makes a round trip, so a new mode needs a case in both.
Mode modeOfLetter(const QString& letter) {
  if (letter == u"C") return Mode::Copy;
  if (letter == u"M") return Mode::Move;
  if (letter == u"R") return Mode::Rename;
  if (letter == u"D") return Mode::Delete;
  if (letter == u"Z") return Mode::Zip;
  return Mode::None;
}

QString letterOf(Mode mode) {
  switch (mode) {
    case Mode::Copy: return QStringLiteral("C");
    case Mode::Move: return QStringLiteral("M");
    case Mode::Rename: return QStringLiteral("R");
    case Mode::Delete: return QStringLiteral("D");
    case Mode::Zip: return QStringLiteral("Z");
    case Mode::None: break;
  }
  return QString();
}

ModeTexts textsOf(Mode mode) {
  switch (mode) {
    // None shares the texts of Copy except for the heading, which stays empty until a mode is
    // chosen.
    case Mode::Copy:
    case Mode::None:
      return {mode == Mode::Copy ? QStringLiteral(" - Copy -") : QString(),
              QStringLiteral("CopyLog.Txt"), QStringLiteral(" Copied "), QStringLiteral("Copied "),
              QStringLiteral("Copying a Batch of Files.htm")};
    case Mode::Move:
      return {QStringLiteral(" - Move -"), QStringLiteral("MoveLog.Txt"), QStringLiteral(" Moved "),
              QStringLiteral("Moved "), QStringLiteral("Renaming a Batch of Files.htm")};
    case Mode::Rename:
      return {QStringLiteral(" - Rename / Move -"), QStringLiteral("RenameLog.Txt"),
              QStringLiteral(" Renamed "), QStringLiteral("Renamed "),
              QStringLiteral("Renaming a Batch of Files.htm")};
    case Mode::Delete:
      return {QStringLiteral(" - Delete -"), QStringLiteral("DeleteLog.Txt"), QString(),
              QStringLiteral("Deleted "), QStringLiteral("Deleting a Batch of Files.htm")};
    case Mode::Zip:
      return {QStringLiteral(" - Create Zip File -"), QString(), QString(), QString(),
              QStringLiteral("Creating and Unzipping Zip Files.htm")};
  }
  return {};
}

int imageForPath(const QString& path) {
  const QString ext = extensionOf(fileNameOf(path)).toUpper();
  // The classifier is given the extension in capitals with its dot. A name without an extension is
  // passed as a lone dot.
  const KindFlags kind = classifyExtension(u'.' + ext);
  // Any file, pictures among them, starts as a picture; each later rule wins over an earlier.
  int image = kindimages::kPicture;
  if (kind.MEDIAFILE_FLG) {
    // The position in the media list decides the picture, so reordering that list changes icons:
    // row 8 is music, row 12 is video, and row 17 is music although it stands apart. An extension
    // not in the list has row -1 and falls to video.
    const qsizetype row = filetypes::mediaExtensions().indexOf(ext);
    if (row >= 0 && row <= 5)
      image = kindimages::kSound;
    else if ((row >= 6 && row <= 9) || row == 17)
      image = kindimages::kMusic;
    else
      image = kindimages::kVideo;
  }
  if (kind.TEXTFILE_FLG) image = kindimages::kText;
  if (kind.DOCUMENT_FLG) image = kindimages::kDocument;
  if (kind.DATABASE_FLG) image = kindimages::kDatabase;
  if (kind.ARCHIVE_FLG) image = kindimages::kArchive;
  return image;
}

QList<Entry> entriesToAdd(const QString& path,
                          const std::function<bool(const QString&)>& listed) {
  const QString name = fileNameOf(path);
  const QString ext = extensionOf(name);
  if (listed(path) || ext.isEmpty()) return {};
  const QFileInfo info(path);
  // exists() follows a link, so a link to nowhere is caught by isSymLink() and then refused
  // because it is no file. A path with nothing there passes both tests and goes on.
  if ((info.exists() || info.isSymLink()) && !info.isFile()) return {};

  QList<Entry> out{{path, imageForPath(path)}};
  // Looks at the entries collected so far as well as the list, so a companion that turns up twice
  // is added once and the table is not added again as its own companion.
  const auto taken = [&](const QString& p) {
    if (listed(p)) return true;
    for (const Entry& e : out)
      if (e.path == p) return true;
    return false;
  };
  const QString upper = ext.toUpper();
  const QString folder = info.absolutePath();
  // The dot is kept in the stem so that longer names do not match: "ORDERS.DB" gives "ORDERS.",
  // which fits "ORDERS.PX" but not "ORDERS2.PX".
  const QString stem = name.left(name.size() - ext.size());  // up to and including the dot
  if (dbf::isTablePath(path)) {
    // Every mode carries them: a table renamed, moved or deleted without its memo file and
    // index is parted from its memos; rename numbers them with the table (one base name).
    for (const QString& found : dbf::companionsOf(path))
      if (!taken(found)) out.append({found, kindimages::kCompanion});
  } else if (upper == u"DB") {
    // The family is gathered before anything is added, because the index that decides whether it
    // comes along may be listed after other members.
    QStringList family;
    bool index = false;
    for (const QString& file : folderFiles(folder)) {
      if (!file.startsWith(stem)) continue;
      family << file;
      if (extensionOf(file).compare(u"PX", Qt::CaseInsensitive) == 0) index = true;
    }
    if (index) {
      for (const QString& file : family) {
        // The folder part is cut from the path as it was given, not from the absolute folder, so
        // the new entries are spelled like the table and compare equal in the list.
        const QString found = inFolder(path.left(path.size() - name.size()), file);
        if (!taken(found)) out.append({found, kindimages::kCompanion});
      }
    }
  }
  return out;
}

// Worked case: location "/d/Trip*" with 12 sources starting a.dbf, a.fpt, b.jpg gives folder
// "/d/", pattern "Trip" and width 2, hence Trip01.dbf, Trip01.fpt and Trip03.jpg.
QStringList batchTargets(Mode mode, const QStringList& sources, const QString& location) {
  QString folder = location;
  QString pattern;
  if (mode == Mode::Rename) {
    const qsizetype slash = location.lastIndexOf(u'/');
    folder = location.left(slash + 1);
    pattern = location.mid(slash + 1);
    if (const qsizetype star = pattern.indexOf(u'*'); star >= 0) pattern.remove(star, 1);
  }
  if (!folder.endsWith(u'/')) folder += u'/';
  const int width = static_cast<int>(QString::number(sources.size()).size());
  QString runningBase;
  int number = 0;
  QStringList targets;
  for (int i = 0; i < sources.size(); ++i) {
    const QString name = fileNameOf(sources[i]);
    if (mode != Mode::Rename) {
      targets << folder + name;
      continue;
    }
    // The first dot divides the name, so "a.tar.gz" has base "a." and keeps ".tar.gz" whole. A
    // name without a dot is all base, which keeps "notes" apart from "notes.txt".
    const qsizetype dot = name.indexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot + 1);
    const QString ext = dot < 0 ? QString() : name.mid(dot);
    // A memo file or index written under its table's name in other case ("FOX.FPT" beside
    // "fox.dbf") stays with its table; other names differing in case are other files.
    const bool companion =
        base.compare(runningBase, Qt::CaseInsensitive) == 0 &&
        dbf::companionExtensions().contains(ext.mid(ext.lastIndexOf(u'.') + 1).toUpper());
    // Just the latest base is remembered, so files share a number when they stand next to each
    // other in the list.
    if (base != runningBase && !companion) {
      // The number is the position in the list, not a running count, so a shared number leaves a
      // gap after it.
      number = i + 1;
      runningBase = base;
    }
    targets << folder + pattern + QString::number(number).rightJustified(width, u'0') + ext;
  }
  return targets;
}

QString checkedFolder(Mode mode, const QString& location) {
  if (mode != Mode::Rename) return location;
  return location.left(location.lastIndexOf(u'/') + 1);
}

QString logTime(const QDateTime& when) {
  const QLocale locale;
  return locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
         locale.toString(when.time(), common::longTimeFormat(locale));
}

QString logLine(Mode mode, const QString& source, const QString& target, const QString& when,
                bool done) {
  // The verb brings its own leading blank, so a copy ends in " - Copied ". The window's openEntry
  // cuts the paths out at "File: ", "-->" and " at ", so these marks must change together with it.
  return QStringLiteral("File: ") + source + QStringLiteral("-->") + target +
         QStringLiteral(" at ") + when + (done ? QStringLiteral(" -") : QStringLiteral(" - NOT")) +
         textsOf(mode).verb;
}

QString unsuccessfulText(Mode mode) {
  switch (mode) {
    case Mode::Copy: return QStringLiteral("Copy Unsuccessful");
    case Mode::Move: return QStringLiteral("Move Unsuccessful");
    case Mode::Rename: return QStringLiteral("Rename Unsuccessful");
    case Mode::Delete: return QStringLiteral("Delete Unsuccessful");
    case Mode::Zip:
    case Mode::None: break;
  }
  return QString();
}

QString successText(Mode mode, int count) {
  return QStringLiteral("Successfully ") + textsOf(mode).word + QString::number(count) +
         QStringLiteral(" Files");
}

QString endText(Mode mode, const RunTally& tally, const QString& logPath, bool logSaved) {
  QString text = successText(mode, tally.done);
  // A run without replaced, skipped or failed files ends here, with no mention of the log.
  if (tally.replaced == 0 && tally.skipped == 0 && tally.failed == 0) return text;
  if (tally.replaced > 0) text += QStringLiteral(" - %1 Replaced").arg(tally.replaced);
  if (tally.skipped > 0)
    text += QStringLiteral(" - %1 Skipped, the Name is already in the Target").arg(tally.skipped);
  if (tally.failed > 0) text += QStringLiteral(" - %1 Failed").arg(tally.failed);
  // The path goes on a line of its own, so the counts stay in view in a narrow window.
  return text + (logSaved ? QStringLiteral("\nLog: ") : QStringLiteral("\nLog not written: ")) +
         logPath;
}

QStringList takenTargets(Mode mode, const QStringList& sources, const QString& location) {
  QStringList taken;
  if (mode != Mode::Copy && mode != Mode::Move && mode != Mode::Rename) return taken;
  const QStringList targets = batchTargets(mode, sources, location);
  for (int i = 0; i < targets.size(); ++i) {
    if (targets[i] == sources[i]) continue;
    const QFileInfo info(targets[i]);
    // A link to nowhere still occupies its name, though exists() is false for it.
    if (info.exists() || info.isSymLink()) taken << targets[i];
  }
  return taken;
}

ArchiveSpot archiveSpot(const QString& name, bool cabinet) {
  const QFileInfo info(name);
  if (!info.exists() && !info.isSymLink()) return ArchiveSpot::Free;
  // A link is refused even when it leads to an archive of the right kind.
  if (info.isSymLink() || !info.isFile()) return ArchiveSpot::OtherFile;
  QFile file(name);
  // A file that cannot be read counts as foreign, so it is not offered for replacing.
  if (!file.open(QIODevice::ReadOnly)) return ArchiveSpot::OtherFile;
  // A file shorter than four bytes yields fewer, which match no signature.
  const QByteArray head = file.read(4);
  if (cabinet) return head == "MSCF" ? ArchiveSpot::Archive : ArchiveSpot::OtherFile;
  // A local header, or the end record alone of an empty archive.
  const bool zip = head == QByteArray("PK\x03\x04", 4) || head == QByteArray("PK\x05\x06", 4);
  return zip ? ArchiveSpot::Archive : ArchiveSpot::OtherFile;
}

QString zipFileName(const QString& location, const QString& firstEntry,
                    const QString& chosenFolder) {
  // With first entry "/d/a.b.jpg": a blank location gives "/d/a.Zip", the chosen folder "/z" gives
  // "/z/a.b.ZIP", and a typed "/z/pics" gives "/z/pics.ZIP".
  QString name = location;
  if (location.trimmed().isEmpty()) {
    const qsizetype start = firstEntry.lastIndexOf(u'/') + 1;
    // The search starts after the last slash, so a dot in a folder's name is not taken for the
    // file's.
    const qsizetype dot = firstEntry.indexOf(u'.', start);
    name = dot < 0 ? firstEntry : firstEntry.left(dot) + QStringLiteral(".Zip");
  }
  if (extensionOf(fileNameOf(name)).toUpper() == u"ZIP") return name;
  if (!chosenFolder.isEmpty() && location == chosenFolder) {
    const QString entryName = fileNameOf(firstEntry);
    const qsizetype dot = entryName.lastIndexOf(u'.');
    return inFolder(chosenFolder, dot < 0 ? entryName : entryName.left(dot)) +
           QStringLiteral(".ZIP");
  }
  return name + QStringLiteral(".ZIP");
}

QString cabFileName(const QString& location) { return location + QStringLiteral(".CAB"); }

}  // namespace vardex::distribute
