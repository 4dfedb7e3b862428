// Small files whose headers claim a big picture: each read says the file is cut short, and the
// room the claim asks for is never set aside, not even for a moment.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/picture/Picture.h"
#include "tests/support/HeaderBytes.h"
#include "tests/support/MemoryLimit.h"
#include "tests/support/TestFiles.h"

namespace {

using test_bytes::be16;
using test_bytes::be32;
using test_bytes::le16;

constexpr int kClaimedSide = 5000;

// 16-bit RGBA PackBits planes of 5000 × 5000 (200 MB unpacked): every row length is one a real
// row could have, and not one coded byte follows them.
QByteArray psdWithRowLengthsOnly() {
  QByteArray b("8BPS");
  be16(b, 1);
  b += QByteArray(6, '\0');
  be16(b, 4);  // channels
  be32(b, kClaimedSide);
  be32(b, kClaimedSide);
  be16(b, 16);
  be16(b, 3);  // RGB
  be32(b, 0);  // palette, resources, layers
  be32(b, 0);
  be32(b, 0);
  be16(b, 1);  // PackBits
  for (int row = 0; row < kClaimedSide * 4; ++row) be16(b, 200);  // 10000 bytes a row packed
  return b;
}

// A 192-byte PCX of three 8-bit planes claiming 5000 × 5000 (a 100 MB picture).
QByteArray pcxOf192Bytes() {
  QByteArray b(128, '\0');
  b[0] = 0x0a;
  b[1] = 5;
  b[2] = 1;
  b[3] = 8;
  le16(b, 8, kClaimedSide - 1);
  le16(b, 10, kClaimedSide - 1);
  b[65] = 3;
  le16(b, 66, kClaimedSide);
  return b + QByteArray(64, '\x01');
}

}  // namespace

TEST(PictureClaims, ACutShortFileIsRefusedBeforeRoomForItsClaimIsTaken) {
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"rows-without-data.psd", psdWithRowLengthsOnly()},
      {"claims-5000.pcx", pcxOf192Bytes()},
  };
  QTemporaryDir dir;
  for (const Case& c : cases) {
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
