// Icon files hold one picture in several sizes and depths, often with a small, shallow one
// first. The viewers and the thumbnails show the largest entry, the deepest of those as large,
// as desktop viewers do: checked against ImageMagick's reading of that entry.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QMutex>
#include <QtEndian>
#include <cstdio>
#include <QTemporaryDir>

#include "platform/picture/Icons.h"
#include "platform/picture/Picture.h"
#include "platform/picture/Scaled.h"
#include "tests/support/HeaderBytes.h"
#include "tests/support/PixelBytes.h"
#include "tests/support/PngChunks.h"
#include "tests/support/TestFiles.h"

using testing_support::runProgram;
using testing_support::writeFile;

namespace {

// A picture told apart from the others by its hue; translucent at the edges when alpha is asked.
QImage entryPicture(int side, int hue, bool alpha) {
  QImage img(side, side, QImage::Format_ARGB32);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      QColor c = QColor::fromHsv(hue, 80 + 170 * x / side, 90 + 160 * y / side);
      if (alpha && (x < 2 || y < 2)) c.setAlpha((x * 60 + y * 30 + 10) % 256);
      img.setPixel(x, y, c.rgba());
    }
  return img;
}

// Sixteen colours the 4-bit entries use, and 256 for the 8-bit ones.
QList<QRgb> palette(int bits) {
  QList<QRgb> colours;
  for (int i = 0; i < (1 << bits); ++i) colours << qRgb(i * 255 / ((1 << bits) - 1), (i * 37) % 256, 255 - i * 255 / ((1 << bits) - 1));
  return colours;
}

// One entry of an icon: a bitmap (colours from the bottom row up, then the 1-bit mask) of 4, 8
// or 32 bits, or a PNG (bits 0).
QByteArray entryData(const QImage& img, int bits) {
  if (bits == 0) {
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return png;
  }
  const int w = img.width(), h = img.height();
  QByteArray b(40, '\0');
  test_bytes::le32(b, 0, 40);
  test_bytes::le32(b, 4, uint32_t(w));
  test_bytes::le32(b, 8, uint32_t(h * 2));
  test_bytes::le16(b, 12, 1);
  test_bytes::le16(b, 14, bits);
  QImage indexed;
  if (bits <= 8) {
    const QList<QRgb> colours = palette(bits);
    test_bytes::le32(b, 32, uint32_t(colours.size()));
    for (const QRgb c : colours) b.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append('\0');
    indexed = img.convertToFormat(QImage::Format_Indexed8, colours, Qt::ThresholdDither);
  }
  const int rowBytes = ((w * bits + 31) / 32) * 4;
  for (int y = h - 1; y >= 0; --y) {
    QByteArray row(rowBytes, '\0');
    for (int x = 0; x < w; ++x) {
      if (bits == 32) {
        const QRgb c = img.pixel(x, y);
        row[x * 4] = char(qBlue(c));
        row[x * 4 + 1] = char(qGreen(c));
        row[x * 4 + 2] = char(qRed(c));
        row[x * 4 + 3] = char(qAlpha(c));
      } else if (bits == 8) {
        row[x] = char(indexed.pixelIndex(x, y));
      } else {
        row[x / 2] = char(row[x / 2] | (indexed.pixelIndex(x, y) << (x % 2 ? 0 : 4)));
      }
    }
    b += row;
  }
  b.append(((w + 31) / 32) * 4 * h, '\0');  // the mask: every pixel shown
  return b;
}

struct IcoEntry {
  int side;
  int bits;  // 0: PNG of 32 bits
  int hue;
};

// An entry as the directory lists it and the bytes it points at.
struct RawEntry {
  int side;  // 256 and more are listed as 0
  int bits;
  QByteArray data;
};

RawEntry rawEntry(const IcoEntry& e) {
  return {e.side, e.bits == 0 ? 32 : e.bits, entryData(entryPicture(e.side, e.hue, e.bits == 32 || e.bits == 0), e.bits)};
}

QByteArray icoOf(const QList<RawEntry>& entries) {
  QByteArray head(6, '\0');
  test_bytes::le16(head, 2, 1);
  test_bytes::le16(head, 4, int(entries.size()));
  QByteArray directory, data;
  const int dataStart = 6 + 16 * int(entries.size());
  for (const RawEntry& e : entries) {
    QByteArray d(16, '\0');
    d[0] = char(e.side >= 256 ? 0 : e.side);
    d[1] = char(e.side >= 256 ? 0 : e.side);
    d[2] = char(e.bits == 4 ? 16 : 0);
    test_bytes::le16(d, 4, 1);
    test_bytes::le16(d, 6, e.bits);
    test_bytes::le32(d, 8, uint32_t(e.data.size()));
    test_bytes::le32(d, 12, uint32_t(dataStart + data.size()));
    directory += d;
    data += e.data;
  }
  return head + directory + data;
}

QByteArray icoFile(const QList<IcoEntry>& entries) {
  QList<RawEntry> raw;
  for (const IcoEntry& e : entries) raw << rawEntry(e);
  return icoOf(raw);
}

// Premultiplied, as they are shown: Qt's icon reader holds the bitmap entries so, and the
// colour under a faint alpha keeps only what premultiplying leaves of it.
QByteArray rgbaBytes(const QImage& image) {
  return testing_support::pixelBytes(image, QImage::Format_RGBA8888_Premultiplied);
}

TEST(IconEntries, TheLargestDeepestEntryIsShownWhereverItStands) {
  const struct {
    const char* name;
    QList<IcoEntry> entries;
    int best;
  } cases[] = {
      // As an application's icon: small old entries first, the 256-pixel PNG among them.
      {"vista", {{48, 4, 10}, {16, 32, 60}, {32, 8, 110}, {256, 0, 200}, {48, 32, 300}, {24, 32, 330}}, 3},
      // Three depths of the largest size: the deepest, whatever its place.
      {"depths", {{48, 4, 10}, {48, 32, 250}, {48, 8, 110}, {32, 32, 60}}, 1},
      {"first_is_best", {{64, 32, 140}, {32, 32, 40}, {64, 8, 90}}, 0},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    const QString path = dir.filePath(QStringLiteral("%1.ico").arg(c.name));
    writeFile(path, icoFile(c.entries));
    QByteArray theirs, err;
    ASSERT_EQ(runProgram("convert", {QStringLiteral("%1[%2]").arg(path).arg(c.best), "-depth", "8", "rgba:-"}, &theirs, &err), 0)
        << c.name << err.toStdString();
    const int side = c.entries[c.best].side;
    ASSERT_EQ(theirs.size(), side * side * 4) << c.name;
    theirs = rgbaBytes(QImage(reinterpret_cast<const uchar*>(theirs.constData()), side, side, side * 4,
                              QImage::Format_RGBA8888));
    QString error;
    const QImage shown = picture::read(path, &error);
    ASSERT_EQ(shown.size(), QSize(side, side))
        << c.name << ": another entry shown, of " << shown.width() << "x" << shown.height() << "; " << error.toStdString();
    EXPECT_EQ(rgbaBytes(shown), theirs) << c.name << ": the pixels are not those of the best entry";
    // The thumbnail: from the same entry, never enlarged.
    const QImage whole = picture::readScaled(path, QSize(300, 300), &error);
    EXPECT_EQ(rgbaBytes(whole), theirs) << c.name << " (thumbnail): " << error.toStdString();
    const QImage tile = picture::readScaled(path, QSize(24, 24), &error);
    EXPECT_EQ(tile.size(), QSize(24, 24)) << c.name;
    const QImage expected = picture::fitInto(shown, QSize(24, 24));
    EXPECT_LE(std::abs(qGray(tile.pixel(12, 12)) - qGray(expected.pixel(12, 12))), 2) << c.name << " (thumbnail)";
  }
}

// An ICNS file of the given entries: each a type, its length and its data.
QByteArray icnsFile(const QList<std::pair<const char*, QByteArray>>& entries) {
  QByteArray body;
  for (const auto& [type, data] : entries) {
    body.append(type, 4);
    test_bytes::be32(body, uint32_t(data.size() + 8));
    body += data;
  }
  QByteArray file("icns");
  test_bytes::be32(file, uint32_t(body.size() + 8));
  return file + body;
}

TEST(IconEntries, AnIcnsShowsItsLargestEntry) {
  // Entries in the order a Mac tool writes them: 64-pixel PNG, then 128, then 16.
  const QImage pictures[] = {entryPicture(64, 10, true), entryPicture(128, 220, true), entryPicture(16, 120, true)};
  const QByteArray file = icnsFile({{"icp6", entryData(pictures[0], 0)},
                                    {"ic07", entryData(pictures[1], 0)},
                                    {"icp4", entryData(pictures[2], 0)}});
  QTemporaryDir dir;
  const QString path = dir.filePath("app.icns");
  writeFile(path, file);
  QString error;
  const QImage shown = picture::read(path, &error);
  ASSERT_EQ(shown.size(), QSize(128, 128))
      << "another entry shown, of " << shown.width() << "x" << shown.height() << "; " << error.toStdString();
  EXPECT_EQ(rgbaBytes(shown), rgbaBytes(pictures[1]));
  const QImage tile = picture::readScaled(path, QSize(32, 32), &error);
  ASSERT_EQ(tile.size(), QSize(32, 32)) << error.toStdString();
  // Blue, as the 128-pixel entry; the 64-pixel one is red.
  EXPECT_GT(qBlue(tile.pixel(16, 16)), qRed(tile.pixel(16, 16)));
}

// Older Mac tools write the large entries of an ICNS as JPEG 2000, which Qt's reader cannot
// decode: the largest is still the one shown, as ImageMagick decodes it.
TEST(IconEntries, AnIcnsShowsItsLargestEntryCodedAsJpeg2000) {
  QTemporaryDir dir;
  const QString source = dir.filePath("large.png"), coded = dir.filePath("large.jp2");
  ASSERT_TRUE(entryPicture(256, 220, true).save(source));
  QByteArray err;
  ASSERT_EQ(runProgram("convert", {source, coded}, nullptr, &err), 0) << err.toStdString();
  QByteArray theirs;
  ASSERT_EQ(runProgram("convert", {coded, "-depth", "8", "rgba:-"}, &theirs, &err), 0) << err.toStdString();
  for (const bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "the JPEG 2000 entry alone" : "beside a 64-pixel PNG entry");
    QList<std::pair<const char*, QByteArray>> entries;
    if (!alone) entries.append({"icp6", entryData(entryPicture(64, 10, true), 0)});
    entries.append({"ic08", testing_support::readFile(coded)});
    const QString path = dir.filePath("app.icns");
    writeFile(path, icnsFile(entries));
    QString error;
    const QImage shown = picture::read(path, &error);
    ASSERT_EQ(shown.size(), QSize(256, 256))
        << "another entry shown, of " << shown.width() << "x" << shown.height() << "; " << error.toStdString();
    EXPECT_TRUE(testing_support::pixelBytes(shown) == theirs) << "the pixels are not ImageMagick's";
  }
}

// Apple's run-length coding as its tools write it: runs of three or more alike as repeats, the
// rest as they are.
QByteArray packBits(const QByteArray& plain) {
  QByteArray out;
  for (qsizetype at = 0; at < plain.size();) {
    qsizetype same = 1;
    while (at + same < plain.size() && same < 130 && plain[at + same] == plain[at]) ++same;
    if (same >= 3) {
      out += char(0x80 + same - 3);
      out += plain[at];
      at += same;
      continue;
    }
    qsizetype literal = 0;
    while (at + literal < plain.size() && literal < 128 &&
           !(at + literal + 2 < plain.size() && plain[at + literal] == plain[at + literal + 1] &&
             plain[at + literal] == plain[at + literal + 2]))
      ++literal;
    out += char(literal - 1);
    out += plain.mid(at, literal);
    at += literal;
  }
  return out;
}

// The colour entries of an ICNS keep their colours beside their alpha (a mask entry, or an alpha
// channel first): under faint alpha they read as stored, never multiplied by it.
TEST(IconEntries, IcnsColoursUnderFaintAlphaReadAsStored) {
  const struct {
    const char* name;
    int side;
  } cases[] = {{"it32", 128}, {"ic05", 32}};
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QImage art(c.side, c.side, QImage::Format_ARGB32);
    QByteArray alpha, red, green, blue;
    for (int y = 0; y < c.side; ++y)
      for (int x = 0; x < c.side; ++x) {
        // Whole rows alike (runs), and faint alpha on the left.
        const QRgb p = qRgba(200 - y, 100 + (x % 7), y < c.side / 2 ? 37 : 37 + x, x < 8 ? 16 + x : 255);
        art.setPixel(x, y, p);
        alpha += char(qAlpha(p));
        red += char(qRed(p));
        green += char(qGreen(p));
        blue += char(qBlue(p));
      }
    QList<std::pair<const char*, QByteArray>> entries{{"icp4", entryData(entryPicture(16, 10, true), 0)}};
    if (QByteArray(c.name) == "it32") {
      entries.append({"it32", QByteArray(4, '\0') + packBits(red + green + blue)});
      entries.append({"t8mk", alpha});
    } else {
      entries.append({"ic05", "ARGB" + packBits(alpha + red + green + blue)});
    }
    const QString path = dir.filePath("app.icns");
    writeFile(path, icnsFile(entries));
    QString error;
    const QImage shown = picture::read(path, &error);
    ASSERT_EQ(shown.size(), QSize(c.side, c.side)) << error.toStdString();
    EXPECT_TRUE(testing_support::pixelBytes(shown) == testing_support::pixelBytes(art))
        << "colour at (0, 0): " << std::hex << shown.pixel(0, 0) << ", stored " << art.pixel(0, 0);
  }
}

// ---- an entry that cannot be decoded ---------------------------------------------------------

// A PNG whose header claims another size or colour type, its checksum made to match, as a
// careless writer leaves it.
QByteArray withClaims(QByteArray png, quint32 width, quint32 height, int colourType) {
  QByteArray fields;
  test_bytes::be32(fields, width);
  test_bytes::be32(fields, height);
  png.replace(16, 8, fields);
  png[25] = char(colourType);
  QByteArray crc;
  test_bytes::be32(crc, testing_support::pngCrc(png.mid(12, 17)));
  png.replace(29, 4, crc);
  return png;
}

// The bytes of a 32-bit PNG entry of the given side.
QByteArray pngEntry(int side) { return entryData(entryPicture(side, 280, true), 0); }

// Qt's messages while a picture is read: a damaged icon must not fill the log.
struct Messages {
  static QStringList& list() {
    static QStringList messages;
    return messages;
  }
  static void handler(QtMsgType, const QMessageLogContext&, const QString& text) {
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    list() << text;
  }
  Messages() {
    list().clear();
    previous = qInstallMessageHandler(handler);
  }
  ~Messages() { qInstallMessageHandler(previous); }
  QtMessageHandler previous = nullptr;
};

}  // namespace

// The best entry of an icon may be damaged or lie about itself: the next best one is shown, down
// to the small first entry that an icon keeps for old screens, without a line in the log for
// every entry a lying count promises. Checked against ImageMagick's reading of that entry.
TEST(IconEntries, AnEntryThatCannotBeDecodedGivesWayToTheNextBest) {
  const IcoEntry small{16, 32, 60};   // first, as such icons have it
  const IcoEntry middle{32, 8, 200};  // after the damaged one, when there is one
  QByteArray claiming20000(40, '\0');
  test_bytes::le32(claiming20000, 0, 40);
  test_bytes::le32(claiming20000, 4, 20000);
  test_bytes::le32(claiming20000, 8, 40000);
  test_bytes::le16(claiming20000, 12, 1);
  test_bytes::le16(claiming20000, 14, 32);
  claiming20000 += QByteArray(4096, '\x55');
  const QByteArray png = pngEntry(64);
  const struct {
    const char* name;
    RawEntry damaged;
    bool pastTheEnd = false;  // the damaged entry's data is said to start where the file ends
  } damages[] = {
      {"cut_png", {256, 32, pngEntry(256).left(pngEntry(256).size() / 2)}},
      {"bitmap_claiming_20000", {0, 32, claiming20000}},
      {"png_claiming_20000", {0, 32, withClaims(png, 20000, 20000, 6)}},
      {"png_claiming_65535", {0, 32, withClaims(png, 65535, 65535, 6)}},
      {"png_claiming_4294967295", {0, 32, withClaims(png, 0xffffffffu, 0xffffffffu, 6)}},
      {"past_the_end", {256, 32, pngEntry(256)}, true},
      {"png_colour_type_5", {256, 32, withClaims(pngEntry(256), 256, 256, 5)}},
  };
  struct Layout {
    std::string name;
    QByteArray file;
    QList<IcoEntry> good;  // the entries that decode, in file order
    int shown;             // which of them is shown
  };
  QList<Layout> layouts;
  for (const auto& d : damages) {
    for (const bool withMiddle : {false, true}) {
      QList<RawEntry> entries{rawEntry(small), d.damaged};
      if (withMiddle) entries << rawEntry(middle);
      QByteArray file = icoOf(entries);
      if (d.pastTheEnd) test_bytes::le32(file, 6 + 16 + 12, uint32_t(file.size()));
      layouts.append({std::string(d.name) + (withMiddle ? "_then_32" : ""), file,
                      withMiddle ? QList<IcoEntry>{small, middle} : QList<IcoEntry>{small}, withMiddle ? 1 : 0});
    }
  }
  // A count of 65535 over two entries: what follows the directory is read as more entries.
  QByteArray counted = icoOf({rawEntry(small), rawEntry(middle)});
  test_bytes::le16(counted, 4, 65535);
  layouts.append({"count_65535", counted, {small, middle}, 1});

  QTemporaryDir dir;
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.name);
    const QString path = dir.filePath(QString::fromStdString(l.name) + ".ico");
    writeFile(path, l.file);
    // ImageMagick reads the entry from an icon of the good entries alone.
    const QString clean = dir.filePath(QString::fromStdString(l.name) + "_clean.ico");
    writeFile(clean, icoFile(l.good));
    QByteArray theirs, err;
    ASSERT_EQ(runProgram("convert", {QStringLiteral("%1[%2]").arg(clean).arg(l.shown), "-depth", "8", "rgba:-"}, &theirs, &err), 0)
        << err.toStdString();
    const int side = l.good[l.shown].side;
    ASSERT_EQ(theirs.size(), side * side * 4);
    theirs = rgbaBytes(QImage(reinterpret_cast<const uchar*>(theirs.constData()), side, side, side * 4,
                              QImage::Format_RGBA8888));
    Messages messages;
    QString error;
    const QImage shown = picture::read(path, &error);
    EXPECT_EQ(shown.size(), QSize(side, side))
        << "shown: " << shown.width() << "x" << shown.height() << "; " << error.toStdString();
    if (shown.size() == QSize(side, side)) {
      EXPECT_EQ(rgbaBytes(shown), theirs) << "the pixels are not those of the entry";
    }
    const QImage whole = picture::readScaled(path, QSize(300, 300), &error);
    EXPECT_EQ(rgbaBytes(whole), theirs) << "thumbnail: " << error.toStdString();
    for (const QString& m : Messages::list()) {
      EXPECT_FALSE(m.contains("seek")) << m.toStdString();
      EXPECT_FALSE(m.contains("allocation limit")) << m.toStdString();
    }
  }
}

// ---- icons of very many damaged entries ------------------------------------------------------

namespace {

// What the process writes to its standard error while it lives: libpng writes there directly.
struct StderrCapture {
  explicit StderrCapture(const QString& file) : path(file) {
    std::fflush(stderr);
    saved = ::dup(2);
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    ::close(fd);
  }
  QString finish() {
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    saved = -1;
    return QString::fromUtf8(testing_support::readFile(path));
  }
  ~StderrCapture() {
    if (saved >= 0) finish();
  }
  QString path;
  int saved = -1;
};

// Damaged PNGs of the kinds careless writers and cut downloads leave, each of which libpng
// would complain of: cut inside its header, a header whose checksum is wrong, image data that
// does not inflate (its checksum made to match), and cut inside its image data.
QList<QByteArray> damagedPngs() {
  const QByteArray png = pngEntry(48);
  QByteArray badChecksum = png;
  badChecksum[29] = char(badChecksum[29] ^ 0x5a);
  // The first IDAT chunk: its data garbled, its checksum recomputed.
  const qsizetype idat = png.indexOf("IDAT") - 4;
  const quint32 length = qFromBigEndian<quint32>(png.constData() + idat);
  QByteArray garbled = png;
  for (quint32 i = 2; i < length; ++i) garbled[idat + 8 + i] = char(0xff - i % 7);
  QByteArray crc;
  test_bytes::be32(crc, testing_support::pngCrc(garbled.mid(idat + 4, 4 + length)));
  garbled.replace(idat + 8 + length, 4, crc);
  return {png.left(33), badChecksum, garbled, png.left(idat + 8 + length / 2)};
}

}  // namespace

// An icon of 65,534 damaged PNG entries and one good one: the entries tried are bounded, damaged
// ones never reach libpng (which prints a line for each), and the picture comes back either as
// the good entry with no error text, when it ranks within the entries tried, or as a plain error.
TEST(IconEntries, ThousandsOfDamagedEntriesAreTriedOnlySoFarAndQuietly) {
  const QList<QByteArray> damaged = damagedPngs();
  const IcoEntry good{16, 32, 60};
  const struct {
    const char* name;
    bool everySize;  // the damaged entries claim sizes from 17 to 256 pixels, else all 48
    bool shown;      // the good entry is shown; else a plain error
  } cases[] = {{"all_48", false, true}, {"every_size", true, false}};
  QTemporaryDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QList<RawEntry> entries;
    for (int i = 0; i < 65534; ++i) {
      QByteArray png = damaged[i % damaged.size()];
      const int side = c.everySize ? 17 + i % 240 : 48;
      if (c.everySize && png.size() >= 24) {
        QByteArray size;
        test_bytes::be32(size, quint32(side));
        test_bytes::be32(size, quint32(side));
        png.replace(16, 8, size);
      }
      entries << RawEntry{side, 32, png};
    }
    entries << rawEntry(good);
    const QString path = dir.filePath(QStringLiteral("%1.ico").arg(c.name));
    writeFile(path, icoOf(entries));
    const QString clean = dir.filePath(QStringLiteral("%1_clean.ico").arg(c.name));
    writeFile(clean, icoFile({good}));
    QByteArray theirs, err;
    ASSERT_EQ(runProgram("convert", {clean, "-depth", "8", "rgba:-"}, &theirs, &err), 0) << err.toStdString();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QImageReader reader(&file, "ico");
    StderrCapture capture(dir.filePath(QStringLiteral("%1.err").arg(c.name)));
    const picture::icons::BestEntry best = picture::icons::readBestEntry(reader);
    QString error = QStringLiteral("not cleared");
    const QImage shown = picture::read(path, &error);
    QString scaledError = QStringLiteral("not cleared");
    const QImage thumb = picture::readScaled(path, QSize(32, 32), &scaledError);
    const QString printed = capture.finish();

    EXPECT_TRUE(best.isIcon);
    EXPECT_GE(best.tried, 1);
    EXPECT_LE(best.tried, picture::icons::kMostEntriesTried);
    EXPECT_FALSE(printed.contains("libpng")) << printed.left(400).toStdString();
    if (c.shown) {
      ASSERT_EQ(shown.size(), QSize(16, 16)) << error.toStdString();
      EXPECT_EQ(testing_support::pixelBytes(shown).toHex().toStdString(), theirs.toHex().toStdString());
      EXPECT_TRUE(error.isEmpty()) << "a reason from a reader that failed first stayed: " << error.toStdString();
      EXPECT_EQ(thumb.size(), QSize(16, 16));
      EXPECT_TRUE(scaledError.isEmpty()) << scaledError.toStdString();
    } else {
      EXPECT_TRUE(shown.isNull());
      EXPECT_EQ(error,
                "None of the icon's 65535 pictures can be shown: they are damaged or of a kind that cannot be shown");
      EXPECT_TRUE(thumb.isNull());
      EXPECT_EQ(scaledError, error);
    }
  }
}
