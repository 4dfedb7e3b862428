#pragma once
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include "platform/thumbs/DiskCache.h"

namespace thumbs {

// Makes tile pictures on its own pool of worker threads. Requests are (path, box, priority):
// the highest priority is decoded first, and asking again for a pending tile raises it, so the
// tiles a view paints now overtake the rest. Everything is tied to a generation: a new one drops
// every pending request, and a result of an older generation is never delivered.
//
// A tile comes from the memory cache (bounded in bytes), else from a current freedesktop cache
// entry, else from a scaled decode of the file, which then gets its entry. Only regular files
// are read; a file that cannot be read is reported as failed and remembered on disk until it
// changes. A cache folder that cannot be written only costs the entries, never a tile.
//
// Use from one thread (the one it lives in); signals arrive there.
class TileProvider : public QObject {
  Q_OBJECT
 public:
  struct Options {
    QString cacheRoot = DiskCache::defaultRoot();
    QString program;   // the folder under the cache's fail/ (the program's name)
    QString software;  // the Software key of the entries written
    qint64 memoryBytes = qint64(32) << 20;
    int threads = 0;   // 0: one a processor
    bool diskCache = true;
  };
  // The lowest priority: work done when nothing visible waits.
  static constexpr qint64 kBackground = 0;

  explicit TileProvider(Options options, QObject* parent = nullptr);
  ~TileProvider() override;

  // Starts a new generation: pending requests are dropped and results of the old one discarded.
  quint64 newGeneration();
  quint64 generation() const { return generation_.load(); }

  // Asks for a tile of at most box. Nothing happens when it is in memory already.
  void request(const QString& path, const QSize& box, qint64 priority);
  // A priority above every one handed out before: what is painted last is decoded first.
  qint64 visiblePriority() { return ++visibleCounter_; }

  // The tile when it is in memory (marks it recently used).
  QImage cached(const QString& path, const QSize& box);
  // Whether the tile in memory was made from the file as it is now; a stale one is forgotten.
  // (Reads the file's status, so callers ask when a list is set, not on every paint.)
  bool cachedCurrent(const QString& path, const QSize& box);
  // Requests waiting or being decoded.
  int outstanding() const;

  const DiskCache& diskCache() const { return disk_; }
  qint64 memoryBound() const { return cache_.maxCost(); }
  qint64 memoryUsed() const { return cache_.totalCost(); }

 signals:
  void ready(const QString& path, const QSize& box, const QImage& tile);
  void failed(const QString& path, const QSize& box, const QString& error);

 private:
  struct Job {
    QString path;
    QSize box;
    quint64 generation = 0;
  };
  struct Stamp {
    qint64 modified = -1;
    qint64 size = -1;
    bool operator==(const Stamp&) const = default;
  };
  struct Entry {
    QImage tile;
    Stamp stamp;
  };
  static Stamp stampOf(const QString& path);
  using QueueKey = std::pair<qint64, quint64>;  // (-priority, arrival): smallest first

  static QString keyOf(const QString& path, const QSize& box);
  void startWorkers();
  void work();
  QImage make(const Job& job, QString* error, Stamp* stamp) const;
  void deliver(const Job& job, const QImage& tile, const QString& error, Stamp stamp);

  Options options_;
  DiskCache disk_;
  QCache<QString, Entry> cache_;
  std::atomic<quint64> generation_{1};
  qint64 visibleCounter_ = 0;

  mutable std::mutex mutex_;  // guards the queue, the index, the running set and workers_
  std::map<QueueKey, Job> queue_;
  QHash<QString, QueueKey> queued_;
  QHash<QString, qint64> running_;  // key -> highest priority asked while it was decoded
  quint64 arrivals_ = 0;
  int workers_ = 0;
  int maxWorkers_ = 1;
  QThreadPool pool_;
};

}  // namespace thumbs
