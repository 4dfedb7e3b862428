// On a real X server: a Locate Files window showing a folder of pictures as thumbnails, beside
// the help window with its index open. The picture is kept with the test results.
#include <QDir>
#include <QFileSystemModel>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QTextBrowser>

#include "tests/vardex/locate/LocateSession.h"
#include "vardex/app/TMDIChild9.h"

using namespace vardex;
using namespace testing_support;

TEST(LocateShot, ThumbnailsBesideTheHelpIndex) {
  LocateSession s;
  QTemporaryDir files;
  const QColor colours[] = {Qt::red, Qt::darkGreen, Qt::blue, Qt::darkYellow, Qt::magenta, Qt::cyan};
  int n = 0;
  for (const QColor& c : colours) {
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(c);
    QPainter p(&picture);
    p.setPen(Qt::white);
    p.drawEllipse(QRect(30, 20, 100, 80));
    p.end();
    ASSERT_TRUE(picture.save(files.filePath(QStringLiteral("photo%1.png").arg(++n))));
  }
  QDir(files.path()).mkdir("Holiday");
  s.w.resize(1100, 720);
  s.w.PTxShList1->setFolder(files.path());
  TMDIChild8* l = s.open();
  ASSERT_TRUE(l);
  l->parentWidget()->showMaximized();
  LocateSession::click(l, "FPictBtn");
  LocateSession::click(l, "TThumbBtn");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.w));
  auto* icons = qobject_cast<QListView*>(l->ListPages->currentWidget());
  ASSERT_TRUE(icons);
  // The first tile shows its red picture once the tile layer has made it.
  const auto firstTileIsRed = [&] {
    const auto* model = qobject_cast<QFileSystemModel*>(icons->model());
    const QModelIndex first = model->index(files.filePath("photo1.png"));
    if (!first.isValid()) return false;
    const QImage view = icons->viewport()->grab().toImage();
    const QPoint centre = icons->visualRect(first).center() - QPoint(0, 10);
    return view.valid(centre) && view.pixelColor(centre).red() > 200 &&
           view.pixelColor(centre).green() < 60;
  };
  const bool tiles = QTest::qWaitFor(firstTileIsRed, 10000);

  s.w.ShowHelpPage("Using_the_DeviceDiskFolderFil.htm");
  TMDIChild9* help = s.w.helpWindow();
  ASSERT_TRUE(help);
  help->resize(520, 720);
  help->TSearchBtn->click();
  help->CMBINDEX->setEditText("quick");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  EXPECT_FALSE(help->Panel1->isHidden());

  const QImage main = s.w.grab().toImage();
  const QImage side = help->grab().toImage();
  QImage shot(main.width() + side.width() + 8, qMax(main.height(), side.height()), QImage::Format_RGB32);
  shot.fill(Qt::darkGray);
  QPainter p(&shot);
  p.drawImage(0, 0, main);
  p.drawImage(main.width() + 8, 0, side);
  p.end();
  // Beside the test results (the program changes into its data folder, which goes away).
  const QString out = qEnvironmentVariable("SUITE_BIN_DIR") + "/../tests/shots";
  QDir().mkpath(out);
  EXPECT_TRUE(shot.save(out + "/locate-thumbnails-help-index.png"));
  EXPECT_TRUE(tiles);
}
