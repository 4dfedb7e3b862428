// The thumbnail window of a folder beside the Organize page on a real X server; a picture of it
// is kept beside the test results for people to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include "platform/picture/Picture.h"
#include "platform/thumbs/TileModel.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/browse/TShellList.h"
#include "vardex/viewers/thumbs/TMDIChild5.h"
#include "tests/support/Waits.h"

using namespace vardex;
using namespace testing_support;

TEST(ThumbnailWindowShot, AFolderBesideTheOrganizePage) {
  VardexSession s;
  const QString folder = s.path("Pictures");
  QDir().mkpath(folder);
  for (int i = 0; i < 24; ++i) {
    QImage img(320, 240, QImage::Format_RGB32);
    QPainter p(&img);
    // Hues step by 37 degrees and wrap at 360: i = 10 gives 370 % 360 = 10, and its ellipse gets
    // the opposite hue, 190.
    p.fillRect(img.rect(), QColor::fromHsv((i * 37) % 360, 160, 230));
    p.setBrush(QColor::fromHsv((i * 37 + 180) % 360, 200, 180));
    // The radii grow from 40 by 30 to 109 by 76 at i = 23, which still fits in the 320 by 240
    // image.
    p.drawEllipse(QPoint(160, 120), 40 + i * 3, 30 + i * 2);
    p.end();
    ASSERT_TRUE(picture::write(img, folder + QStringLiteral("/photo%1.jpg").arg(i + 1, 2, 10, QChar('0'))));
  }
  // Both organizer files are written before start(), so they are in place when the main window
  // comes up. The entry below names photo01.jpg, the first picture the loop made.
  writeFile(s.path("Organizer.Ini"),
            "Holiday|@| |@|Summer pictures|@|A\r\nEvening|@| |@|Quiet songs|@|M\r\n");
  writeFile(s.path("OrganizerD.Ini"),
            ("Holiday|@|photo01.jpg|@|" + folder + "/photo01.jpg|@|On the beach|@|A\r\n").toUtf8());
  TTamsel1& w = s.start();
  w.resize(1280, 800);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.PageControl1->setCurrentWidget(w.PageControl1->findChild<QWidget*>("TabSheet3"));
  w.TreeView2->expandAll();
  // A size of 2.2 makes a picture box of 88 by 88 pixels; it is set before Browse opens the
  // window.
  Globals1.THUMB_HEIGHT = Globals1.THUMB_WIDTH = 2.2;
  w.PTxShList1->setFolder(folder);
  w.PTxShList1->setMask("*.*");
  Globals1.THMBCHG_FLG = true;
  Globals1.THUMBWIN_FLG = false;
  w.TBrowseClick();
  auto* window = w.findChild<TMDIChild5*>();
  ASSERT_NE(window, nullptr);
  qobject_cast<QMdiSubWindow*>(window->parentWidget())->showMaximized();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->tileModel()->isSettled(); }, testing_support::kPatientMs));
  EXPECT_EQ(window->tileModel()->rowCount(), 24);
  // Lets paints that are still queued run before the window is grabbed.
  QCoreApplication::processEvents();
  const QImage shot = w.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // The path is relative to the working directory; the folder is made first because QImage::save
  // creates no directories.
  const QString out = QDir::current().filePath("shots");
  QDir().mkpath(out);
  EXPECT_TRUE(shot.save(out + "/thumbnail-window.png"));
}
