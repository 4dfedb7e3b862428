/*
 * Makes tiles on worker threads and hands them back on the object's own thread. request() queues a
 * job, work() moves it to the running set and has make() read or decode it, and a queued call to
 * deliver() stores the tile and emits ready or failed. The mutex covers what the workers share,
 * while cache_ has no lock and must stay out of their reach. A job whose generation is no longer
 * the current one is dropped before its decode or at delivery.
 */
#include "platform/thumbs/TileProvider.h"

#include <sys/stat.h>

#include <QFile>
#include <QThread>

#include "platform/picture/Scaled.h"

namespace thumbs {

TileProvider::TileProvider(Options options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      disk_(options_.cacheRoot, options_.program, options_.software) {
  cache_.setMaxCost(qsizetype(std::max<qint64>(options_.memoryBytes, 1)));
  maxWorkers_ = options_.threads > 0 ? options_.threads : std::max(1, QThread::idealThreadCount());
  pool_.setMaxThreadCount(maxWorkers_);
  pool_.setExpiryTimeout(5000);
}

// The queue is emptied so that workers stop after the job in hand, and they must all be done
// before the members they use are destroyed.
TileProvider::~TileProvider() {
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
    queued_.clear();
  }
  ++generation_;
  pool_.waitForDone();
}

// The size part holds no newline, so the first one always ends it and no path can make two keys
// alike: "160x120", a newline, then the path.
QString TileProvider::keyOf(const QString& path, const QSize& box) {
  return QString::number(box.width()) + u'x' + QString::number(box.height()) + u'\n' + path;
}

quint64 TileProvider::newGeneration() {
  std::lock_guard lock(mutex_);
  queue_.clear();
  queued_.clear();
  running_.clear();
  return ++generation_;
}

void TileProvider::request(const QString& path, const QSize& box, qint64 priority) {
  const QString key = keyOf(path, box);
  if (cache_.contains(key)) return;
  {
    std::lock_guard lock(mutex_);
    // Too late to start it sooner, but the raised priority still decides in deliver() whether the
    // tile is kept when memory is full.
    if (auto run = running_.find(key); run != running_.end()) {
      run.value() = std::max(run.value(), priority);
      return;
    }
    if (auto at = queued_.find(key); at != queued_.end()) {
      if (-at.value().first >= priority) return;
      // A map key cannot change in place, so the node is taken out and put back. A job queued at 0
      // and asked for at 7 moves from (0, n) to (-7, n), keeping its arrival number.
      auto node = queue_.extract(at.value());
      node.key() = {-priority, node.key().second};
      at.value() = node.key();
      queue_.insert(std::move(node));
      return;
    }
    const QueueKey where{-priority, ++arrivals_};
    queue_.emplace(where, Job{path, box, generation_.load()});
    queued_.insert(key, where);
  }
  startWorkers();
}

void TileProvider::startWorkers() {
  std::lock_guard lock(mutex_);
  while (workers_ < maxWorkers_ && workers_ < int(queue_.size())) {
    ++workers_;
    pool_.start([this] { work(); });
  }
}

int TileProvider::outstanding() const {
  std::lock_guard lock(mutex_);
  return int(queue_.size() + running_.size());
}

QImage TileProvider::cached(const QString& path, const QSize& box) {
  const Entry* entry = cache_.object(keyOf(path, box));
  return entry ? entry->tile : QImage();
}

TileProvider::Stamp TileProvider::stampOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_size)};
}

bool TileProvider::cachedCurrent(const QString& path, const QSize& box) {
  const QString key = keyOf(path, box);
  const Entry* entry = cache_.object(key);
  if (!entry) return false;
  if (entry->stamp == stampOf(path)) return true;
  cache_.remove(key);
  return false;
}

void TileProvider::work() {
  for (;;) {
    Job job;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) {
        // Lowered under the same lock that found the queue empty, so a request arriving next sees
        // the true count and no job is left without a worker.
        --workers_;
        return;
      }
      auto first = queue_.begin();
      job = std::move(first->second);
      const QString key = keyOf(job.path, job.box);
      // Entered here and removed from the queue under one lock, so request() and outstanding()
      // find the job in one place or the other.
      running_.insert(key, -first->first.first);
      queued_.remove(key);
      queue_.erase(first);
    }
    if (job.generation != generation_.load()) continue;
    QString error;
    Stamp stamp;
    const QImage tile = make(job, &error, &stamp);
    QMetaObject::invokeMethod(this, [this, job, tile, error, stamp] { deliver(job, tile, error, stamp); },
                              Qt::QueuedConnection);
  }
}

QImage TileProvider::make(const Job& job, QString* error, Stamp* stamp) const {
  struct stat st {};
  if (::stat(QFile::encodeName(job.path).constData(), &st) != 0) {
    *error = QStringLiteral("%1 cannot be found").arg(job.path);
    return {};
  }
  if (!S_ISREG(st.st_mode)) {
    *error = QStringLiteral("%1 is not a regular file").arg(job.path);
    return {};
  }
  // The stamp is taken before the decode: if the file changes meanwhile, the tile carries the old
  // stamp and cachedCurrent() drops it.
  const qint64 modified = qint64(st.st_mtim.tv_sec);
  *stamp = {modified * 1000000000 + st.st_mtim.tv_nsec, qint64(st.st_size)};
  const bool useDisk = options_.diskCache && !disk_.holds(job.path);
  if (options_.diskCache && !useDisk) {
    *error = QStringLiteral("%1 lies in the thumbnail cache").arg(job.path);
    return {};
  }
  // With side 0 the disk entries are neither looked up nor written and the file is decoded
  // straight to the box, though a failure is still recorded.
  const int side = useDisk ? DiskCache::sideFor(job.box) : 0;
  QImage picture;
  if (side > 0) {
    picture = disk_.lookup(job.path, modified, side);
    if (picture.isNull() && disk_.failedBefore(job.path, modified)) {
      *error = QStringLiteral("%1 could not be read before").arg(job.path);
      return {};
    }
  }
  if (picture.isNull()) {
    QSize original;
    picture = picture::readScaled(job.path, side > 0 ? QSize(side, side) : job.box, error, &original);
    if (picture.isNull()) {
      if (useDisk) disk_.storeFailure(job.path, modified);
      return {};
    }
    if (side > 0) disk_.store(job.path, modified, qint64(st.st_size), picture, side, original);
  }
  QImage tile = picture::fitInto(picture, job.box);
  // Painted often, so kept in the format the painter draws fastest.
  return tile.convertToFormat(tile.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

void TileProvider::deliver(const Job& job, const QImage& tile, const QString& error, Stamp stamp) {
  const QString key = keyOf(job.path, job.box);
  qint64 priority = kBackground;
  {
    std::lock_guard lock(mutex_);
    // This job's running_ entry is already gone, and one under the same key would belong to a
    // newer request, so it is left alone.
    if (job.generation != generation_.load()) return;
    priority = running_.take(key);
  }
  if (tile.isNull()) {
    emit failed(job.path, job.box, error);
    return;
  }
  // Background work never pushes out what is on screen: it is kept only while there is room.
  const qint64 cost = tile.sizeInBytes();
  // The cache owns the Entry and evicts the least recently used ones to make room. A tile not kept
  // is still announced, and can be requested again when painted.
  if (priority > kBackground || cache_.totalCost() + cost <= cache_.maxCost())
    cache_.insert(key, new Entry{tile, stamp}, qsizetype(cost));
  emit ready(job.path, job.box, tile);
}

}  // namespace thumbs
