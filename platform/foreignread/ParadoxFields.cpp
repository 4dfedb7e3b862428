#include "platform/foreignread/ParadoxFields.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cmath>
#include <cstring>

#include "common/fieldrule.h"

namespace foreignread {

namespace {

using Form = common::FieldRule::Form;

// pxlib's day numbers less this are Paradox's: day 1 is 0001-01-01.
constexpr long kFirstDayBefore = 1721425;
constexpr long kLastDay = 3652059;  // 9999-12-31
constexpr qint64 kDayMs = 86400000;

// What each kind of field written here holds. Paradox keeps the least value of a Short or Long
// for an empty field, so it is no number the field can hold. An Alpha field's length is counted
// in the bytes it stores (see fitField).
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
    {pxfTime, {Form::Time, 0, 0, 0}},
    {pxfTimestamp, {Form::DateTime, 0, 0, 0}},
};

// The rule of a field; false for kinds not written here (BCD numbers, memos, bytes).
bool ruleOf(const pxfield_t& field, common::FieldRule* rule) {
  for (const WrittenKind& k : kWritten)
    if (k.type == field.px_ftype) {
      *rule = k.rule;
      return true;
    }
  return false;
}

bool keptInBlob(char type) {
  return type == pxfMemoBLOb || type == pxfFmtMemoBLOb || type == pxfBLOb || type == pxfOLE || type == pxfGraphic;
}

QDate dayOf(long days) {
  int y = 0, m = 0, d = 0;
  PX_SdnToGregorian(days + kFirstDayBefore, &y, &m, &d);
  return QDate(y, m, d);
}

long daysOf(const QDate& day) { return long(PX_GregorianToSdn(day.year(), day.month(), day.day())) - kFirstDayBefore; }

// A time of day to the millisecond, the milliseconds shown only when there are any.
QString timeText(qint64 ms) {
  return QTime::fromMSecsSinceStartOfDay(int(ms))
      .toString(ms % 1000 ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

// A timestamp holds milliseconds from the start of day 0 in a double, exact to the millisecond
// over every day a date holds.
QVariant timestampValue(double ms) {
  const double days = std::floor(ms / double(kDayMs));
  const double rest = ms - days * double(kDayMs);
  // A value no day of the calendar or no whole millisecond: shown as the number it is.
  if (days < 1 || days > kLastDay || rest != std::trunc(rest)) return QString::number(ms, 'g', 17);
  return dayOf(long(days)).toString(Qt::ISODate) + u'T' + timeText(qint64(rest));
}

double timestampOf(const QDateTime& when) {
  return double(daysOf(when.date())) * double(kDayMs) + double(when.time().msecsSinceStartOfDay());
}

QVariant blobValue(ParadoxDoc& doc, const pxfield_t& f, const char* at) {
  QByteArray bytes;
  if (!doc.blobs().read(at, f.px_flen, f.px_ftype == pxfGraphic, &bytes)) return QVariant();
  if (f.px_ftype == pxfMemoBLOb || f.px_ftype == pxfFmtMemoBLOb)
    return doc.codePage().decode(bytes.constData(), int(bytes.size()));
  return bytes;
}

}  // namespace

QVariant readField(ParadoxDoc& doc, int i, const QByteArray& record) {
  const pxfield_t& f = doc.fields()[i];
  // pxlib's readers take a writable pointer but only read.
  char* at = const_cast<char*>(record.constData()) + doc.offset(i);
  pxdoc_t* px = doc.get();
  if (keptInBlob(f.px_ftype)) return blobValue(doc, f, at);
  switch (f.px_ftype) {
    case pxfAlpha: {
      // The text ends at its first zero byte; the rest of the field is padding.
      const int size = int(qstrnlen(at, uint(f.px_flen)));
      return size == 0 ? QVariant() : QVariant(doc.codePage().decode(at, size));
    }
    case pxfBytes:
      return at[0] == '\0' ? QVariant() : QVariant(QByteArray(at, f.px_flen));
    case pxfBCD: {
      char* text = nullptr;
      if (PX_get_data_bcd(px, reinterpret_cast<unsigned char*>(at), f.px_fdc, &text) <= 0 || !text) return QVariant();
      const QString number = QString::fromLatin1(text);
      px->free(px, text);
      return number;
    }
    case pxfLogical: {
      char b = 0;
      return PX_get_data_byte(px, at, 1, &b) > 0 ? QVariant(b != 0) : QVariant();
    }
    case pxfShort: {
      short s = 0;
      return PX_get_data_short(px, at, 2, &s) > 0 ? QVariant(qlonglong(s)) : QVariant();
    }
    case pxfNumber: case pxfCurrency: case pxfTimestamp: {
      double d = 0;
      if (PX_get_data_double(px, at, 8, &d) <= 0) return QVariant();
      return f.px_ftype == pxfTimestamp ? timestampValue(d) : QVariant(d);
    }
    default: break;
  }
  // Long, AutoInc, Date and Time hold four bytes.
  long l = 0;
  if (PX_get_data_long(px, at, 4, &l) <= 0) return QVariant();
  switch (f.px_ftype) {
    case pxfDate: return dayOf(l);
    case pxfTime: return l >= 0 && l < kDayMs ? QVariant(timeText(l)) : QVariant(QString::number(l));
    default: return qlonglong(l);
  }
}

bool fitField(const ParadoxDoc& doc, int i, const QVariant& typed, FittedField* out, QString* why) {
  const pxfield_t& f = doc.fields()[i];
  const QString name = QString::fromLatin1(f.px_fname);
  common::FieldRule rule;
  if (!ruleOf(f, &rule)) {
    *why = QStringLiteral("The field \"%1\" cannot be changed here.").arg(name);
    return false;
  }
  if (!common::fitValue(rule, typed, &out->value)) {
    *why = common::ruleText(name, rule);
    return false;
  }
  if (f.px_ftype != pxfAlpha || out->value.isNull()) return true;
  const QString text = out->value.toString();
  // A zero byte ends a Paradox text: what follows it would be lost.
  if (text.contains(QChar(0))) {
    *why = QStringLiteral("%1 cannot hold the character U+0000.").arg(name);
    return false;
  }
  QString unfit;
  if (!doc.codePage().encode(text, &out->text, &unfit)) {
    *why = doc.codePage().refusal(name, unfit);
    return false;
  }
  if (out->text.size() > f.px_flen) {
    common::FieldRule characters = rule;
    characters.length = f.px_flen;
    // In a code page of more than a byte a character, fewer characters fit.
    *why = text.toUcs4().size() > f.px_flen
               ? common::ruleText(name, characters)
               : QStringLiteral("%1 holds at most %2 bytes; in %3 this text takes %4.")
                     .arg(name)
                     .arg(f.px_flen)
                     .arg(doc.codePage().displayName())
                     .arg(out->text.size());
    return false;
  }
  return true;
}

void writeField(ParadoxDoc& doc, int i, const FittedField& value, QByteArray* record) {
  const pxfield_t& f = doc.fields()[i];
  char* at = record->data() + doc.offset(i);
  pxdoc_t* px = doc.get();
  // All zeros is an empty field of every kind, and the padding of a text.
  std::memset(at, 0, size_t(f.px_flen));
  const QVariant& v = value.value;
  if (v.isNull()) return;
  switch (f.px_ftype) {
    case pxfAlpha: std::memcpy(at, value.text.constData(), size_t(value.text.size())); break;
    case pxfDate: PX_put_data_long(px, at, 4, int(daysOf(v.toDate()))); break;
    case pxfTime: PX_put_data_long(px, at, 4, v.toTime().msecsSinceStartOfDay()); break;
    case pxfTimestamp: PX_put_data_double(px, at, 8, timestampOf(v.toDateTime())); break;
    case pxfLogical: PX_put_data_byte(px, at, 1, v.toBool() ? 1 : 0); break;
    case pxfShort: PX_put_data_short(px, at, 2, short(v.toLongLong())); break;
    case pxfLong: case pxfAutoInc: PX_put_data_long(px, at, 4, int(v.toLongLong())); break;
    case pxfNumber: case pxfCurrency: PX_put_data_double(px, at, 8, v.toDouble()); break;
    default: break;
  }
}

bool putField(ParadoxDoc& doc, int i, const FittedField& value, pxval_t* p) {
  const QVariant& v = value.value;
  p->isnull = v.isNull() ? 1 : 0;
  if (v.isNull()) return true;
  pxdoc_t* px = doc.get();
  switch (doc.fields()[i].px_ftype) {
    case pxfAlpha: {
      // pxlib, given no encoding, copies a text's bytes up to their zero.
      char* copy = static_cast<char*>(px->malloc(px, size_t(value.text.size()) + 1, "value"));
      if (!copy) return false;
      std::memcpy(copy, value.text.constData(), size_t(value.text.size()) + 1);
      if (p->value.str.val) px->free(px, p->value.str.val);
      p->value.str.val = copy;
      p->value.str.len = int(value.text.size());
      break;
    }
    case pxfDate: p->value.lval = daysOf(v.toDate()); break;
    case pxfTime: p->value.lval = v.toTime().msecsSinceStartOfDay(); break;
    case pxfTimestamp: p->value.dval = timestampOf(v.toDateTime()); break;
    case pxfLogical: p->value.lval = v.toBool() ? 1 : 0; break;
    case pxfShort: case pxfLong: case pxfAutoInc: p->value.lval = long(v.toLongLong()); break;
    case pxfNumber: case pxfCurrency: p->value.dval = v.toDouble(); break;
    default: return false;
  }
  return true;
}

}  // namespace foreignread
