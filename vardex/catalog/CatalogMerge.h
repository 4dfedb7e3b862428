#pragma once
#include <QString>
#include <QStringList>
#include <QThread>
#include <functional>

#include "vardex/catalog/CatalogDB.h"

namespace vardex::catalog {

struct MergeRequest {
  QString fromPath, toPath;
  bool update = false;  // copy the source's values onto the rows both catalogs hold
  bool add = false;     // add the source's files the target lacks
};

struct MergeResult {
  qint64 updated = 0;
  qint64 added = 0;
  // Counting only: the target rows the update would change (rows both catalogs hold whose
  // copied values differ).
  qint64 toChange = 0;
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
  // Rows already equal to the source's are left as they are, so updated counts the rows that
  // changed.
  MergeResult run(const MergeRequest& request);
  // Reads both catalogs and counts, in toChange, the target rows an update would change;
  // nothing is written.
  MergeResult countChanges(const MergeRequest& request);
};

// Whether two rows hold the same values in every column a merge copies (the row number aside).
bool sameCopiedValues(const CatalogRow& a, const CatalogRow& b);

// The merge's worker thread (or the count before it); the result is read once finished() has
// been emitted.
class CatalogMerge1 : public QThread {
  Q_OBJECT
 public:
  enum class Work { Merge, Count };
  CatalogMerge1(MergeRequest request, QObject* parent = nullptr, Work work = Work::Merge);
  Work work() const { return work_; }
  const MergeRequest& request() const { return request_; }
  ~CatalogMerge1() override;
  const MergeResult& result() const { return result_; }

 protected:
  void run() override;

 private:
  const MergeRequest request_;
  const Work work_;
  MergeResult result_;
};

}  // namespace vardex::catalog
