/*
 * These tests run a TileProvider on pictures in one temporary folder with its disk cache in
 * another, and check the tiles, cache entries, failure marks and memory use that result. Requests
 * are answered later through the ready and failed signals, so a spy has to exist before the
 * request whose answer it counts, and the test then waits on the spy or drains the provider. A
 * second provider on the same cache folder shares only what is on disk, which is how the tests
 * tell disk entries from tiles held in memory. The last test puts a TileModel on top and follows
 * it through its settled signal.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/picture/Picture.h"
#include "platform/thumbs/DiskCache.h"
#include "platform/thumbs/TileModel.h"
#include "platform/thumbs/TileProvider.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

using thumbs::DiskCache;
using thumbs::TileModel;
using thumbs::TileProvider;

namespace {

// A tile keeps its picture's proportions within this box: 600x300 becomes 75x37, 120x80 becomes
// 75x50.
const QSize kBox(75, 75);

QImage solid(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

// JPEG compression and scaling shift colours a little, so each channel may be off by up to 30. The
// colours the tests tell apart differ by far more than that in at least one channel.
bool near(QRgb a, QColor b) {
  return std::abs(qRed(a) - b.red()) <= 30 && std::abs(qGreen(a) - b.green()) <= 30 &&
         std::abs(qBlue(a) - b.blue()) <= 30;
}

// ReadWrite opens the file without truncating it, so only the time changes. A failed assertion
// leaves this helper alone; the calling test runs on with the failure recorded.
void setModified(const QString& path, qint64 secs) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(secs), QFileDevice::FileModificationTime));
}

// The mask drops the file type bits and keeps the permissions. A failed stat gives -1, which
// equals no real mode, so a missing file fails the comparison.
int modeOf(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// A new QFileInfo for each call avoids the details an older object may have cached. Whole seconds
// are the unit setModified writes and Thumb::MTime is compared in.
qint64 modifiedOf(const QString& path) { return QFileInfo(path).lastModified().toSecsSinceEpoch(); }

class ThumbsTest : public ::testing::Test {
 protected:
  // QTemporaryDir reports a failed creation only through isValid(), so it is checked before a test
  // builds paths on it.
  void SetUp() override { ASSERT_TRUE(files.isValid() && cache.isValid()); }
  QString file(const QString& name) const { return files.filePath(name); }
  TileProvider::Options options(int threads = 2) const {
    TileProvider::Options o;
    // This subfolder does not exist at first, so the code under test has to create it, and the
    // permissions checked later are the ones it chose.
    o.cacheRoot = cache.filePath("thumbnails");
    o.program = "tester";
    o.software = "Tester";
    o.threads = threads;
    return o;
  }
  // Waits until the provider has nothing left to do and its last results are delivered.
  static bool drain(TileProvider& p) {
    // The wait runs the event loop while it polls. The count may reach zero with signals still
    // queued, hence the extra processEvents(). On a timeout the result is false.
    bool done = QTest::qWaitFor([&] { return p.outstanding() == 0; }, testing_support::kPatientMs);
    QCoreApplication::processEvents();
    return done;
  }
  // The pictures lie outside the cache folder because files inside it get no tiles. Each test has
  // its own fixture object, so it starts with two empty folders.
  QTemporaryDir files, cache;
};

TEST_F(ThumbsTest, EntriesFollowTheSharedCacheRules) {
  // The space and the # must be percent-encoded in the URI; left raw, the # would begin a fragment
  // and the hash would be of another name.
  const QString pic = file("my photo #1.png");
  ASSERT_TRUE(picture::write(solid(600, 300, Qt::red), pic));
  TileProvider provider(options());
  QSignalSpy ready(&provider, &TileProvider::ready);
  provider.request(pic, kBox, TileProvider::kBackground);
  ASSERT_TRUE(ready.wait(testing_support::kPatientMs));
  // The tile is made for the box while the entry is made for the 128 flavour, so one request gives
  // 75x37 here and 128x64 on disk.
  EXPECT_EQ(ready.first().at(2).value<QImage>().size(), QSize(75, 37));

  // The name is the md5 of the encoded URI, as md5sum computes it.
  const QByteArray uri = DiskCache::uriOf(pic);
  EXPECT_EQ(uri, QUrl::fromLocalFile(pic).toEncoded());
  EXPECT_TRUE(uri.contains("my%20photo%20%231.png"));
  const QString entry = provider.diskCache().entryPath(pic, 128);
  EXPECT_EQ(entry, cache.filePath("thumbnails/normal/") +
                       QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex() + ".png");
  QImageReader reader(entry);
  const QImage stored = reader.read();
  ASSERT_FALSE(stored.isNull());
  EXPECT_EQ(stored.size(), QSize(128, 64));
  EXPECT_EQ(stored.text("Thumb::URI").toUtf8(), uri);
  EXPECT_EQ(stored.text("Thumb::MTime"), QString::number(modifiedOf(pic)));
  EXPECT_EQ(stored.text("Thumb::Size"), QString::number(QFileInfo(pic).size()));
  EXPECT_EQ(stored.text("Thumb::Image::Width"), "600");
  EXPECT_EQ(stored.text("Thumb::Image::Height"), "300");
  EXPECT_EQ(stored.text("Software"), "Tester");
  EXPECT_EQ(modeOf(entry), 0600);
  for (const char* folder : {"thumbnails", "thumbnails/normal"}) EXPECT_EQ(modeOf(cache.filePath(folder)), 0700) << folder;
  // Names that begin with a dot are listed only with QDir::Hidden; without it this check would
  // pass whatever was left behind.
  EXPECT_TRUE(QDir(cache.filePath("thumbnails/normal")).entryList({".thumb-*"}, QDir::Files | QDir::Hidden).isEmpty());

  // Larger boxes use the large flavour; beyond it no entry is kept.
  EXPECT_EQ(DiskCache::sideFor({128, 100}), 128);
  EXPECT_EQ(DiskCache::sideFor({200, 200}), 256);
  EXPECT_EQ(DiskCache::sideFor({300, 200}), 0);
}

// Pictures our own readers take (a run-length colour-mapped Targa, a grey TIFF of floating-point
// samples, both as ImageMagick writes them) become tiles as any other picture does.
TEST_F(ThumbsTest, TargaAndFloatingPointTiffPicturesBecomeTiles) {
  const QString source = file("source.png");
  QImage img = solid(120, 80, QColor(200, 40, 30));
  // The temporary painter ends with this statement, so the image is finished before it is written.
  QPainter(&img).fillRect(0, 0, 60, 80, QColor(250, 250, 250));
  ASSERT_TRUE(picture::write(img, source));
  // The right half turns grey by the luma weights: 0.2126 * 200 + 0.7152 * 40 + 0.0722 * 30 is
  // about 73.
  const struct {
    const char* name;
    QStringList options;
    QColor left, right;
  } cases[] = {{"runs.tga", {"-compress", "RLE", "-type", "Palette"}, QColor(250, 250, 250), QColor(200, 40, 30)},
               {"grey.tif",
                {"-colorspace", "Gray", "-depth", "32", "-define", "quantum:format=floating-point"},
                QColor(250, 250, 250),
                QColor(73, 73, 73)}};
  TileProvider provider(options());
  QSignalSpy ready(&provider, &TileProvider::ready), failed(&provider, &TileProvider::failed);
  for (const auto& c : cases) {
    const QString path = file(c.name);
    ASSERT_EQ(testing_support::runProgram("convert", QStringList{source} + c.options + QStringList{path}), 0) << c.name;
    provider.request(path, kBox, TileProvider::kBackground);
  }
  ASSERT_TRUE(drain(provider)) << "the tiles were awaited";
  EXPECT_EQ(failed.count(), 0) << (failed.isEmpty() ? "" : failed.first().at(2).toString().toStdString());
  ASSERT_EQ(ready.count(), 2);
  // Two threads may finish in either order, so the expected colours are found by file name and not
  // by position.
  for (const QList<QVariant>& tile : ready) {
    const QString name = QFileInfo(tile.at(0).toString()).fileName();
    const auto& c = name == "runs.tga" ? cases[0] : cases[1];
    const QImage image = tile.at(2).value<QImage>();
    ASSERT_EQ(image.size(), QSize(75, 50)) << name.toStdString();
    // The colour edge at 60 of 120 falls near 37 in a tile 75 wide, so columns 10 and 65 lie well
    // clear of the blended pixels around it.
    EXPECT_TRUE(near(image.pixel(10, 25), c.left)) << name.toStdString();
    EXPECT_TRUE(near(image.pixel(65, 25), c.right)) << name.toStdString();
  }
}

TEST_F(ThumbsTest, AnEntryIsUsedOnlyWhileItMatchesTheFile) {
  const QString pic = file("a.jpg");
  ASSERT_TRUE(picture::write(solid(300, 300, Qt::red), pic));
  const qint64 mtime = modifiedOf(pic);
  // It works on the same folder as the providers below, under another software name. Colours show
  // where a tile came from: red is the picture, green this entry, blue the foreign one.
  const DiskCache disk(cache.filePath("thumbnails"), "tester", "Other program");
  // An entry written by another program (here: green) is taken as it is.
  ASSERT_TRUE(disk.store(pic, mtime, QFileInfo(pic).size(), solid(128, 128, Qt::green), 128, {}));
  struct Case {
    const char* what;
    std::function<void()> change;
    QColor expected;
  };
  // The order matters, as the cases share the file and its entry. The second makes the green entry
  // stale by moving the file's time; the third then overwrites the entry made in its place.
  const Case cases[] = {
      {"current entry", [] {}, Qt::green},
      {"file changed since", [&] { setModified(pic, mtime + 10); }, Qt::red},
      {"entry of another file under this name", [&] {
         QImage other = solid(128, 128, Qt::blue);
         other.setText("Thumb::URI", "file:///elsewhere.jpg");
         // The time is right on purpose, so that only the wrong URI can cause the entry to be
         // turned down.
         other.setText("Thumb::MTime", QString::number(modifiedOf(pic)));
         ASSERT_TRUE(other.save(disk.entryPath(pic, 128), "png"));
       }, Qt::red},
  };
  for (const Case& c : cases) {
    c.change();
    // A new provider for each case has no tile in memory, so it must consult the disk entry.
    TileProvider provider(options());
    QSignalSpy ready(&provider, &TileProvider::ready);
    provider.request(pic, kBox, TileProvider::kBackground);
    ASSERT_TRUE(ready.wait(testing_support::kPatientMs)) << c.what;
    EXPECT_TRUE(near(ready.first().at(2).value<QImage>().pixel(30, 30), c.expected)) << c.what;
  }
  // The stale entries were made again for the file as it is now.
  EXPECT_FALSE(disk.lookup(pic, modifiedOf(pic), 128).isNull());
}

TEST_F(ThumbsTest, AnUnreadableFileIsNotDecodedAgainUntilItChanges) {
  const QString bad = file("bad.jpg");
  testing_support::writeFile(bad, QByteArray(4000, 'x'));
  const qint64 mtime = modifiedOf(bad);
  {
    // The block destroys this provider, so nothing it remembers can answer the later requests.
    TileProvider provider(options());
    QSignalSpy failed(&provider, &TileProvider::failed);
    provider.request(bad, kBox, TileProvider::kBackground);
    ASSERT_TRUE(failed.wait(testing_support::kPatientMs));
  }
  const QString mark = cache.filePath("thumbnails/fail/tester/") +
                       QCryptographicHash::hash(DiskCache::uriOf(bad), QCryptographicHash::Md5).toHex() + ".png";
  ASSERT_TRUE(QFile::exists(mark));
  // Good bytes under the same modification second: the failure entry still holds.
  ASSERT_TRUE(picture::write(solid(100, 100, Qt::blue), bad, nullptr, "jpg"));
  // Writing the picture moved the time; putting it back makes the failure mark match the file
  // again.
  setModified(bad, mtime);
  {
    TileProvider provider(options());
    QSignalSpy failed(&provider, &TileProvider::failed);
    provider.request(bad, kBox, TileProvider::kBackground);
    ASSERT_TRUE(failed.wait(testing_support::kPatientMs));
  }
  // Once the file changes, it is read again.
  setModified(bad, mtime + 5);
  // The file now holds a good picture and a time five seconds past the mark's, so this request
  // must succeed.
  TileProvider provider(options());
  QSignalSpy ready(&provider, &TileProvider::ready);
  provider.request(bad, kBox, TileProvider::kBackground);
  ASSERT_TRUE(ready.wait(testing_support::kPatientMs));
}

TEST_F(ThumbsTest, CacheFilesAndACacheThatCannotBeWritten) {
  const QString pic = file("p.png");
  ASSERT_TRUE(picture::write(solid(200, 200, Qt::blue), pic));
  // The cache folder's place is taken by a file: no entries, but the tile still comes.
  testing_support::writeFile(cache.filePath("blocked"), "x");
  // A regular file in the middle of the path stops folder creation even for root, whom a read-only
  // folder would not stop.
  TileProvider::Options o = options();
  o.cacheRoot = cache.filePath("blocked/thumbnails");
  TileProvider provider(o);
  QSignalSpy ready(&provider, &TileProvider::ready);
  provider.request(pic, kBox, TileProvider::kBackground);
  ASSERT_TRUE(ready.wait(testing_support::kPatientMs));
  EXPECT_TRUE(near(ready.first().at(2).value<QImage>().pixel(10, 10), Qt::blue));

  // Nothing inside the cache folder is thumbnailed, however it is reached.
  TileProvider writable(options());
  QSignalSpy made(&writable, &TileProvider::ready), failed(&writable, &TileProvider::failed);
  writable.request(pic, kBox, TileProvider::kBackground);
  ASSERT_TRUE(made.wait(testing_support::kPatientMs));
  const QString entry = writable.diskCache().entryPath(pic, 128);
  // The link gives the same entry a path outside the cache folder by name, so comparing path text
  // alone would miss it.
  ASSERT_TRUE(QFile::link(cache.filePath("thumbnails/normal"), cache.filePath("via-link")));
  writable.request(entry, {40, 40}, TileProvider::kBackground);
  writable.request(cache.filePath("via-link/") + QFileInfo(entry).fileName(), {40, 40}, TileProvider::kBackground);
  ASSERT_TRUE(drain(writable));
  // Both requests for the entry fail, the direct one and the one through the link; the single tile
  // made is that of the picture itself.
  EXPECT_EQ(failed.size(), 2);
  EXPECT_EQ(made.size(), 1);
}

TEST_F(ThumbsTest, ANewGenerationDropsEverythingOfTheOldOne) {
  QStringList a, b;
  // Twelve large pictures are more than two threads can finish at once, so old work should still
  // be pending when the generation changes.
  for (int i = 0; i < 12; ++i) {
    a << file(QStringLiteral("a%1.jpg").arg(i));
    ASSERT_TRUE(picture::write(solid(2000, 1500, Qt::red), a.last()));
  }
  for (int i = 0; i < 3; ++i) {
    b << file(QStringLiteral("b%1.png").arg(i));
    ASSERT_TRUE(picture::write(solid(300, 200, Qt::blue), b.last()));
  }
  TileProvider provider(options());
  for (const QString& p : a) provider.request(p, kBox, TileProvider::kBackground);
  provider.newGeneration();
  // The spies start after the change, so any old tile or failure delivered late would be counted
  // and break the comparison.
  QSignalSpy ready(&provider, &TileProvider::ready), failed(&provider, &TileProvider::failed);
  for (const QString& p : b) provider.request(p, kBox, TileProvider::kBackground);
  ASSERT_TRUE(drain(provider));
  QStringList got;
  for (const auto& args : ready) got << args.at(0).toString();
  // Threads finish in any order, while b was built in name order.
  got.sort();
  EXPECT_EQ(got, b);
  EXPECT_TRUE(failed.isEmpty());
}

TEST_F(ThumbsTest, MemoryStaysWithinItsBoundAndVisibleWorkGoesFirst) {
  QStringList paths;
  for (int i = 0; i < 40; ++i) {
    paths << file(QStringLiteral("p%1.jpg").arg(i, 2, 10, QChar('0')));
    ASSERT_TRUE(picture::write(solid(1600, 1200, QColor(i * 6, 100, 200)), paths.last()));
  }
  // With one thread, tiles are finished in the order they are taken from the queue, which makes
  // the position below meaningful.
  TileProvider::Options o = options(1);
  o.diskCache = false;
  // A 1600x1200 picture gives a 75x56 tile at 4 bytes a pixel: 16800 bytes, so the bound is 84000.
  o.memoryBytes = 75 * 56 * 4 * 5;  // five tiles
  TileProvider provider(o);
  QSignalSpy ready(&provider, &TileProvider::ready);
  for (const QString& p : paths) provider.request(p, kBox, TileProvider::kBackground);
  // The last one becomes visible: it overtakes the rest of the queue.
  provider.request(paths.last(), kBox, provider.visiblePriority());
  ASSERT_TRUE(drain(provider));
  // The last path was requested twice but is answered once: the second request raises the waiting
  // one instead of adding another.
  ASSERT_EQ(ready.size(), paths.size());
  int position = -1;
  for (int i = 0; i < ready.size(); ++i)
    if (ready.at(i).at(0).toString() == paths.last()) position = i;
  // The worker may have taken a few tiles before the priority was raised, so first place is not
  // required; in plain queue order the position would be 39.
  EXPECT_LT(position, 5);
  EXPECT_LE(provider.memoryUsed(), provider.memoryBound());
  // The visible tile is the one kept.
  EXPECT_FALSE(provider.cached(paths.last(), kBox).isNull());
  // Visible requests replace older tiles rather than grow the cache.
  for (const QString& p : paths) provider.request(p, kBox, provider.visiblePriority());
  ASSERT_TRUE(drain(provider));
  EXPECT_LE(provider.memoryUsed(), provider.memoryBound());
  // An empty cache would also stay within the bound, so this makes sure that something is kept.
  EXPECT_GT(provider.memoryUsed(), 0);
}

TEST_F(ThumbsTest, ModelShowsPathsAndDropsOrKeepsFailures) {
  ASSERT_TRUE(picture::write(solid(300, 300, Qt::green), file("good.png")));
  testing_support::writeFile(file("bad.png"), "not a picture");
  // One file that cannot be decoded, one good and one that does not exist: both kinds of failure
  // are covered.
  const QList<TileModel::Tile> tiles = {{"bad.png", file("bad.png")}, {"good.png", file("good.png")},
                                        {"gone.png", file("gone.png")}};
  TileProvider provider(options());
  TileModel model(provider, kBox);
  for (bool dropFailed : {true, false}) {
    // A new spy for each round, so that the wait cannot be met by the previous round's signal.
    QSignalSpy settled(&model, &TileModel::settled);
    model.setTiles(tiles, dropFailed);
    EXPECT_EQ(model.rowCount(), 3);  // every tile at once, pictures to follow
    ASSERT_TRUE(settled.wait(testing_support::kPatientMs));
    QStringList names;
    for (int r = 0; r < model.rowCount(); ++r) names << model.index(r).data().toString();
    if (dropFailed) {
      EXPECT_EQ(names, QStringList{"good.png"});
    } else {
      // The extra parentheses keep the macro from splitting the list at its commas.
      EXPECT_EQ(names, (QStringList{"bad.png", "good.png", "gone.png"}));
      EXPECT_EQ(model.stateAt(0), TileModel::Failed);
      EXPECT_FALSE(model.index(2).data(Qt::DecorationRole).isValid());
    }
    // The good tile's row depends on the round: 0 once the failures are dropped, 1 when they stay.
    const int good = names.indexOf("good.png");
    EXPECT_EQ(model.index(good).data(TileModel::PathRole).toString(), file("good.png"));
    const QImage img = model.index(good).data(Qt::DecorationRole).value<QImage>();
    ASSERT_FALSE(img.isNull());
    EXPECT_TRUE(near(img.pixel(37, 37), Qt::green));
  }
  QSignalSpy settled(&model, &TileModel::settled);
  model.clear();
  // There is no wait in between, so clear() itself must emit settled before it returns.
  EXPECT_EQ(settled.size(), 1);
}

}  // namespace
