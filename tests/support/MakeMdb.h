#pragma once
// Writes small Access (Jet 4) files for tests, laid out as the public format notes of the
// mdbtools project describe them: the masked database page, a page of usage maps, the
// system catalog's definition and rows, then a definition page and one data page per table.
// No indexes, no properties, every table's rows on one page, memos kept in the row.
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>

namespace testing_support {

struct JetColumn {
  enum Type { Boolean = 0x01, Short = 0x03, Long = 0x04, Double = 0x07, Date = 0x08, Text = 0x0a, Ole = 0x0b, Memo = 0x0c };
  QString name;
  Type type = Text;
  int chars = 50;  // Text only
};

struct JetTable {
  QString name;
  QList<JetColumn> columns;
  QList<QVariantList> rows;  // one value per column; a null QVariant is a null field
};

namespace jet_detail {

constexpr int kPage = 4096;

inline void put16(QByteArray& b, int at, int v) {
  b[at] = char(v & 0xff);
  b[at + 1] = char((v >> 8) & 0xff);
}
inline void put32(QByteArray& b, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xff);
}
inline void putDouble(QByteArray& b, int at, double d) {
  quint64 bits;
  std::memcpy(&bits, &d, 8);
  for (int i = 0; i < 8; ++i) b[at + i] = char((bits >> (8 * i)) & 0xff);
}
inline QByteArray ucs2(const QString& s) {
  QByteArray out;
  for (QChar c : s) out.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
  return out;
}
// The keystream the database page's fixed region is masked with (RC4, key 0x6b39dac7).
inline QByteArray headerKeystream(int length) {
  const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b};
  unsigned char s[256];
  for (int i = 0; i < 256; ++i) s[i] = (unsigned char)i;
  for (int i = 0, j = 0; i < 256; ++i) {
    j = (j + s[i] + key[i % 4]) & 0xff;
    std::swap(s[i], s[j]);
  }
  QByteArray out(length, '\0');
  for (int n = 0, i = 0, j = 0; n < length; ++n) {
    i = (i + 1) & 0xff;
    j = (j + s[i]) & 0xff;
    std::swap(s[i], s[j]);
    out[n] = char(s[(s[i] + s[j]) & 0xff]);
  }
  return out;
}
inline int fixedSize(JetColumn::Type t) {
  switch (t) {
    case JetColumn::Boolean: return 0;  // kept in the null mask
    case JetColumn::Short: return 2;
    case JetColumn::Long: return 4;
    default: return 8;
  }
}
inline bool isFixed(JetColumn::Type t) {
  return t != JetColumn::Text && t != JetColumn::Memo && t != JetColumn::Ole;
}
// Days since 1899-12-30, the way Jet keeps dates.
inline double jetDate(const QDateTime& when) {
  const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
  return double(epoch.msecsTo(when)) / 86400000.0;
}

inline QByteArray packRow(const QList<JetColumn>& cols, const QVariantList& values) {
  QByteArray fixed, var, nulls((cols.size() + 7) / 8, '\0');
  QList<int> varOffsets;
  const int head = 2;
  for (int c = 0; c < cols.size(); ++c) {
    const QVariant& v = values.value(c);
    const bool present = cols[c].type == JetColumn::Boolean ? v.toBool() : !v.isNull();
    if (present) nulls[c / 8] = char(nulls[c / 8] | (1 << (c % 8)));
    if (!isFixed(cols[c].type)) continue;
    QByteArray f(fixedSize(cols[c].type), '\0');
    if (!v.isNull()) {
      switch (cols[c].type) {
        case JetColumn::Short: put16(f, 0, v.toInt()); break;
        case JetColumn::Long: put32(f, 0, quint32(v.toInt())); break;
        case JetColumn::Double: putDouble(f, 0, v.toDouble()); break;
        case JetColumn::Date: putDouble(f, 0, jetDate(v.toDateTime())); break;
        default: break;
      }
    }
    fixed += f;
  }
  const int varStart = head + int(fixed.size());
  for (int c = 0; c < cols.size(); ++c) {
    const JetColumn& col = cols[c];
    if (isFixed(col.type)) continue;
    const QVariant& v = values.value(c);
    varOffsets << varStart + int(var.size());
    if (v.isNull()) continue;
    if (col.type == JetColumn::Text) {
      var += ucs2(v.toString());
    } else {
      // A long value kept in the row: its length with the in-row flag, then 8 unused bytes.
      const QByteArray data = col.type == JetColumn::Memo ? ucs2(v.toString()) : v.toByteArray();
      QByteArray memo(12, '\0');
      put32(memo, 0, 0x80000000u | quint32(data.size()));
      var += memo + data;
    }
  }
  QByteArray row(head, '\0');
  put16(row, 0, int(cols.size()));
  row += fixed + var;
  if (!varOffsets.isEmpty()) {
    QByteArray tail(2 + 2 * varOffsets.size() + 2, '\0');
    put16(tail, 0, int(row.size()));  // end of the data
    for (int i = 0; i < varOffsets.size(); ++i) put16(tail, 2 + 2 * i, varOffsets[varOffsets.size() - 1 - i]);
    put16(tail, 2 + 2 * int(varOffsets.size()), int(varOffsets.size()));
    row += tail;
  }
  return row + nulls;
}

// A data page of rows, the first row at the page's end.
inline QByteArray dataPage(int tablePage, const QList<QByteArray>& rows) {
  QByteArray page(kPage, '\0');
  page[0] = 0x01;
  page[1] = 0x01;
  put32(page, 4, quint32(tablePage));
  put16(page, 12, int(rows.size()));
  int end = kPage;
  for (int i = 0; i < rows.size(); ++i) {
    end -= int(rows[i].size());
    page.replace(end, int(rows[i].size()), rows[i]);
    put16(page, 14 + 2 * i, end);
  }
  const int free = end - (14 + 2 * int(rows.size()));
  EXPECT_GE(free, 0) << "rows too long for one page";
  put16(page, 2, free);
  return page;
}

inline QByteArray definitionPage(const JetTable& t, bool system, quint32 usageMap, quint32 freeMap) {
  QByteArray page(kPage, '\0');
  page[0] = 0x02;
  page[1] = 0x01;
  put32(page, 16, quint32(t.rows.size()));
  page[40] = char(system ? 0x53 : 0x4e);
  int vars = 0;
  for (const JetColumn& c : t.columns) vars += isFixed(c.type) ? 0 : 1;
  put16(page, 41, int(t.columns.size()));
  put16(page, 43, vars);
  put16(page, 45, int(t.columns.size()));
  put32(page, 55, usageMap);
  put32(page, 59, freeMap);
  int at = 63, fixedOffset = 0, varNumber = 0;
  for (int i = 0; i < t.columns.size(); ++i, at += 25) {
    const JetColumn& c = t.columns[i];
    page[at] = char(c.type);
    put16(page, at + 5, i);
    put16(page, at + 7, isFixed(c.type) ? 0 : varNumber++);
    put16(page, at + 9, i);
    if (c.type == JetColumn::Text || c.type == JetColumn::Memo) put16(page, at + 11, 0x409);
    page[at + 15] = char((isFixed(c.type) ? 0x01 : 0x00) | 0x02);
    put16(page, at + 21, isFixed(c.type) ? fixedOffset : 0);
    const int size = c.type == JetColumn::Text ? 2 * c.chars : isFixed(c.type) ? fixedSize(c.type) : 0;
    put16(page, at + 23, c.type == JetColumn::Boolean ? 1 : size);
    if (isFixed(c.type)) fixedOffset += fixedSize(c.type);
  }
  for (const JetColumn& c : t.columns) {
    const QByteArray name = ucs2(c.name);
    put16(page, at, int(name.size()));
    page.replace(at + 2, int(name.size()), name);
    at += 2 + int(name.size());
  }
  put32(page, 8, quint32(at - 8));
  put16(page, 2, kPage - at - 8);
  return page;
}

}  // namespace jet_detail

// Writes an Access 2000 file holding the tables, in that order, with the given database
// password (empty: none; at most 20 characters). created is the creation date the header
// holds; the password area is masked with it.
inline void makeMdb(const QString& path, const QList<JetTable>& tables, const QString& password = {},
                    const QDateTime& created = QDateTime(QDate(2023, 3, 14), QTime(9, 26, 53))) {
  using namespace jet_detail;
  ASSERT_LE(password.size(), 20);
  QList<QByteArray> pages;

  // The database page: version 1 (Jet 4) and the masked fixed region from 0x18.
  QByteArray head(kPage, '\0');
  head[1] = 0x01;
  head.replace(4, 15, "Standard Jet DB");
  head[0x14] = 0x01;
  QByteArray region(128, '\0');  // offsets below are from 0x18
  put16(region, 0x3c - 0x18, 1252);
  put16(region, 0x6e - 0x18, 0x409);
  const double date = jetDate(created);
  putDouble(region, 0x72 - 0x18, date);
  QByteArray secret(40, '\0');
  const QByteArray typed = ucs2(password);
  secret.replace(0, int(typed.size()), typed);
  QByteArray dateMask(4, '\0');
  put32(dateMask, 0, quint32(qint32(std::floor(date))));
  for (int i = 0; i < secret.size(); ++i) secret[i] = char(secret[i] ^ dateMask[i % 4]);
  region.replace(0x42 - 0x18, 40, secret);
  const QByteArray stream = headerKeystream(128);
  for (int i = 0; i < 128; ++i) head[0x18 + i] = char(region[i] ^ stream[i]);
  pages << head;

  // Page 1 holds every usage map: row 0 the catalog's, row i+1 table i's, and a last,
  // empty map that stands for every free-space map.
  // Page 2/3 the catalog, then page 4+2i/5+2i table i's definition and rows.
  const int emptyMapRow = int(tables.size()) + 1;
  const auto pageRow = [](int page, int row) { return quint32(page) << 8 | quint32(row); };
  QList<QByteArray> maps;
  const auto mapOf = [](int dataPage) {
    QByteArray m(6, '\0');
    put32(m, 1, quint32(dataPage));
    m[5] = 0x01;
    return m;
  };
  maps << mapOf(3);
  for (int i = 0; i < tables.size(); ++i) maps << mapOf(5 + 2 * i);
  maps << QByteArray(5, '\0');
  pages << dataPage(0, maps);

  JetTable catalog{QStringLiteral("MSysObjects"),
                   {{"Id", JetColumn::Long}, {"Name", JetColumn::Text, 128}, {"Type", JetColumn::Short},
                    {"Flags", JetColumn::Long}, {"LvProp", JetColumn::Ole}},
                   {}};
  for (int i = 0; i < tables.size(); ++i)
    catalog.rows << QVariantList{4 + 2 * i, tables[i].name, 1, 0, QVariant()};
  QList<QByteArray> catalogRows;
  for (const QVariantList& r : catalog.rows) catalogRows << packRow(catalog.columns, r);
  pages << definitionPage(catalog, true, pageRow(1, 0), pageRow(1, emptyMapRow));
  pages << dataPage(2, catalogRows);

  for (int i = 0; i < tables.size(); ++i) {
    QList<QByteArray> rows;
    for (const QVariantList& r : tables[i].rows) rows << packRow(tables[i].columns, r);
    pages << definitionPage(tables[i], false, pageRow(1, i + 1), pageRow(1, emptyMapRow));
    pages << dataPage(4 + 2 * i, rows);
  }

  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  for (const QByteArray& p : pages) ASSERT_EQ(f.write(p), kPage);
}

}  // namespace testing_support
