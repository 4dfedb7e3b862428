// Paradox tables through pxlib: read by record number, blobs from the ".MB" file beside the
// table, text converted from the code page the header names. Read-only: pxlib keeps no primary
// index, so a write would leave a keyed table's index wrong.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
extern "C" {
#include <paradox.h>
}

#include "platform/db/FileSources.h"

namespace db {

namespace {

QString paradoxText(const char* text) { return QCoreApplication::translate("db", text); }

void quietErrors(pxdoc_t*, int, const char*, void*) {}

Kind paradoxKind(char type, int length, int* size) {
  *size = 0;
  switch (type) {
    case pxfAlpha: *size = length; return Kind::Text;
    case pxfDate: case pxfTime: case pxfTimestamp: return Kind::Date;
    case pxfLogical: return Kind::Boolean;
    case pxfMemoBLOb: case pxfFmtMemoBLOb: return Kind::Memo;
    case pxfGraphic: return Kind::Graphic;
    case pxfBLOb: case pxfOLE: case pxfBytes: return Kind::Blob;
    default: return Kind::Number;
  }
}

class ParadoxTable : public Table {
 public:
  explicit ParadoxTable(const QString& name) : Table(name) {}
  ~ParadoxTable() override {
    if (doc_) {
      PX_close(doc_);
      PX_delete(doc_);
    }
  }

  bool prepare(const QString& path, QString* error) {
    doc_ = PX_new2(quietErrors, nullptr, nullptr, nullptr);
    if (!doc_ || PX_open_file(doc_, QFile::encodeName(path).constData()) < 0) {
      *error = tr("\"%1\" is no Paradox table.").arg(path);
      return false;
    }
    PX_set_targetencoding(doc_, "UTF-8");
    const QString blobs = QFileInfo(path).path() + QLatin1Char('/') +
                          QFileInfo(path).completeBaseName() + QStringLiteral(".mb");
    for (const QString& candidate : {blobs, blobs.left(blobs.size() - 2) + QStringLiteral("MB")})
      if (QFileInfo(candidate).isFile()) {
        PX_set_blob_file(doc_, QFile::encodeName(candidate).constData());
        break;
      }
    Columns cols;
    const int n = PX_get_num_fields(doc_);
    pxfield_t* fields = PX_get_fields(doc_);
    for (int i = 0; i < n; ++i) {
      Column c;
      c.name = QString::fromLatin1(fields[i].px_fname);
      c.kind = paradoxKind(fields[i].px_ftype, fields[i].px_flen, &c.size);
      types_ << fields[i].px_ftype;
      cols << c;
    }
    setColumns(cols);
    setReadOnly(tr("Paradox tables are shown read-only."));
    start();
    return true;
  }

 protected:
  int readCount() override { return PX_get_num_records(doc_); }

  bool readRows(int first, int count, const QVariant&, QVector<Row>* rows) override {
    const int total = PX_get_num_records(doc_);
    for (int r = first; r < first + count && r < total; ++r) {
      pxval_t** vals = PX_retrieve_record(doc_, r);
      if (!vals) return fail(tr("Record %1 cannot be read.").arg(r + 1));
      Row row;
      row.key = r;
      for (int c = 0; c < types_.size(); ++c) {
        row.values << toVariant(types_[c], vals[c]);
        if (vals[c]) {
          if ((types_[c] == pxfAlpha || isBlobType(types_[c]) || types_[c] == pxfBCD) &&
              vals[c]->value.str.val)
            doc_->free(doc_, vals[c]->value.str.val);
          doc_->free(doc_, vals[c]);
        }
      }
      doc_->free(doc_, vals);
      rows->append(row);
    }
    return true;
  }

 private:
  static bool isBlobType(int t) {
    return t == pxfMemoBLOb || t == pxfFmtMemoBLOb || t == pxfBLOb || t == pxfOLE ||
           t == pxfGraphic || t == pxfBytes;
  }
  static QVariant toVariant(char type, const pxval_t* v) {
    if (!v || v->isnull) return QVariant();
    switch (type) {
      case pxfAlpha: case pxfMemoBLOb: case pxfFmtMemoBLOb:
        return QString::fromUtf8(v->value.str.val, v->value.str.len).trimmed();
      case pxfBLOb: case pxfOLE: case pxfGraphic: case pxfBytes:
        return QByteArray(v->value.str.val, v->value.str.len);
      case pxfBCD:
        return QString::fromLatin1(v->value.str.val);
      case pxfDate: {
        int y = 0, m = 0, d = 0;
        PX_SdnToGregorian(v->value.lval + 1721425, &y, &m, &d);
        return QDate(y, m, d);
      }
      case pxfLogical: return v->value.lval != 0;
      case pxfShort: case pxfLong: case pxfAutoInc: return qlonglong(v->value.lval);
      default: return v->value.dval;
    }
  }

  pxdoc_t* doc_ = nullptr;
  QList<char> types_;
};

class ParadoxConnection : public Connection {
 public:
  explicit ParadoxConnection(QString path) : path_(std::move(path)) {}
  QStringList tables() override { return {QFileInfo(path_).fileName()}; }
  std::unique_ptr<Table> open(const QString& table, QString* error) override {
    // The table is named by its file, in the folder the connection was made for.
    const QString file = QFileInfo(path_).isDir() ? QDir(path_).filePath(table) : path_;
    auto t = std::make_unique<ParadoxTable>(table);
    if (!t->prepare(file, error)) return nullptr;
    return t;
  }
  QString database() const override { return path_; }

 private:
  QString path_;
};

}  // namespace

std::unique_ptr<Connection> connectParadox(const Params& params, Refusal* why) {
  static const bool booted = [] {
    PX_boot();
    return true;
  }();
  Q_UNUSED(booted);
  const QString path = params.value(QStringLiteral("Database"));
  if (!QFileInfo::exists(path)) {
    why->message = paradoxText("The file \"%1\" does not exist.").arg(path);
    return nullptr;
  }
  return std::make_unique<ParadoxConnection>(path);
}

}  // namespace db
