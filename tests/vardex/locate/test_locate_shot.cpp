// On a real X server: a Locate Files window showing a folder of pictures as thumbnails, beside
// the help window with its index open. The picture is kept with the test results.
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QFileSystemModel>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QTextBrowser>

#include "platform/ui/ToolBarOverflow.h"
#include "tests/support/MenuShot.h"
#include "tests/vardex/locate/LocateSession.h"
#include "vardex/app/TMDIChild9.h"
#include "tests/support/Waits.h"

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

// At the main window's default size, on a real X server with real fonts: the Locate window
// opened at start keeps its 44-pixel bar and folds part of it behind "»", whose menu holds each
// hidden control; an entry does what its button does.
TEST(LocateShot, AtTheDefaultSizeTheArrowReachesEveryHiddenControl) {
  LocateSession s;
  ASSERT_EQ(s.w.size(), QSize(740, 626));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.w));
  auto* l = qobject_cast<TMDIChild8*>(s.w.mdiArea()->activeSubWindow()->widget());
  ASSERT_TRUE(l) << "the start opens a Locate window";
  QToolBar* bar = l->AdvToolBar1;
  EXPECT_TRUE(QTest::qWaitFor([&] { return bar->height() == 44; }, testing_support::kPatientMs))
      << "the bar keeps its height: " << bar->height();
  auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button", Qt::FindDirectChildrenOnly);
  ASSERT_TRUE(more);
  ASSERT_TRUE(QTest::qWaitFor([&] { return more->isVisible(); }, testing_support::kPatientMs)) << "the bar folds";
  QStringList hidden;
  for (QAction* a : bar->actions())
    if (QWidget* c = bar->widgetForAction(a); c && !c->isVisible()) hidden << c->objectName();
  ASSERT_TRUE(hidden.contains("THelpBtn")) << hidden.join(", ").toStdString();

  QTest::mouseClick(more, Qt::LeftButton);
  QMenu* menu = ui::overflowMenu(bar);
  ASSERT_TRUE(menu);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, testing_support::kPatientMs)) << "the menu opens";
  QStringList entries;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) entries << (a->menu() ? a->menu()->title() : a->text());
  EXPECT_EQ(entries.size(), hidden.size()) << entries.join(" | ").toStdString();
  EXPECT_TRUE(entries.contains("Help - Help with File Explorer Window"))
      << entries.join(" | ").toStdString();

  const QImage shot = testing_support::windowWithOpenMenu(s.w, *menu);
  const QString out = qEnvironmentVariable("SUITE_BIN_DIR") + "/../tests/shots";
  QDir().mkpath(out);
  EXPECT_TRUE(shot.save(out + "/locate-default-size-overflow.png"));

  // The last entry by keyboard: the help window opens on the Locate window's page.
  for (int i = 0; i < entries.indexOf("Help - Help with File Explorer Window") + 1; ++i)
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.w.helpWindow() && s.w.helpWindow()->isVisible(); }, testing_support::kPatientMs))
      << "the help window opens";
}
