// The FTP window listing the test FTP server and the web pictures window with a fetched picture
// on the cube, on a real X server; pictures of both are kept beside the test results.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTreeWidget>

#include "brontel/app/CubeView.h"
#include "brontel/share/ftp/TFTPFM1.h"
#include "brontel/share/web/TGetUrl1.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/Waits.h"

namespace {

QString serversDir() { return qEnvironmentVariable("SUITE_SERVERS_DIR"); }
// An unset variable reads as an empty string, and without the first check the path would become
// "/ftp.ready" at the root of the disk. The marker file has to exist before a test relies on its
// server.
bool running(const char* name) {
  return !serversDir().isEmpty() && QFile::exists(serversDir() + "/" + name + ".ready");
}
QString shots() {
  const QString out = QDir::current().filePath("shots");
  QDir().mkpath(out);
  return out;
}

// The two fills together cover all 360 rows, 240 of sky and 120 of ground, which matters because a
// new QImage starts with undefined pixels. The gradient ends at row 240, where the ground begins.
QImage landscape() {
  QImage img(480, 360, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient sky(0, 0, 0, 240);
  sky.setColorAt(0, QColor(40, 90, 170));
  sky.setColorAt(1, QColor(250, 200, 120));
  p.fillRect(0, 0, 480, 240, sky);
  p.fillRect(0, 240, 480, 120, QColor(50, 120, 60));
  p.setBrush(QColor(255, 230, 90));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPoint(340, 150), 50, 50);
  return img;
}

TEST(ShareShots, FtpWindowListingTheServer) {
  if (!running("ftp")) GTEST_SKIP() << "the test FTP server is not running";
  brontel_tests::StartedWindow w;
  ASSERT_TRUE(w.start());
  // The remainder gives shot0 to shot999, so a later run may meet the same home again. mkpath
  // accepts existing folders and WriteOnly truncates the files, so the listing comes out the same.
  const QString user = QStringLiteral("shot%1").arg(QRandomGenerator::global()->generate() % 1000);
  const QString home = serversDir() + "/ftp/home/" + user;
  QDir().mkpath(home + "/Holiday Photos");
  QDir().mkpath(home + "/Music");
  for (const char* name : {"beach.jpg", "notes.txt", "song.mp3", "table.dbf"}) {
    QFile f(home + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The size follows the length of the name: "song.mp3" has 8 letters and gets 9000 bytes, the
    // other three have 9 and get 10000. Each file is closed as its QFile leaves the loop body.
    f.write(QByteArray(1000 + qstrlen(name) * 1000, 'x'));
  }
  auto* ftpWin = w.window->findChild<brontel::TFTPFM1*>("TFTPFM1");
  ASSERT_TRUE(ftpWin);
  ftpWin->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ftpWin));
  ftpWin->findChild<QComboBox*>("CMBIPLIST")->setEditText("127.0.0.1");
  ftpWin->findChild<QLineEdit*>("EdtUserID")->setText(user);
  ftpWin->findChild<QLineEdit*>("EdtPasswrd")->setText(" pw");
  ftpWin->findChild<QPushButton*>("ConnectBtn")->click();
  auto* tree = ftpWin->findChild<QTreeWidget*>("TreeView1");
  // Six is the two folders plus the four files made above. The client must also be idle, so the
  // picture isn't taken in the middle of a transfer.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tree->topLevelItemCount() >= 6 && !ftpWin->client().busy(); }, testing_support::kPatientMs));
  EXPECT_TRUE(ftpWin->grab().save(shots() + "/ftp-window.png"));
  ftpWin->close();
}

TEST(ShareShots, WebWindowWithAPictureOnTheCube) {
  if (!running("http")) GTEST_SKIP() << "the test web server is not running";
  brontel_tests::StartedWindow w;
  ASSERT_TRUE(w.start());
  const QString folder = QStringLiteral("shot%1").arg(QRandomGenerator::global()->generate());
  QDir().mkpath(serversDir() + "/http/www/" + folder);
  ASSERT_TRUE(landscape().save(serversDir() + "/http/www/" + folder + "/landscape.jpg", "JPEG"));
  const QString address = "http://127.0.0.1:8080/" + folder + "/landscape.jpg";
  QFile list(w.path("PictList.ini"));
  ASSERT_TRUE(list.open(QIODevice::WriteOnly));
  // Only the first address has a file behind it. The second is there to fill the list and is not
  // selected.
  list.write((address + "\r\nhttp://127.0.0.1:8080/" + folder + "/concert.mp4\r\n").toUtf8());
  // Closing flushes the list to disk, which has to happen before the window is shown and reads it.
  list.close();

  auto* win = w.window->findChild<brontel::TGetUrl1*>("TGetUrl1");
  ASSERT_TRUE(win);
  win->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
  auto* box = win->findChild<QListWidget*>("ListBox1");
  box->setCurrentRow(0);
  // The click lands 3 pixels above the bottom edge, below the two entries, so row 0 stays selected
  // while the click starts its fetch.
  QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, box->viewport()->height() - 3));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !win->busy(); }, testing_support::kPatientMs));
  // Held at one angle of its turn, so the picture shows two faces of the cube.
  win->FloatAnimation1()->stop();
  // Set after the animation has stopped, since a running one could turn the cube on before the
  // grab.
  win->Cube1()->setAngle(35);
  EXPECT_TRUE(win->grab().save(shots() + "/web-window.png"));
  win->close();
}

}  // namespace
