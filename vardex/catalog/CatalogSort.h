#pragma once
#include <QList>
#include <QThread>
#include <atomic>
#include <functional>

#include "vardex/catalog/CatalogDB.h"

namespace vardex::catalog {

// The sort box's orders: caption, index field list (with and without the folder level) and the
// field whose value makes the group nodes.
struct SortEntry {
  QString caption;
  QString order;
  QString orderWithFolders;
  QString (*key)(const CatalogRow&);
};
const QList<SortEntry>& sortEntries();

// The tree build's worker: reads the rows of a catalog in one order with its own connection and
// hands them over in batches (at most every 100 ms, and the rest at the end).
class CatlSort1 : public QThread {
  Q_OBJECT
 public:
  CatlSort1(QString databasePath, QString order, std::function<bool()> stopFlag,
            QObject* parent = nullptr);
  ~CatlSort1() override;

  void requestStop() { stop_ = true; }
  bool opened() const { return opened_; }
  // Why the catalog could not be opened; read once the thread has finished.
  QString error() const { return error_; }

 signals:
  void rowsRead(const QList<vardex::catalog::CatalogRow>& rows);

 protected:
  void run() override;

 private:
  const QString path_;
  const QString order_;
  std::function<bool()> sharedStop_;
  std::atomic<bool> stop_{false};
  bool opened_ = false;
  QString error_;
};

}  // namespace vardex::catalog

Q_DECLARE_METATYPE(vardex::catalog::CatalogRow)
