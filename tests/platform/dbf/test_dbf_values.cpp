// Field bytes read as typed values: dates and numbers are read by hand for speed, so they are
// checked here against the calendar and the standard library over many values.
#include <gtest/gtest.h>

#include <QDate>
#include <charconv>
#include <cstring>

#include "platform/dbf/CodePage.h"
#include "platform/dbf/Values.h"

namespace {

dbf::Field field(char type, int length, int decimals = 0) {
  dbf::Field f;
  f.type = type;
  f.length = length;
  f.decimals = decimals;
  return f;
}

}  // namespace

TEST(DbfValues, DatesAgreeWithTheCalendarIncludingInvalidOnes) {
  const dbf::CodePage cp;
  const dbf::Field d = field('D', 8);
  QList<int> years = {0, 1, 4, 99, 100, 400, 1582, 1600, 1700, 1899, 1900, 1999, 2000, 2024,
                      2100, 2400, 9999};
  for (int y = 1890; y < 2110; ++y) years << y;
  for (int y : years) {
    for (int m = 0; m <= 13; ++m) {
      for (int day = 0; day <= 32; ++day) {
        const QByteArray bytes = QByteArray::number(y).rightJustified(4, '0') +
                                 QByteArray::number(m).rightJustified(2, '0') +
                                 QByteArray::number(day).rightJustified(2, '0');
        const QDate expected(y, m, day);
        const QVariant v = dbf::fieldValue(d, bytes.constData(), cp);
        ASSERT_EQ(v.isNull(), !expected.isValid()) << bytes.constData();
        if (expected.isValid()) ASSERT_EQ(v.toDate(), expected) << bytes.constData();
      }
    }
  }
  // Bytes just outside the digits, and with their top bit set, anywhere.
  for (const char* bytes : {"        ", "2024 101", "2O240101", "2024/101", "2024010:",
                            "20240\xB9" "01", "\xB0\xB0\xB0\xB0\xB1\xB0\xB1\xB0", "20240101"}) {
    const QVariant v = dbf::fieldValue(d, bytes, cp);
    EXPECT_EQ(v.isNull(), QByteArray(bytes) != "20240101") << bytes;
  }
}

TEST(DbfValues, NumbersReadAsTheStandardLibraryReadsThem) {
  const dbf::CodePage cp;
  const dbf::Field price = field('N', 20, 4);
  const auto expected = [](QByteArray text) {
    text = text.trimmed();
    if (text.startsWith('+')) text.remove(0, 1);
    double d = 0;
    const auto r = std::from_chars(text.constData(), text.constData() + text.size(), d);
    return r.ec == std::errc() && r.ptr == text.constData() + text.size() ? QVariant(d) : QVariant();
  };
  QList<QByteArray> texts = {"0", "-0", "0.0000", "-0.0001", "1.5", "+1.5", ".5", "5.", "-.5",
                             "12345678901.2345", "123456789012.3456", "0.1", "0.3", "-7.0005",
                             "1e5", "1.2.3", "-", ".", "+", "--1", "1-", "nan", "inf", "  3.25"};
  // Every value with two decimals around the places where rounding is hardest.
  for (int i = 0; i < 20000; ++i) texts << QByteArray::number(i / 100) + '.' +
                                                QByteArray::number(i % 100).rightJustified(2, '0');
  for (qint64 m : {999999999999999LL, 9007199254740993LL, 123456789012345678LL})
    texts << QByteArray::number(m) + ".5" << "0." + QByteArray::number(m);
  for (const QByteArray& text : texts) {
    const QByteArray bytes = text.rightJustified(price.length, ' ');
    const QVariant v = dbf::fieldValue(price, bytes.constData(), cp);
    const QVariant want = expected(text);
    ASSERT_EQ(v.isNull(), want.isNull()) << text.constData();
    if (!want.isNull()) {
      ASSERT_EQ(v.metaType().id(), QMetaType::Double) << text.constData();
      // Bit for bit: the sign of zero too.
      const double got = v.toDouble(), exact = want.toDouble();
      ASSERT_EQ(std::memcmp(&got, &exact, sizeof got), 0) << text.constData();
    }
  }
}

TEST(DbfValues, WholeNumbersReadAsTheStandardLibraryReadsThem) {
  const dbf::CodePage cp;
  const dbf::Field qty = field('N', 24);
  // What the field held before it was read by hand: a whole number where from_chars takes it
  // all as one, else a number with a point, else nothing.
  const auto expected = [](QByteArray text) {
    text = text.trimmed();
    if (text.startsWith('+')) text.remove(0, 1);
    const char* end = text.constData() + text.size();
    qlonglong n = 0;
    if (auto r = std::from_chars(text.constData(), end, n); r.ec == std::errc() && r.ptr == end)
      return QVariant(n);
    double d = 0;
    if (auto r = std::from_chars(text.constData(), end, d); r.ec == std::errc() && r.ptr == end)
      return QVariant(d);
    return QVariant();
  };
  QList<QByteArray> texts = {"0", "-0", "+7", "42", "  42", "-12345", "007", "1.5", "-", "+",
                             "--1", "1-", "12a", "a12", "999999999999999999", "-999999999999999999",
                             "1000000000000000000", "9223372036854775807", "-9223372036854775808",
                             "9223372036854775808", "99999999999999999999", "1e3"};
  for (int i = -1000; i <= 1000; i += 7) texts << QByteArray::number(i);
  for (const QByteArray& text : texts) {
    const QByteArray bytes = text.rightJustified(qty.length, ' ');
    const QVariant v = dbf::fieldValue(qty, bytes.constData(), cp);
    const QVariant want = expected(text);
    ASSERT_EQ(v.metaType().id(), want.metaType().id()) << text.constData();
    ASSERT_EQ(v, want) << text.constData();
  }
}

// Text fields are trimmed and checked for ASCII eight bytes at a time: every width, and padding
// and a non-ASCII byte at every place, read as the plain byte-by-byte reading gives.
TEST(DbfValues, TextLosesOnlyItsTrailingBlanksAndNulsAndAByteAnywhereDecidesTheCodePage) {
  const dbf::CodePage latin("CP1252");
  for (int width = 1; width <= 40; ++width) {
    const dbf::Field text = field('C', width);
    for (int used = 0; used <= width; ++used) {
      for (const char pad : {' ', '\0'}) {
        QByteArray bytes(width, pad);
        for (int i = 0; i < used; ++i) bytes[i] = char('a' + i % 26);
        if (used > 2) bytes[used / 2] = ' ';  // an inner blank stays
        // Padding of both kinds mixed.
        if (used > 0 && width > used + 1) bytes[used + 1] = pad == ' ' ? '\0' : ' ';
        QByteArray kept = bytes;
        while (!kept.isEmpty() && (kept.back() == ' ' || kept.back() == '\0')) kept.chop(1);
        const QVariant v = dbf::fieldValue(text, bytes.constData(), latin);
        ASSERT_EQ(v.toString(), QString::fromLatin1(kept)) << width << " " << used;
        ASSERT_TRUE(dbf::CodePage::isAscii(bytes.constData(), width));
      }
      if (used == 0) continue;
      // One byte with its high bit set, at each place of the text.
      QByteArray bytes(width, ' ');
      for (int i = 0; i < used; ++i) bytes[i] = 'x';
      for (int at = 0; at < used; ++at) {
        QByteArray high = bytes;
        high[at] = char(0xE9);  // é in Windows-1252
        ASSERT_FALSE(dbf::CodePage::isAscii(high.constData(), width)) << width << " " << at;
        QString want(used, u'x');
        want[at] = QChar(0xE9);
        ASSERT_EQ(dbf::fieldValue(text, high.constData(), latin).toString(), want)
            << width << " " << at;
      }
    }
  }
}
