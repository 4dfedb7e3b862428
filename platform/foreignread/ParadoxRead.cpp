// Paradox tables through pxlib: read by record number, blobs from the ".MB" file beside the
// table, text converted from the code page the header names.
#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>

#include "platform/db/Table.h"
#include "platform/foreignread/Commands.h"
#include "platform/foreignread/ParadoxDoc.h"
#include "platform/foreignread/StagedOut.h"

namespace foreignread {

namespace {

db::Kind paradoxKind(char type, int length, int* size) {
  *size = 0;
  switch (type) {
    case pxfAlpha: *size = length; return db::Kind::Text;
    case pxfDate: case pxfTime: case pxfTimestamp: return db::Kind::Date;
    case pxfLogical: return db::Kind::Boolean;
    case pxfMemoBLOb: case pxfFmtMemoBLOb: return db::Kind::Memo;
    case pxfGraphic: return db::Kind::Graphic;
    case pxfBLOb: case pxfOLE: case pxfBytes: return db::Kind::Blob;
    default: return db::Kind::Number;
  }
}

class ParadoxTable : public db::Table {
 public:
  ParadoxTable(const QString& name, ParadoxDoc& doc) : Table(name), doc_(doc) {
    db::Columns cols;
    for (const pxfield_t& f : doc_.fields()) {
      db::Column c;
      c.name = QString::fromLatin1(f.px_fname);
      c.kind = paradoxKind(f.px_ftype, f.px_flen, &c.size);
      types_ << f.px_ftype;
      cols << c;
    }
    setColumns(cols);
    start();
  }

 protected:
  int readCount() override { return PX_get_num_records(doc_.get()); }

  bool readRows(int first, int count, const QVariant&, QVector<db::Row>* rows) override {
    const int total = PX_get_num_records(doc_.get());
    for (int r = first; r < first + count && r < total; ++r) {
      ParadoxDoc::Values vals = doc_.retrieve(r);
      if (!vals) return fail(QStringLiteral("Record %1 cannot be read.").arg(r + 1));
      db::Row row;
      row.key = r;
      for (int c = 0; c < types_.size(); ++c) row.values << toVariant(types_[c], vals.at(c));
      rows->append(row);
    }
    return true;
  }

 private:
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

  ParadoxDoc& doc_;
  QList<char> types_;
};

}  // namespace

int stageParadox(const QString& file, const QString& out) {
  ParadoxDoc doc;
  if (!doc.open(file, false)) return refuse();
  ParadoxTable table(QFileInfo(file).fileName(), doc);
  return writeStaged(table, out, doc.keyFields());
}

}  // namespace foreignread
