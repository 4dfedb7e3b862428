// A media window playing a music list with its album's slide show half way through a transition,
// on a real X server; the picture is kept beside the test results for people to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include "platform/media/AudioOutput.h"
#include "platform/picture/Picture.h"
#include "platform/ui/ToolBarOverflow.h"
#include "tests/support/MenuShot.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/viewers/media/CdAudio.h"
#include "vardex/viewers/media/MediaControl.h"
#include "vardex/viewers/media/TMDIChild3.h"
#include "vardex/viewers/thumbs/TQuikShow1.h"
#include "tests/support/Waits.h"

using namespace vardex;
using namespace testing_support;

// The song goes in through ProcessFile, while the slide show gets its pictures from two organizer
// files tied together by the album name "Holiday". The slide timer is then replaced by hand-made
// steps, so the picture doesn't depend on how fast the machine runs.
TEST(MediaWindowShot, AMusicListWithItsSlideShowMidTransition) {
  VardexSession s;
  QStringList lines;
  for (int i = 0; i < 3; ++i) {
    QImage img(640, 480, QImage::Format_RGB32);
    QPainter p(&img);
    // Hues run 40, 140, 240 for the ground and 220, 320, 60 for the ellipse; the last is 420
    // wrapped by % 360, as fromHsv takes hues only up to 359. Each slide thus differs plainly from
    // the next, and a half-done transition can be seen.
    p.fillRect(img.rect(), QColor::fromHsv(40 + i * 100, 150, 230));
    p.setBrush(QColor::fromHsv((220 + i * 100) % 360, 200, 160));
    p.drawEllipse(QPoint(320, 240), 200 - i * 40, 150 - i * 30);
    p.end();
    const QString path = s.path(QStringLiteral("photo%1.jpg").arg(i + 1));
    ASSERT_TRUE(picture::write(img, path));
    // The first arg fills both %1 markers and the second fills %2, so i = 0 gives photo1.jpg, its
    // full path and "Day 1".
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
  // These must be set before ProcessFile, which opens the window that is to play the list with the
  // slides.
  Globals1.PLAYLIST_FLG = Globals1.SLIDESHOW_FLG = true;
  Globals1.SLIDE_ALBUM = "Holiday";
  Globals1.SLIDE_INTERVAL = 5000;
  Globals1.WINMAX_FLG = true;
  w.ProcessFile(song);
  auto* window = w.findChild<TMDIChild3*>();
  ASSERT_NE(window, nullptr);
  // With the timer stopped, the direct call to Timer1Timer below is the one tick that starts a
  // transition; a tick of its own could move the slides on before the grab.
  window->Timer1->stop();
  QCoreApplication::processEvents();
  window->Timer1Timer();
  ASSERT_TRUE(window->Image1->transitionRunning());
  window->Image1->setProgress(50);
  QCoreApplication::processEvents();
  const QImage shot = w.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // The folder is made under the working directory; mkpath also succeeds when it is already there.
  const QString out = QDir::current().filePath("shots");
  QDir().mkpath(out);
  EXPECT_TRUE(shot.save(out + "/media-window.png"));
}

// Whether the toolbar's hidden controls are reached and a file that cannot play says why.
static QStringList hiddenControls(QToolBar* bar) {
  QStringList out;
  // isVisible is also false while the bar or a window around it is hidden, so the list means
  // "folded away" only once the bar is on screen.
  for (QAction* a : bar->actions())
    if (QWidget* c = bar->widgetForAction(a); c && !c->isVisible()) out << c->objectName();
  return out;
}

// At the main window's default size, on a real X server with real fonts: the player's bar
// folds part of its controls behind "»", whose menu holds each of them; a file that cannot be
// played says why in words that are shown whole.
TEST(MediaWindowShot, AtTheDefaultSizeTheArrowReachesEveryControlAndABrokenFileSaysWhy) {
  VardexSession s;
  const QString broken = s.path("holiday film.mp4");
  // The name promises a film but the content is 1880 bytes of plain text, so opening it has to
  // fail.
  writeFile(broken, QByteArray("this is not a film, only some words in a file. ").repeated(40));
  TTamsel1& w = s.start();
  // No resize here: how much of the bar folds depends on the width, so the starting size is
  // checked first.
  ASSERT_EQ(w.size(), QSize(740, 626));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  media::NoAudioOutput quiet;
  MediaDevices::of(w).setAudioOutput(&quiet);
  w.ProcessFile(broken);
  auto* window = w.findChild<TMDIChild3*>();
  ASSERT_NE(window, nullptr);
  w.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(window->parentWidget()));
  auto* note = window->findChild<QLabel*>("PlayNote");
  ASSERT_TRUE(note);
  // The error text is read only after the note appears, since the failure may come after
  // ProcessFile has returned.
  ASSERT_TRUE(QTest::qWaitFor([&] { return note->isVisible(); }, testing_support::kPatientMs)) << "the reason is shown";
  const QString reason = window->MediaPlayer1->lastError();
  ASSERT_FALSE(reason.isEmpty());
  EXPECT_EQ(note->text(), "Cannot play " + broken + ": " + reason);
  // heightForWidth gives the height the wrapped text needs at the label's present width; a smaller
  // label would cut off lines.
  EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the note is shown whole";
  EXPECT_EQ(w.StatusPanels[0]->text(), "Cannot play holiday film.mp4: " + reason);

  QToolBar* bar = window->ToolBar1;
  // This is the object name Qt gives a toolbar's own extension button. The button exists even when
  // nothing is folded, so its visibility is what shows the folding.
  auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button", Qt::FindDirectChildrenOnly);
  ASSERT_TRUE(more);
  ASSERT_TRUE(QTest::qWaitFor([&] { return more->isVisible(); }, testing_support::kPatientMs)) << "the bar folds";
  // Taken before the click, while the bar is still folded, to be compared with the menu's entries.
  const QStringList hidden = hiddenControls(bar);
  ASSERT_FALSE(hidden.isEmpty());
  QTest::mouseClick(more, Qt::LeftButton);
  QMenu* menu = ui::overflowMenu(bar);
  ASSERT_TRUE(menu);
  ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, testing_support::kPatientMs)) << "the menu opens";
  int entries = 0;
  for (QAction* a : menu->actions())
    if (!a->isSeparator()) ++entries;
  EXPECT_EQ(entries, hidden.size()) << hidden.join(", ").toStdString();

  // An open menu is a window of its own, which a plain grab of the main window would leave out, so
  // the picture is taken before the menu closes.
  const QImage shot = testing_support::windowWithOpenMenu(w, *menu);
  const QString out = QDir::current().filePath("shots");
  QDir().mkpath(out);
  EXPECT_TRUE(shot.save(out + "/media-window-default-size.png"));
  menu->close();
}
