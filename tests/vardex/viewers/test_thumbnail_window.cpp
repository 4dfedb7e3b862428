/*
 * Checks the thumbnail window, its size and filter rules, and the quick slide show dialog against
 * a started main window. The window tests write a small folder of good and bad files, set the
 * THUMB_ fields of Globals1, open a window and let its tile model settle before reading rows or
 * pictures. Globals1 is shared by the tests and the program, so each test sets the fields it
 * depends on before the step that reads them. The dialog tests run a script in place of a user and
 * then read the answers back from Globals1 and the dialog.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTreeWidget>
#include <ostream>

#include "platform/filters/TransitionEffects.h"
#include "platform/picture/Picture.h"
#include "platform/thumbs/TileModel.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/TShellList.h"
#include "vardex/viewers/picture/TMDIChild1.h"
#include "vardex/viewers/thumbs/TMDIChild5.h"
#include "vardex/viewers/thumbs/TQuikShow1.h"
#include "vardex/viewers/thumbs/ThumbnailRules.h"
#include "tests/support/Waits.h"

// Lets GoogleTest print a QString as readable text when a check fails. It is found by
// argument-dependent lookup, so it has to be in QString's own namespace, the global one, and not
// in the unnamed namespace below.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using testing_support::VardexSession;
using vardex::Globals1;
using vardex::TMDIChild5;

// Red rises with x and green with y, so each channel takes many values; at w = 200 the last column
// has red 199 * 255 / 200 = 253. Blue wraps round after 255.
QImage colours(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, (x + y) % 256));
  return img;
}

// a.JPG, b.png, c.zip, noext (a JPEG), bad.jpg (random bytes) and sub/d.jpg.
QString makeFolder(VardexSession& s) {
  const QString folder = s.path("pics");
  QDir().mkpath(folder + "/sub");
  EXPECT_TRUE(picture::write(colours(200, 200), folder + "/a.JPG", nullptr, "jpg"));
  EXPECT_TRUE(picture::write(colours(200, 200), folder + "/b.png", nullptr, "png"));
  EXPECT_TRUE(picture::write(colours(200, 200), folder + "/noext", nullptr, "jpg"));
  EXPECT_TRUE(picture::write(colours(200, 200), folder + "/sub/d.jpg", nullptr, "jpg"));
  testing_support::writeFile(folder + "/c.zip", "PK\x05\x06" + QByteArray(18, '\0'));
  QByteArray noise;
  // The bytes are computed, so they are the same on every run: i = 0 gives 13, i = 1 gives 7932 %
  // 251 = 151. None exceeds 250, so the 0xFF that starts a JPEG cannot occur.
  for (int i = 0; i < 4096; ++i) noise += char((i * 7919 + 13) % 251);
  testing_support::writeFile(folder + "/bad.jpg", noise);
  return folder;
}

void useThumbnailOptions() {
  Globals1.THUMB_HEIGHT = 2.2;
  Globals1.THUMB_WIDTH = 2.2;
  Globals1.THUMB_BITS = 8;
}

// The source has to be set before openChild. The tests use "M" with THUMB_FOLDER and THUMB_FILTER,
// and "O" or "T" with the entries of ListBox2. A failed cast is reported but still returned as
// null, since the ASSERT macros cannot be used in a function that returns a value.
TMDIChild5* openThumbnails(vardex::TTamsel1& w, const QString& source) {
  Globals1.THUMB_SOURCE = source;
  auto* window = qobject_cast<TMDIChild5*>(w.openChild(vardex::ChildKind::Thumbnail));
  EXPECT_NE(window, nullptr);
  return window;
}

// Runs the event loop until the tile model reports that it is settled; false means the time ran
// out. Rows and pictures are read after this.
bool settle(TMDIChild5* window) {
  return QTest::qWaitFor([window] { return window->tileModel()->isSettled(); }, testing_support::kPatientMs);
}

QStringList names(TMDIChild5* window) {
  QStringList out;
  const thumbs::TileModel* model = window->tileModel();
  for (int r = 0; r < model->rowCount(); ++r) out << model->index(r).data(Qt::DisplayRole).toString();
  return out;
}

QStringList thumbnailWindows(vardex::TTamsel1& w) {
  QStringList out;
  for (QMdiSubWindow* sub : w.mdiArea()->subWindowList(QMdiArea::CreationOrder))
    if (qobject_cast<TMDIChild5*>(sub->widget())) out << sub->widget()->windowTitle();
  return out;
}

}  // namespace

TEST(ThumbnailWindow, AFolderShowsThePicturesItsFilterMatches) {
  struct Case {
    const char* filter;
    QStringList expected;
  };
  // The filter is only the first hurdle: "*" also matches noext, bad.jpg and c.zip, yet none of
  // them stays as a tile, and sub/d.jpg shows that subfolders are not entered. "*.PNG" finding
  // b.png shows that case is ignored, and an empty filter acts like "*".
  const Case cases[] = {
      {"*.*", {"a.JPG", "b.png"}},
      {"*.PNG;*.ZIP", {"b.png"}},
      {"*", {"a.JPG", "b.png"}},
      {"", {"a.JPG", "b.png"}},
      {"*.gif", {}},
  };
  VardexSession s;
  vardex::TTamsel1& w = s.start();
  const QString folder = makeFolder(s);
  useThumbnailOptions();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    Globals1.THUMB_FOLDER = folder;
    Globals1.THUMB_FILTER = QString::fromLatin1(c.filter);
    TMDIChild5* window = openThumbnails(w, "M");
    ASSERT_TRUE(settle(window));
    EXPECT_EQ(names(window), c.expected);
    const thumbs::TileModel* model = window->tileModel();
    for (int r = 0; r < model->rowCount(); ++r) {
      EXPECT_EQ(model->index(r).data(Qt::UserRole).toString(), folder + "/" + c.expected[r]);
      // The sources are square, 200 by 200, so they fill the 88 pixel box that a size of 2.2
      // gives.
      EXPECT_EQ(window->delegate()->shownPicture(model->index(r)).height(), 88);
    }
    // Closed before the next case, so that each filter gets a window of its own.
    qobject_cast<QMdiSubWindow*>(window->parentWidget())->close();
  }
}

TEST(ThumbnailWindow, FolderShowingEndsWithTheOptionsAndAListShowingLeavesThemAlone) {
  VardexSession s;
  vardex::TTamsel1& w = s.start();
  const QString folder = makeFolder(s);
  useThumbnailOptions();
  // Both options are on for the whole test, so the difference between the two halves comes from
  // the source alone.
  Globals1.WINMAX_FLG = true;
  Globals1.STARTTIPS_FLG = true;
  QWidget* tips = w.tools().QuikTips1;

  // From a list: in list order, a missing file left out, nothing else touched.
  w.ListBox2->clear();
  w.ListBox2->addItems({folder + "/b.png", folder + "/a.JPG", folder + "/gone.jpg"});
  Globals1.THUMBWIN_FLG = true;
  Globals1.THMBCHG_FLG = true;
  // A marker value: the folder showing below has to replace it with "B".
  Globals1.TIPS_TOPIC = "X";
  TMDIChild5* list = openThumbnails(w, "O");
  ASSERT_TRUE(settle(list));
  EXPECT_EQ(names(list), (QStringList{"b.png", "a.JPG"}));
  EXPECT_FALSE(qobject_cast<QMdiSubWindow*>(list->parentWidget())->isMaximized());
  EXPECT_FALSE(tips->isVisible());
  EXPECT_TRUE(Globals1.THUMBWIN_FLG);
  EXPECT_TRUE(Globals1.THMBCHG_FLG);
  qobject_cast<QMdiSubWindow*>(list->parentWidget())->close();

  // From a folder: the end-of-showing steps.
  Globals1.THUMB_FOLDER = folder;
  Globals1.THUMB_FILTER = "*.*";
  Globals1.THUMBWIN_FLG = true;
  Globals1.THMBCHG_FLG = true;
  // There is no settling here: the steps checked below must already be done when openThumbnails
  // returns.
  TMDIChild5* shown = openThumbnails(w, "M");
  EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(shown->parentWidget())->isMaximized());
  EXPECT_TRUE(tips->isVisible());
  EXPECT_FALSE(Globals1.THUMBWIN_FLG);
  EXPECT_FALSE(Globals1.THMBCHG_FLG);
  EXPECT_EQ(Globals1.TIPS_TOPIC, "B");
  tips->hide();
}

TEST(ThumbnailWindow, BrowseOpensOneWindowThatOpensPicturesActivatesAndCleansUpOnClose) {
  VardexSession s;
  vardex::TTamsel1& w = s.start();
  const QString folder = makeFolder(s);
  useThumbnailOptions();
  Globals1.PROGNAME = "Vardex";
  w.PTxShList1->setFolder(folder);
  w.PTxShList1->setMask("*.*");
  // With this pair of flags the first Browse opens a window, and the second must not add another.
  // Closing the window has to bring the same pair back.
  Globals1.THMBCHG_FLG = true;
  Globals1.THUMBWIN_FLG = false;
  w.TBrowseClick();
  w.TBrowseClick();
  ASSERT_EQ(thumbnailWindows(w), QStringList{folder});
  auto* window = w.findChild<TMDIChild5*>();
  ASSERT_TRUE(settle(window));
  EXPECT_GT(window->columns(), 0);  // the first paint counted them

  // Activation selects its entry and names it in the main caption.
  w.TCMBWIN->addItem("/elsewhere/x.txt");
  w.TCMBWIN->setCurrentIndex(w.TCMBWIN->count() - 1);
  auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  // Deactivating first makes the next call a real change of the active window, even if this one
  // was active already.
  w.mdiArea()->setActiveSubWindow(nullptr);
  w.mdiArea()->setActiveSubWindow(sub);
  EXPECT_EQ(w.TCMBWIN->currentText(), folder);
  EXPECT_EQ(w.windowTitle(), "Vardex - " + folder);

  // A double click opens the picture in the picture window.
  const QModelIndex second = window->tileModel()->index(1);
  emit window->ImageEnMView1->doubleClicked(second);
  QStringList pictures;
  for (QMdiSubWindow* child : w.mdiArea()->subWindowList())
    if (qobject_cast<vardex::TMDIChild1*>(child->widget())) pictures << child->widget()->windowTitle();
  EXPECT_EQ(pictures, QStringList{folder + "/b.png"});

  // Closing removes its own entry even when another one is selected.
  w.TCMBWIN->setCurrentIndex(w.TCMBWIN->findText("/elsewhere/x.txt"));
  sub->close();
  EXPECT_TRUE(Globals1.THMBCHG_FLG);
  EXPECT_FALSE(Globals1.THUMBWIN_FLG);
  EXPECT_EQ(w.TCMBWIN->findText(folder), -1);
  EXPECT_NE(w.TCMBWIN->findText("/elsewhere/x.txt"), -1);
}

TEST(ThumbnailWindow, BitsPerSampleLimitTheValuesOfEachChannel) {
  VardexSession s;
  vardex::TTamsel1& w = s.start();
  const QString folder = makeFolder(s);
  useThumbnailOptions();
  // Two bits allow 2 * 2 = 4 values in a channel. With 8 bits the red ramp must keep more than 16,
  // which shows that the limit really follows the option.
  for (int bits : {2, 8}) {
    SCOPED_TRACE(bits);
    Globals1.THUMB_BITS = bits;
    w.ListBox2->clear();
    w.ListBox2->addItem(folder + "/b.png");
    TMDIChild5* window = openThumbnails(w, "T");
    ASSERT_TRUE(settle(window));
    const QImage shown = window->delegate()->shownPicture(window->tileModel()->index(0));
    ASSERT_FALSE(shown.isNull());
    QSet<int> reds, greens, blues;
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x) {
        const QRgb p = shown.pixel(x, y);
        reds << qRed(p);
        greens << qGreen(p);
        blues << qBlue(p);
      }
    if (bits == 2) {
      EXPECT_LE(reds.size(), 4);
      EXPECT_LE(greens.size(), 4);
      EXPECT_LE(blues.size(), 4);
      EXPECT_TRUE(reds.contains(255) && reds.contains(0));  // spread over the whole range
    } else {
      EXPECT_GT(reds.size(), 16);
    }
    qobject_cast<QMdiSubWindow*>(window->parentWidget())->close();
  }
}

TEST(ThumbnailRules, SizesAndColumns) {
  EXPECT_EQ(vardex::thumbnails::pictureBox(2.2, 2.2), QSize(88, 88));
  // The height comes first in the call but second in the QSize. Both results fit 40 pixels a unit
  // with the fraction dropped: 3.01 * 40 = 120.4 gives a width of 120, and 1.5 gives a height of
  // 60.
  EXPECT_EQ(vardex::thumbnails::pictureBox(1.5, 3.01), QSize(120, 60));
  EXPECT_EQ(vardex::thumbnails::firstColumns(1000, 100), 9);
  EXPECT_EQ(vardex::thumbnails::firstColumns(150, 100), 1);  // never none
  // Spaces around a pattern are trimmed, and the closing semicolon leaves an empty last pattern.
  EXPECT_EQ(vardex::thumbnails::filterPatterns("*.JPG; *.PNG;"), (QStringList{"*.JPG", "*.PNG", ""}));
}

TEST(QuickSlideShow, HandsBackTimeAlbumAndTransitionAndCancelChangesNothing) {
  VardexSession s;
  // The albums expected below show the rule: entries ending in A are offered, the M entry is not,
  // and "Holiday - x" is cut to "Holiday".
  testing_support::writeFile(s.path("Organizer.Ini"),
                             "Holiday - x|@| |@|Summer|@|A\r\nTrip|@| |@|Spring|@|A\r\n"
                             "Songs|@| |@|Mine|@|M\r\n");
  vardex::TTamsel1& w = s.start();
  vardex::TQuikShow1* show = vardex::quickSlideShow(w.tools());
  ASSERT_NE(show, nullptr);

  Globals1.SLIDESHOW_FLG = false;
  // The script takes the place of the modal loop: it shows the dialog, clicks a button and hands
  // back the dialog's result.
  s.prompter.onExec = [](QDialog* d) {
    d->show();
    d->findChild<QPushButton*>("CancelBtn")->click();
    return d->result();
  };
  testing_support::ScriptedPrompter& p = s.prompter;
  p.exec(show);
  EXPECT_FALSE(Globals1.SLIDESHOW_FLG);

  s.prompter.onExec = [](QDialog* d) {
    d->show();
    auto* time = d->findChild<QComboBox*>("CMBSSTIME");
    EXPECT_EQ(time->count(), 12);
    EXPECT_EQ(time->currentText(), "5 Seconds");
    EXPECT_EQ(time->itemText(11), "60 Seconds");
    time->setCurrentIndex(time->findText("15 Seconds"));
    // Rows count from 0 but transitionNumber() counts from 1, so row 2 is expected as number 3,
    // with the name at index 2.
    d->findChild<QListWidget*>("ListBox1")->setCurrentRow(2);
    d->findChild<QPushButton*>("OKBtn1")->click();
    return d->result();
  };
  p.exec(show);
  EXPECT_TRUE(Globals1.SLIDESHOW_FLG);
  // The interval is in milliseconds: "15 Seconds" becomes 15000. No album is picked in the script,
  // so the first one is handed back.
  EXPECT_EQ(Globals1.SLIDE_INTERVAL, 15000);
  EXPECT_EQ(Globals1.SLIDE_ALBUM, "Holiday");
  QStringList albums;
  for (int i = 0; i < show->CMBALBUM->count(); ++i) albums << show->CMBALBUM->itemText(i);
  EXPECT_EQ(albums, (QStringList{"Holiday", "Trip"}));
  EXPECT_EQ(show->ListBox1->count(), filters::transitionEffectCount());
  EXPECT_EQ(show->transitionNumber(), 3);
  EXPECT_EQ(show->transitionName(), filters::transitionEffectNames().at(2));
}

TEST(QuickSlideShow, WithoutAlbumsOkHandsBackAnEmptyAlbum) {
  VardexSession s;
  vardex::TTamsel1& w = s.start();
  vardex::TQuikShow1* show = vardex::quickSlideShow(w.tools());
  // An old value shows that OK overwrites the album even when there is none to choose.
  Globals1.SLIDE_ALBUM = "old";
  s.prompter.onExec = [](QDialog* d) {
    d->show();
    d->findChild<QPushButton*>("OKBtn1")->click();
    return d->result();
  };
  s.prompter.exec(show);
  EXPECT_EQ(show->CMBALBUM->count(), 0);
  EXPECT_TRUE(Globals1.SLIDESHOW_FLG);
  EXPECT_EQ(Globals1.SLIDE_ALBUM, "");
  EXPECT_EQ(Globals1.SLIDE_INTERVAL, 5000);
}
