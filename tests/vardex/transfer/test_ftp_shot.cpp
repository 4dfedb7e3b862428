// The FTP window on a real X server listing the test FTP server; the picture is kept beside the
// test results for people to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>

#include "tests/vardex/transfer/FtpSession.h"

using testing_support::FtpSession;
using testing_support::writeFile;

TEST(FtpWindowShot, ListingOfTheTestServer) {
  if (!testing_support::ftpServerRunning()) GTEST_SKIP() << "the test FTP server is not running";
  FtpSession f;
  ASSERT_TRUE(f.open());
  f.s.window->resize(1200, 800);
  // The server files are laid out before the sign-on, because connecting is what fills the tree.
  // Two folders and ten files of different kinds give the picture a variety of entries.
  writeFile(f.home() + "/Holiday Pictures/beach.jpg", "x");
  writeFile(f.home() + "/photos.old/old.jpg", "x");
  f.putOnServer("README", "read me");
  f.putOnServer("holiday.jpg", QByteArray(48000, 'j'));
  f.putOnServer("song.mp3", QByteArray(120000, 'm'));
  f.putOnServer("ding.wav", QByteArray(3000, 'w'));
  f.putOnServer("clip.mp4", QByteArray(900000, 'v'));
  f.putOnServer("notes.txt", "notes");
  f.putOnServer("index.htm", "<html></html>");
  f.putOnServer("addresses.dbf", "d");
  f.putOnServer("backup.zip", "z");
  f.putOnServer("data.xyz", "?");
  ASSERT_TRUE(f.connectAs("127.0.0.1"));
  // Selects a node so that the picture shows a marked entry.
  f.click("holiday.jpg");
  auto* sub = qobject_cast<QMdiSubWindow*>(f.ftp->parentWidget());
  ASSERT_TRUE(sub);
  sub->resize(760, 560);
  // Grabbing waits until the window is really on the screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.s.window.get()));
  const QImage shot = f.s.window->grab().toImage();
  // The picture goes into "shots" under the current working directory.
  const QString out = QDir::current().filePath("shots");
  QDir().mkpath(out);
  EXPECT_TRUE(shot.save(out + "/vardex-ftp-window.png"));
  // Two folders plus ten files; what lies inside the folders is not listed.
  EXPECT_EQ(f.nodeTexts().size(), 12);
}
