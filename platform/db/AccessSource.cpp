// Access files through libmdb, read-only. Rows are read forward with one cursor: a page after
// the cursor continues it, a page before rewinds, so memory stays bounded for any table.
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <mdbtools.h>

#include "platform/db/FileSources.h"

namespace db {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("db", text); }

Kind accessKind(int type, int size, int* outSize) {
  *outSize = 0;
  switch (type) {
    case MDB_TEXT: *outSize = size / 2 ? size / 2 : size; return Kind::Text;
    case MDB_MEMO: return Kind::Memo;
    case MDB_OLE: return Kind::Graphic;  // Access keeps pictures in OLE fields
    case MDB_BINARY: return Kind::Blob;
    case MDB_BOOL: return Kind::Boolean;
    case MDB_DATETIME: return Kind::Date;
    default: return Kind::Number;
  }
}

class AccessTable : public Table {
 public:
  AccessTable(MdbHandle* mdb, const QString& name) : Table(name), mdb_(mdb) {}
  ~AccessTable() override {
    if (def_) mdb_free_tabledef(def_);
  }

  bool prepare(QString* error) {
    QByteArray n = name().toUtf8();
    def_ = mdb_read_table_by_name(mdb_, n.data(), MDB_TABLE);
    if (!def_) {
      *error = tr("The table \"%1\" does not exist.").arg(name());
      return false;
    }
    mdb_read_columns(def_);
    mdb_rewind_table(def_);
    const int n2 = int(def_->num_cols);
    buffers_.resize(n2);
    lengths_.resize(n2);
    Columns cols;
    for (int i = 0; i < n2; ++i) {
      auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def_->columns, i));
      Column c;
      c.name = QString::fromUtf8(col->name);
      c.kind = accessKind(col->col_type, col->col_size, &c.size);
      types_ << col->col_type;
      buffers_[i].resize(MDB_BIND_SIZE);
      mdb_bind_column(def_, i + 1, buffers_[i].data(), &lengths_[i]);
      cols << c;
    }
    setColumns(cols);
    setReadOnly(tr("Access files are shown read-only."));
    start();
    return true;
  }

 protected:
  int readCount() override { return int(def_->num_rows); }

  bool readRows(int first, int count, const QVariant&, QVector<Row>* rows) override {
    if (first < cursor_) {
      mdb_rewind_table(def_);
      cursor_ = 0;
    }
    while (cursor_ < first) {
      if (!mdb_fetch_row(def_)) return true;
      ++cursor_;
    }
    for (int r = 0; r < count; ++r) {
      if (!mdb_fetch_row(def_)) break;
      Row row;
      row.key = cursor_++;
      for (int c = 0; c < types_.size(); ++c) row.values << valueOf(c);
      rows->append(row);
    }
    return true;
  }

 private:
  QVariant valueOf(int c) {
    if (lengths_[c] == 0 && types_[c] != MDB_BOOL) return QVariant();
    const QString text = QString::fromUtf8(buffers_[c].constData());
    switch (types_[c]) {
      case MDB_OLE:
      case MDB_BINARY: {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(def_->columns, c));
        size_t size = 0;
        void* data = mdb_ole_read_full(mdb_, col, &size);
        if (!data) return QVariant();
        QByteArray bytes(static_cast<const char*>(data), qsizetype(size));
        free(data);
        return bytes;
      }
      case MDB_BOOL: return text == QLatin1String("1") || text == QLatin1String("true");
      case MDB_DATETIME: return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
      case MDB_TEXT:
      case MDB_MEMO: return text;
      default: {
        bool ok = false;
        const double d = text.toDouble(&ok);
        return ok ? QVariant(d) : QVariant(text);
      }
    }
  }

  MdbHandle* mdb_;
  MdbTableDef* def_ = nullptr;
  QList<int> types_;
  QVector<QByteArray> buffers_;
  QVector<int> lengths_;
  int cursor_ = 0;
};

class AccessConnection : public Connection {
 public:
  AccessConnection(MdbHandle* mdb, QString path) : mdb_(mdb), path_(std::move(path)) {}
  ~AccessConnection() override { mdb_close(mdb_); }
  QStringList tables() override {
    QStringList names;
    if (!mdb_read_catalog(mdb_, MDB_TABLE)) return names;
    for (unsigned i = 0; i < mdb_->num_catalog; ++i) {
      auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb_->catalog, i));
      if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
        names << QString::fromUtf8(entry->object_name);
    }
    return names;
  }
  std::unique_ptr<Table> open(const QString& table, QString* error) override {
    auto t = std::make_unique<AccessTable>(mdb_, table);
    if (!t->prepare(error)) return nullptr;
    return t;
  }
  QString database() const override { return path_; }

 private:
  MdbHandle* mdb_;
  QString path_;
};

}  // namespace

std::unique_ptr<Connection> connectAccess(const Params& params, Refusal* why) {
  const QString path = params.value(QStringLiteral("Database"));
  if (!QFileInfo(path).isFile()) {
    why->message = tr("The file \"%1\" does not exist.").arg(path);
    return nullptr;
  }
  MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
  if (!mdb) {
    why->message = tr("\"%1\" is no Access database.").arg(path);
    return nullptr;
  }
  mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
  // The file's own password (libmdb reads a Jet 3 file's; a Jet 4 file's stays masked and is
  // not checked). The file is only read, never changed, whatever is typed.
  const QString stored = mdb->f->jet_version == MDB_VER_JET3
                             ? QString::fromLatin1(mdb->f->db_passwd, qstrnlen(mdb->f->db_passwd, 14))
                             : QString();
  if (!stored.isEmpty() && params.value(QStringLiteral("Password")) != stored) {
    mdb_close(mdb);
    why->message = tr("Not a valid password.");
    why->credentialsMayHelp = true;
    return nullptr;
  }
  return std::make_unique<AccessConnection>(mdb, path);
}

}  // namespace db
