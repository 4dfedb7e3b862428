/*
 * Sorts files into eight groups by extension, keeps a list that holds each file once, and carries
 * out one copy, move or zip run over such a list. A run first widens its paths with companion
 * files, then goes through the copy and move loop or the zip writer; both give back a
 * DistributionOutcome, which distributionLeftOutText() turns into words for the user. The atomic
 * stop flag ends a run early: the loop reads it between files, and the zip writer gets its
 * address. The run does not look at what a zip would replace, so zipLocationKind() has to be asked
 * beforehand.
 */
#include "brontel/share/Distribution.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include "brontel/app/FileTypes.h"
#include "platform/archive/ZipWrite.h"
#include "platform/dbf/Companions.h"
#include "platform/safefile/SafeFile.h"

namespace brontel {

namespace {

// Indexed by the number distributionGroup() returns, as is kFilterChoices below. Reordering one of
// them alone would put files under the wrong caption or offer the wrong filter.
const char* const kCaptions[kDistributionGroups] = {
    " Picture/Photo Files", " Video Files", " Music Files", " Sound Files",
    " Document Files",      " Text Files",  " Internet",    " Database Files"};
// The filters do not follow the order of the groups: group 4 gives 15 but group 5 gives 14, so the
// number has to be looked up, not computed.
const int kFilterChoices[kDistributionGroups] = {1, 12, 11, 10, 15, 14, 16, 17};

QString nameOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash < 0 ? path : path.mid(slash + 1);
}

}  // namespace

QString distributionGroupCaption(int group) {
  return group >= 0 && group < kDistributionGroups ? QString::fromLatin1(kCaptions[group])
                                                   : QString();
}

// A group outside 0 to 7, such as the -1 of an unknown file, gives 0, which no 1-based filter
// uses.
int distributionFilterChoice(int group) {
  return group >= 0 && group < kDistributionGroups ? kFilterChoices[group] : 0;
}

int distributionGroup(const FileTypeTables& tables, const QString& path) {
  const QString name = nameOf(path);
  // The dot is sought in the bare name, so "/v1.2/readme" has no extension although its folder has
  // a dot. The last dot counts: "a.tar.gz" is looked up as ".GZ".
  const qsizetype dot = name.lastIndexOf(u'.');
  if (dot < 0) return -1;
  const QString ext = name.mid(dot).toUpper().trimmed();
  // The dot is part of ext, so a name ending in a dot leaves just "." and belongs to no group.
  if (ext.size() < 2) return -1;
  const MediaKind k = DetermineMedia(tables, ext);
  // Each later test that holds wins: a ".WAV" is music and sound, a document is also text.
  int group = -1;
  if (k.IMAGEFILE_FLG) group = 0;
  if (k.VIDEOFILE_FLG) group = 1;
  if (k.MUSICFILE_FLG) group = 2;
  if (k.SOUNDFILE_FLG) group = 3;
  if (k.TEXTFILE_FLG) group = 5;
  if (k.DOCUMENT_FLG && !k.HTMLFILE_FLG) group = 4;
  if (k.HTMLFILE_FLG) group = 6;
  if (k.DATABASE_FLG) group = 7;
  return group;
}

namespace {

bool identity(const QString& path, std::pair<quint64, quint64>* id) {
  struct stat st {};
  // stat() follows links, which is what makes a link and its target the same file. It fails on a
  // missing path and on a dangling link; the path text then serves instead.
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
  *id = {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
  return true;
}

}  // namespace

// The path goes into paths_ and into exactly one of the two sets. If "/b/x" links to the listed
// "/a/x", adding it returns false and the list keeps the first spelling.
bool DistributionList::add(const QString& path) {
  if (contains(path)) return false;
  std::pair<quint64, quint64> id;
  if (identity(path, &id)) files_.insert(id);
  else unresolved_.insert(path);
  paths_ << path;
  return true;
}

bool DistributionList::contains(const QString& path) const {
  std::pair<quint64, quint64> id;
  if (identity(path, &id)) return files_.contains(id);
  return unresolved_.contains(path);
}

// All three go together: an identity left behind would make add() refuse a file that is no longer
// listed.
void DistributionList::clear() {
  paths_.clear();
  files_.clear();
  unresolved_.clear();
}

// Any other letter, an empty one included, means Copy, the mode that leaves the sources in place.
DistributionMode distributionModeOf(const QString& letter) {
  if (letter == QLatin1String("M")) return DistributionMode::Move;
  if (letter == QLatin1String("Z")) return DistributionMode::Zip;
  return DistributionMode::Copy;
}

QString distributionModeCaption(DistributionMode mode) {
  switch (mode) {
    case DistributionMode::Move: return QStringLiteral("Move");
    case DistributionMode::Zip: return QStringLiteral("Zip");
    case DistributionMode::Copy: break;
  }
  return QStringLiteral("Copy");
}

DistributionRun::DistributionRun(DistributionMode mode, QStringList paths, QString location)
    : mode_(mode), paths_(std::move(paths)), location_(std::move(location)) {}

QString DistributionRun::folderLocation(const QString& location) {
  return location.endsWith(u'/') ? location : location + u'/';
}

// The widened list replaces paths_, so total() and the progress count companions too: one table
// with a memo and an index makes 3.
DistributionOutcome DistributionRun::run(const std::function<void(int, int)>& progress) {
  // A table's memo file and index go wherever it goes; without them a copy loses its memos.
  // Looked up here, on the run's thread, as it reads folders.
  paths_ = dbf::withCompanions(paths_);
  return mode_ == DistributionMode::Zip ? zip(progress) : copyOrMove(progress);
}

DistributionOutcome DistributionRun::copyOrMove(const std::function<void(int, int)>& progress) {
  DistributionOutcome out;
  const QString folder = folderLocation(location_);
  safefile::FileOps ops;
  const int n = total();
  for (int i = 0; i < n; ++i) {
    // Tested before each file, so a stop never cuts one short; the status below then tells how
    // many were done.
    if (stop_) {
      out.stopped = true;
      break;
    }
    // Only the bare name is kept, so "/a/x.txt" and "/b/x.txt" aim at the same target. The second
    // finds it taken and ends up in nameTaken.
    const QString target = folder + nameOf(paths_[i]);
    // A folder that is not there is not made: every copy into it fails on its own.
    const safefile::Outcome done = mode_ == DistributionMode::Move
                                       ? ops.move(paths_[i], target)
                                       : ops.copy(paths_[i], target, safefile::Flush::No);
    if (done.ok()) ++out.count;
    else if (done.result == safefile::Result::TargetExists ||
             done.result == safefile::Result::SameFile)
      out.nameTaken << paths_[i];
    else if (done.result == safefile::Result::Failed)
      out.failed << paths_[i] + QStringLiteral(": ") + done.error;
    // Called for skipped files as well, so the count reaches n in a full run. The test is needed
    // because calling an empty std::function throws.
    if (progress) progress(i + 1, n);
  }
  out.status = (mode_ == DistributionMode::Move ? QStringLiteral(" Moved ")
                                                : QStringLiteral(" Copied ")) +
               QString::number(out.count) + QStringLiteral(" Files To ") + folder;
  return out;
}

DistributionOutcome DistributionRun::zip(const std::function<void(int, int)>& progress) {
  DistributionOutcome out;
  const archive::ZipWriteResult r = archive::writeZip(paths_, location_, progress, &stop_);
  out.stopped = r.stopped;
  if (!r.ok) {
    out.ok = false;
    // A stopped zip is not ok either, but its error stays empty, so the caller must look at
    // stopped to tell the two apart.
    out.error = r.stopped ? QString() : r.error;
    return out;
  }
  out.count = r.added;
  out.nameTaken = r.leftOut;
  out.status = QStringLiteral("Added ") + QString::number(out.count) +
               QStringLiteral(" Files To ") + location_;
  return out;
}

QString distributionLeftOutText(DistributionMode mode, const QString& location,
                                const DistributionOutcome& outcome) {
  QStringList parts;
  if (!outcome.nameTaken.isEmpty()) {
    if (mode == DistributionMode::Zip) {
      parts << QStringLiteral("Left out of the Zip File - a File of the same Name is already in "
                              "it:\n") +
                   outcome.nameTaken.join(u'\n');
    } else {
      const int n = static_cast<int>(outcome.nameTaken.size());
      // The three texts go in with one arg() call and the file names are appended afterwards, so a
      // "%1" in a location or name is not taken for a placeholder. One moved file gives "1 File
      // was not moved - ...".
      parts << QStringLiteral("%1 %2 not %3 - a File of the same Name is already in %4:\n")
                       .arg(n)
                       .arg(n == 1 ? QStringLiteral("File was") : QStringLiteral("Files were"),
                            mode == DistributionMode::Move ? QStringLiteral("moved")
                                                           : QStringLiteral("copied"),
                            location) +
                   outcome.nameTaken.join(u'\n');
    }
  }
  if (!outcome.failed.isEmpty()) {
    const int n = static_cast<int>(outcome.failed.size());
    parts << QStringLiteral("%1 %2 could not be %3:\n")
                     .arg(n)
                     .arg(n == 1 ? QStringLiteral("File") : QStringLiteral("Files"),
                          mode == DistributionMode::Move ? QStringLiteral("moved")
                                                         : QStringLiteral("copied")) +
                 outcome.failed.join(u'\n');
  }
  return parts.join(QStringLiteral("\n\n"));
}

ZipLocation zipLocationKind(const QString& path) {
  const QFileInfo info(path);
  // exists() follows links and is false for a dangling one, so isSymLink() keeps such a link from
  // passing as a free place.
  if (!info.exists() && !info.isSymLink()) return ZipLocation::Free;
  // A folder is refused by the writer itself with its own words.
  if (info.isDir()) return ZipLocation::Free;
  if (!info.isFile()) return ZipLocation::NotArchive;  // a device, a pipe, a dangling link
  // Office documents and the like are zips inside; the user knows them by their own names.
  if (info.suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) != 0)
    return ZipLocation::NotArchive;
  QFile f(path);
  // What cannot be read cannot be shown to be an archive, so it counts as something not to
  // replace.
  if (!f.open(QIODevice::ReadOnly)) return ZipLocation::NotArchive;
  // A zip starts with a local entry, or, when it holds nothing, with its end record.
  const QByteArray head = f.read(4);
  // A file of fewer than four bytes gives a shorter head and matches neither.
  return head == QByteArray("PK\x03\x04", 4) || head == QByteArray("PK\x05\x06", 4)
             ? ZipLocation::Archive
             : ZipLocation::NotArchive;
}

}  // namespace brontel
