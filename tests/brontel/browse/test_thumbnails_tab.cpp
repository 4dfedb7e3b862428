/*
 * Drives the thumbnails tab of a started window against folders and albums made on disk, then
 * checks what its tile model holds: names in order, decoded pictures, ready or failed marks, and
 * the entries left in the thumbnail cache. A case writes its files, sets SETFOLDER through load,
 * waits with settle and only then reads the tiles, because decoding may go on after LoadThumbnails
 * returns. Window state such as SETFOLDER, CURRENT_THUMBS and CURRENT_PATH carries over from one
 * step of a case to the next, so the order of the steps matters.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>

#include "brontel/browse/ThumbnailsTab.h"
#include "brontel/browse/TileGrid.h"
#include "brontel/organizer/OrganizeTab.h"
#include "brontel/organizer/OrganizerLayout.h"
#include "brontel/viewers/PhotosTab.h"
#include "brontel/viewers/VideosTab.h"
#include "platform/picture/Picture.h"
#include "platform/thumbs/TileModel.h"
#include "platform/thumbs/TileProvider.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

using namespace brontel;
using thumbs::TileModel;

namespace {

QImage solid(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

// Allows 30 of 255 on each channel, since scaling and JPEG coding shift a solid colour a little:
// (254, 0, 0) still counts as red, while blue against red is off by 255 and fails. Alpha is not
// compared.
bool near(QRgb a, QColor b) {
  return std::abs(qRed(a) - b.red()) <= 30 && std::abs(qGreen(a) - b.green()) <= 30 &&
         std::abs(qBlue(a) - b.blue()) <= 30;
}

// SetUp deletes this whole directory before each case, so the environment the test runs in
// (XDG_CACHE_HOME on Linux) decides which cache is emptied.
QString cacheRoot() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/thumbnails";
}

class ThumbnailsTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Emptied before the window starts, because an entry left by an earlier case could be shown in
    // place of a freshly written picture.
    QDir(cacheRoot()).removeRecursively();
    ASSERT_TRUE(fixture.isValid());
    ASSERT_TRUE(w.start());
    tab = w.window->thumbnails();
    model = tab->tileModel();
    ASSERT_TRUE(tab && model);
  }
  QString at(const QString& name) const { return fixture.filePath(name); }
  QString folder() const { return fixture.path() + '/'; }
  // The format is given for names such as "noext" that have no extension to choose one by;
  // otherwise an empty string is passed on. The ASSERT leaves only this helper, so a calling test
  // goes on after a failed write, though it is marked as failed.
  void picture(const QString& name, QColor colour = Qt::red, QSize size = {160, 120}, const char* format = nullptr) {
    ASSERT_TRUE(picture::write(solid(size.width(), size.height(), colour), at(name), nullptr,
                               format ? QString::fromLatin1(format) : QString()));
  }
  // The generated folder every listing case reads.
  void makeMixedFolder() {
    // The first two names differ only in case, so the folder needs a case-sensitive file system to
    // hold both.
    picture("photo.JPG");
    picture("photo.jpg");
    picture("photo.jpeg");
    picture("x.J2K", Qt::red, {160, 120}, "j2k");
    picture("y.j2k");
    picture("pic.png", Qt::blue);
    ASSERT_TRUE(QFile::link(at("pic.png"), at("link.png")));
    picture("noext", Qt::red, {160, 120}, "jpg");
    // Random bytes under a picture's name: listing goes by the name, so the file gets a tile, and
    // the decoding then fails.
    QByteArray noise(5000, 0);
    for (char& c : noise) c = char(QRandomGenerator::global()->generate());
    testing_support::writeFile(at("corrupt.jpg"), noise);
    testing_support::writeFile(at("notes.txt"), "text");
    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that simply
    // opened this one would hang and settle would time out.
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("pipe.jpg")).constData(), 0600), 0);
    // The dot is in the folder's name and not in the file's, so neither the folder nor the picture
    // inside it may turn up as a tile.
    ASSERT_TRUE(QDir(fixture.path()).mkpath("a.b"));
    picture("a.b/file", Qt::red, {160, 120}, "jpg");
  }
  void load(const QString& setFolder) {
    // SETFOLDER is the input of LoadThumbnails and may be rewritten by it: the path of a file
    // becomes that file's folder.
    w.window->SETFOLDER = setFolder;
    tab->LoadThumbnails();
  }
  // Runs the event loop while it waits, so that queued results can reach the model; false means
  // the time ran out.
  bool settle() { return QTest::qWaitFor([&] { return model->isSettled(); }, testing_support::kPatientMs); }
  QStringList names() const {
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r) out << model->index(r).data().toString();
    return out;
  }
  // A null image stands for a failed tile as well as for one with no picture yet, so call settle
  // first.
  QImage pictureAt(int row) const { return model->index(row).data(Qt::DecorationRole).value<QImage>(); }
  // Gives -1 for a name that has no tile; the comparison is case-sensitive.
  int rowOf(const QString& name) const { return names().indexOf(name); }
  // Acts as a user's choice. QComboBox emits activated only for user interaction, not for
  // setCurrentIndex, so it is emitted by hand, and it goes out even when the entry was already the
  // current one.
  void choose(const char* box, int entry) {
    auto* combo = w.find<QComboBox>(box);
    combo->setCurrentIndex(entry);
    emit combo->activated(entry);
  }
  QString status() const { return w.window->Label1()->text(); }

  QTemporaryDir fixture;
  brontel_tests::StartedWindow w;
  ThumbnailsTab* tab = nullptr;
  TileModel* model = nullptr;
};

TEST_F(ThumbnailsTabTest, FolderTilesFollowTheFilter) {
  makeMixedFolder();
  load(fixture.path());
  struct Case {
    int entry;
    QStringList tiles;
  };
  // Entry 0 takes .jpg in either case but not .jpeg, and entry 6 takes .j2k. Entry 18 comes first
  // and last, so the final case shows that tiles dropped by a narrower filter come back. The order
  // ignores case: "photo.jpeg" precedes "photo.JPG" because e sorts before g.
  const Case cases[] = {
      {18, {"corrupt.jpg", "link.png", "photo.jpeg", "photo.JPG", "photo.jpg", "pic.png", "pipe.jpg", "x.J2K", "y.j2k"}},
      {0, {"corrupt.jpg", "photo.JPG", "photo.jpg", "pipe.jpg"}},
      {6, {"x.J2K", "y.j2k"}},
      {18, {"corrupt.jpg", "link.png", "photo.jpeg", "photo.JPG", "photo.jpg", "pic.png", "pipe.jpg", "x.J2K", "y.j2k"}},
  };
  for (const Case& c : cases) {
    choose("CMBFILTER2", c.entry);
    ASSERT_TRUE(settle()) << c.entry;
    EXPECT_EQ(names(), c.tiles) << c.entry;
    // load was given the path without a closing slash; the status and CURRENT_THUMBS carry it with
    // one.
    EXPECT_EQ(status(), folder());
    EXPECT_EQ(w.window->CURRENT_THUMBS, folder());
    EXPECT_FALSE(w.window->RELOADTHMBS_FLG);
    for (int r = 0; r < model->rowCount(); ++r) {
      EXPECT_EQ(model->index(r).data(Qt::UserRole).toString(), folder() + c.tiles[r]);
      // The damaged picture and the pipe keep their places, marked as unreadable.
      const bool damaged = c.tiles[r] == "corrupt.jpg" || c.tiles[r] == "pipe.jpg";
      EXPECT_EQ(pictureAt(r).isNull(), damaged) << c.tiles[r].toStdString();
      EXPECT_EQ(model->index(r).data(TileModel::StateRole).toInt(),
                damaged ? TileModel::Failed : TileModel::Ready);
    }
  }
  // The last case was entry 18, so the link has a tile here, and that tile must show the blue of
  // the link's target.
  EXPECT_TRUE(near(pictureAt(rowOf("link.png")).pixel(30, 30), Qt::blue));
  // The tile grid has four columns of 102-pixel cells whatever its width.
  auto* grid = w.find<TileGrid>("ListBox3");
  w.window->show();
  w.window->setActiveTab(tab);
  for (int width : {900, 1333}) {
    w.window->resize(width, 700);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
    QCoreApplication::processEvents();
    // Taking one pixel off first keeps four cells narrower than the viewport: 800 pixels give 799
    // / 4 = 199, and 4 * 199 = 796.
    EXPECT_EQ(grid->gridSize(), QSize((grid->viewport()->width() - 1) / 4, 102));
    // Tile 3 on the first line and tile 4 below it together mean exactly four columns.
    EXPECT_EQ(grid->visualRect(model->index(3)).top(), grid->visualRect(model->index(0)).top());
    EXPECT_GT(grid->visualRect(model->index(4)).top(), grid->visualRect(model->index(0)).top());
  }
}

TEST_F(ThumbnailsTabTest, WhatSetFolderNamesDecidesTheTiles) {
  picture("a.png");
  picture("b.png");
  QTemporaryDir onlySub;
  ASSERT_TRUE(QDir(onlySub.path()).mkdir("inner"));
  load(at("b.png"));  // a file: its folder is shown
  ASSERT_TRUE(settle());
  EXPECT_EQ(names(), (QStringList{"a.png", "b.png"}));
  EXPECT_EQ(w.window->SETFOLDER, folder());
  // A missing folder, a folder holding only a sub-folder and a file in a missing folder each leave
  // the shown tiles alone. Nothing new is decoded, so the names are read without waiting.
  for (const QString& other : {at("missing"), onlySub.path(), at("missing/c.png")}) {
    load(other);
    EXPECT_EQ(names(), (QStringList{"a.png", "b.png"})) << other.toStdString();
    EXPECT_EQ(w.window->CURRENT_THUMBS, folder());
  }
  // "Current Folder" reloads the current folder, which now has one more picture.
  picture("c.png");
  // The loop last set SETFOLDER to a path that does not exist, so a real folder is put back before
  // the button is pressed.
  load(folder());
  w.find<QPushButton>("THFoldrBtn")->click();
  ASSERT_TRUE(settle());
  EXPECT_EQ(names(), (QStringList{"a.png", "b.png", "c.png"}));
}

TEST_F(ThumbnailsTabTest, AlbumTilesAndOpeningThem) {
  picture("pic.png", Qt::green);
  // A one-second clip of 10 frames, made by the ffmpeg program, which must be on the path.
  ASSERT_EQ(testing_support::runProgram("ffmpeg", {"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                                  "testsrc=size=160x120:rate=10:duration=1", "-pix_fmt", "yuv420p",
                                                  at("clip.mp4")}),
            0);
  Organizer& o = w.window->organize()->organizer();
  const QString albums = topGroupText(PHOTO_ALBUMS);
  ASSERT_GE(o.saveGroup({-1, albums, "Trip", "", "", ""}), 0);
  // "gone.jpg" is never written to disk, yet it must keep its place in the album. The files are
  // added in another order than the sorted one in which the tiles are expected.
  for (const char* f : {"pic.png", "gone.jpg", "clip.mp4"}) ASSERT_GE(o.addFileToGroup(albums, "Trip", f, at(f)), 0);
  // Called once the group is saved, so that the album lists can offer "Trip" to findText below.
  w.window->organize()->LoadListCombos();
  picture("other.png");
  load(fixture.path());
  ASSERT_TRUE(settle());
  const QString folderBefore = w.window->SETFOLDER;

  choose("CMBALBUM2", w.find<QComboBox>("CMBALBUM2")->findText("Trip"));
  ASSERT_TRUE(settle());
  EXPECT_EQ(names(), (QStringList{"clip.mp4", "gone.jpg", "pic.png"}));
  EXPECT_TRUE(pictureAt(0).isNull());
  EXPECT_TRUE(pictureAt(1).isNull());
  EXPECT_TRUE(near(pictureAt(2).pixel(30, 30), Qt::green));
  EXPECT_EQ(status(), "Trip");
  EXPECT_EQ(w.window->CURRENT_THUMBS, "Trip");
  EXPECT_EQ(w.window->CURRENT_PHOTOALBUM, "Trip");
  // The album's files come from a dataset the organizer also uses, so a filter left on it would
  // hide rows there.
  EXPECT_FALSE(o.itemsDataset().isFiltered());

  // The filter re-reads what the status names: an album is no folder, so nothing moves.
  choose("CMBFILTER2", 0);
  EXPECT_EQ(names(), (QStringList{"clip.mp4", "gone.jpg", "pic.png"}));
  EXPECT_EQ(w.window->SETFOLDER, folderBefore);
  // ...but the choice holds for the next folder.
  load(fixture.path());
  ASSERT_TRUE(settle());
  // Entry 0 takes only .jpg names, and the folder holds just two PNG files and the clip.
  EXPECT_TRUE(names().isEmpty());
  choose("CMBFILTER2", 18);

  // Opening: a picture goes to the Photos tab, and so does a clip, once it is playing. (The first showing
  // of the window reloads the current folder, so the album is chosen once it is up.)
  w.window->show();
  auto* grid = w.find<TileGrid>("ListBox3");
  w.window->setActiveTab(tab);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
  choose("CMBALBUM2", w.find<QComboBox>("CMBALBUM2")->findText("Trip"));
  ASSERT_TRUE(settle());
  ASSERT_EQ(names(), (QStringList{"clip.mp4", "gone.jpg", "pic.png"}));
  // Until the grid is laid out the rectangle is empty, and its centre would not lie on the tile.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !grid->visualRect(model->index(2)).isEmpty(); }, testing_support::kPatientMs));
  // A marker value, so that the first opening can be seen to move the former CURRENT_PATH into
  // HLDPATH.
  w.window->CURRENT_PATH = "/before.jpg";
  const QRect picRect = grid->visualRect(model->index(2));
  // Qt's item views treat a double click as a plain press unless the same item was pressed before,
  // so a single click goes first.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, picRect.center());
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, picRect.center());
  EXPECT_EQ(w.window->HLDPATH, "/before.jpg");
  EXPECT_EQ(w.window->CURRENT_PATH, at("pic.png"));
  EXPECT_EQ(w.window->activeTab(), w.window->photos());
  EXPECT_EQ(w.window->PICTFILEPATH, at("pic.png"));

  // Opening the picture switched to the Photos tab, so the grid has to be brought back before it
  // can take the focus and the key.
  w.window->setActiveTab(tab);
  grid->setCurrentIndex(model->index(0));
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Return);
  EXPECT_EQ(w.window->HLDPATH, at("pic.png"));
  EXPECT_EQ(w.window->CURRENT_PATH, at("clip.mp4"));
  EXPECT_EQ(w.window->activeTab(), w.window->photos());
}

// Pictures that cannot be shown (damaged, empty, huge, a link to a device or to nothing) keep
// their tiles in the folder's order, each marked, so the folder's count holds.
TEST_F(ThumbnailsTabTest, UnreadablePicturesKeepTheirTiles) {
  // Readable pictures stand at the start, middle and end, so a failure that stopped the loading
  // would leave a later one unmarked or blank.
  picture("a.png", Qt::blue);
  testing_support::writeFile(at("b-empty.jpg"), QByteArray());
  // The 22 bytes are the 8-byte PNG signature, 13 characters of text and the literal's closing
  // zero: the file starts like a PNG but has no chunks.
  testing_support::writeFile(at("c-damaged.png"), QByteArray("\x89PNG\r\n\x1a\n then nothing", 22));
  {
    // The inner block closes the file before the folder is loaded. The cast is needed because 4 <<
    // 30 does not fit a 32-bit int.
    QFile sparse(at("d-sparse.gif"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    ASSERT_TRUE(sparse.resize(qint64(4) << 30));  // 4 GB of holes
  }
  picture("e.png", Qt::blue);
  // Reading /dev/zero never reaches an end, so a loader that read the whole file would not return.
  ASSERT_TRUE(QFile::link("/dev/zero", at("f-device.jpg")));
  ASSERT_TRUE(QFile::link(at("nowhere.png"), at("g-dangling.png")));
  picture("h.png", Qt::blue);
  load(fixture.path());
  ASSERT_TRUE(settle());
  EXPECT_EQ(names(), (QStringList{"a.png", "b-empty.jpg", "c-damaged.png", "d-sparse.gif", "e.png",
                                  "f-device.jpg", "g-dangling.png", "h.png"}));
  // In the order of the names above: rows 0, 4 and 7 are the real pictures.
  const bool readable[] = {true, false, false, false, true, false, false, true};
  for (int r = 0; r < model->rowCount(); ++r) {
    SCOPED_TRACE(names()[r].toStdString());
    EXPECT_EQ(pictureAt(r).isNull(), !readable[r]);
    EXPECT_EQ(model->index(r).data(TileModel::StateRole).toInt(),
              readable[r] ? TileModel::Ready : TileModel::Failed);
  }
}

TEST_F(ThumbnailsTabTest, AnotherFolderAtOnceReplacesEveryTile) {
  QTemporaryDir a, b;
  // Eight pictures of 3000 by 2000 take far longer to decode than the second folder's three small
  // ones, so some are likely to be in work when the second load comes.
  for (int i = 0; i < 8; ++i)
    ASSERT_TRUE(picture::write(solid(3000, 2000, Qt::red), a.filePath(QStringLiteral("a%1.jpg").arg(i))));
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(picture::write(solid(200, 100, Qt::blue), b.filePath(QStringLiteral("b%1.png").arg(i))));
  load(a.path());
  load(b.path());
  ASSERT_TRUE(settle());
  EXPECT_EQ(names(), (QStringList{"b0.png", "b1.png", "b2.png"}));
  // Let anything of the first folder still being decoded finish: none of it may land.
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->provider().outstanding() == 0; }, testing_support::kPatientMs));
  // Delivers results that were queued but not yet handled when the count of outstanding work
  // reached zero.
  QCoreApplication::processEvents();
  EXPECT_EQ(model->rowCount(), 3);
  for (int r = 0; r < model->rowCount(); ++r) {
    EXPECT_TRUE(model->index(r).data(Qt::UserRole).toString().startsWith(b.path() + '/'));
    ASSERT_FALSE(pictureAt(r).isNull());
    // The pictures are twice as wide as high, so the point is taken at y = 15 to stay well inside
    // the low image.
    EXPECT_TRUE(near(pictureAt(r).pixel(30, 15), Qt::blue));
  }
}

TEST_F(ThumbnailsTabTest, TilesShareTheDesktopThumbnailCache) {
  picture("one.png", Qt::red);
  picture("two.jpg", Qt::red);
  testing_support::writeFile(at("corrupt.jpg"), QByteArray(3000, 'z'));
  // An entry already there for one.png (a solid colour with valid keys) is shown instead of it.
  const QString one = at("one.png");
  // The cache names an entry after the MD5 of the file's encoded URI, so the same encoded bytes
  // must serve for the hash and for the Thumb::URI text.
  const QByteArray oneUri = QUrl::fromLocalFile(one).toEncoded();
  const qint64 mtime = QFileInfo(one).lastModified().toSecsSinceEpoch();
  // Green while the picture itself is red, so the colour of the tile tells which of the two was
  // used.
  QImage given = solid(128, 128, Qt::green);
  given.setText("Thumb::URI", QString::fromUtf8(oneUri));
  given.setText("Thumb::MTime", QString::number(mtime));
  ASSERT_TRUE(QDir().mkpath(cacheRoot() + "/normal"));
  ASSERT_TRUE(given.save(cacheRoot() + "/normal/" + QCryptographicHash::hash(oneUri, QCryptographicHash::Md5).toHex() + ".png", "png"));

  load(fixture.path());
  ASSERT_TRUE(settle());
  ASSERT_EQ(names(), (QStringList{"corrupt.jpg", "one.png", "two.jpg"}));
  EXPECT_TRUE(pictureAt(0).isNull());
  EXPECT_TRUE(near(pictureAt(1).pixel(30, 30), Qt::green));
  EXPECT_TRUE(near(pictureAt(2).pixel(30, 30), Qt::red));
  for (const char* name : {"one.png", "two.jpg"}) {
    const QString path = at(name);
    const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    QByteArray sum;
    // The name is worked out again with md5sum as a check independent of Qt. The URI reaches the
    // script as $0, and printf adds no newline, which would change the sum. The first 32
    // characters of the output are the digest.
    ASSERT_EQ(testing_support::runProgram("sh", {"-c", "printf %s \"$0\" | md5sum", QString::fromUtf8(uri)}, &sum), 0);
    const QString entry = cacheRoot() + "/normal/" + QString::fromLatin1(sum.left(32)) + ".png";
    ASSERT_TRUE(QFile::exists(entry)) << name;
    QByteArray verbose;
    ASSERT_EQ(testing_support::runProgram("identify", {"-verbose", entry}, &verbose), 0);
    EXPECT_TRUE(verbose.contains("Thumb::URI: " + uri)) << name;
    EXPECT_TRUE(verbose.contains(
        "Thumb::MTime: " + QByteArray::number(QFileInfo(path).lastModified().toSecsSinceEpoch())))
        << name;
    if (QByteArray(name) == "two.jpg") {  // ours
      struct stat st {};
      ASSERT_EQ(::stat(QFile::encodeName(entry).constData(), &st), 0);
      // The mask drops the file type and keeps the permission bits: owner read and write only. The
      // entry for one.png is passed over because the test saved it itself.
      EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
  }
  // Of the three files only corrupt.jpg could not be decoded, so one failure entry is expected.
  EXPECT_EQ(QDir(cacheRoot() + "/fail/brontel").entryList(QDir::Files).size(), 1);

  // Once the file is touched the entry is stale, and the tile is made again from the picture.
  QFile f(one);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  // Thumb::MTime holds whole seconds, so the time is moved by full seconds; a smaller step could
  // leave the stored value matching.
  ASSERT_TRUE(f.setFileTime(QDateTime::fromSecsSinceEpoch(mtime + 7), QFileDevice::FileModificationTime));
  f.close();
  load(fixture.path());
  ASSERT_TRUE(settle());
  EXPECT_TRUE(near(pictureAt(1).pixel(30, 30), Qt::red));
}

}  // namespace

// The names differ only in the last digit before the extension, so a line cut off at its end would
// read the same under all three pictures. The painted strips are compared first, then the
// shortening itself.
TEST_F(ThumbnailsTabTest, CameraNamesStayApartUnderTheirTiles) {
  const QStringList camera = {"camera_20240101_120001.jpg", "camera_20240101_120002.jpg",
                              "camera_20240101_120003.jpg"};
  for (const QString& name : camera) picture(name, Qt::darkGreen);
  load(fixture.path());
  ASSERT_TRUE(settle());
  ASSERT_EQ(names(), camera);
  auto* grid = w.find<TileGrid>("ListBox3");
  w.window->show();
  w.window->setActiveTab(tab);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
  QCoreApplication::processEvents();
  // The line under each picture, as painted.
  const QImage shown = grid->viewport()->grab().toImage();
  QList<QImage> labels;
  for (int r = 0; r < camera.size(); ++r) {
    const QRect tile = grid->visualRect(model->index(r));
    // The strip starts one pixel below the picture and ends at the cell's lower edge, which leaves
    // the picture out of the comparison.
    labels << shown.copy(tile.left(), tile.top() + TileDelegate::kPicture + 1, tile.width(),
                         TileDelegate::kCellHeight - TileDelegate::kPicture - 1);
  }
  EXPECT_NE(labels[0], labels[1]);
  EXPECT_NE(labels[1], labels[2]);

  // What is kept: a short start, the numbers at the end and the extension, within the width.
  const QFontMetrics metrics(grid->font());
  const int width = TileDelegate::kPicture;
  for (const QString& name : camera) {
    const QString line = TileDelegate::shownName(metrics, name, width);
    EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
    EXPECT_TRUE(line.startsWith("cam")) << line.toStdString();
    // For the first name these five characters are "1.jpg", the part that tells the pictures
    // apart.
    EXPECT_TRUE(line.endsWith(name.right(5))) << line.toStdString();
    EXPECT_TRUE(line.contains(QChar(0x2026))) << line.toStdString();
  }
  // A name that already fits comes back unchanged, without an ellipsis.
  EXPECT_EQ(TileDelegate::shownName(metrics, "a.jpg", width), "a.jpg");
}
