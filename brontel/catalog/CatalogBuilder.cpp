#include "brontel/catalog/CatalogBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QHash>
#include <sys/statvfs.h>

#include <cerrno>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "brontel/browse/FolderRules.h"
#include "brontel/catalog/CatalogFiles.h"
#include "common/batchwriter.h"
#include "common/orderedwork.h"
#include "common/dates.h"
#include "common/displayname.h"
#include "common/paths.h"
#include "platform/cds/Store.h"
#include "platform/cds/TextRows.h"
#include "platform/finder/FolderWalk.h"
#include "platform/safefile/Replace.h"

namespace brontel {

namespace {

// Longest full path catalogued (a longer one is skipped, never the end of the folder).
constexpr int kMaxPath = 255;
// Threads reading folders at once while files are added, and how many folders they may run
// ahead of the adding.
constexpr int kReadingThreads = 3;
constexpr int kReadAhead = 64;

// "Lower-cased path equals" tests of the walk and the file loop.
bool isPath(const QString& folder, QLatin1String lowerPath) {
  return folder.size() == lowerPath.size() && folder.toLower() == lowerPath;
}

// Emits a kind of progress text at most once per interval; the first one at once.
class Throttle {
 public:
  Throttle(const CatalogBuilder::Progress& progress, int ms) : progress_(progress), ms_(ms) {
    clock_.start();
  }
  void say(const std::function<QString()>& text) {
    if (!progress_) return;
    const qint64 now = clock_.elapsed();
    if (last_ >= 0 && now - last_ < ms_) return;
    last_ = now;
    progress_(text());
  }
  void reset() { last_ = -1; }

 private:
  const CatalogBuilder::Progress& progress_;
  int ms_;
  QElapsedTimer clock_;
  qint64 last_ = -1;
};

// The modification time in the locale's short date and time, as UTF-8. Formatting is the dear
// part of a row, and the files of a folder mostly share their minute, so texts are kept by the
// unit the format shows.
class DateTexts {
 public:
  explicit DateTexts(const QLocale& locale)
      : locale_(locale), format_(locale.dateTimeFormat(QLocale::ShortFormat)),
        unit_(format_.contains(u's') ? 1 : 60) {}
  QByteArray text(qint64 secs) {
    const qint64 key = secs - (((secs % unit_) + unit_) % unit_);
    if (const auto it = cache_.constFind(key); it != cache_.constEnd()) return *it;
    if (cache_.size() > 4096) cache_.clear();
    const QByteArray t = locale_.toString(QDateTime::fromSecsSinceEpoch(secs), format_).toUtf8();
    cache_.insert(key, t);
    return t;
  }

 private:
  QLocale locale_;
  QString format_;
  qint64 unit_;
  QHash<qint64, QByteArray> cache_;
};

// Why a catalog file could not be written, in plain words naming it: the record layer reports
// the database engine's text, which is turned into the reason it stands for. The engine calls
// a write that failed for want of room a full disk only when part of it went through, so a
// failed write on a file system with no room left is a full disk too.
QString writeFailure(const QString& path, const QString& engineText) {
  const QString text = engineText.toLower();
  int reason = EIO;
  if (text.contains(QLatin1String("disk is full")) || text.contains(QLatin1String("no space")))
    reason = ENOSPC;
  else if (text.contains(QLatin1String("too large")))
    reason = EFBIG;
  else if (text.contains(QLatin1String("readonly")) || text.contains(QLatin1String("read-only")))
    reason = EROFS;
  else if (text.contains(QLatin1String("permission")) || text.contains(QLatin1String("unable to open")))
    reason = EACCES;
  if (reason == EIO) {
    struct statvfs room {};
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::statvfs(folder.constData(), &room) == 0 && room.f_bavail == 0) reason = ENOSPC;
  }
  return safefile::couldNotWrite(path, reason);
}

// A regular file the walk found and read, as its row is made from it. Its name stays where the
// listing put it (UTF-8, checked): rows are made of the bytes the file system gave.
struct FoundFile {
  const char* name = nullptr;
  qsizetype nameSize = 0;
  qint64 size = 0;
  qint64 modified = 0;
  bool tooLong = false;  // left out: the path does not fit the record
};

// One folder's files, listed, sorted and read, as the build adds them.
struct ListedFolder {
  QString folder;
  QByteArray prefix;      // what its files' paths begin with: the folder and "/", UTF-8
  QByteArray folderName;  // the folder as the tree shows it, UTF-8
  QByteArray relisted;    // the names, when this folder was listed here rather than by the walk
  bool passed = false;    // not a folder whose files are catalogued
  bool opened = false;
  qint64 leftOutNames = 0;
  bool leftOutFolder = false;
  std::vector<FoundFile> files;  // in name order; what is filtered out or gone is not here
};

// Lists, sorts and reads the regular files directly in one folder, leaving out what the filter
// leaves out and what is no longer a regular file. Runs on the reading threads, several folders
// at a time: it reads only the request and the folder. seen: the names the walk saw in it
// (NUL-terminated, back to back); the folder is listed again only when the walk saw none.
ListedFolder readFolder(const CatalogBuildRequest& req, const QString& folder, QByteArrayView seen) {
  ListedFolder out;
  out.folder = folder;
  const finder::Folder dir(folder);
  if (!dir.isOpen()) {
    // The walk keeps names as text; a folder name that is not UTF-8 came back with
    // replacement characters and names no folder on disk.
    out.leftOutFolder = folder.contains(QChar::ReplacementCharacter);
    return out;
  }
  out.opened = true;
  struct Name {
    QString text;
    const char* raw;
    qsizetype rawSize;
  };
  std::vector<Name> names;
  if (seen.isEmpty()) {
    dir.forEach([&](const char* name, finder::EntryKind kind) {
      if (kind == finder::EntryKind::File) out.relisted.append(name, qsizetype(std::strlen(name) + 1));
      return true;
    });
    seen = out.relisted;
  }
  for (const char* at = seen.begin(); at < seen.end();) {
    const qsizetype size = qsizetype(std::strlen(at));
    if (common::isValidUtf8(QByteArray::fromRawData(at, size)))
      names.push_back({finder::decodeName(at), at, size});
    else
      ++out.leftOutNames;
    at += size + 1;
  }
  std::sort(names.begin(), names.end(),
            [](const Name& a, const Name& b) { return finder::nameLess(a.text, b.text); });
  // A file's path is common::joinPath(folder, name), made here from the bytes.
  const bool slashed = folder.endsWith(u'/');
  out.prefix = folder.toUtf8();
  if (!slashed) out.prefix.append('/');
  out.folderName = catalogFolderName(common::joinPath(folder, QStringLiteral("x"))).toUtf8();
  out.files.reserve(names.size());
  for (const Name& n : names) {
    if (req.filterIndex >= 0 && !FilterFiles(req.tables, common::joinPath(folder, n.text), req.filterIndex))
      continue;
    // The limit counts the path's characters as the rest of the program does (UTF-16).
    if (folder.size() + (slashed ? 0 : 1) + n.text.size() >= kMaxPath) {
      out.files.push_back({n.raw, n.rawSize, 0, 0, true});
      continue;
    }
    qint64 size = 0, modified = 0;
    // Read relative to the open folder and without following links: only what is still a
    // regular file is catalogued, and nothing is opened.
    if (!dir.statFile(n.raw, &size, &modified)) continue;
    out.files.push_back({n.raw, n.rawSize, size, modified, false});
  }
  return out;
}

// Makes the rows of found files, as UTF-8 text in stored form: their kind, texts and dates.
// Runs on the thread that adds the files, while the reading threads read the next folders and
// the writer writes the last rows.
class RowMaker {
 public:
  explicit RowMaker(const CatalogBuildRequest& req) : req_(req), dates_(req.locale) {}

  // listed: when the folder's files were added.
  void add(cds::TextRows& rows, const ListedFolder& folder, const FoundFile& f, const QDateTime& listed) {
    if (listed != listed_ || listedText_.isEmpty()) {
      listed_ = listed;
      listedText_ = cds::toStored(catalogEntryFields()[pos(EntryField::LastUpdated)], listed).toString().toUtf8();
    }
    const QByteArrayView name(f.name, f.nameSize);
    const Kind& kind = kindOf(name);
    char digits[24];
    const auto digitsEnd = std::to_chars(std::begin(digits), std::end(digits), f.size).ptr;
    rows.addRow();
    rows.set(pos(EntryField::FileType), kind.type);
    rows.set(pos(EntryField::FileName), name);
    rows.set(pos(EntryField::FilePath), {folder.prefix, name});
    rows.set(pos(EntryField::FileDescription), {name, " Description"});
    rows.set(pos(EntryField::FileExt), kind.ext);
    rows.set(pos(EntryField::FileSize), QByteArrayView(digits, digitsEnd - digits));
    rows.set(pos(EntryField::Folder), folder.folderName);
    rows.set(pos(EntryField::SearchWord), name);
    rows.set(pos(EntryField::DateCreated), dates_.text(f.modified));
    rows.set(pos(EntryField::LastUpdated), listedText_);
  }

 private:
  struct Kind {
    QByteArray type;  // its name in the type list
    QByteArray ext;   // the extension upper-cased
  };

  // The kind of a file name; kinds are kept by extension, since a tree holds few of them.
  const Kind& kindOf(QByteArrayView name) {
    const qsizetype dot = name.lastIndexOf('.');
    // No name holds a "/": it stands for no extension at all, apart from an empty one.
    const QByteArray ext = dot < 0 ? QByteArray::fromRawData("/", 1)
                                   : QByteArray::fromRawData(name.data() + dot + 1, name.size() - dot - 1);
    auto it = kinds_.constFind(ext);
    if (it == kinds_.constEnd()) {
      QString upper;
      const int kind = catalogKindIndex(req_.tables, QString::fromUtf8(name), &upper);
      it = kinds_.insert(QByteArray(ext.constData(), ext.size()),
                         {req_.tables.CATLTYPE_ARR.value(kind).toUtf8(), upper.toUtf8()});
    }
    return *it;
  }

  const CatalogBuildRequest& req_;
  DateTexts dates_;
  QHash<QByteArray, Kind> kinds_;
  QDateTime listed_;
  QByteArray listedText_;
};

struct Build {
  const CatalogBuildRequest& req;
  const std::atomic<bool>& stop;
  CatalogBuildResult& result;
  Throttle filesSaid;
  cds::Dataset detail{catalogEntryFields()};
  cds::TextRows pending;
  qint64 handed = 0;  // rows given to the writer
  RowMaker rows;
  // Writes batches of rows on a thread of its own (all in the build's one transaction), so the
  // next files are listed and read while the last ones are written; started once the detail file
  // is open.
  std::optional<common::BatchWriter<cds::TextRows>> writer;
  QElapsedTimer sinceCommit;
  QString failed;  // the writer's, read once it has finished

  Build(const CatalogBuildRequest& r, const std::atomic<bool>& s, CatalogBuildResult& out,
        const CatalogBuilder::Progress& progress)
      : req(r), stop(s), result(out), filesSaid(progress, r.progressMs), rows(r) {
    startBatch();
  }

  void startBatch() {
    pending = cds::TextRows(int(catalogEntryFields().size()));
    const qsizetype rowsAhead = std::clamp(req.commitRows, 1, 100000);
    pending.reserve(rowsAhead, rowsAhead * 160);
  }

  void startWriter() {
    // added and databaseNs are the writer's until it has finished.
    writer.emplace([this](cds::TextRows& made) {
      QElapsedTimer t;
      t.start();
      const bool ok = detail.appendText(made);
      result.databaseNs += t.nsecsElapsed();
      if (ok) {
        result.added += made.rowCount();
        return true;
      }
      failed = writeFailure(result.detailPath, detail.errorString());
      return false;
    });
  }

  // Hands the waiting rows to the writer; false once a write has failed.
  bool flush() {
    if (pending.isEmpty()) return true;
    handed += pending.rowCount();
    const bool ok = writer->push(std::move(pending));
    startBatch();
    sinceCommit.restart();
    return ok;
  }

  // Catalogues one folder's files as read; a stop ends it at the next file.
  bool addFolderFiles(ListedFolder& listed) {
    result.leftOutFolders += listed.leftOutFolder ? 1 : 0;
    if (!listed.opened) return true;
    result.leftOutNames += listed.leftOutNames;
    const QDateTime now = req.clock();
    for (const FoundFile& f : listed.files) {
      if (stop.load(std::memory_order_relaxed)) break;
      if (f.tooLong) {
        ++result.leftOutLong;
        continue;
      }
      rows.add(pending, listed, f, now);
      filesSaid.say([&] {
        return QStringLiteral("Adding Files - %1 - %2 Files").arg(listed.folder).arg(handed + pending.rowCount());
      });
      if (pending.rowCount() >= req.commitRows || sinceCommit.elapsed() >= req.commitMs) {
        if (!flush()) return false;
      }
    }
    return true;
  }
};

// A file of a replacement catalog while it is built: hidden, and not named like a detail file.
QString replacementPath(const QDir& catalogs, const QString& base, const char* part) {
  return catalogs.filePath(QStringLiteral(".%1.new-%2.cds").arg(base, QLatin1String(part)));
}

struct ReplacementFiles {
  explicit ReplacementFiles(QStringList paths) : paths(std::move(paths)) {}
  ~ReplacementFiles() {
    for (const QString& p : paths) safefile::removeStaged(p);
  }
  QStringList paths;
};

// Puts a finished file in place of target in one step.
bool replaceWith(const QString& made, const QString& target, QString* error) {
  if (std::rename(QFile::encodeName(made).constData(), QFile::encodeName(target).constData()) == 0)
    return true;
  *error = QStringLiteral("The new catalog could not take the place of %1; the old one is kept.").arg(target);
  return false;
}

}  // namespace

CatalogBuildResult CatalogBuilder::run(const CatalogBuildRequest& req, const std::atomic<bool>& stop,
                                       const Progress& progress) {
  CatalogBuildResult result;
  QString error;
  const std::optional<CatalogNames> names = catalogNames(req.typedName, &error);
  if (!names) {
    result.error = error;
    return result;
  }
  const QDir catalogs(req.catalogsFolder);
  result.headerPath = catalogs.filePath(names->headerFile);
  result.detailPath = catalogs.filePath(names->detailFile);
  // Every build is written beside the catalog under names the catalog list never shows, and
  // takes the place of the old files (if any) only once both are complete: a build that fails
  // part way, on a full disk say, leaves the catalog as it was, or no catalog at all.
  const QString headerPath = replacementPath(catalogs, names->base, "header");
  const QString detailPath = replacementPath(catalogs, names->base, "detail");
  // Whatever ends the build, no half-made file is left behind (after the swap there is nothing
  // left to remove).
  const ReplacementFiles leftovers(QStringList{headerPath, detailPath});
  // What a build that never ended left there would otherwise be added to.
  for (const QString& path : leftovers.paths) safefile::removeStaged(path);
  const bool existed = QFileInfo::exists(result.headerPath) || QFileInfo::exists(result.detailPath);
  const auto notBuilt = [&](const QString& why) {
    result.added = 0;  // none of its rows reached the catalog
    result.error = why + u' ' +
                   (existed ? QStringLiteral("The catalog \"%1\" was not changed: the old one is kept as it was.")
                            : QStringLiteral("The catalog \"%1\" was not made."))
                       .arg(names->base);
    return result;
  };
  if (progress) progress(QStringLiteral("Building Catalog - This may take a several minutes."));
  // Files added to a catalog go onto a copy of it, once the old files are known to be the
  // catalog's own.
  if (!req.replace) {
    const struct {
      const QString& from;
      const QString& to;
      const cds::FieldDefs& layout;
    } parts[] = {{result.headerPath, headerPath, catalogHeaderFields()},
                 {result.detailPath, detailPath, catalogEntryFields()}};
    for (const auto& part : parts) {
      if (!QFileInfo::exists(part.from)) continue;
      {
        cds::Dataset old(part.layout);
        if (!openCatalogDataset(old, part.from, part.layout, false, &error)) return notBuilt(error);
      }
      if (!cds::copyFile(part.from, part.to, &error)) return notBuilt(writeFailure(part.from, error));
    }
  }

  // The folder list: the start folder, its sub-folders, then deeper ones breadth-first.
  QElapsedTimer walkTime;
  walkTime.start();
  const int limit = int(std::clamp<qint64>(req.folderLimit, 1, finder::FolderWalk::kSlots - 1));
  finder::FolderWalk walk(limit + 1);
  walk.setLimit(limit);
  Throttle walkSaid(progress, req.progressMs);
  walk.isCancelled = [&] { return stop.load(std::memory_order_relaxed); };
  walk.onAdded = [&](const QString& path, int slot, int position) {
    walkSaid.say([&] {
      return QStringLiteral("Adding Folder - %1 to Search List - %2 - %3").arg(path).arg(slot).arg(position);
    });
  };
  // The files each expanded folder holds are kept as the walk lists them, so the file loop
  // does not list the folder a second time: names back to back, and where each slot's begin.
  QByteArray fileNames;
  std::vector<std::pair<qsizetype, qsizetype>> listedFiles;  // by slot: begin, end in fileNames
  walk.onFile = [&](const char* name) { fileNames.append(name, qsizetype(std::strlen(name) + 1)); };
  const auto expand = [&](int slot, const QString& folder) {
    const qsizetype begin = fileNames.size();
    walk.BldFindArr(folder);
    if (slot >= 0) {
      if (listedFiles.size() <= std::size_t(slot)) listedFiles.resize(std::size_t(slot) + 1, {0, 0});
      listedFiles[std::size_t(slot)] = {begin, fileNames.size()};
    }
  };
  const bool startListed = walk.store(req.startFolder);
  expand(startListed ? 0 : -1, req.startFolder);
  int position = walk.count() > 0 ? 1 : 0;  // slot 0 is the start folder, expanded already
  if (req.subFolders) {
    while (position < walk.count() && walk.count() < limit && !stop.load()) {
      walk.setPosition(position);
      const QString entry = walk.at(position);
      // The Windows folder's own files are still catalogued; only its sub-folders are passed by.
      if (!entry.trimmed().isEmpty() && !(req.bypassWindows && isPath(entry, QLatin1String("/windows"))))
        expand(position, entry);
      ++position;
    }
  }
  walk.onFile = nullptr;
  result.folders = walk.count();
  result.stopped = stop.load();
  result.limitReached = !result.stopped &&
                        (walk.count() > limit || (req.subFolders && position < walk.count()));
  result.walkNs += walkTime.nsecsElapsed();

  // The header: one record, overwritten by a build under the same name.
  QElapsedTimer headerTime;
  headerTime.start();
  {
    cds::Dataset header(catalogHeaderFields());
    if (!openCatalogDataset(header, headerPath, catalogHeaderFields(), true, &error))
      return notBuilt(writeFailure(result.headerPath, error));
    header.setIndexFieldNames(CATALOG_HEADER_SORT);
    header.first();
    if (header.isEmpty()) header.append();
    const QDateTime now = req.clock();
    header.setValue(pos(HeaderField::CatalogName), req.typedName);
    header.setValue(pos(HeaderField::CatalogDesc), req.description);
    header.setValue(pos(HeaderField::FilterIndex), req.filterIndex);
    header.setValue(pos(HeaderField::DateCreated), common::FlopDate(now));
    header.setValue(pos(HeaderField::LastUpdated), now);
    if (!header.post()) return notBuilt(writeFailure(result.headerPath, header.errorString()));
  }

  Build build(req, stop, result, progress);
  if (!openCatalogDataset(build.detail, detailPath, catalogEntryFields(), true, &error))
    return notBuilt(writeFailure(result.detailPath, error));
  // The rows go into the new file in one transaction: nobody sees that file before it takes the
  // catalog's place whole, so a commit for every batch would only wait for the disk each time.
  if (!build.detail.beginBatch()) return notBuilt(writeFailure(result.detailPath, build.detail.errorString()));
  result.databaseNs += headerTime.nsecsElapsed();
  build.startWriter();
  build.sinceCommit.start();
  // Folders are read a few at a time, ahead of the loop that adds their files in list order:
  // reading mostly waits on the file system, and the waits overlap.
  QElapsedTimer filesTime;
  filesTime.start();
  const int folderCount = walk.count();
  common::OrderedWork<ListedFolder> reading(folderCount, kReadingThreads, kReadAhead, [&](int i) {
    ListedFolder out;
    const QString folder = walk.at(i);
    if (stop.load(std::memory_order_relaxed) || folder.trimmed().isEmpty() ||
        isPath(folder, QLatin1String("/documents and settings"))) {
      out.passed = true;
      return out;
    }
    QByteArrayView seen;
    if (std::size_t(i) < listedFiles.size()) {
      const auto [begin, end] = listedFiles[std::size_t(i)];
      seen = QByteArrayView(fileNames).sliced(begin, end - begin);
    }
    return readFolder(req, folder, seen);
  });
  for (int i = 0; i < folderCount; ++i) {
    ListedFolder listed = reading.take();
    if (stop.load()) {
      result.stopped = true;
      break;
    }
    if (listed.passed) continue;
    if (!build.addFolderFiles(listed)) break;
  }
  result.walkNs += filesTime.nsecsElapsed();
  if (stop.load()) result.stopped = true;
  build.flush();
  const bool written = build.writer->finish();
  QElapsedTimer closing;
  closing.start();
  if (written && build.failed.isEmpty() && !build.detail.endBatch())
    build.failed = writeFailure(result.detailPath, build.detail.errorString());
  build.detail.close();
  result.databaseNs += closing.nsecsElapsed();
  if (!written || !build.failed.isEmpty())
    return notBuilt(build.failed.isEmpty() ? safefile::couldNotWrite(result.detailPath, EIO) : build.failed);
  if (!replaceWith(detailPath, result.detailPath, &result.error) ||
      !replaceWith(headerPath, result.headerPath, &result.error))
    return result;
  result.ok = true;
  return result;
}

QString CatalogBuilder::leftOutText(const CatalogBuildResult& result) {
  const auto count = [](qint64 n, const char* one) {
    return QStringLiteral("%1 %2%3").arg(n).arg(QLatin1String(one), n == 1 ? QString() : QStringLiteral("s"));
  };
  QStringList parts;
  if (result.leftOutNames > 0)
    parts << count(result.leftOutNames, "file") + QStringLiteral(" whose name is not UTF-8");
  if (result.leftOutLong > 0)
    parts << count(result.leftOutLong, "file") + QStringLiteral(" whose path is %1 characters or longer").arg(kMaxPath);
  if (result.leftOutFolders > 0)
    parts << QStringLiteral("the files of ") + count(result.leftOutFolders, "folder") +
                 QStringLiteral(" whose name is not UTF-8");
  if (parts.isEmpty()) return {};
  return QStringLiteral("left out ") + parts.join(QStringLiteral(", "));
}

QString CatalogBuilder::completionText(const CatalogBuildResult& result, qint64 folderLimit) {
  if (!result.ok) return QStringLiteral("Catalog Build Failed - %1").arg(result.error);
  QString text = QStringLiteral("Catalog Build Complete");
  if (result.limitReached) text += QStringLiteral(" - folder limit of %1 folders reached").arg(folderLimit);
  if (const QString left = leftOutText(result); !left.isEmpty()) text += QStringLiteral(" - ") + left;
  return text;
}

}  // namespace brontel
