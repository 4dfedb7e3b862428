// The Catalog page on a real X server, in date order with folders, beside the maintenance
// window; a picture of both is kept beside the test results for people to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "tests/vardex/app/VardexSession.h"
#include "tests/vardex/catalog/CatalogFixture.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/catalog/TCatlMain1.h"

using namespace vardex;
using namespace vardex::catalog;
using namespace testing_support;

TEST(CatalogShot, DateOrderWithFoldersBesideTheMaintenanceWindow) {
  VardexSession s;
  TTamsel1& w = s.start();
  w.resize(1100, 760);
  QList<CatalogRow> rows;
  const char* names[] = {"beach.jpg", "dunes.jpg", "nocturne.mp3", "notes.txt", "clip.avi", "budget.dbf"};
  // Every third row goes to Music/2024 and the others to Pictures, while i / 6 spreads the rows
  // over three dates, 20240301 to 20240303, six to a date. The names repeat after six rows, so
  // /home/me/Pictures/dunes.jpg occurs once under each date.
  for (int i = 0; i < 18; ++i)
    rows << catalogRow(QString("/home/me/%1/%2").arg(i % 3 ? "Pictures" : "Music/2024").arg(names[i % 6]),
                       1000 * (i + 1), QString("202403%1").arg(1 + i / 6, 2, 10, QChar('0')),
                       QString("1%1:00:00").arg(i % 10));
  const QString file = s.path("Catalogs/Home.sdb");
  makeCatalog(file, rows, "Home");
  Globals1.CATLFOLDER_FLG = true;
  CatalogPage* page = w.CatalogPage1;
  w.PageControl1->setCurrentWidget(page);
  showCatalog(page, file, 6);
  page->TreeView1->expandAll();
  auto* maintenance = qobject_cast<TCatlMain1*>(w.tools().CatlMain1);
  // Has to be set before the click, because the maintenance window picks its row from this
  // location when it opens.
  Globals1.CATLSEL_LOCATION = "/home/me/Pictures/dunes.jpg";
  page->CatNewBtn->click();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(maintenance));
  EXPECT_EQ(maintenance->Text2->text(), "/home/me/Pictures/dunes.jpg");
  EXPECT_EQ(page->treeModel()->index(0, 0).data().toString(), "03/01/2024");

  const QImage main = w.grab().toImage(), side = maintenance->grab().toImage();
  // The canvas holds both pictures side by side with a gap of 8 pixels and is as high as the
  // taller one; the grey fill shows in the gap and below the shorter one.
  QImage shot(main.width() + side.width() + 8, std::max(main.height(), side.height()),
              QImage::Format_RGB32);
  shot.fill(Qt::darkGray);
  QPainter p(&shot);
  p.drawImage(0, 0, main);
  p.drawImage(main.width() + 8, 0, side);
  p.end();
  const QString out = QDir::current().filePath("shots");
  // The folder is made first, as QImage::save does not create missing folders.
  QDir().mkpath(out);
  EXPECT_TRUE(shot.save(out + "/catalog-tree.png"));
}
