// The viewer windows built in a small frame of their own (no main window): each opens its file,
// answers its controls and tells the frame what the status line shows.
#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include "platform/picture/Picture.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VardexFrameHost.h"
#include "vardex/app/Globals.h"
#include "vardex/viewers/TMDIChild2.h"
#include "vardex/viewers/picture/TMDIChild1.h"
#include "vardex/viewers/thumbs/TMDIChild5.h"
#include <QFileInfo>
#include "platform/thumbs/TileModel.h"
#include "tests/support/Waits.h"

namespace {

using vardex::ChildKind;
using vardex::Globals1;

// A fresh Globals1 whose data folder is a temporary one, and the frame.
struct HostedViewer {
  // Members are destroyed in reverse order, so the frame goes first and the folder it works in is
  // removed last.
  QTemporaryDir dir;
  testing_support::ScriptedPrompter prompter;
  // A pointer, so that the frame is built in the constructor body, after Globals1 has been reset
  // and given its data folder.
  std::unique_ptr<testing_support::VardexFrameHost> host;

  HostedViewer() {
    Globals1 = vardex::TGlobals{};
    Globals1.ROOTPATH = dir.path();
    QDir(dir.path()).mkpath(QStringLiteral("Temp"));
    host = std::make_unique<testing_support::VardexFrameHost>();
  }
  QString path(const QString& name) const { return dir.path() + u'/' + name; }
  QWidget* open(ChildKind kind, const QString& file) {
    // The file is passed through Globals1, so it has to be set before openChild.
    Globals1.CURRENT_FILE = file;
    return host->openChild(kind, true);
  }
};

// Every pixel's colour follows from its position, so a test can compute what to expect. At w = 60,
// red passes 255 from x = 43 on, and qRgb keeps the low 8 bits: 258 becomes 2.
QImage tiles(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 6, y * 5, 90));
  return img;
}

}  // namespace

TEST(ViewersOnHost, PictureWindowInvertsFromItsButtonAndFillsTheFramesStatusLine) {
  // The size on the status line is formatted by locale, so the default is fixed here and set to
  // the C locale at the end.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  HostedViewer v;
  const QString file = v.path("p.bmp");
  ASSERT_TRUE(picture::write(tiles(30, 20), file));
  auto* w = qobject_cast<vardex::TMDIChild1*>(v.open(ChildKind::Picture, file));
  ASSERT_TRUE(w);
  QSignalSpy shown(w, &vardex::TMDIChild1::pictureShown);
  // The picture may be loaded before the spy is connected, so loaded() is asked first and the
  // signal is waited for only if it is not.
  ASSERT_TRUE(w->loaded() || shown.wait(testing_support::kPatientMs));
  w->FormActivate();
  EXPECT_EQ(v.host->panels[0], "p.bmp");
  EXPECT_EQ(v.host->panels[2], QLocale().toString(QFileInfo(file).size()) + " Bytes");
  EXPECT_EQ(v.host->state.LASTFILE_NAME, file);

  auto* invert = w->findChild<QToolButton*>("TInvertBtn");
  ASSERT_TRUE(invert);
  invert->click();
  const QRgb before = tiles(30, 20).pixel(4, 3);
  // The mask drops alpha, so only colour is compared: pixel (4, 3) is (24, 15, 90) and must become
  // (231, 240, 165).
  EXPECT_EQ(w->picture().pixel(4, 3) & 0xffffff, ~before & 0xffffff);
  w->findChild<QToolButton*>("HelpBtn")->click();
  EXPECT_EQ(v.host->help.size(), 1);
  QLocale::setDefault(QLocale::c());
}

TEST(ViewersOnHost, TextWindowShowsItsFileAndItsSize) {
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  HostedViewer v;
  const QString file = v.path("notes.txt");
  testing_support::writeFile(file, "Bread\nMilk\n");
  auto* w = qobject_cast<vardex::TMDIChild2*>(v.open(ChildKind::Text, file));
  ASSERT_TRUE(w);
  EXPECT_TRUE(QTest::qWaitFor([w] { return w->RichEdit1->toPlainText().contains("Milk"); }, testing_support::kPatientMs));
  w->FormActivate();
  EXPECT_EQ(v.host->panels[0], "notes.txt");
  // "Bread" and "Milk" with their line ends are 6 + 5 = 11 bytes.
  EXPECT_EQ(v.host->panels[2], "11 Bytes");
  EXPECT_EQ(Globals1.PRINT_PATH, file);
  QLocale::setDefault(QLocale::c());
}

TEST(ViewersOnHost, ThumbnailWindowShowsThePicturesTheFrameHandsIt) {
  HostedViewer v;
  QStringList paths;
  for (const char* name : {"a.png", "b.png"}) {
    paths << v.path(name);
    ASSERT_TRUE(picture::write(tiles(60, 40), paths.last(), nullptr, "png"));
  }
  // With source "O" the window gets its pictures from the frame, so the list is handed over before
  // the window is opened.
  v.host->setPictureList(paths);
  Globals1.THUMB_SOURCE = QStringLiteral("O");
  auto* w = qobject_cast<vardex::TMDIChild5*>(v.host->openChild(ChildKind::Thumbnail, true));
  ASSERT_TRUE(w);
  ASSERT_TRUE(QTest::qWaitFor([w] { return w->tileModel()->isSettled(); }, testing_support::kPatientMs));
  ASSERT_EQ(w->tileModel()->rowCount(), 2);
  EXPECT_EQ(w->tileModel()->index(0).data(Qt::DisplayRole).toString(), "a.png");
}
