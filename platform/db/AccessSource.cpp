// Access files through libmdb, read-only. Rows are read forward with one cursor: a page after
// the cursor continues it, a page before rewinds, so memory stays bounded for any table.
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstring>
#include <utility>
#include <mdbtools.h>

#include "platform/db/FileSources.h"

namespace db {

namespace {

QString accessText(const char* text) { return QCoreApplication::translate("db", text); }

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

// The database page keeps the password in its fixed region from 0x18, which is masked with
// an RC4 keystream (key 0x6b39dac7): 126 bytes in a Jet 3 file, 128 in a Jet 4 one. Jet 3
// holds up to 20 single-byte characters at 0x42; Jet 4 holds 20 UCS-2 characters there,
// masked once more with the whole days of the creation date (a double at 0x72) as four
// little-endian bytes repeated. A password area that unmasks to zeros means no password.
// Later formats (version 2 and up) protect the file another way; they are not checked here.
QString storedPassword(const QString& path, bool* readable) {
  *readable = false;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray page = f.read(0x98);
  if (page.size() < 0x98) return {};
  *readable = true;
  const int version = quint8(page[0x14]);
  if (version > 1) return {};
  const int regionLength = version == 0 ? 126 : 128;
  {
    const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b};
    unsigned char s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
      j = (j + s[i] + key[i % 4]) & 0xff;
      std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < regionLength; ++n) {
      i = (i + 1) & 0xff;
      j = (j + s[i]) & 0xff;
      std::swap(s[i], s[j]);
      page[0x18 + n] = char(page[0x18 + n] ^ s[(s[i] + s[j]) & 0xff]);
    }
  }
  if (version == 0) {
    const QByteArray area = page.mid(0x42, 20);
    return QString::fromLatin1(area.constData(), qstrnlen(area.constData(), 20));
  }
  double created = 0;
  std::memcpy(&created, page.constData() + 0x72, sizeof created);  // little-endian like the file
  const qint32 days = std::isfinite(created) && std::fabs(created) < 2147483647.0
                          ? static_cast<qint32>(std::floor(created))
                          : 0;
  const auto mask = static_cast<quint32>(days);
  QByteArray area = page.mid(0x42, 40);
  for (int i = 0; i < area.size(); ++i) area[i] = char(area[i] ^ ((mask >> (8 * (i % 4))) & 0xff));
  QString text;
  for (int i = 0; i + 1 < area.size(); i += 2) {
    const char16_t c = char16_t(quint8(area[i]) | quint8(area[i + 1]) << 8);
    if (c == 0) break;
    text.append(QChar(c));
  }
  return text;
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
    why->message = accessText("The file \"%1\" does not exist.").arg(path);
    return nullptr;
  }
  MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
  if (!mdb) {
    why->message = accessText("\"%1\" is no Access database.").arg(path);
    return nullptr;
  }
  mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
  // The file's own password. The file is only read, never changed, whatever is typed; the
  // password is compared, never shown or put into a message.
  bool readable = false;
  const QString stored = storedPassword(path, &readable);
  if (!readable) {
    mdb_close(mdb);
    why->message = accessText("\"%1\" is no Access database.").arg(path);
    return nullptr;
  }
  if (!stored.isEmpty() && params.value(QStringLiteral("Password")) != stored) {
    mdb_close(mdb);
    why->message = accessText("Not a valid password.");
    why->credentialsMayHelp = true;
    return nullptr;
  }
  return std::make_unique<AccessConnection>(mdb, path);
}

}  // namespace db
