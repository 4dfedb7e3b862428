#pragma once
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vardex::catalog {

// The header row of a catalog (table "Catalog"; only the first row is ever read).
struct CatalogHeader {
  QString name, description, filter, date, time, dateTimeCreated;
};

// One row of "FileTable", in column order.
struct CatalogRow {
  qint64 id = 0;  // given by the database
  QString FileName, FileLocation, FileDescription, FileIcon, FileKeyword, FilePriority;
  QString FileExt, FileType, FileSize, Comments;
  bool UseDescription = false;
  QString Date, Time, DateTimeCreated;
};

// The stored column layout, described once: the schema is written from it.
struct ColumnDef {
  const char* name;
  int width;  // text width; 0: unbounded text ("memo"); -1: boolean; -2: the row number
};
const std::vector<ColumnDef>& headerColumns();
const std::vector<ColumnDef>& fileColumns();

// The orders rows are read in: fixed lists of FileTable columns, named as the sort box's index
// field lists ("FileType;FileName;FileLocation"). Only these lists are ever put into a query.
const QStringList& sortOrders();
bool isSortOrder(const QString& order);

// The file name of a catalog ("Disk 1" -> ".../Catalogs/Disk 1.sdb"), or "" when the name could
// leave the folder or hide the file: "/", a leading ".", "..", control characters, or empty.
QString catalogFilePath(const QString& root, const QString& name);
QString catalogsFolder(const QString& root);
inline constexpr char kCatalogExtension[] = ".sdb";

// A catalog database (an SQLite file of our own layout). One object per thread: the build worker
// opens its own. Every value goes in as a bound parameter.
class TCatalogDB {
 public:
  TCatalogDB() = default;
  ~TCatalogDB();
  TCatalogDB(const TCatalogDB&) = delete;
  TCatalogDB& operator=(const TCatalogDB&) = delete;

  // Makes a new empty catalog at path: written under a temporary name beside it and renamed
  // over an existing file only once its schema is complete. False with *error on failure; the
  // existing file then stays as it was.
  static bool create(const QString& path, QString* error);

  // Opens an existing catalog of our layout (never creates one).
  bool open(const QString& path);
  void close();
  bool isOpen() const { return db_ != nullptr; }
  QString lastError() const { return error_; }

  bool writeHeader(const CatalogHeader& header);
  std::optional<CatalogHeader> readHeader();

  // Adding rows in bulk: rows go into an open transaction that is committed every
  // kCommitRows rows or every kCommitMs milliseconds, whichever comes first, and at finish().
  static constexpr int kCommitRows = 5000;
  static constexpr int kCommitMs = 1000;
  bool addRow(const CatalogRow& row);
  bool finish();

  // Reads every row in a fixed order until visit returns false. False on a failed query or an
  // order that is not one of sortOrders() ("" reads in row order).
  bool forEachRow(const QString& order, const std::function<bool(const CatalogRow&)>& visit);

  // The first row (by row number) with exactly this FileLocation.
  std::optional<CatalogRow> locate(const QString& location);
  // Deletes the row that locate() finds; false when there is none or the delete fails.
  bool deleteByLocation(const QString& location);
  qint64 rowCount();

 private:
  bool exec(const char* sql);
  bool fail();
  bool beginIfNeeded();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  bool inTransaction_ = false;
  int pending_ = 0;
  QElapsedTimer sinceCommit_;
  QString error_;
};

}  // namespace vardex::catalog
