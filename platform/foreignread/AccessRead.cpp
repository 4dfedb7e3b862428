// Access files through libmdb, read-only. Rows are read forward with one cursor: a page after
// the cursor continues it, a page before rewinds, so memory stays bounded for any table.
#include <QDateTime>
#include <QFile>
#include <cstdlib>
#include <mdbtools.h>

#include "platform/db/Table.h"
#include "platform/foreignread/Commands.h"
#include "platform/foreignread/StagedOut.h"
#include "platform/safefile/Replace.h"

namespace foreignread {

namespace {

// Maps a libmdb column type to the kind the table layer shows and sets outSize, which stays 0 for
// everything but text. Types not named here count as numbers.
db::Kind accessKind(int type, int size, int* outSize) {
  *outSize = 0;
  switch (type) {
    // Half the stored size, as a character may take two bytes: 100 gives 50. A size of 1 would
    // halve to 0, so it is kept as 1.
    case MDB_TEXT: *outSize = size / 2 ? size / 2 : size; return db::Kind::Text;
    case MDB_MEMO: return db::Kind::Memo;
    case MDB_OLE: return db::Kind::Graphic;  // Access keeps pictures in OLE fields
    case MDB_BINARY: return db::Kind::Blob;
    case MDB_BOOL: return db::Kind::Boolean;
    case MDB_DATETIME: return db::Kind::Date;
    default: return db::Kind::Number;
  }
}

// Borrows the open handle and owns only the table definition. prepare() must have returned true
// before rows are read, since the reading methods use def_ unchecked.
class AccessTable : public db::Table {
 public:
  AccessTable(MdbHandle* mdb, const QString& name) : Table(name), mdb_(mdb) {}
  ~AccessTable() override {
    if (def_) mdb_free_tabledef(def_);
  }

  bool prepare() {
    QByteArray n = name().toUtf8();
    def_ = mdb_read_table_by_name(mdb_, n.data(), MDB_TABLE);
    if (!def_) return false;
    mdb_read_columns(def_);
    mdb_rewind_table(def_);
    const int n2 = int(def_->num_cols);
    // Both lists get their full length before the loop binds columns: libmdb keeps the raw
    // pointers, and a later resize could move what they point to.
    buffers_.resize(n2);
    lengths_.resize(n2);
    db::Columns cols;
    for (int i = 0; i < n2; ++i) {
      auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def_->columns, i));
      db::Column c;
      c.name = QString::fromUtf8(col->name);
      c.kind = accessKind(col->col_type, col->col_size, &c.size);
      types_ << col->col_type;
      buffers_[i].resize(MDB_BIND_SIZE);
      // libmdb counts bound columns from 1, the lists here from 0.
      mdb_bind_column(def_, i + 1, buffers_[i].data(), &lengths_[i]);
      cols << c;
    }
    setColumns(cols);
    setReadOnly(QStringLiteral("Access files are shown read-only."));
    start();
    return true;
  }

 protected:
  int readCount() override { return int(def_->num_rows); }

  bool readRows(int first, int count, const QVariant&, QVector<db::Row>* rows) override {
    // With cursor_ at 200, a page from 300 skips 100 rows; a page from 100 rewinds and skips 100
    // from the start.
    if (first < cursor_) {
      mdb_rewind_table(def_);
      cursor_ = 0;
    }
    while (cursor_ < first) {
      // A page that starts past the last row is no error: it simply adds no rows.
      if (!mdb_fetch_row(def_)) return true;
      ++cursor_;
    }
    for (int r = 0; r < count; ++r) {
      if (!mdb_fetch_row(def_)) break;
      db::Row row;
      // The key is the row's position in reading order, from 0.
      row.key = cursor_++;
      for (int c = 0; c < types_.size(); ++c) row.values << valueOf(c);
      rows->append(row);
    }
    return true;
  }

 private:
  QVariant valueOf(int c) {
    // Length 0 becomes a null value, except for a Boolean, which is always read from its text as
    // true or false.
    if (lengths_[c] == 0 && types_[c] != MDB_BOOL) return QVariant();
    const QString text = QString::fromUtf8(buffers_[c].constData());
    switch (types_[c]) {
      case MDB_OLE:
      case MDB_BINARY: {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def_->columns, c));
        size_t size = 0;
        // Reads the current row's object, so it must run before the next fetch. The buffer is ours
        // to free once its bytes are copied.
        void* data = mdb_ole_read_full(mdb_, col, &size);
        if (!data) return QVariant();
        QByteArray bytes(static_cast<const char*>(data), qsizetype(size));
        free(data);
        return bytes;
      }
      case MDB_BOOL: return text == QLatin1String("1") || text == QLatin1String("true");
      // Must match the format set in openMdb(), or the dates come out invalid.
      case MDB_DATETIME: return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      case MDB_TEXT:
      case MDB_MEMO: return text;
      default: {
        bool ok = false;
        const double d = text.toDouble(&ok);
        // Text that does not parse as a number is handed on unchanged rather than lost.
        return ok ? QVariant(d) : QVariant(text);
      }
    }
  }

  MdbHandle* mdb_;
  MdbTableDef* def_ = nullptr;
  QList<int> types_;
  QVector<QByteArray> buffers_;
  QVector<int> lengths_;
  // The position of the row the next fetch returns.
  int cursor_ = 0;
};

struct Mdb {
  MdbHandle* handle = nullptr;
  ~Mdb() {
    if (handle) mdb_close(handle);
  }
};

bool openMdb(const QString& file, Mdb* mdb) {
  mdb->handle = mdb_open(QFile::encodeName(file).constData(), MDB_NOFLAGS);
  if (!mdb->handle) return false;
  mdb_set_date_fmt(mdb->handle, "%Y-%m-%d %H:%M:%S");
  return true;
}

}  // namespace

int listAccess(const QString& file, const QString& out) {
  Mdb mdb;
  if (!openMdb(file, &mdb)) return refuse();
  QStringList names;
  if (mdb_read_catalog(mdb.handle, MDB_TABLE))
    for (unsigned i = 0; i < mdb.handle->num_catalog; ++i) {
      auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb.handle->catalog, i));
      if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
        names << QString::fromUtf8(entry->object_name);
    }
  safefile::Replacement list(out);
  if (!list.open()) return notWritten(list.failure());
  for (const QString& n : names) list.write(n.toUtf8() + '\n');
  return list.commit() ? 0 : notWritten(list.failure());
}

int stageAccess(const QString& file, const QString& table, const QString& out) {
  Mdb mdb;
  if (!openMdb(file, &mdb)) return refuse();
  // Declared after mdb so that it is destroyed first: its definition is freed while the handle is
  // still open.
  AccessTable t(mdb.handle, table);
  if (!t.prepare()) return refuse("the table does not exist.");
  return writeStaged(t, out, 0);
}

}  // namespace foreignread
