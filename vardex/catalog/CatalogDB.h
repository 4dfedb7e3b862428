#pragma once
#include <QByteArray>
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
// The ORDER BY list of one of sortOrders() (quoted columns), "" for any other text.
QString orderByOf(const QString& order);
// The columns the tree build groups by: only these are ever put into its query.
bool isKeyColumn(const QString& column);

// The file name of a catalog ("Disk 1" -> ".../Catalogs/Disk 1.sdb"), or "" when the name could
// leave the folder or hide the file: "/", a leading ".", "..", control characters, or empty.
QString catalogFilePath(const QString& root, const QString& name);
QString catalogsFolder(const QString& root);
// A catalog file named as the lists show it ("Disk 1.sdb") in the Catalogs folder; "" for a
// name that could leave the folder or hide the file.
QString catalogFileOfName(const QString& root, const QString& fileName);
inline constexpr char kCatalogExtension[] = ".sdb";

// Why SQLite could not write a file, in plain words, from its result code and the system's
// error number behind it (0 when none): "the disk is full".
QString sqliteWriteReason(int code, int systemError);

// A catalog database (an SQLite file of our own layout). One object per thread: the build worker
// opens its own. Every value goes in as a bound parameter.
class TCatalogDB {
 public:
  TCatalogDB() = default;
  ~TCatalogDB();
  TCatalogDB(const TCatalogDB&) = delete;
  TCatalogDB& operator=(const TCatalogDB&) = delete;

  // Makes a new empty catalog at path: written under a temporary name beside it and renamed
  // over an existing file only once its schema is complete. False with *error (a sentence
  // naming path) on failure; the existing file then stays as it was.
  static bool create(const QString& path, QString* error);
  // Writes an empty catalog's tables into file, an empty file of the caller's that nobody else
  // uses yet (a staged file). error names shownPath, the file the user knows.
  static bool createIn(const QString& file, const QString& shownPath, QString* error);

  // Opens an existing catalog of our layout (never creates one).
  bool open(const QString& path);
  // Why the last open failed: a SQLite file whose pages cannot be read is damaged; a file that
  // is no SQLite file, or another program's database, is no catalog; an interrupted save that
  // cannot be undone here has its own message in lastError().
  enum class OpenProblem { None, Unreadable, Interrupted, NotACatalog, Damaged };
  OpenProblem openProblem() const { return openProblem_; }
  void close();
  bool isOpen() const { return db_ != nullptr; }
  QString lastError() const { return error_; }
  // Why the last failed write failed, in plain words ("the disk is full").
  QString lastReason() const;

  bool writeHeader(const CatalogHeader& header);
  std::optional<CatalogHeader> readHeader();

  // Adding rows in bulk: rows go into an open transaction that is committed every
  // kCommitRows rows or every kCommitMs milliseconds, whichever comes first, and at finish().
  static constexpr int kCommitRows = 5000;
  static constexpr int kCommitMs = 1000;
  // Off: the rows wait for finish() in one transaction, for a build that nobody reads until
  // it has ended (committing costs a sync of the disk each time).
  void setCommitInBlocks(bool on) { commitInBlocks_ = on; }
  bool addRow(const CatalogRow& row);
  bool finish();
  // Called after each commit of added rows with the number of rows added and committed so far.
  std::function<void(qint64 committed)> onCommit;
  // The FileLocation of up to count rows from row number first on, in row-number order.
  QStringList locationsFrom(qint64 first, int count);

  // Reads every row in a fixed order until visit returns false. False on a failed query or an
  // order that is not one of sortOrders() ("" reads in row order).
  bool forEachRow(const QString& order, const std::function<bool(const CatalogRow&)>& visit);

  // The index an order reads through ("Order_FileType_FileName_FileLocation"); made when
  // missing. False when it cannot be made (a read-only file): the order then reads without it.
  static QString orderIndexName(const QString& order);
  bool ensureOrderIndex(const QString& order);

  // Reads the row number, one key column and FileLocation of every row in an order, as raw
  // UTF-8, until visit returns false: the tree build needs nothing more and no text per row.
  using KeyVisit = std::function<bool(qint64 id, const char* key, int keyBytes,
                                      const char* location, int locationBytes)>;
  bool forEachKey(const QString& order, const QString& keyColumn, const KeyVisit& visit);

  // One row by its row number (a prepared statement kept for repeated reads).
  std::optional<CatalogRow> rowById(qint64 id);
  // Every (row number, FileLocation), for lists that need the paths of many rows at once.
  bool forEachLocation(const std::function<void(qint64 id, const QString& location)>& visit);
  // Deletes one row by its row number; false when there was none.
  bool deleteById(qint64 id);
  // Saves a row: an update of row.id when it is above 0, else an insert (row.id then gets the
  // new row number).
  bool saveRow(CatalogRow& row);

  sqlite3* handle() const { return db_; }

  // The first row (by row number) with exactly this FileLocation.
  std::optional<CatalogRow> locate(const QString& location);
  // Deletes the row that locate() finds; false when there is none or the delete fails.
  bool deleteByLocation(const QString& location);
  qint64 rowCount();

 private:
  bool exec(const char* sql);
  bool fail();
  // Keeps why the last call on the connection failed, for lastReason().
  void noteFailure();
  bool beginIfNeeded();

  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* byId_ = nullptr;
  bool inTransaction_ = false;
  int pending_ = 0;
  bool commitInBlocks_ = true;
  qint64 addedOk_ = 0;      // rows added in this connection's current transaction
  qint64 committedRows_ = 0;
  QElapsedTimer sinceCommit_;
  QByteArray rowText_;  // the texts of the row being written, kept to be reused
  QString error_;
  int errorCode_ = 0;  // SQLite's result code of the last failure
  int systemError_ = 0;  // the system's error number behind it, when there was one
  OpenProblem openProblem_ = OpenProblem::None;
};

}  // namespace vardex::catalog
