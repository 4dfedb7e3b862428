#pragma once
#include <QList>
#include <QThread>
#include <atomic>
#include <functional>

#include "vardex/catalog/CatalogDB.h"
#include "vardex/catalog/CatalogTree.h"

namespace vardex::catalog {

// The sort box's orders, by entry: caption, index field list (with and without the folder
// level), the column whose runs make the group nodes, and the group node's text of a row.
struct SortEntry {
  QString caption;
  QString order;
  QString orderWithFolders;
  QString keyColumn;
  QString (*key)(const CatalogRow&);
};
const QList<SortEntry>& sortEntries();
// The index field list of an entry as the folder option stands; "" for no entry.
QString sortOrderOf(int entry, bool withFolders);

// The tree build's worker: reads the row numbers of a catalog in one order through the order's
// index (made first when missing) with its own connection, finds the group and folder runs,
// and hands them over in chunks (a small first one, then at most every 100 ms, and the rest
// at the end).
class CatlSort1 : public QThread {
  Q_OBJECT
 public:
  CatlSort1(QString databasePath, int entry, bool withFolders, std::function<bool()> stopFlag,
            QObject* parent = nullptr);
  ~CatlSort1() override;

  void requestStop() { stop_ = true; }
  bool opened() const { return opened_; }
  // Why the catalog could not be opened; read once the thread has finished.
  QString error() const { return error_; }
  // A test seam: called before each row on the worker thread (a slowed build).
  std::function<void()> beforeRow;

  static constexpr int kFirstChunk = 256;
  static constexpr int kChunkMs = 100;

 signals:
  void sized(qint64 rows);
  void chunkRead(const vardex::catalog::SortChunk& chunk);

 protected:
  void run() override;

 private:
  const QString path_;
  const int entry_;
  const bool withFolders_;
  std::function<bool()> sharedStop_;
  std::atomic<bool> stop_{false};
  bool opened_ = false;
  QString error_;
};

}  // namespace vardex::catalog

Q_DECLARE_METATYPE(vardex::catalog::CatalogRow)
Q_DECLARE_METATYPE(vardex::catalog::SortChunk)
