/*
 * Reads a catalog's row numbers in a chosen order on a thread of its own and marks where each
 * group and folder begins. run() opens its own connection, sends the row count, then passes the
 * rows on in chunks that CatalogTreeModel::append() can take in the order sent. Group and folder
 * starts are positions in the whole order, not within a chunk, so no chunk may be skipped or
 * swapped.
 */
#include "vardex/catalog/CatalogSort.h"

#include <QElapsedTimer>
#include <cstring>

#include "vardex/catalog/CatalogKeys.h"

namespace vardex::catalog {

// An entry is chosen by its place in this list. Its keyColumn must lead both orders, or rows with
// equal keys would not be adjacent and a group would fall apart. With folders, File Type and File
// Extension leave out FileName: sorted by name first, files of different folders would alternate
// and break up the folder runs.
const QList<SortEntry>& sortEntries() {
  static const QList<SortEntry> entries = {
      {QStringLiteral("File Name"), QStringLiteral("FileName;FileLocation"),
       QStringLiteral("FileName;FileLocation"), QStringLiteral("FileName"),
       [](const CatalogRow& r) { return r.FileName; }},
      {QStringLiteral("File Type"), QStringLiteral("FileType;FileName;FileLocation"),
       QStringLiteral("FileType;FileLocation"), QStringLiteral("FileType"),
       [](const CatalogRow& r) { return r.FileType; }},
      {QStringLiteral("File Extension"), QStringLiteral("FileExt;FileName;FileLocation"),
       QStringLiteral("FileExt;FileLocation"), QStringLiteral("FileExt"),
       [](const CatalogRow& r) { return r.FileExt; }},
      {QStringLiteral("File Size"), QStringLiteral("FileSize;FileLocation"),
       QStringLiteral("FileSize;FileLocation"), QStringLiteral("FileSize"),
       [](const CatalogRow& r) { return r.FileSize; }},
      {QStringLiteral("Search Word"), QStringLiteral("FileKeyword;FileLocation"),
       QStringLiteral("FileKeyword;FileLocation"), QStringLiteral("FileKeyword"),
       [](const CatalogRow& r) { return r.FileKeyword; }},
      {QStringLiteral("Priority"), QStringLiteral("FilePriority;FileLocation"),
       QStringLiteral("FilePriority;FileLocation"), QStringLiteral("FilePriority"),
       [](const CatalogRow& r) { return r.FilePriority; }},
      {QStringLiteral("File Date"), QStringLiteral("Date;Time;FileLocation"),
       QStringLiteral("Date;Time;FileLocation"), QStringLiteral("Date"),
       [](const CatalogRow& r) { return KeyToDate(r.Date); }},
  };
  return entries;
}

QString sortOrderOf(int entry, bool withFolders) {
  if (entry < 0 || entry >= sortEntries().size()) return QString();
  return withFolders ? sortEntries()[entry].orderWithFolders : sortEntries()[entry].order;
}

CatlSort1::CatlSort1(QString databasePath, int entry, bool withFolders,
                     std::function<bool()> stopFlag, QObject* parent)
    : QThread(parent), path_(std::move(databasePath)), entry_(entry), withFolders_(withFolders),
      sharedStop_(std::move(stopFlag)) {
  // Chunks pass between threads in queued signals, which need the type registered.
  qRegisterMetaType<vardex::catalog::SortChunk>();
  setObjectName(QStringLiteral("CatlSort1"));
}

CatlSort1::~CatlSort1() {
  // The thread uses this object's members, so it has to end first. The stop is looked at only once
  // per row, so the wait also lasts out an index being made.
  requestStop();
  wait();
}

void CatlSort1::run() {
  if (entry_ < 0 || entry_ >= sortEntries().size()) return;
  const SortEntry& entry = sortEntries()[entry_];
  const QString order = withFolders_ ? entry.orderWithFolders : entry.order;
  TCatalogDB db;
  if (!db.open(path_)) {
    error_ = db.lastError();
    return;
  }
  opened_ = true;
  // A catalog that cannot be written is read without the index, in the same order.
  db.ensureOrderIndex(order);
  emit sized(db.rowCount());

  SortChunk chunk;
  QElapsedTimer since;
  since.start();
  bool first = true;
  int position = 0;
  QByteArray group, folder;
  db.forEachKey(order, entry.keyColumn,
                [&](qint64 id, const char* key, int keyBytes, const char* location, int bytes) {
                  if (beforeRow) beforeRow();
                  if (stop_ || (sharedStop_ && sharedStop_())) return false;
                  bool newGroup = false;
                  // Keys are compared as raw bytes. Without first, a catalog whose first key is
                  // empty would match the empty group and its rows would get no group start.
                  if (first || keyBytes != group.size() ||
                      std::memcmp(key, group.constData(), keyBytes) != 0) {
                    group = QByteArray(key, keyBytes);
                    chunk.groupStarts << position;
                    newGroup = true;
                  }
                  if (withFolders_) {
                    // Cuts as folderOfLocation() does: "/a/b.txt" gives "/a", "/b.txt" gives "/",
                    // and a location without a slash stands for itself.
                    const void* slash = memrchr(location, '/', bytes);
                    const int cut = slash ? static_cast<int>(static_cast<const char*>(slash) -
                                                             location)
                                          : bytes;
                    const int length = cut == 0 && slash ? 1 : cut;  // "/" itself
                    // A new group also starts a folder, even when the folder is the same as in the
                    // row before; the tree model finds a group's first folder by that shared
                    // position.
                    if (newGroup || length != folder.size() ||
                        std::memcmp(location, folder.constData(), length) != 0) {
                      folder = QByteArray(location, length);
                      chunk.folderStarts << position;
                    }
                  }
                  first = false;
                  chunk.ids << id;
                  ++position;
                  // position equals the chunk's size only until the first chunk is sent, so that
                  // one goes out at 256 rows. Later ones need 256 rows and 100 ms: 300 rows after
                  // 40 ms keep collecting.
                  if (chunk.ids.size() >= kFirstChunk &&
                      (position == chunk.ids.size() || since.elapsed() >= kChunkMs)) {
                    emit chunkRead(chunk);
                    chunk = SortChunk{};
                    since.restart();
                  }
                  return true;
                });
  // Sends what is left, which is everything in a catalog of under 256 rows. Rows read before a
  // stop are sent too.
  if (!chunk.ids.isEmpty()) emit chunkRead(chunk);
}

}  // namespace vardex::catalog
