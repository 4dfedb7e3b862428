// Edits written back into a Paradox table. The table is copied beside itself, the copy is
// changed, and only a copy that pxlib closed without error replaces the table: a crash or a
// refused value leaves the table as it was.
#include <QDataStream>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "common/fieldrule.h"
#include "platform/foreignread/Commands.h"
#include "platform/foreignread/ParadoxDoc.h"
#include "platform/foreignread/StagedOut.h"
#include "platform/safefile/Replace.h"

namespace foreignread {

namespace {

// What an entry of the edit list asks for (platform/db's Paradox source writes the list).
constexpr qint32 kUpdate = 0;
constexpr qint32 kAppend = 1;
constexpr qint32 kDelete = 2;

using Form = common::FieldRule::Form;

// What each kind of field written here holds. Paradox keeps the least value of a Short or Long
// for an empty field, so it is no number the field can hold; an Alpha field's length is its own.
struct WrittenKind {
  char type;
  common::FieldRule rule;
};
constexpr WrittenKind kWritten[] = {
    {pxfAlpha, {Form::Text, 0, 0, 0}},
    {pxfShort, {Form::Whole, -32767, 32767, 0}},
    {pxfLong, {Form::Whole, -2147483647, 2147483647, 0}},
    {pxfAutoInc, {Form::Whole, -2147483647, 2147483647, 0}},
    {pxfNumber, {Form::Real, 0, 0, 0}},
    {pxfCurrency, {Form::Real, 0, 0, 0}},
    {pxfLogical, {Form::Logical, 0, 0, 0}},
    {pxfDate, {Form::Date, 0, 0, 0}},
};

// The rule of a field; false for kinds not written here (times, BCD numbers, memos, bytes).
bool ruleOf(const pxfield_t& field, common::FieldRule* rule) {
  for (const WrittenKind& k : kWritten)
    if (k.type == field.px_ftype) {
      *rule = k.rule;
      if (field.px_ftype == pxfAlpha) rule->length = field.px_flen;
      return true;
    }
  return false;
}

QString fieldName(const pxfield_t& field) { return QString::fromLatin1(field.px_fname); }

// Puts one value, already fitted to its field's rule (see ruleOf), into a value pxlib handed out.
bool putValue(pxdoc_t* doc, char type, pxval_t* v, const QVariant& value) {
  if (value.isNull()) {
    if (type == pxfAlpha && v->value.str.val) {
      doc->free(doc, v->value.str.val);
      v->value.str.val = nullptr;
      v->value.str.len = 0;
    }
    v->isnull = 1;
    return true;
  }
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
      const QDate d = value.toDate();
      v->value.lval = long(PX_GregorianToSdn(d.year(), d.month(), d.day())) - 1721425;
      break;
    }
    case pxfLogical: v->value.lval = value.toBool() ? 1 : 0; break;
    case pxfShort: case pxfLong: case pxfAutoInc: v->value.lval = long(value.toLongLong()); break;
    case pxfNumber: case pxfCurrency: v->value.dval = value.toDouble(); break;
    default: return false;
  }
  v->isnull = 0;
  return true;
}

// Puts the values of one edit into a record's values; on a value its field cannot hold, says
// why (naming the field) and gives the exit code of the refusal.
bool putValues(pxdoc_t* doc, const QVector<pxfield_t>& fields, pxval_t** vals, const QMap<qint32, QVariant>& values,
               int* refused) {
  for (auto it = values.cbegin(); it != values.cend(); ++it) {
    const pxfield_t& field = fields[it.key()];
    common::FieldRule rule;
    if (!ruleOf(field, &rule)) {
      *refused = refuse(QStringLiteral("The field \"%1\" cannot be changed here.").arg(fieldName(field)).toUtf8().constData());
      return false;
    }
    QVariant fitted;
    if (!common::fitValue(rule, it.value(), &fitted)) {
      *refused = refuse(common::ruleText(fieldName(field), rule).toUtf8().constData());
      return false;
    }
    if (!putValue(doc, field.px_ftype, vals[it.key()], fitted)) {
      *refused = refuse("the value does not fit the field.");
      return false;
    }
  }
  return true;
}

// For a run by hand: what went wrong, on standard error.
int failed(const char* what) {
  std::fprintf(stderr, "foreignread: %s\n", what);
  return 1;
}

// The table's bytes into the staged copy, every write checked. 0 or the system error.
int copyInto(QFile& original, const QString& copy) {
  const int fd = ::open(QFile::encodeName(copy).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  while (!error && !original.atEnd()) {
    const QByteArray block = original.read(1 << 20);
    if (block.isEmpty()) error = EIO;
    for (qsizetype done = 0; !error && done < block.size();) {
      const ssize_t n = ::write(fd, block.constData() + done, size_t(block.size() - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) error = n < 0 ? errno : ENOSPC;
      else done += n;
    }
  }
  if (::close(fd) != 0 && !error) error = errno;
  return error;
}

}  // namespace

int editParadox(const QString& file, const QString& edits) {
  QFile in(edits);
  if (!in.open(QIODevice::ReadOnly)) return failed("the list of edits cannot be opened");
  QDataStream stream(&in);
  stream.setVersion(QDataStream::Qt_6_4);
  qint32 count = 0;
  stream >> count;
  // The copy is made in the table's folder so that the rename replaces it in one step; it keeps
  // the table's mode.
  safefile::StagedFile copy(file);
  if (!copy.isValid()) return notWritten(copy.failure());
  {
    QFile original(file);
    if (!original.open(QIODevice::ReadOnly)) return refuse("the file cannot be opened.");
    if (const int error = copyInto(original, copy.path()))
      return notWritten(safefile::couldNotWrite(file, error));
  }
  {
    ParadoxDoc doc;
    if (!doc.open(copy.path(), true)) return refuse();
    // pxlib gives up on a record without saying why: when the copy could not take its writes,
    // that is the reason, not the record.
    const auto recordFailed = [&] {
      if (int error = 0; !doc.close(&error)) return notWritten(safefile::couldNotWrite(file, error));
      return refuse();
    };
    const int keyed = doc.keyFields();
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
      qint32 op = 0;
      qint32 record = -1;
      QMap<qint32, QVariant> values;
      stream >> op >> record >> values;
      if (stream.status() != QDataStream::Ok) return failed("the list of edits cannot be read");
      for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key() < 0 || it.key() >= doc.fields().size()) return failed("an edit names no field");
        if (op == kUpdate && it.key() < keyed) return refuse("the fields of the table's key cannot be changed here.");
      }
      // Records of a keyed table stay in key order in its blocks, which pxlib does not keep.
      if (op != kUpdate && keyed > 0) return refuse("records of a keyed table cannot be added or deleted here.");
      const bool exists = record >= 0 && record < PX_get_num_records(doc.get());
      if (op == kDelete) {
        if (!exists) return refuse("the record is gone.");
        if (PX_delete_record(doc.get(), record) < 0) return recordFailed();
        continue;
      }
      if (op == kAppend) {
        const int n = int(doc.fields().size());
        auto** vals = static_cast<pxval_t**>(doc.get()->malloc(doc.get(), sizeof(pxval_t*) * n, "values"));
        if (!vals) return 1;
        for (int c = 0; c < n; ++c) {
          vals[c] = static_cast<pxval_t*>(doc.get()->malloc(doc.get(), sizeof(pxval_t), "value"));
          if (!vals[c]) return 1;
          std::memset(vals[c], 0, sizeof(pxval_t));
          vals[c]->isnull = 1;
          vals[c]->type = doc.fields()[c].px_ftype;
        }
        ParadoxDoc::Values owned(doc.get(), vals, &doc.fields());
        if (int refused = 0; !putValues(doc.get(), doc.fields(), vals, values, &refused)) return refused;
        if (PX_insert_record(doc.get(), vals) < 0) return recordFailed();
        continue;
      }
      if (!exists) return refuse("the record is gone.");
      ParadoxDoc::Values vals = doc.retrieve(record);
      if (!vals) return refuse();
      if (int refused = 0; !putValues(doc.get(), doc.fields(), vals.data(), values, &refused)) return refused;
      if (PX_update_record(doc.get(), vals.data(), record) < 0) return recordFailed();
    }
    if (int error = 0; !doc.close(&error)) return notWritten(safefile::couldNotWrite(file, error));
  }
  if (!copy.commit()) return notWritten(copy.failure());
  return 0;
}

}  // namespace foreignread
