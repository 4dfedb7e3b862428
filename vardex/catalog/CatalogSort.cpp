#include "vardex/catalog/CatalogSort.h"

#include <QElapsedTimer>

#include "vardex/catalog/CatalogKeys.h"

namespace vardex::catalog {

const QList<SortEntry>& sortEntries() {
  static const QList<SortEntry> entries = {
      {QStringLiteral("File Name"), QStringLiteral("FileName;FileLocation"),
       QStringLiteral("FileName;FileLocation"), [](const CatalogRow& r) { return r.FileName; }},
      {QStringLiteral("File Type"), QStringLiteral("FileType;FileName;FileLocation"),
       QStringLiteral("FileType;FileLocation"), [](const CatalogRow& r) { return r.FileType; }},
      {QStringLiteral("File Extension"), QStringLiteral("FileExt;FileName;FileLocation"),
       QStringLiteral("FileExt;FileLocation"), [](const CatalogRow& r) { return r.FileExt; }},
      {QStringLiteral("File Size"), QStringLiteral("FileSize;FileLocation"),
       QStringLiteral("FileSize;FileLocation"), [](const CatalogRow& r) { return r.FileSize; }},
      {QStringLiteral("Search Word"), QStringLiteral("FileKeyword;FileLocation"),
       QStringLiteral("FileKeyword;FileLocation"),
       [](const CatalogRow& r) { return r.FileKeyword; }},
      {QStringLiteral("Priority"), QStringLiteral("FilePriority;FileLocation"),
       QStringLiteral("FilePriority;FileLocation"),
       [](const CatalogRow& r) { return r.FilePriority; }},
      {QStringLiteral("File Date"), QStringLiteral("Date;Time;FileLocation"),
       QStringLiteral("Date;Time;FileLocation"),
       [](const CatalogRow& r) { return KeyToDate(r.Date); }},
  };
  return entries;
}

CatlSort1::CatlSort1(QString databasePath, QString order, std::function<bool()> stopFlag,
                     QObject* parent)
    : QThread(parent), path_(std::move(databasePath)), order_(std::move(order)),
      sharedStop_(std::move(stopFlag)) {
  qRegisterMetaType<QList<vardex::catalog::CatalogRow>>();
  setObjectName(QStringLiteral("CatlSort1"));
}

CatlSort1::~CatlSort1() {
  requestStop();
  wait();
}

void CatlSort1::run() {
  TCatalogDB db;
  if (!db.open(path_)) {
    error_ = db.lastError();
    return;
  }
  opened_ = true;
  QList<CatalogRow> batch;
  QElapsedTimer since;
  since.start();
  db.forEachRow(order_, [&](const CatalogRow& row) {
    if (stop_ || (sharedStop_ && sharedStop_())) return false;
    batch << row;
    if (since.elapsed() >= 100) {
      emit rowsRead(batch);
      batch.clear();
      since.restart();
    }
    return true;
  });
  if (!batch.isEmpty()) emit rowsRead(batch);
}

}  // namespace vardex::catalog
