// Edits written back into a Paradox table. The table is copied beside itself, the copy is
// changed, and only a copy that pxlib closed without error replaces the table: a crash or a
// refused value leaves the table as it was.
#include <QDataStream>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryFile>
#include <cstdio>
#include <cstring>

#include "platform/foreignread/Commands.h"
#include "platform/foreignread/ParadoxDoc.h"
#include "platform/foreignread/StagedOut.h"

namespace foreignread {

namespace {

// Puts one value into a value pxlib handed out; false for kinds that are not written here.
bool putValue(pxdoc_t* doc, char type, pxval_t* v, const QVariant& value) {
  if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty())) {
    if (type == pxfAlpha && v->value.str.val) {
      doc->free(doc, v->value.str.val);
      v->value.str.val = nullptr;
      v->value.str.len = 0;
    }
    v->isnull = 1;
    return true;
  }
  bool ok = true;
  switch (type) {
    case pxfAlpha: {
      const QByteArray text = value.toString().toUtf8();
      char* copy = static_cast<char*>(doc->malloc(doc, size_t(text.size()) + 1, "value"));
      if (!copy) return false;
      std::memcpy(copy, text.constData(), size_t(text.size()) + 1);
      if (v->value.str.val) doc->free(doc, v->value.str.val);
      v->value.str.val = copy;
      v->value.str.len = int(text.size());
      break;
    }
    case pxfDate: {
      const QDate d = value.typeId() == QMetaType::QDate ? value.toDate()
                                                         : QDate::fromString(value.toString().left(10), Qt::ISODate);
      if (!d.isValid()) return false;
      v->value.lval = long(PX_GregorianToSdn(d.year(), d.month(), d.day())) - 1721425;
      break;
    }
    case pxfLogical: {
      const QString t = value.toString().toLower();
      v->value.lval = (value.typeId() == QMetaType::Bool ? value.toBool()
                                                          : t == QLatin1String("true") || t == QLatin1String("1"))
                          ? 1
                          : 0;
      break;
    }
    case pxfShort: case pxfLong: case pxfAutoInc:
      v->value.lval = long(value.toLongLong(&ok));
      if (type == pxfShort && (v->value.lval < -32767 || v->value.lval > 32767)) ok = false;
      break;
    case pxfNumber: case pxfCurrency:
      v->value.dval = value.toDouble(&ok);
      break;
    default:
      return false;
  }
  if (ok) v->isnull = 0;
  return ok;
}

}  // namespace

int editParadox(const QString& file, const QString& edits) {
  QFile in(edits);
  if (!in.open(QIODevice::ReadOnly)) return 1;
  QDataStream stream(&in);
  stream.setVersion(QDataStream::Qt_6_4);
  qint32 count = 0;
  stream >> count;
  // The copy is made by name in the table's folder so that the rename replaces it in one step.
  QTemporaryFile copy(QFileInfo(file).absolutePath() + QStringLiteral("/.edit-XXXXXX.db"));
  if (!copy.open()) return refuse("the folder cannot be written to.");
  {
    QFile original(file);
    if (!original.open(QIODevice::ReadOnly)) return refuse("the file cannot be opened.");
    while (!original.atEnd()) {
      const QByteArray block = original.read(1 << 20);
      if (block.isEmpty() || copy.write(block) != block.size()) return refuse("the folder cannot be written to.");
    }
    if (!copy.flush()) return refuse("the folder cannot be written to.");
    copy.setPermissions(original.permissions());
  }
  {
    ParadoxDoc doc;
    if (!doc.open(copy.fileName(), true)) return refuse();
    const int keyed = doc.keyFields();
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
      qint32 record = -1;
      QMap<qint32, QVariant> values;
      stream >> record >> values;
      if (stream.status() != QDataStream::Ok) return 1;
      if (record < 0 || record >= PX_get_num_records(doc.get())) return refuse("the record is gone.");
      ParadoxDoc::Values vals = doc.retrieve(record);
      if (!vals) return refuse();
      for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key() < 0 || it.key() >= doc.fields().size()) return 1;
        if (it.key() < keyed) return refuse("the fields of the table's key cannot be changed here.");
        if (!putValue(doc.get(), doc.fields()[it.key()].px_ftype, vals.at(it.key()), it.value()))
          return refuse("the value does not fit the field.");
      }
      if (PX_update_record(doc.get(), vals.data(), record) < 0) return refuse();
    }
  }
  if (!copy.flush()) return 1;
  copy.close();
  if (std::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(file).constData()) != 0)
    return 1;
  copy.setAutoRemove(false);
  return 0;
}

}  // namespace foreignread
