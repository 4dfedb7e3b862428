// Paradox tables through pxlib: read by record number, blobs from the ".MB" file beside the
// table, text converted from the code page the header names.
#include <QFileInfo>

#include "platform/db/Table.h"
#include "platform/foreignread/Commands.h"
#include "platform/foreignread/ParadoxDoc.h"
#include "platform/foreignread/ParadoxFields.h"
#include "platform/foreignread/StagedOut.h"

namespace foreignread {

namespace {

// A time of day shows as its text ("13:45:30"): a column of dates takes days and date-times only.
db::Kind paradoxKind(char type, int length, int* size) {
  *size = 0;
  switch (type) {
    case pxfAlpha: *size = length; return db::Kind::Text;
    case pxfTime: return db::Kind::Text;
    case pxfDate: case pxfTimestamp: return db::Kind::Date;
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
      cols << c;
    }
    setColumns(cols);
    start();
  }

 protected:
  int readCount() override { return PX_get_num_records(doc_.get()); }

  bool readRows(int first, int count, const QVariant&, QVector<db::Row>* rows) override {
    const int total = PX_get_num_records(doc_.get());
    QByteArray record;
    long position = 0;
    for (int r = first; r < first + count && r < total; ++r) {
      if (!doc_.readRecord(r, &record, &position)) return fail(QStringLiteral("Record %1 cannot be read.").arg(r + 1));
      db::Row row;
      row.key = r;
      for (int c = 0; c < doc_.fields().size(); ++c) row.values << readField(doc_, c, record);
      rows->append(row);
    }
    return true;
  }

 private:
  ParadoxDoc& doc_;
};

}  // namespace

int stageParadox(const QString& file, const QString& out) {
  ParadoxDoc doc;
  if (!doc.open(file, false)) return refuse();
  ParadoxTable table(QFileInfo(file).fileName(), doc);
  return writeStaged(table, out, doc.keyFields());
}

}  // namespace foreignread
