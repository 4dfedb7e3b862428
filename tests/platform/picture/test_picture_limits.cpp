// Headers that claim big pictures over data that is not there: each read gives a message
// without making the picture first, in a child whose memory may grow only so far.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/picture/Picture.h"
#include "tests/support/Fuzz.h"
#include "tests/support/HeaderBytes.h"
#include "tests/support/MemoryLimit.h"
#include "tests/support/TestFiles.h"

namespace {

using test_bytes::be16;
using test_bytes::be32;
using test_bytes::le16;
using test_bytes::le32;

// 5000 × 5000 pixels: within the readers' size bound (Qt 6.4 allows 128 MB a picture), so
// only the data check stops them.
constexpr int kSide = 5000;

// A 40-byte PSD header: 16-bit RGBA planes of the claimed size, then nothing (or row lengths
// of zero for PackBits).
QByteArray psdHeader(int compression, int rowLengths) {
  QByteArray b("8BPS");
  be16(b, 1);
  b += QByteArray(6, '\0');
  be16(b, 4);  // channels
  be32(b, kSide);
  be32(b, kSide);
  be16(b, 16);  // depth
  be16(b, 3);   // RGB
  be32(b, 0);   // palette
  be32(b, 0);   // resources
  be32(b, 0);   // layers
  be16(b, compression);
  return b + QByteArray(rowLengths * 2, '\0');
}

QByteArray pcxHeader() {
  QByteArray b(128, '\0');
  b[0] = 0x0a;
  b[1] = 5;
  b[2] = 1;
  b[3] = 8;
  le16(b, 8, kSide - 1);
  le16(b, 10, kSide - 1);
  b[65] = 3;
  le16(b, 66, kSide);
  return b + QByteArray(64, '\x01');
}

QByteArray wmfClaimingMore() {
  QImage small(4, 4, QImage::Format_RGB32);
  small.fill(Qt::red);
  QByteArray wmf = picture::encode(small, "wmf");
  const int dibAt = 22 + 18 + 10 + 10 + 28;  // placeable, header, two small records, StretchDIB params
  le32(wmf, dibAt + 4, kSide);
  le32(wmf, dibAt + 8, kSide);
  return wmf;
}

TEST(PictureLimits, HeadersClaimingMoreThanTheDataGiveAMessageWithinBoundedMemory) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"raw.psd", psdHeader(0, 0)},
      {"packed.psd", psdHeader(1, 0)},
      {"packed-rows-empty.psd", psdHeader(1, kSide * 4)},
      {"a.pcx", pcxHeader()},
      {"a.wmf", wmfClaimingMore()},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(c.name);
    testing_support::writeFile(path, c.bytes);
    // The picture alone would take 100 MB, its planes up to 200 MB.
    const auto run = testing_support::runWithinMemory(qint64(64) << 20, [&] {
      QString error;
      const QImage image = picture::read(path, &error);
      return image.isNull() ? error : QStringLiteral("a picture");
    });
    ASSERT_TRUE(run.finished) << "the read died with signal " << run.signal;
    EXPECT_TRUE(run.said.contains(QStringLiteral("cut short")) || run.said.contains(QStringLiteral("damaged")))
        << run.said.toStdString();
  }
}

// A small PSD of our own making: 8 × 8 RGB, raw or PackBits.
QByteArray smallPsd(bool packed) {
  QByteArray b("8BPS");
  be16(b, 1);
  b += QByteArray(6, '\0');
  be16(b, 3);
  be32(b, 8);
  be32(b, 8);
  be16(b, 8);
  be16(b, 3);
  be32(b, 0);
  be32(b, 0);
  be32(b, 0);
  be16(b, packed ? 1 : 0);
  if (!packed) {
    for (int i = 0; i < 3 * 64; ++i) b += char(i * 7);
    return b;
  }
  for (int i = 0; i < 3 * 8; ++i) be16(b, 9);
  for (int i = 0; i < 3 * 8; ++i) {
    b += char(7);
    for (int x = 0; x < 8; ++x) b += char(i * 8 + x);
  }
  return b;
}

// Mutations of small pictures in each of our own formats (bytes flipped, numbers planted,
// pieces repeated or cut): every read ends with a picture or a message. FUZZ_RUNS sets how
// many for each (300 by default).
// The same claims once more, now measuring: the room a claim asks for is never set aside, not
// even for a moment before the data check (a cap alone misses that: the allocation just fails).
TEST(PictureLimits, ACutShortFileIsRefusedBeforeRoomForItsClaimIsTaken) {
  // 16-bit RGBA PackBits planes of 5000 x 5000 (200 MB unpacked): every row length is one a real
  // row could have, and not one coded byte follows them.
  QByteArray rowsWithoutData = psdHeader(1, 0);
  for (int row = 0; row < kSide * 4; ++row) be16(rowsWithoutData, 200);
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"rows-without-data.psd", rowsWithoutData},
      {"claims-5000.pcx", pcxHeader()},  // 192 bytes claiming a 100 MB picture
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = dir.filePath(c.name);
    testing_support::writeFile(path, c.bytes);
    const auto run = testing_support::runMeasuringGrowth([&] {
      QString error;
      const QImage image = picture::read(path, &error);
      return image.isNull() ? error : QStringLiteral("a picture");
    });
    ASSERT_TRUE(run.finished) << "the read died with signal " << run.signal;
    EXPECT_TRUE(run.said.contains(QStringLiteral("cut short"))) << run.said.toStdString();
    // The claim is 100 MB or more; the read itself needs a few.
    EXPECT_LT(run.growth, qint64(32) << 20) << "the address space grew by " << run.growth;
  }
}

TEST(PictureLimits, MutatedPicturesReadOrGiveAMessage) {
  const int runs = testing_support::fuzzRuns(300);
  QImage sample(12, 9, QImage::Format_ARGB32);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 12; ++x) sample.setPixel(x, y, qRgba(x * 20, y * 25, 90, x < 3 ? 0 : 255));
  struct Seed {
    const char* name;
    QByteArray bytes;
  };
  const Seed seeds[] = {{"a.psd", smallPsd(false)}, {"b.psd", smallPsd(true)},
                        {"a.pcx", picture::encode(sample, "pcx")}, {"a.dcx", picture::encode(sample, "dcx")},
                        {"a.wmf", picture::encode(sample, "wmf")}, {"a.tga", picture::encode(sample, "tga")}};
  QTemporaryDir dir;
  for (const Seed& seedFile : seeds) {
    SCOPED_TRACE(seedFile.name);
    ASSERT_FALSE(picture::decode(seedFile.bytes, QString(seedFile.name).section('.', 1)).isNull());
    const auto run = testing_support::runWithinMemory(qint64(400) << 20, [&] {
      testing_support::Choices next(17);
      int answered = 0;
      for (int i = 0; i < runs; ++i) {
        QByteArray b = seedFile.bytes;
        const int edits = 1 + int(next(4));
        for (int e = 0; e < edits; ++e) {
          const int at = int(next(quint32(b.size())));
          switch (next(5)) {
            case 0: b[at] = char(next(256)); break;
            case 1: b[at] = char(0xff); break;
            case 2: b.insert(at, QByteArray(4, char(next(256)))); break;
            case 3: b.insert(at, b.mid(at, int(next(32)))); break;
            default: b.truncate(std::max(at, 8)); break;
          }
        }
        QString error;
        const QImage image = picture::decode(b, QString(seedFile.name).section('.', 1), &error);
        if (!image.isNull() || !error.isEmpty()) ++answered;
      }
      return QString::number(answered);
    });
    ASSERT_TRUE(run.finished) << "a read died with signal " << run.signal;
    EXPECT_EQ(run.said, QString::number(runs));
  }
}

}  // namespace
