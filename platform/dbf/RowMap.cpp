#include "platform/dbf/RowMap.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/dbf/Table.h"

namespace dbf {

namespace {
constexpr qint64 kChunkBytes = 4 * 1024 * 1024;
}

RowMap::RowMap(QObject* parent) : QObject(parent) {}

RowMap::~RowMap() { clear(); }

void RowMap::clear() {
  if (shared_) shared_->stop = true;
  future_.waitForFinished();
  shared_.reset();
  rows_.clear();
  complete_ = true;
}

void RowMap::start(const Table& table, quint32 firstChunk) {
  clear();
  const quint32 count = table.recordCount();
  const quint32 head = qMin(count, firstChunk);
  QByteArray raw;
  const int length = table.header().recordLength;
  if (head > 0 && table.readRecords(0, head, &raw)) {
    rows_.reserve(head);
    for (quint32 r = 0; r < head; ++r)
      if (raw[qsizetype(r) * length] != kDeleted) rows_.push_back(r);
  }
  if (head >= count) return;
  complete_ = false;
  shared_ = std::make_shared<Shared>();
  future_ = QtConcurrent::run(&RowMap::scan, shared_, table.path(),
                              qint64(table.header().headerLength), length, head, count, this);
}

void RowMap::scan(std::shared_ptr<Shared> shared, QString path, qint64 headerLength,
                  int recordLength, quint32 first, quint32 end, QObject* receiver) {
  QFile file(path);
  const bool ok =
      file.open(QIODevice::ReadOnly) && file.seek(headerLength + qint64(first) * recordLength);
  const quint32 perChunk = quint32(qMax<qint64>(1, kChunkBytes / recordLength));
  QByteArray buffer;
  for (quint32 r = first; ok && r < end && !shared->stop;) {
    const quint32 n = qMin(perChunk, end - r);
    buffer.resize(qsizetype(n) * recordLength);
    if (file.read(buffer.data(), buffer.size()) != buffer.size()) break;
    std::vector<quint32> live;
    live.reserve(n);
    for (quint32 i = 0; i < n; ++i)
      if (buffer[qsizetype(i) * recordLength] != kDeleted) live.push_back(r + i);
    r += n;
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->pending.insert(shared->pending.end(), live.begin(), live.end());
    }
    QMetaObject::invokeMethod(receiver, "drain", Qt::QueuedConnection);
  }
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->done = true;
  }
  QMetaObject::invokeMethod(receiver, "drain", Qt::QueuedConnection);
}

void RowMap::drain() {
  if (!shared_ || complete_) return;
  bool done = false;
  std::vector<quint32> found;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    found.swap(shared_->pending);
    done = shared_->done;
  }
  rows_.insert(rows_.end(), found.begin(), found.end());
  if (!found.empty()) emit grown(size());
  if (done) {
    complete_ = true;
    emit completed();
  }
}

void RowMap::waitForComplete() {
  future_.waitForFinished();
  drain();
}

}  // namespace dbf
