/*
 * Builds the list of undeleted record numbers in two stages: start() reads the head on the
 * caller's thread, then scan() walks the remaining records on a pool thread. The two sides meet in
 * Shared, where scan() adds numbers to pending under the mutex and queues a drain() call. drain()
 * moves them into rows_ on the map's own thread, so rows_ itself needs no lock.
 */
#include "platform/dbf/RowMap.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/dbf/Table.h"

namespace dbf {

namespace {
constexpr qint64 kChunkBytes = 1024 * 1024;
}

RowMap::RowMap(QObject* parent) : QObject(parent) {}

RowMap::~RowMap() { clear(); }

// The wait matters because scan() holds a bare pointer to this map as its receiver. A drain() call
// still queued afterwards finds shared_ empty and returns.
void RowMap::clear() {
  if (shared_) shared_->stop = true;
  future_.waitForFinished();
  shared_.reset();
  rows_.clear();
  complete_ = true;
  textFinding_.reset();
}

void RowMap::settleText(std::optional<TextCheck>& check) {
  if (check) textFinding_ = check->finding();
}

void RowMap::start(const Table& table, quint32 firstChunk) {
  clear();
  const quint32 count = table.recordCount();
  const quint32 head = qMin(count, firstChunk);
  QByteArray raw;
  const int length = table.header().recordLength;
  // Only a table whose header names no code page needs the look at its text, and only while
  // nothing has settled it yet.
  std::optional<TextCheck> check;
  if (!table.isCodePageSettled()) check.emplace(table.textCheck());
  bool readAll = head == 0 || table.readRecords(0, head, &raw);
  // Room for every record at once: growing the map as the scan goes on would copy it again and
  // again on the window's thread.
  rows_.reserve(count);
  if (head > 0 && readAll) {
    for (quint32 r = 0; r < head; ++r)
      if (raw[qsizetype(r) * length] != kDeleted) rows_.push_back(r);
    if (check) check->look(raw.constData(), head);
  }
  if (!readAll) check.reset();
  // With the whole table in the head, complete_ stays true from clear() and completed() is not
  // emitted.
  if (head >= count) {
    settleText(check);
    return;
  }
  complete_ = false;
  shared_ = std::make_shared<Shared>();
  shared_->check = std::move(check);
  future_ = QtConcurrent::run(&RowMap::scan, shared_, table.path(),
                              qint64(table.header().headerLength), length, head, count, this);
}

void RowMap::scan(std::shared_ptr<Shared> shared, QString path, qint64 headerLength,
                  int recordLength, quint32 first, quint32 end, QObject* receiver) {
  QFile file(path);
  const bool ok =
      file.open(QIODevice::ReadOnly) && file.seek(headerLength + qint64(first) * recordLength);
  // Whole records only: at 300 bytes each, a chunk takes 3495 of them. A record longer than a
  // chunk is still read, one at a time.
  const quint32 perChunk = quint32(qMax<qint64>(1, kChunkBytes / recordLength));
  QByteArray buffer;
  quint32 r = first;
  while (ok && r < end && !shared->stop) {
    const quint32 n = qMin(perChunk, end - r);
    buffer.resize(qsizetype(n) * recordLength);
    if (file.read(buffer.data(), buffer.size()) != buffer.size()) break;
    std::vector<quint32> live;
    live.reserve(n);
    for (quint32 i = 0; i < n; ++i)
      if (buffer[qsizetype(i) * recordLength] != kDeleted) live.push_back(r + i);
    // No lock is needed here, as drain() leaves the check alone until done is set.
    if (shared->check) shared->check->look(buffer.constData(), n);
    r += n;
    {
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->pending.insert(shared->pending.end(), live.begin(), live.end());
    }
    QMetaObject::invokeMethod(receiver, "drain", Qt::QueuedConnection);
  }
  {
    std::lock_guard<std::mutex> lock(shared->mutex);
    // A scan that could not read to the end says nothing about the text.
    if (r < end) shared->check.reset();
    shared->done = true;
  }
  QMetaObject::invokeMethod(receiver, "drain", Qt::QueuedConnection);
}

void RowMap::drain() {
  if (!shared_ || complete_) return;
  bool done = false;
  std::vector<quint32> found;
  std::optional<TextCheck> check;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    // One call may take several chunks at once; the calls queued for those chunks then find
    // pending empty and emit no grown().
    found.swap(shared_->pending);
    done = shared_->done;
    if (done) check = std::move(shared_->check);
  }
  rows_.insert(rows_.end(), found.begin(), found.end());
  if (!found.empty()) emit grown(size());
  if (done) {
    settleText(check);
    complete_ = true;
    emit completed();
  }
}

// Calls drain() directly, since the queued calls would need the event loop that this wait blocks.
// Both signals can therefore fire before it returns.
void RowMap::waitForComplete() {
  future_.waitForFinished();
  drain();
}

}  // namespace dbf
