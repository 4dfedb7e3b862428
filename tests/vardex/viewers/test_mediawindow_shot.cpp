// A media window playing a music list with its album's slide show half way through a transition,
// on a real X server; the picture is kept beside the test results for people to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include "platform/media/AudioOutput.h"
#include "platform/picture/Picture.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/viewers/media/CdAudio.h"
#include "vardex/viewers/media/TMDIChild3.h"
#include "vardex/viewers/thumbs/TQuikShow1.h"

using namespace vardex;
using namespace testing_support;

TEST(MediaWindowShot, AMusicListWithItsSlideShowMidTransition) {
  VardexSession s;
  QStringList lines;
  for (int i = 0; i < 3; ++i) {
    QImage img(640, 480, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(img.rect(), QColor::fromHsv(40 + i * 100, 150, 230));
    p.setBrush(QColor::fromHsv((220 + i * 100) % 360, 200, 160));
    p.drawEllipse(QPoint(320, 240), 200 - i * 40, 150 - i * 30);
    p.end();
    const QString path = s.path(QStringLiteral("photo%1.jpg").arg(i + 1));
    ASSERT_TRUE(picture::write(img, path));
    lines << QStringLiteral("Holiday|@|photo%1.jpg|@|%2|@|Day %1|@|A").arg(i + 1).arg(path);
  }
  writeFile(s.path("Organizer.Ini"), "Holiday|@| |@|Summer pictures|@|A\r\nEvening|@| |@|Quiet songs|@|M\r\n");
  writeFile(s.path("OrganizerD.Ini"), (lines.join("\r\n") + "\r\n").toUtf8());
  const QString song = s.path("Evening Song.wav");
  ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MEDIA_CLIPS_DIR") + "/tone8.wav", song));
  TTamsel1& w = s.start();
  w.resize(1280, 800);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  media::NoAudioOutput quiet;
  MediaDevices::of(w).setAudioOutput(&quiet);
  quickSlideShow(w.tools())->FormShow();
  quickSlideShow(w.tools())->ListBox1->setCurrentRow(0);
  w.ListBox4->addItem(song);
  Globals1.PLAYLIST_FLG = Globals1.SLIDESHOW_FLG = true;
  Globals1.SLIDE_ALBUM = "Holiday";
  Globals1.SLIDE_INTERVAL = 5000;
  Globals1.WINMAX_FLG = true;
  w.ProcessFile(song);
  auto* window = w.findChild<TMDIChild3*>();
  ASSERT_NE(window, nullptr);
  window->Timer1->stop();
  QCoreApplication::processEvents();
  window->Timer1Timer();
  ASSERT_TRUE(window->Image1->transitionRunning());
  window->Image1->setProgress(50);
  QCoreApplication::processEvents();
  const QImage shot = w.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  const QString out = QDir::current().filePath("shots");
  QDir().mkpath(out);
  EXPECT_TRUE(shot.save(out + "/media-window.png"));
}
