#pragma once
// Paradox tables for tests, written with pxlib itself (the test target links pxlib).
#include <gtest/gtest.h>
extern "C" {
#include <paradox.h>
}

#include <QFile>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>

namespace testing_support {

// A table of two fields, an alpha name of 10 characters and a long quantity, one record per
// name with the quantities 5, 6, 7 ... in order.
inline void makeParadox(const QString& file, const char* nameField, const char* qtyField,
                        const QStringList& names) {
  PX_boot();
  pxdoc_t* doc = PX_new();
  // pxlib takes the field array and names over and frees them with its own allocator.
  auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, 2 * sizeof(pxfield_t), "fields"));
  fields[0] = {PX_strdup(doc, nameField), pxfAlpha, 10, 0};
  fields[1] = {PX_strdup(doc, qtyField), pxfLong, 4, 0};
  ASSERT_EQ(PX_create_file(doc, fields, 2, QFile::encodeName(file).constData(), pxfFileTypNonIndexDB), 0);
  PX_set_parameter(doc, "codepage", "1252");
  for (int i = 0; i < names.size(); ++i) {
    char* data = static_cast<char*>(calloc(1, PX_get_recordsize(doc)));
    QByteArray name = names[i].toLatin1();
    PX_put_data_alpha(doc, data, 10, name.data());
    PX_put_data_long(doc, data + 10, 4, 5 + i);
    PX_put_record(doc, data);
    free(data);
  }
  PX_close(doc);
  PX_delete(doc);
}

// A table of an alpha name of 10 characters and a memo field of 40 bytes, one record per
// (name, memo) pair. Paradox keeps a memo's first bytes in the record itself; memos short
// enough to fit there need no ".MB" file, so none is written.
inline void makeParadoxMemo(const QString& file, const QList<QPair<QByteArray, QByteArray>>& rows) {
  constexpr int kMemo = 40;
  PX_boot();
  pxdoc_t* doc = PX_new();
  auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, 2 * sizeof(pxfield_t), "fields"));
  fields[0] = {PX_strdup(doc, "Name"), pxfAlpha, 10, 0};
  fields[1] = {PX_strdup(doc, "Notes"), pxfMemoBLOb, kMemo, 0};
  ASSERT_EQ(PX_create_file(doc, fields, 2, QFile::encodeName(file).constData(), pxfFileTypNonIndexDB), 0);
  PX_set_parameter(doc, "codepage", "1252");
  for (auto [name, memo] : rows) {
    ASSERT_LE(memo.size(), kMemo - 10) << "a longer memo would need the .MB file";
    char* data = static_cast<char*>(calloc(1, PX_get_recordsize(doc)));
    PX_put_data_alpha(doc, data, 10, name.data());
    ASSERT_EQ(PX_put_data_blob(doc, data + 10, kMemo, memo.data(), int(memo.size())), 0);
    PX_put_record(doc, data);
    free(data);
  }
  PX_close(doc);
  PX_delete(doc);
}

// A table of a name (alpha, 10), a quantity (long) and a memo of 20 bytes, one record ("bolt",
// 5, memo) whose memo is too long for the record: it goes into the blob file `blobs` beside
// the table, the record keeping its head and where the rest is.
inline void makeParadoxBlobMemo(const QString& file, const QString& blobs, const QByteArray& memo) {
  constexpr int kMemo = 20;
  PX_boot();
  pxdoc_t* doc = PX_new();
  auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, 3 * sizeof(pxfield_t), "fields"));
  fields[0] = {PX_strdup(doc, "Name"), pxfAlpha, 10, 0};
  fields[1] = {PX_strdup(doc, "Qty"), pxfLong, 4, 0};
  fields[2] = {PX_strdup(doc, "Notes"), pxfMemoBLOb, kMemo, 0};
  ASSERT_EQ(PX_create_file(doc, fields, 3, QFile::encodeName(file).constData(), pxfFileTypNonIndexDB), 0);
  PX_set_parameter(doc, "codepage", "1252");
  ASSERT_EQ(PX_create_blob_file(PX_new_blob(doc), QFile::encodeName(blobs).constData()), 0);
  ASSERT_GT(memo.size(), kMemo - 10) << "a shorter memo would stay in the record";
  char* data = static_cast<char*>(calloc(1, PX_get_recordsize(doc)));
  char name[] = "bolt";
  PX_put_data_alpha(doc, data, 10, name);
  PX_put_data_long(doc, data + 10, 4, 5);
  QByteArray text = memo;
  ASSERT_EQ(PX_put_data_blob(doc, data + 14, kMemo, text.data(), int(text.size())), 0);
  PX_put_record(doc, data);
  free(data);
  PX_close(doc);
  PX_delete(doc);
}

// A table of one field of each kind the Database tab writes, and a number kept in decimal
// digits, in this order: Name (alpha, 10), Small (short), Qty (long), Price (number), Cost
// (currency), Done (logical), Born (date), Count (auto-increment), Start (time), Stamp
// (timestamp), Exact (BCD, 2 decimals). One record: "bolt", 5, 6, 1.5, 2.25, true, 2024-02-29,
// 1, 13:45:30, 2024-02-29 13:45:30.250, 12.50. Paradox counts days from 0001-01-01, day 1
// being that day; a time in milliseconds since midnight; a timestamp in milliseconds since
// the start of day 0, in a double.
inline void makeParadoxKinds(const QString& file) {
  PX_boot();
  pxdoc_t* doc = PX_new();
  const struct {
    const char* name;
    char type;
    int length;
    int decimals;
  } kinds[] = {{"Name", pxfAlpha, 10, 0},   {"Small", pxfShort, 2, 0},   {"Qty", pxfLong, 4, 0},
               {"Price", pxfNumber, 8, 0},  {"Cost", pxfCurrency, 8, 0}, {"Done", pxfLogical, 1, 0},
               {"Born", pxfDate, 4, 0},     {"Count", pxfAutoInc, 4, 0}, {"Start", pxfTime, 4, 0},
               {"Stamp", pxfTimestamp, 8, 0}, {"Exact", pxfBCD, 17, 2}};
  const int n = int(sizeof kinds / sizeof kinds[0]);
  auto* fields = static_cast<pxfield_t*>(doc->malloc(doc, n * sizeof(pxfield_t), "fields"));
  for (int i = 0; i < n; ++i)
    fields[i] = {PX_strdup(doc, kinds[i].name), kinds[i].type, kinds[i].length, kinds[i].decimals};
  ASSERT_EQ(PX_create_file(doc, fields, n, QFile::encodeName(file).constData(), pxfFileTypNonIndexDB), 0);
  PX_set_parameter(doc, "codepage", "1252");
  char* data = static_cast<char*>(calloc(1, PX_get_recordsize(doc)));
  char* at = data;
  char name[] = "bolt";
  const long born = PX_GregorianToSdn(2024, 2, 29) - 1721425;
  const int start = (13 * 60 + 45) * 60 * 1000 + 30 * 1000;
  char exact[] = "12.50";
  PX_put_data_alpha(doc, at, 10, name);
  PX_put_data_short(doc, at += 10, 2, 5);
  PX_put_data_long(doc, at += 2, 4, 6);
  PX_put_data_double(doc, at += 4, 8, 1.5);
  PX_put_data_double(doc, at += 8, 8, 2.25);
  PX_put_data_byte(doc, at += 8, 1, 1);
  PX_put_data_long(doc, at += 1, 4, int(born));
  PX_put_data_long(doc, at += 4, 4, 1);
  PX_put_data_long(doc, at += 4, 4, start);
  PX_put_data_double(doc, at += 4, 8, double(born) * 86400000.0 + start + 250);
  PX_put_data_bcd(doc, at += 8, 2, exact);
  PX_put_record(doc, data);
  free(data);
  PX_close(doc);
  PX_delete(doc);
}

// A test's folder, and the table of three parts most Paradox tests start from (a 10-character
// name and a long: 14 bytes a record).
class ParadoxFolder : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.filePath(name); }
  QString parts(const QString& name) {
    const QString file = path(name);
    makeParadox(file, "Name", "Qty", {"bolt", "nut", "screw"});
    return file;
  }
};

}  // namespace testing_support
