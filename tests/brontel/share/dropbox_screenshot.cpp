// Shows the DropBox page on the cloud stand-in with a picture previewed, for a screenshot:
//   dropbox-screenshot [OUT.png]   (the stand-in must be running; SUITE_SERVERS_DIR names its
//   folder). With OUT.png the window saves itself there and quits.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "brontel/app/TTamsel1.h"
#include "brontel/share/CloudTab.h"
#include "brontel/share/DropboxPage.h"
#include "brontel/share/cloud/TokenStore.h"
#include "platform/ui/Guard.h"
#include "tests/brontel/share/CloudStandIn.h"

int main(int argc, char** argv) {
  ui::GuardedApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  QTemporaryDir root;
  const QDir shipped(qEnvironmentVariable("SUITE_BIN_DIR", QCoreApplication::applicationDirPath() + "/../../bin") + "/Styles");
  QDir().mkpath(root.filePath("Styles"));
  // The window starts in an empty temporary folder, so the styles have to be copied there before
  // startUp.
  for (const QString& f : shipped.entryList(QDir::Files)) QFile::copy(shipped.filePath(f), root.filePath("Styles/" + f));
  brontel::TTamsel1 window;
  if (!window.startUp(root.path(), {})) return 1;
  window.RUNQKSTRT_FLG = false;
  cloud_tests::StandIn standIn;
  standIn.configure(window.secrets());

  QImage picture(640, 420, QImage::Format_RGB32);
  QPainter p(&picture);
  QLinearGradient sky(0, 0, 0, 420);
  sky.setColorAt(0, QColor(40, 110, 210));
  sky.setColorAt(1, QColor(250, 200, 120));
  // A new QImage holds undefined pixels; this fill covers the whole picture before the shapes are
  // drawn.
  p.fillRect(picture.rect(), sky);
  p.setBrush(QColor(250, 240, 90));
  p.drawEllipse(QPoint(470, 140), 60, 60);
  p.setBrush(QColor(30, 90, 50));
  p.drawPolygon(QPolygon({QPoint(0, 420), QPoint(200, 220), QPoint(380, 420)}));
  p.end();
  // Both addresses are the plain base, the same values configure gives the page, so what is
  // uploaded here shows up there.
  brontel::cloud::DropboxClient remote(standIn.base, standIn.base);
  QString error;
  remote.setExtraCaFile(cloud_tests::caFile(), &error);
  remote.setAccessToken("test-token");
  int pending = 0;
  // Writes the bytes to one reused local file and waits for the upload to report back, since the
  // next call overwrites that file. The callbacks lower pending, which they hold by reference.
  auto put = [&](const QString& path, const QByteArray& bytes) {
    const QString local = root.filePath("seed.bin");
    QFile f(local);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    ++pending;
    remote.upload(local, path, [&](const QString&) { --pending; });
    QTest::qWaitFor([&] { return pending == 0; }, 10000);
  };
  // The folders are made first, one at a time, because the files below go into them.
  for (const char* folder : {"/Holidays", "/Documents"}) {
    ++pending;
    remote.createFolder(folder, [&](const QString&) { --pending; });
    QTest::qWaitFor([&] { return pending == 0; }, 10000);
  }
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "JPG");
  put("/Holidays/mountains.jpg", jpeg);
  put("/Holidays/notes.txt", "Packing list\n");
  put("/Documents/letter.txt", "Dear friend\n");
  // Saved before Connect is clicked, with the token the uploads used, so that the page has a
  // stored token to connect with.
  brontel::cloud::Tokens tokens;
  tokens.access = "test-token";
  brontel::cloud::TokenStore(root.filePath("dropbox.ini"), "dropbox").save(tokens, &error);

  window.resize(1400, 900);
  window.show();
  window.setActiveTab(window.cloud());
  window.cloud()->TabControl3()->setCurrentIndex(3);
  brontel::DropboxPage* page = window.cloud()->dropbox();
  window.findChild<QPushButton*>("DBConnectBtn")->click();
  auto* tree = window.findChild<QTreeWidget*>("TreeView4");
  QTreeWidgetItem* item = nullptr;
  // The search is repeated on each poll because the tree fills while events run. It ends once the
  // picture is listed and the page has no work left.
  QTest::qWaitFor([&] {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if (brontel::DropboxPage::entryOf(*it).name == "mountains.jpg") item = *it;
    return item && !page->busy();
  }, 20000);
  if (!item) return 1;
  tree->expandAll();
  tree->setCurrentItem(item);
  // setCurrentItem does not send itemClicked, so the click that asks for the preview is sent by
  // hand.
  emit tree->itemClicked(item, 0);
  QTest::qWaitFor([&] { return !page->busy(); }, 20000);
  if (out.isEmpty()) return app.exec();
  // Gives the window time to paint the preview before it is grabbed.
  QTest::qWait(300);
  return window.grab().save(out) ? 0 : 1;
}
