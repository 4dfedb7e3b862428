// Paradox tables edited through the helper program "foreignread": every value written as it
// was typed or refused with the field's rule, only the bytes of the field the edit names
// changed, texts in the table's code page; each checked against pxlib reading the file.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/db/Connection.h"
#include "tests/support/MakeParadox.h"
#include "tests/support/OpenParadox.h"
#include "tests/support/TestFiles.h"

using testing_support::openParadox;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

class ParadoxEdits : public testing_support::ParadoxFolder {};

// A table as pxlib reads it, with no code page given: a record's bytes as they are stored.
class PxTable {
 public:
  explicit PxTable(const QString& file) : doc_(PX_new()) {
    opened_ = PX_open_file(doc_, QFile::encodeName(file).constData()) == 0;
  }
  ~PxTable() {
    if (opened_) PX_close(doc_);
    PX_delete(doc_);
  }
  bool opened() const { return opened_; }
  QByteArray record(int r) const {
    QByteArray data(PX_get_recordsize(doc_), '\0');
    return PX_get_record(doc_, r, data.data()) ? data : QByteArray();
  }
  int count() const { return PX_get_num_records(doc_); }
  short shortAt(QByteArray& record, int at) const {
    short v = 0;
    return PX_get_data_short(doc_, record.data() + at, 2, &v) > 0 ? v : -1;
  }
  int byteAt(QByteArray& record, int at) const {
    char v = 0;
    return PX_get_data_byte(doc_, record.data() + at, 1, &v) > 0 ? v : -1;
  }
  long longAt(QByteArray& record, int at) const {
    long v = 0;
    return PX_get_data_long(doc_, record.data() + at, 4, &v) > 0 ? v : -1;
  }
  double doubleAt(QByteArray& record, int at) const {
    double v = 0;
    return PX_get_data_double(doc_, record.data() + at, 8, &v) > 0 ? v : -1;
  }

 private:
  pxdoc_t* doc_;
  bool opened_ = false;
};

TEST_F(ParadoxEdits, ParadoxEditIsWrittenToTheFileThroughTheHelper) {
  const QString file = parts("stock.db");
  QString error;
  auto t = openParadox(file, &error);
  ASSERT_TRUE(t) << error.toStdString();
  EXPECT_FALSE(t->isReadOnly());
  const QModelIndex name = t->index(1, 0);
  ASSERT_TRUE(t->flags(name) & Qt::ItemIsEditable);
  ASSERT_TRUE(t->setData(name, "washer")) << t->errorString().toStdString();
  ASSERT_TRUE(t->setData(t->index(2, 1), 42)) << t->errorString().toStdString();
  EXPECT_EQ(t->value(1, 0).toString(), "washer");
  EXPECT_EQ(t->data(t->index(2, 1)).toInt(), 42);

  // pxlib itself reads the file as written.
  PxTable px(file);
  ASSERT_TRUE(px.opened());
  EXPECT_EQ(px.record(1).left(10), QByteArray("washer\0\0\0\0", 10));
  QByteArray record = px.record(2);
  EXPECT_EQ(px.longAt(record, 10), 42);
  EXPECT_EQ(px.count(), 3);

  // A second open sees it too, and the other records are as they were.
  auto again = openParadox(file, &error);
  ASSERT_TRUE(again) << error.toStdString();
  EXPECT_EQ(again->value(0, 0).toString(), "bolt");
  EXPECT_EQ(again->value(1, 0).toString(), "washer");
  EXPECT_EQ(again->value(2, 1).toInt(), 42);
  EXPECT_FALSE(QDir(dir.path()).entryList({".edit-*"}, QDir::Files | QDir::Hidden).size());

  // Records added and deleted go to the file as well.
  QVariant added;
  ASSERT_TRUE(t->appendRow({{0, "rivet"}, {1, 9}}, &added)) << t->errorString().toStdString();
  ASSERT_EQ(t->count(), 4);
  EXPECT_EQ(t->value(t->rowOfKey(added), 0).toString(), "rivet");
  ASSERT_TRUE(t->deleteByKey(t->key(0))) << t->errorString().toStdString();
  auto third = openParadox(file, &error);
  ASSERT_TRUE(third) << error.toStdString();
  QStringList names;
  for (int r = 0; r < third->count(); ++r) names << third->value(r, 0).toString();
  names.sort();
  EXPECT_EQ(names, (QStringList{"rivet", "screw", "washer"}));

  // A value the field cannot hold leaves the file unchanged.
  const QByteArray before = readFile(file);
  const QVariant held = t->value(0, 1);
  EXPECT_FALSE(t->setData(t->index(0, 1), "many"));
  EXPECT_FALSE(t->errorString().isEmpty());
  EXPECT_EQ(readFile(file), before);
  EXPECT_EQ(t->value(0, 1), held);
}

// Every field the grid writes refuses a value outside its kind, naming the field and what it
// holds, and the table keeps every byte; a value at the edge of its field is written as it
// stands, and pxlib reads it back so.
TEST_F(ParadoxEdits, AParadoxValueOutsideItsFieldIsRefusedWithItsRangeAndWritesNothing) {
  const QString file = path("kinds.db");
  testing_support::makeParadoxKinds(file);
  QString error;
  auto t = openParadox(file, &error);
  ASSERT_TRUE(t) << error.toStdString();
  const char* small = "Small holds whole numbers from -32767 to 32767.";
  const char* qty = "Qty holds whole numbers from -2147483647 to 2147483647.";
  const char* count = "Count holds whole numbers from -2147483647 to 2147483647.";
  const char* born = "Born holds dates from 0001-01-01 to 9999-12-31 (year-month-day).";
  const char* stamp = "Stamp holds dates and times from 0001-01-01 00:00:00 to 9999-12-31 23:59:59.";
  const struct {
    int column;
    QVariant typed;
    const char* said;
  } refused[] = {
      {0, QString("elevenchars"), "Name holds at most 10 characters."},
      {1, qlonglong(32768), small},
      {1, qlonglong(-32768), small},
      {1, 2.5, small},
      {2, qlonglong(5000000000), qty},
      {2, qlonglong(-2147483648), qty},
      {2, 2.5, qty},
      {2, QString("abc"), qty},
      {7, qlonglong(2147483648), count},
      {7, 0.5, count},
      {3, QString("cheap"), "Price holds numbers."},
      {4, QString("nan"), "Cost holds numbers."},
      {5, QString("maybe"), "Done holds True or False."},
      {6, QString("2023-02-29"), born},
      {6, QString("29.02.2024"), born},
      {6, QString("2021-02-30"), born},
      {8, QString("25:00:00"), "Start holds times of day (hours:minutes:seconds)."},
      {8, QString("1:5"), "Start holds times of day (hours:minutes:seconds)."},
      {9, QString("2021-02-30 10:00:00"), stamp},
      {10, QString("3.25"), "The field \"Exact\" cannot be changed here."},
      {0, QString("Жук"), "Name cannot hold \"Ж\" (U+0416): the table's code page (Windows-1252) has no such character."},
      {0, QString("a😀b"), "Name cannot hold \"😀\" (U+1F600): the table's code page (Windows-1252) has no such character."},
      {0, QString("ééééééééééé"), "Name holds at most 10 characters."},
  };
  const QByteArray before = readFile(file);
  for (const auto& c : refused) {
    SCOPED_TRACE(t->columns()[c.column].name.toStdString() + " given " + c.typed.toString().toStdString());
    EXPECT_FALSE(t->setData(t->index(0, c.column), c.typed));
    EXPECT_EQ(t->errorString().toStdString(), ("\"" + file + "\" could not be saved: ").toStdString() + c.said);
    EXPECT_TRUE(readFile(file) == before) << "a refused value reached the file";
  }

  const struct {
    int column;
    QVariant typed;
  } taken[] = {
      {0, QString("tenletters")}, {1, qlonglong(-32767)}, {1, QString("32767")},
      {2, qlonglong(-2147483647)}, {2, 4.0}, {3, QString("0.1")}, {4, -2.5},
      {5, QString("false")}, {6, QString("0001-01-01")}, {7, qlonglong(2147483647)},
  };
  for (const auto& c : taken)
    ASSERT_TRUE(t->setData(t->index(0, c.column), c.typed)) << t->errorString().toStdString();
  PxTable px(file);
  ASSERT_TRUE(px.opened());
  QByteArray record = px.record(0);
  ASSERT_FALSE(record.isEmpty());
  EXPECT_EQ(record.left(10), QByteArray("tenletters"));
  EXPECT_EQ(px.shortAt(record, 10), 32767);
  EXPECT_EQ(px.longAt(record, 12), 4);
  EXPECT_EQ(px.doubleAt(record, 16), 0.1);
  EXPECT_EQ(px.doubleAt(record, 24), -2.5);
  EXPECT_EQ(px.byteAt(record, 32), 0);
  EXPECT_EQ(px.longAt(record, 33) + 1721425, PX_GregorianToSdn(1, 1, 1));
  EXPECT_EQ(px.longAt(record, 37), 2147483647);
}

// A record whose Name holds bytes Windows-1252 leaves undefined (as another program may have
// left them): the cell shows a mark for each byte rather than nothing, and an edit of Qty
// writes Qty's four bytes and no other byte of the file.
TEST_F(ParadoxEdits, AnEditWritesTheFieldItNamesAndKeepsEveryOtherStoredByte) {
  const QString file = path("odd.db");
  testing_support::makeParadox(file, "Name", "Qty", {QString::fromLatin1("\x81\x8D\x90\x9D"), "bolt"});
  const QByteArray stored = QByteArray("\x81\x8D\x90\x9D\0\0\0\0\0\0", 10);
  QByteArray record = PxTable(file).record(0);
  ASSERT_EQ(record.left(10), stored);
  const QByteArray before = readFile(file);
  const qsizetype at = before.indexOf(record);
  ASSERT_GE(at, 0);

  QString error;
  auto t = openParadox(file, &error);
  ASSERT_TRUE(t) << error.toStdString();
  EXPECT_EQ(t->value(0, 0).toString(), QString(4, QChar::ReplacementCharacter));
  ASSERT_TRUE(t->setData(t->index(0, 1), 42)) << t->errorString().toStdString();

  PxTable px(file);
  record = px.record(0);
  EXPECT_EQ(record.left(10).toHex(' ').toStdString(), stored.toHex(' ').toStdString()) << "Name's bytes changed";
  EXPECT_EQ(px.longAt(record, 10), 42);
  QByteArray expected = before;
  expected.replace(at + 10, 4, record.mid(10, 4));
  EXPECT_TRUE(readFile(file) == expected) << "bytes other than Qty's changed";
  EXPECT_EQ(t->value(0, 0).toString(), QString(4, QChar::ReplacementCharacter));
  EXPECT_EQ(t->value(1, 0).toString(), "bolt");
}

// A memo kept in the blob file beside the table stays whole, and its place in the record
// stays as it was, when another field of the record is edited.
TEST_F(ParadoxEdits, AnEditKeepsAMemoInTheBlobFile) {
  const QString file = path("notes.db");
  const QString blobs = path("notes.MB");
  const QByteArray memo = "a memo too long to be kept in its record, so in the blob file";
  testing_support::makeParadoxBlobMemo(file, blobs, memo);
  const QByteArray blobsBefore = readFile(blobs);
  QByteArray record = PxTable(file).record(0);
  const QByteArray before = readFile(file);
  const qsizetype at = before.indexOf(record);
  ASSERT_GE(at, 0);

  QString error;
  auto t = openParadox(file, &error);
  ASSERT_TRUE(t) << error.toStdString();
  EXPECT_EQ(t->value(0, 2).toString().toStdString(), memo.toStdString());
  ASSERT_TRUE(t->setData(t->index(0, 1), 9)) << t->errorString().toStdString();

  record = PxTable(file).record(0);
  QByteArray expected = before;
  expected.replace(at + 10, 4, record.mid(10, 4));
  EXPECT_TRUE(readFile(file) == expected) << "bytes other than Qty's changed";
  EXPECT_TRUE(readFile(blobs) == blobsBefore) << "the blob file changed";
  auto again = openParadox(file, &error);
  ASSERT_TRUE(again) << error.toStdString();
  EXPECT_EQ(again->value(0, 1).toInt(), 9);
  EXPECT_EQ(again->value(0, 2).toString().toStdString(), memo.toStdString());
}

// Texts go to the file in the table's code page (Windows-1252 here), a byte a character, and
// come back from it as they were typed; the width counts those bytes.
TEST_F(ParadoxEdits, TextsAreWrittenInTheTablesCodePage) {
  const QString file = parts("texts.db");
  QString error;
  auto t = openParadox(file, &error);
  ASSERT_TRUE(t) << error.toStdString();
  const struct {
    QString typed;
    QByteArray bytes;
  } cases[] = {
      {"éééééé", "\xE9\xE9\xE9\xE9\xE9\xE9"},
      {"éééééééééé", QByteArray(10, '\xE9')},
      {"€ and Œ", "\x80 and \x8C"},
      {"naïve", "na\xEFve"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    ASSERT_TRUE(t->setData(t->index(1, 0), c.typed)) << t->errorString().toStdString();
    const QByteArray record = PxTable(file).record(1);
    EXPECT_EQ(record.left(10).toHex(' ').toStdString(), c.bytes.leftJustified(10, '\0').toHex(' ').toStdString());
    auto again = openParadox(file, &error);
    ASSERT_TRUE(again) << error.toStdString();
    EXPECT_EQ(again->value(1, 0).toString().toStdString(), c.typed.toStdString());
  }
}

// A table whose header names a code page this system has no table for: its ASCII texts read
// and take edits, a byte past ASCII shows as a mark, and a character past ASCII is refused
// rather than written in some other code page.
TEST_F(ParadoxEdits, ATableInACodePageNotKnownHereTakesOnlyAscii) {
  const QString file = path("unknown.db");
  testing_support::makeParadox(file, "Name", "Qty", {"bolt", QString::fromLatin1("caf\xE9")});
  QByteArray bytes = readFile(file);
  ASSERT_EQ(bytes.mid(0x6A, 2), QByteArray("\xE4\x04", 2)) << "the header's code page is not where it was";
  bytes.replace(0x6A, 2, QByteArray("\x01\x00", 2));
  writeFile(file, bytes);
  QString error;
  auto t = openParadox(file, &error);
  ASSERT_TRUE(t) << error.toStdString();
  EXPECT_EQ(t->value(0, 0).toString(), "bolt");
  EXPECT_EQ(t->value(1, 0).toString(), QString("caf") + QChar(QChar::ReplacementCharacter));
  EXPECT_FALSE(t->setData(t->index(0, 0), QString("café")));
  EXPECT_EQ(t->errorString().toStdString(),
            "\"" + file.toStdString() +
                "\" could not be saved: Name cannot hold \"é\" (U+00E9): the table's code page (1) is not known "
                "here, so only ASCII characters can be written.");
  EXPECT_TRUE(readFile(file) == bytes) << "the refused text reached the file";
  ASSERT_TRUE(t->setData(t->index(0, 0), QString("washer"))) << t->errorString().toStdString();
  EXPECT_EQ(PxTable(file).record(0).left(10), QByteArray("washer\0\0\0\0", 10));
}

// A time of day and a timestamp show as they are stored, to the millisecond, and a typed one
// is written exactly, as a typed date is.
TEST_F(ParadoxEdits, TimesAndTimestampsShowAsStoredAndAreWrittenExactly) {
  const QString file = path("kinds.db");
  testing_support::makeParadoxKinds(file);
  QString error;
  auto t = openParadox(file, &error);
  ASSERT_TRUE(t) << error.toStdString();
  EXPECT_EQ(t->value(0, 8).toString().toStdString(), "13:45:30");
  EXPECT_EQ(t->value(0, 9).toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30, 250)));
  EXPECT_EQ(t->value(0, 6).toDate(), QDate(2024, 2, 29));

  ASSERT_TRUE(t->setData(t->index(0, 8), QString("09:00:00.125"))) << t->errorString().toStdString();
  ASSERT_TRUE(t->setData(t->index(0, 9), QString("2021-03-04 05:06:07.008"))) << t->errorString().toStdString();
  ASSERT_TRUE(t->setData(t->index(0, 6), QString("2020-02-28"))) << t->errorString().toStdString();
  PxTable px(file);
  QByteArray record = px.record(0);
  const long day = PX_GregorianToSdn(2021, 3, 4) - 1721425;
  EXPECT_EQ(px.longAt(record, 41), 9 * 3600000 + 125);
  EXPECT_EQ(px.doubleAt(record, 45), double(day) * 86400000.0 + (5 * 3600 + 6 * 60 + 7) * 1000 + 8);
  EXPECT_EQ(px.longAt(record, 33) + 1721425, PX_GregorianToSdn(2020, 2, 28));
  auto again = openParadox(file, &error);
  ASSERT_TRUE(again) << error.toStdString();
  EXPECT_EQ(again->value(0, 8).toString().toStdString(), "09:00:00.125");
  EXPECT_EQ(again->value(0, 9).toDateTime(), QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 8)));
  EXPECT_EQ(again->value(0, 6).toDate(), QDate(2020, 2, 28));

  // A date-time given as one (not as text) keeps its milliseconds too.
  ASSERT_TRUE(t->setData(t->index(0, 9), QDateTime(QDate(2022, 5, 6), QTime(7, 8, 9, 123))))
      << t->errorString().toStdString();
  record = PxTable(file).record(0);
  EXPECT_EQ(px.doubleAt(record, 45), double(PX_GregorianToSdn(2022, 5, 6) - 1721425) * 86400000.0 +
                                         (7 * 3600 + 8 * 60 + 9) * 1000 + 123);
}

}  // namespace
