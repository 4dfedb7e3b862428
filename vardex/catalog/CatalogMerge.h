#pragma once
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>

namespace vardex::catalog {

struct MergeRequest {
  QString fromPath, toPath;
  bool update = false;  // copy the source's values onto the rows both catalogs hold
  bool add = false;     // add the source's files the target lacks
};

struct MergeResult {
  qint64 updated = 0;
  qint64 added = 0;
  QStringList failures;  // each failure and why, for the box at the end; empty: a clean run
};

// Copies rows from one catalog to another: two rows are one file when their FileLocation texts
// are equal exactly. The source is read in FileLocation order through its own connection and
// never changed; the target's writes are committed every kCommitRows rows (those stay when a
// later step fails).
class CatalogMerger {
 public:
  static constexpr int kCommitRows = 5000;
  std::function<bool()> stopRequested;
  MergeResult run(const MergeRequest& request);
};

// The merge's worker thread; the result is read once finished() has been emitted.
class CatalogMerge1 : public QThread {
  Q_OBJECT
 public:
  CatalogMerge1(MergeRequest request, QObject* parent = nullptr);
  ~CatalogMerge1() override;
  const MergeResult& result() const { return result_; }

 protected:
  void run() override;

 private:
  const MergeRequest request_;
  MergeResult result_;
};

}  // namespace vardex::catalog
