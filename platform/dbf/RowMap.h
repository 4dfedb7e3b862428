#pragma once
#include <QFuture>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/dbf/TextCheck.h"

// Which records of a table are live (not marked deleted), in file order. The first records are
// read at once so a view has its first screenful; the rest are scanned on a worker thread that
// has its own descriptor and hands its findings over in chunks, so opening never waits for a
// scan of the whole file. As it reads every record anyway, the scan also makes the look at the
// text that settles a table's code page when the header names none.
namespace dbf {

class Table;

class RowMap : public QObject {
  Q_OBJECT
 public:
  explicit RowMap(QObject* parent = nullptr);
  ~RowMap() override;

  // Forgets the old map, reads the first `firstChunk` records now, scans the rest in the
  // background.
  void start(const Table& table, quint32 firstChunk = 1024);
  // Stops the scan and forgets every row.
  void clear();

  const std::vector<quint32>& records() const { return rows_; }
  int size() const { return int(rows_.size()); }
  bool isComplete() const { return complete_; }
  // Once the scan is complete: what the character fields' text says of its code page (see
  // TextCheck); nothing before then, or when the scan did not look.
  std::optional<TextFinding> textFinding() const { return complete_ ? textFinding_ : std::nullopt; }
  // Blocks until the scan is done and every live record is in the map.
  void waitForComplete();

  void removeAt(int row) { rows_.erase(rows_.begin() + row); }
  void append(quint32 record) { rows_.push_back(record); }

 signals:
  // More rows are in the map (size is the new count).
  void grown(int size);
  void completed();

 private:
  struct Shared {
    std::mutex mutex;
    std::vector<quint32> pending;
    bool done = false;
    std::atomic<bool> stop{false};
    std::optional<TextCheck> check;  // the worker's until done
  };
  Q_INVOKABLE void drain();
  static void scan(std::shared_ptr<Shared> shared, QString path, qint64 headerLength,
                   int recordLength, quint32 first, quint32 end, QObject* receiver);
  void settleText(std::optional<TextCheck>& check);

  std::shared_ptr<Shared> shared_;
  QFuture<void> future_;
  std::vector<quint32> rows_;
  bool complete_ = true;
  std::optional<TextFinding> textFinding_;
};

}  // namespace dbf
