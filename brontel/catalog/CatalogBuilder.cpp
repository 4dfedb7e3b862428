#include "brontel/catalog/CatalogBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QHash>
#include <sys/statvfs.h>

#include <cerrno>

#include <algorithm>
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

// The modification time in the locale's short date and time. Formatting is the dear part of a
// row, and the files of a folder mostly share their minute, so texts are kept by the unit the
// format shows.
class DateTexts {
 public:
  explicit DateTexts(const QLocale& locale)
      : locale_(locale), format_(locale.dateTimeFormat(QLocale::ShortFormat)),
        unit_(format_.contains(u's') ? 1 : 60) {}
  QString text(qint64 secs) {
    const qint64 key = secs - (((secs % unit_) + unit_) % unit_);
    if (const auto it = cache_.constFind(key); it != cache_.constEnd()) return *it;
    if (cache_.size() > 4096) cache_.clear();
    const QString t = locale_.toString(QDateTime::fromSecsSinceEpoch(secs), format_);
    cache_.insert(key, t);
    return t;
  }

 private:
  QLocale locale_;
  QString format_;
  qint64 unit_;
  QHash<qint64, QString> cache_;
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

// A regular file the walk found and read, as its row is made from it.
struct FoundFile {
  QString name;
  QString path;
  QString folderName;  // the folder as the tree shows it
  qint64 size = 0;
  qint64 modified = 0;
  bool tooLong = false;  // left out: the path does not fit the record
};

// One folder's files, listed, sorted and read, as the build adds them.
struct ListedFolder {
  QString folder;
  bool passed = false;  // not a folder whose files are catalogued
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
  };
  std::vector<Name> names;
  QByteArray relisted;
  if (seen.isEmpty()) {
    dir.forEach([&](const char* name, finder::EntryKind kind) {
      if (kind == finder::EntryKind::File) relisted.append(name, qsizetype(std::strlen(name) + 1));
      return true;
    });
    seen = relisted;
  }
  for (const char* at = seen.begin(); at < seen.end(); at += std::strlen(at) + 1) {
    if (!common::isValidUtf8(QByteArray::fromRawData(at, qsizetype(std::strlen(at))))) {
      ++out.leftOutNames;
      continue;
    }
    names.push_back({finder::decodeName(at), at});
  }
  std::sort(names.begin(), names.end(),
            [](const Name& a, const Name& b) { return finder::nameLess(a.text, b.text); });
  const QString folderName = catalogFolderName(common::joinPath(folder, QStringLiteral("x")));
  out.files.reserve(names.size());
  for (const Name& n : names) {
    const QString path = common::joinPath(folder, n.text);
    if (req.filterIndex >= 0 && !FilterFiles(req.tables, path, req.filterIndex)) continue;
    if (path.size() >= kMaxPath) {
      out.files.push_back({n.text, path, {}, 0, 0, true});
      continue;
    }
    qint64 size = 0, modified = 0;
    // Read relative to the open folder and without following links: only what is still a
    // regular file is catalogued, and nothing is opened.
    if (!dir.statFile(n.raw, &size, &modified)) continue;
    out.files.push_back({n.text, path, folderName, size, modified, false});
  }
  return out;
}

// Makes the rows of found files: their kind, texts and dates. Runs on the thread that adds the
// files, while the reading threads read the next folders and the writer writes the last rows.
class RowMaker {
 public:
  explicit RowMaker(const CatalogBuildRequest& req) : req_(req), dates_(req.locale) {}

  QVector<QVariant> rowOf(const FoundFile& f, const QDateTime& listed) {
    QString ext;
    const int kind = kindOf(f.name, &ext);
    QVector<QVariant> row(catalogEntryFields().size());
    row[pos(EntryField::FileType)] = req_.tables.CATLTYPE_ARR.value(kind);
    row[pos(EntryField::FileName)] = f.name;
    row[pos(EntryField::FilePath)] = f.path;
    row[pos(EntryField::FileDescription)] = f.name + QStringLiteral(" Description");
    row[pos(EntryField::FileExt)] = ext;
    row[pos(EntryField::FileSize)] = QString::number(f.size);
    row[pos(EntryField::Folder)] = f.folderName;
    row[pos(EntryField::SearchWord)] = f.name;
    row[pos(EntryField::DateCreated)] = dates_.text(f.modified);
    row[pos(EntryField::LastUpdated)] = listed;
    return row;
  }

 private:
  // The kind of a file name; kinds are kept by extension, since a tree holds few of them.
  int kindOf(const QString& name, QString* ext) {
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0) {
      ext->clear();
      return 0;
    }
    *ext = name.mid(dot + 1).toUpper();
    auto it = kinds_.constFind(*ext);
    if (it == kinds_.constEnd()) it = kinds_.insert(*ext, catalogKindIndex(req_.tables, name));
    return *it;
  }

  const CatalogBuildRequest& req_;
  DateTexts dates_;
  QHash<QString, int> kinds_;
};

struct Build {
  const CatalogBuildRequest& req;
  const std::atomic<bool>& stop;
  CatalogBuildResult& result;
  Throttle filesSaid;
  cds::Dataset detail{catalogEntryFields()};
  QList<QVector<QVariant>> pending;
  qint64 handed = 0;  // rows given to the writer
  RowMaker rows;
  // Writes batches of rows on a thread of its own (all in the build's one transaction), so the
  // next files are listed and read while the last ones are written; started once the detail file
  // is open.
  std::optional<common::BatchWriter<QList<QVector<QVariant>>>> writer;
  QElapsedTimer sinceCommit;
  QString failed;  // the writer's, read once it has finished

  Build(const CatalogBuildRequest& r, const std::atomic<bool>& s, CatalogBuildResult& out,
        const CatalogBuilder::Progress& progress)
      : req(r), stop(s), result(out), filesSaid(progress, r.progressMs), rows(r) {}

  void startWriter() {
    // added and databaseNs are the writer's until it has finished.
    writer.emplace([this](QList<QVector<QVariant>>& made) {
      QElapsedTimer t;
      t.start();
      const bool ok = detail.appendRows(made);
      result.databaseNs += t.nsecsElapsed();
      if (ok) {
        result.added += made.size();
        return true;
      }
      failed = writeFailure(result.detailPath, detail.errorString());
      return false;
    });
  }

  // Hands the waiting rows to the writer; false once a write has failed.
  bool flush() {
    if (pending.isEmpty()) return true;
    handed += pending.size();
    const bool ok = writer->push(std::move(pending));
    pending = {};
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
      pending.append(rows.rowOf(f, now));
      filesSaid.say([&] {
        return QStringLiteral("Adding Files - %1 - %2 Files").arg(listed.folder).arg(handed + pending.size());
      });
      if (pending.size() >= req.commitRows || sinceCommit.elapsed() >= req.commitMs) {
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
    for (const QString& p : paths) QFile::remove(p);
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
  for (const QString& path : leftovers.paths) QFile::remove(path);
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
