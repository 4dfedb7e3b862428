/*
 * Opens sounds, videos and CD track files in a started main window and checks the media window's
 * transport, colour panel, capture, AVI export, play lists, slide shows and menus. Sound goes to a
 * ManualAudioOutput that the test pumps itself, so the test decides how much is played. That
 * output is handed to MediaDevices before the file is opened. Options and play list flags travel
 * through the shared Globals1, so they too are set before the window that should see them opens.
 * Message boxes and file dialogs are answered and recorded by the session's prompter.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <array>
#include <cmath>
#include <ostream>

#include "platform/filters/TransitionEffects.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/Player.h"
#include "platform/media/VideoView.h"
#include "platform/picture/Picture.h"
#include "platform/picture/Scaled.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MakeCdImage.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/TMDIChild9.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/TShellList.h"
#include "vardex/organizer/ListPlayer.h"
#include "vardex/organizer/TMDIChild6.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/viewers/media/CdAudio.h"
#include "vardex/viewers/media/MediaControl.h"
#include "vardex/viewers/media/MediaRules.h"
#include "vardex/viewers/media/TMDIChild3.h"
#include "vardex/viewers/picture/TMDIChild1.h"
#include "vardex/viewers/thumbs/TQuikShow1.h"
#include "tests/support/Waits.h"

// gtest finds this by the type's own namespace, so it has to stand in the global one, outside the
// unnamed namespace below. It makes a failed comparison print readable text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

using testing_support::VardexSession;
using vardex::Globals1;
using vardex::MediaControl;
using vardex::TMDIChild3;

QString clip(const QString& name) { return qEnvironmentVariable("MEDIA_CLIPS_DIR") + u'/' + name; }

// A copy of a clip under a name of its own (a play list shows each path in the caption).
QString copyClip(VardexSession& s, const QString& name, const QString& as) {
  const QString to = s.path(as);
  // QFile::copy does not overwrite, so an earlier copy has to go first. It is no error if there
  // was none.
  QFile::remove(to);
  EXPECT_TRUE(QFile::copy(clip(name), to));
  return to;
}

// Opens a file as the user does and returns the media window it made.
TMDIChild3* open(vardex::TTamsel1& w, const QString& path) {
  w.ProcessFile(path);
  // Keeps the last match in creation order, which is the newest media window when several are
  // open.
  TMDIChild3* found = nullptr;
  for (QMdiSubWindow* sub : w.mdiArea()->subWindowList(QMdiArea::CreationOrder))
    if (auto* m = qobject_cast<TMDIChild3*>(sub->widget())) found = m;
  EXPECT_NE(found, nullptr);
  return found;
}

// Closes the frame in the MDI area, not just the widget inside it. The window given must therefore
// sit directly in a QMdiSubWindow.
void closeWindow(QWidget* window) { qobject_cast<QMdiSubWindow*>(window->parentWidget())->close(); }

// Plays the sink until the window's caption becomes `caption` (or the time runs out).
bool playUntil(media::ManualAudioOutput& audio, const std::function<bool()>& done) {
  // The condition can be anything, not only a caption. Each poll plays 0.2 s of sound and then
  // asks, so five polls play a second, and events are handled between polls. The result is false
  // when the time runs out.
  return QTest::qWaitFor(
      [&] {
        audio.pump(0.2);
        return done();
      },
      testing_support::kPatientMs);
}

QColor centreOf(const QImage& image) { return image.pixelColor(image.width() / 2, image.height() / 2); }

// If ffprobe does not start or prints nothing, the object is empty, and the caller's checks of its
// fields fail.
QJsonObject probe(const QString& file) {
  QProcess p;
  p.start("ffprobe", {"-v", "error", "-print_format", "json", "-show_format", "-show_streams", file});
  p.waitForFinished(30000);
  return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

}  // namespace

TEST(MediaWindow, TransportVolumeAndPositionSpeakTheWindowsWords) {
  VardexSession s;
  vardex::TTamsel1& w = s.start();
  media::ManualAudioOutput audio;
  vardex::MediaDevices::of(w).setAudioOutput(&audio);
  // Set before the window opens, which takes its bar and its player's volume from here.
  Globals1.MEDIA_VOLUME = -600;
  Globals1.SLIDE_INTERVAL = 5000;
  TMDIChild3* m = open(w, clip("clip10.mp4"));
  ASSERT_NE(m, nullptr);
  MediaControl* player = m->MediaPlayer1;
  EXPECT_EQ(m->windowTitle(), clip("clip10.mp4"));
  EXPECT_EQ(player->state(), MediaControl::Running);
  EXPECT_EQ(m->TrackBar1->value(), -600);
  EXPECT_EQ(player->Volume(), -600);
  // The volume is in hundredths of a decibel and the player wants a factor: -600 gives 10 to the
  // power -0.3, about 0.501.
  EXPECT_NEAR(player->player().volume(), std::pow(10.0, -600 / 2000.0), 1e-9);
  EXPECT_EQ(m->Timer1->interval(), 7500);
  for (QWidget* c : std::initializer_list<QWidget*>{m->PrevBtn, m->NextBtn, m->CaptureBtn, m->MedMaxBtn,
                                                    m->MedBtnSave, m->ReptBtn, m->TrackBar1, m->MuteBtn})
    EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();

  m->TrackBar1->setValue(-1200);
  EXPECT_EQ(Globals1.MEDIA_VOLUME, -1200);
  m->MuteBtn->click();
  EXPECT_EQ(player->player().volume(), 0.0);
  m->MuteBtn->click();
  EXPECT_GT(player->player().volume(), 0.0);

  // Moves the position off zero, since otherwise the check after Stop would hold even if Stop did
  // not rewind.
  audio.pump(0.3);
  m->StopBtn->click();
  EXPECT_EQ(player->state(), MediaControl::Stopped);
  EXPECT_EQ(player->player().position(), 0.0);
  m->PlayBtn->click();
  EXPECT_EQ(player->state(), MediaControl::Running);
  audio.pump(0.3);
  // While it runs, the bar follows the player and a move of it does not seek.
  m->TrackBar2->setValue(9000);
  // On this clip the bar has 5000 steps to the second, so a seek to 9000 would have gone to 1.8 s.
  // The position stays near the 0.3 s played.
  EXPECT_LT(player->player().position(), 1.0);
  m->PauseBtn->click();
  EXPECT_EQ(player->state(), MediaControl::Paused);
  // Made after the pause, to count the frames that the seek brings. The position changes at once
  // but the frame comes later, hence the wait.
  QSignalSpy frames(&player->player(), &media::Player::frameChanged);
  m->TrackBar2->setValue(5000);
  EXPECT_NEAR(player->player().position(), 1.0, 0.05);
  ASSERT_TRUE(QTest::qWaitFor([&] { return frames.count() > 0; }, testing_support::kPatientMs));

  const double at = player->player().position();
  // One step is 0.1 s in this clip. Going forward and back again must end where it began, without
  // drift.
  m->NextFrameBtn->click();
  EXPECT_NEAR(player->player().position(), at + 0.1, 0.01);
  m->PrevFrameBtn->click();
  EXPECT_NEAR(player->player().position(), at, 0.01);

  m->ReptBtn->click();
  // The text names what the next click will do, so it reads "Do Not" while repeat is on. A play
  // count of 0 means without end, and 1 means once.
  EXPECT_EQ(m->ContinousPlay1->text(), "Do Not Play Continously");
  EXPECT_TRUE(m->ContinousPlay1->isChecked());
  EXPECT_EQ(player->PlayCount(), 0);
  EXPECT_TRUE(player->player().repeat());
  m->ContinousPlay1->trigger();  // the menu item toggles the same way
  EXPECT_EQ(m->ContinousPlay1->text(), "Continous Play");
  EXPECT_FALSE(m->ContinousPlay1->isChecked());
  EXPECT_EQ(player->PlayCount(), 1);

  // Fit switches the video and the slide view together; the menu items set the option too.
  const bool fit = m->VideoView1->fit();
  // The button flips whatever fit is at the moment, so the checks compare with the value read
  // before and assume no starting state.
  m->MedMaxBtn->click();
  EXPECT_EQ(m->VideoView1->fit(), !fit);
  EXPECT_EQ(m->Image1->fit(), !fit);
  m->ReducePlayerSize1->trigger();
  // The flag runs against its name: reducing the player sets it and maximizing clears it.
  EXPECT_TRUE(Globals1.MAXMEDIA_FLG);
  EXPECT_EQ(m->VideoView1->fit(), fit);
  EXPECT_EQ(m->Image1->fit(), fit);

  // Reduced, the player sits at the top left at the window's width and its height less 75,
  // also after the window is resized; maximized, it fills the room above the tool bar again.
  auto* sub = qobject_cast<QMdiSubWindow*>(m->parentWidget());
  ASSERT_TRUE(sub);
  // Both lambdas measure when they are called, so the same check serves before and after the
  // resize.
  const auto room = [&] { return m->height() - m->ToolBar1->height(); };
  const auto reduced = [&] { return QRect(0, 0, m->width(), std::min(room(), sub->height() - 75)); };
  // If the room were the smaller of the two, min would pick it and the reduced player would be as
  // high as the maximized one. The checks could then not tell the two apart.
  ASSERT_LT(sub->height() - 75, room());
  // The layout settles in the event loop, so the geometry is awaited and not read at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return m->VideoView1->geometry() == reduced(); }, testing_support::kPatientMs))
      << m->VideoView1->geometry().height() << " " << reduced().height();
  sub->resize(sub->width() + 40, sub->height() + 60);
  EXPECT_TRUE(QTest::qWaitFor([&] { return m->VideoView1->geometry() == reduced(); }, testing_support::kPatientMs))
      << m->VideoView1->geometry().height() << " " << reduced().height();
  m->MaximizePlayer1->trigger();
  EXPECT_FALSE(Globals1.MAXMEDIA_FLG);
  EXPECT_EQ(m->VideoView1->fit(), !fit);
  EXPECT_TRUE(QTest::qWaitFor([&] { return m->VideoView1->geometry() == QRect(0, 0, m->width(), room()); }, testing_support::kPatientMs))
      << m->VideoView1->geometry().height() << " " << room();

  // A tick does nothing for a video.
  const vardex::Gradient before = m->Frame1->gradient();
  m->Timer1Timer();
  EXPECT_EQ(m->Frame1->gradient().from, before.from);
  // The step counts the sound panel's colour changes, so it stays at 0 for a video.
  EXPECT_EQ(m->SHADER_STEP, 0);
  EXPECT_TRUE(m->VideoView1->isVisible());
  EXPECT_FALSE(m->Frame1->isVisible());
}

TEST(MediaWindow, SoundPanelTakesTheSchemesRowsInTurn) {
  VardexSession s;
  vardex::TTamsel1& w = s.start();
  media::ManualAudioOutput audio;
  vardex::MediaDevices::of(w).setAudioOutput(&audio);
  // 33 distinct colours, so a row taken from the wrong slot shows.
  qint32 vardex::TGlobals::*colourSlots[] = {
      &vardex::TGlobals::MAINWIN_CLR,     &vardex::TGlobals::MAINWINEND_CLR,   &vardex::TGlobals::MAINWINTXT_CLR,
      &vardex::TGlobals::TOOLBAR_CLR,     &vardex::TGlobals::TOOLBAREND_CLR,   &vardex::TGlobals::TOOLBARTXT_CLR,
      &vardex::TGlobals::LISTBOX_CLR,     &vardex::TGlobals::LISTBOXTXT_CLR,   &vardex::TGlobals::ENTRY_CLR,
      &vardex::TGlobals::ENTRYTXT_CLR,    &vardex::TGlobals::DISPLAY_CLR,      &vardex::TGlobals::DISPLAYTXT_CLR,
      &vardex::TGlobals::THUMBNAIL_CLR,   &vardex::TGlobals::THUMBNAILTXT_CLR, &vardex::TGlobals::THUMBSEL_CLR,
      &vardex::TGlobals::THUMBSELTXT_CLR, &vardex::TGlobals::SELECTWIN_CLR,    &vardex::TGlobals::SELECTWINEND_CLR,
      &vardex::TGlobals::SELECTWINTXT_CLR, &vardex::TGlobals::QUIKTIPS_CLR,    &vardex::TGlobals::QUIKTIPSEND_CLR,
      &vardex::TGlobals::QUIKTIPSTXT_CLR, &vardex::TGlobals::PICTURE_CLR,      &vardex::TGlobals::PICTUREEND_CLR,
      &vardex::TGlobals::BUTTON_CLR,      &vardex::TGlobals::BUTTONEND_CLR,    &vardex::TGlobals::BUTTONTXT_CLR,
      &vardex::TGlobals::HOTKEY_CLR,      &vardex::TGlobals::HOTKEYEND_CLR,    &vardex::TGlobals::HOTKEYTXT_CLR,
      &vardex::TGlobals::DATAGRID_CLR,    &vardex::TGlobals::DATAGRIDEND_CLR,  &vardex::TGlobals::DATAGRIDTXT_CLR};
  // Multiples of 0x000107, from 0x000107 in the first slot to 0x0021E7 in the last: all different
  // and within 24 bits.
  for (int i = 0; i < 33; ++i) Globals1.*colourSlots[i] = qint32(0x000107 * (i + 1));
  const vardex::TGlobals& g = Globals1;
  // Copies the values, so it has to come after the loop above. Not every row is a matching set of
  // three: the picture row uses the hot key text colour, and the last row ends in the tool bar's
  // end colour. The first and the eighth row are the same.
  const std::array<std::array<qint32, 3>, 9> rows = {{
      {g.SELECTWIN_CLR, g.SELECTWINEND_CLR, g.SELECTWINTXT_CLR},
      {g.MAINWIN_CLR, g.MAINWINEND_CLR, g.MAINWINTXT_CLR},
      {g.TOOLBAR_CLR, g.TOOLBAREND_CLR, g.TOOLBARTXT_CLR},
      {g.QUIKTIPS_CLR, g.QUIKTIPSEND_CLR, g.QUIKTIPSTXT_CLR},
      {g.BUTTON_CLR, g.BUTTONEND_CLR, g.BUTTONTXT_CLR},
      {g.PICTURE_CLR, g.PICTUREEND_CLR, g.HOTKEYTXT_CLR},
      {g.HOTKEY_CLR, g.HOTKEYEND_CLR, g.HOTKEYTXT_CLR},
      {g.SELECTWIN_CLR, g.SELECTWINEND_CLR, g.SELECTWINTXT_CLR},
      {g.THUMBSEL_CLR, g.TOOLBAREND_CLR, g.THUMBSELTXT_CLR},
  }};
  TMDIChild3* m = open(w, clip("tone1-440.wav"));
  ASSERT_NE(m, nullptr);
  m->Timer1->stop();  // the test ticks it
  EXPECT_TRUE(m->Frame1->isVisible());
  EXPECT_FALSE(m->VideoView1->isVisible());
  // Ten ticks for nine rows: tick 9 gives 9 % 9 = 0, so the last round shows that the panel starts
  // again at the first row.
  for (int tick = 0; tick < 10; ++tick) {
    SCOPED_TRACE(tick);
    m->Timer1Timer();
    const auto& row = rows[tick % 9];
    const vardex::Gradient& gr = m->Frame1->gradient();
    EXPECT_EQ(gr.from, vardex::colorFromValue(row[0]));
    EXPECT_EQ(gr.to, vardex::colorFromValue(row[1]));
    // The mirrored half runs the same two colours the other way round.
    EXPECT_EQ(gr.mirrorFrom, vardex::colorFromValue(row[1]));
    EXPECT_EQ(gr.mirrorTo, vardex::colorFromValue(row[0]));
    EXPECT_EQ(m->Frame1->captionColor(), vardex::colorFromValue(row[2]));
  }
  // Nothing to capture from a sound: nothing is written, and the user is told.
  m->CaptureBtn->click();
  EXPECT_FALSE(QFile::exists(s.path("Pictures/a.Bmp")));
  EXPECT_TRUE(w.StatusPanels[0]->text().startsWith("No picture to capture"));
}

// A capture on a disk that takes no more keeps the last captured picture and says so.
TEST(MediaWindow, ACaptureOnAFullDiskKeepsTheOldPicture) {
  VardexSession s;
  vardex::TTamsel1& w = s.start();
  media::ManualAudioOutput audio;
  vardex::MediaDevices::of(w).setAudioOutput(&audio);
  // Text that no capture would write, so the check below can tell an untouched file from a
  // replaced one.
  testing_support::writeFile(s.path("Pictures/a.Bmp"), "the last capture");
  TMDIChild3* m = open(w, clip("clip10.mp4"));
  ASSERT_NE(m, nullptr);
  m->PauseBtn->click();
  // The frame is decoded after the pause returns. Without one there would be nothing to capture,
  // and the failure would not be the disk's.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m->MediaPlayer1->currentFrame().isNull(); }, testing_support::kPatientMs));
  const int windows = int(w.mdiArea()->subWindowList().size());
  s.prompter.messages.clear();
  {
    // A 160 by 120 picture needs far more than 1024 bytes as a bitmap, so its write cannot finish.
    // The block keeps the limit to this one click.
    testing_support::FileSizeLimit full(1024);
    ASSERT_TRUE(full.ok());
    m->CaptureBtn->click();
  }
  EXPECT_EQ(testing_support::readFile(s.path("Pictures/a.Bmp")), "the last capture");
  // Hidden files are listed too, so a half-written temporary file would show up here.
  EXPECT_EQ(QDir(s.path("Pictures")).entryList(QDir::Files | QDir::Hidden), QStringList{"a.Bmp"});
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_EQ(s.prompter.messages[0].text,
            s.path("Pictures/a.Bmp") +
                " could not be written: the file would be larger than this system allows.");
  EXPECT_EQ(w.StatusPanels[0]->text(), "Not captured: a.Bmp");
  EXPECT_EQ(int(w.mdiArea()->subWindowList().size()), windows) << "no picture window opened";
}

TEST(MediaWindow, CaptureOpensTheFrameAndActivationNamesTheWindow) {
  // The default locale holds for the whole process. It is fixed here so that the byte count in the
  // status bar has a known form, and put back at the end for the tests that follow.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  VardexSession s;
  vardex::TTamsel1& w = s.start();
  media::ManualAudioOutput audio;
  vardex::MediaDevices::of(w).setAudioOutput(&audio);
  TMDIChild3* m = open(w, clip("clip10.mp4"));
  ASSERT_NE(m, nullptr);
  m->PauseBtn->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m->MediaPlayer1->currentFrame().isNull(); }, testing_support::kPatientMs));
  m->CaptureBtn->click();
  const QImage captured(s.path("Pictures/a.Bmp"));
  EXPECT_EQ(captured.size(), QSize(160, 120));
  // The capture opens its picture in a new window, so that window is the last in creation order.
  auto* picture = qobject_cast<vardex::TMDIChild1*>(w.mdiArea()->subWindowList(QMdiArea::CreationOrder).last()->widget());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->windowTitle(), s.path("Pictures/a.Bmp"));

  // Switched off by hand, so that only the activation below can have switched it on again.
  w.TSaveBtn->setEnabled(false);
  // The capture's window came last, so going back to the media window is a real change of the
  // active window.
  w.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(m->parentWidget()));
  EXPECT_EQ(Globals1.PROGNAME, "Vardex");
  EXPECT_EQ(w.windowTitle(), "Vardex - " + clip("clip10.mp4"));
  EXPECT_TRUE(w.TSaveBtn->isEnabled());
  EXPECT_EQ(w.StatusPanels[0]->text(), "clip10.mp4");
  EXPECT_EQ(w.StatusPanels[2]->text(), QLocale().toString(QFileInfo(clip("clip10.mp4")).size()) + " Bytes");
  QLocale::setDefault(QLocale::c());
}

TEST(MediaWindow, TheSelectionIsSavedAsAvi) {
  VardexSession s;
  vardex::TTamsel1& w = s.start();
  media::ManualAudioOutput audio;
  vardex::MediaDevices::of(w).setAudioOutput(&audio);
  TMDIChild3* m = open(w, clip("clip10.mp4"));
  ASSERT_NE(m, nullptr);
  m->PauseBtn->click();
  // Paused, the bar seeks, and the two buttons mark the place reached: 2500 is 0.5 s for the start
  // and 7500 is 1.5 s for the end.
  m->TrackBar2->setValue(2500);
  m->PrevBtn->click();
  m->TrackBar2->setValue(7500);
  m->NextBtn->click();
  EXPECT_NEAR(m->MediaPlayer1->SelectionStart(), 0.5, 0.01);
  EXPECT_NEAR(m->MediaPlayer1->SelectionEnd(), 1.5, 0.01);

  QSignalSpy saved(m, &TMDIChild3::selectionSaved);
  s.prompter.files << s.path("part");  // the extension is added
  m->MedBtnSave->click();
  EXPECT_EQ(s.prompter.saveDialogs.last().caption, "Save Video File as AVI Format");
  EXPECT_EQ(s.prompter.saveDialogs.last().filter, "Save as AVI Only (*.AVI)");
  // The export reports its end by a signal with two values: whether it worked, and a text.
  ASSERT_TRUE(saved.wait(testing_support::kPatientMs));
  EXPECT_TRUE(saved.first().at(0).toBool()) << saved.first().at(1).toString().toStdString();
  const QJsonObject info = probe(s.path("part.AVI"));
  EXPECT_EQ(info["format"].toObject()["format_name"].toString(), "avi");
  // From 0.5 s to 1.5 s is one second. The tolerance leaves room for frames and sound blocks that
  // do not end exactly at the marks.
  EXPECT_NEAR(info["format"].toObject()["duration"].toString().toDouble(), 1.0, 0.15);
  QStringList kinds;
  for (const auto& st : info["streams"].toArray()) kinds << st.toObject()["codec_type"].toString();
  EXPECT_EQ(kinds, QStringList({"video", "audio"}));

  // A write that fails: the user is told, and no file is left behind.
  m->exportWriteCheck = [](long long offset, int size) { return offset + size < 10000; };
  s.prompter.files << s.path("broken.avi");
  // The check refuses a write that reaches byte 10000: 1000 bytes at offset 9000 fail, 999 would
  // pass. The export therefore breaks off in the middle of the file.
  m->MedBtnSave->click();
  ASSERT_TRUE(saved.wait(testing_support::kPatientMs));
  EXPECT_FALSE(saved.last().at(0).toBool());
  ASSERT_FALSE(s.prompter.messages.isEmpty());
  EXPECT_TRUE(s.prompter.messages.last().text.endsWith(s.path("broken.avi") + " could not be written: the disk is full."))
      << s.prompter.messages.last().text.toStdString();
  // Matches the name anywhere and hidden files as well, so a temporary file named after the target
  // would also be found.
  const QStringList left = QDir(s.root).entryList({"*broken*"}, QDir::Files | QDir::Hidden);
  EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();

  // An end before the start is refused before anything is asked or written.
  m->TrackBar2->setValue(2000);
  // 2000 on the bar is 0.4 s, while the start is still at 0.5 s.
  m->NextBtn->click();
  const int dialogs = s.prompter.saveDialogs.size();
  s.prompter.files << s.path("backwards.avi");
  m->MedBtnSave->click();
  EXPECT_TRUE(s.prompter.messages.last().text.contains("does not come after its start"));
  // The save dialog does open once more here. The refusal shows in the message and in the missing
  // file.
  EXPECT_EQ(s.prompter.saveDialogs.size(), dialogs + 1);
  EXPECT_FALSE(QFile::exists(s.path("backwards.avi")));
}

TEST(MediaWindow, OnlyTheListsOwnWindowPlaysItAndOnlyAtEachEnd) {
  VardexSession s;
  vardex::TTamsel1& w = s.start();
  // Two outputs, so that each window can be played on while the other stands still.
  media::ManualAudioOutput audio, other;
  vardex::MediaDevices::of(w).setAudioOutput(&audio);
  const QStringList list = {copyClip(s, "tone1-440.wav", "a.wav"), copyClip(s, "tone1-660.wav", "b.wav"),
                            copyClip(s, "tone1-880.wav", "c.wav")};
  w.ListBox4->addItems(list);
  // Set before the file is opened: the window opened under this flag becomes the list's owner.
  Globals1.PLAYLIST_FLG = true;
  TMDIChild3* m = open(w, list[0]);
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->ownsPlayList());
  ASSERT_TRUE(playUntil(audio, [&] { return m->windowTitle() == list[1]; }));
  EXPECT_EQ(w.TCMBWIN->findText(list[1]), w.TCMBWIN->findText(list[1]));
  // The main window's box of open windows follows the new caption. findText gives -1 for a text it
  // does not hold.
  EXPECT_GE(w.TCMBWIN->findText(list[1]), 0);

  // A Stop is not the end of the file.
  m->StopBtn->click();
  // Lets waiting events run, so that a step to the next sound set off by Stop would have happened
  // by the check.
  QTest::qWait(50);
  EXPECT_EQ(m->windowTitle(), list[1]);
  EXPECT_TRUE(Globals1.PLAYLIST_FLG);

  // Another media window meanwhile: its end moves nothing, its close stops nothing.
  vardex::MediaDevices::of(w).setAudioOutput(&other);
  // Uses the second output, while the first window keeps the one it was opened with. This window
  // opens with the flag still set, yet does not take the list over.
  TMDIChild3* second = open(w, clip("tone1-880.wav"));
  ASSERT_NE(second, nullptr);
  EXPECT_FALSE(second->ownsPlayList());
  QSignalSpy ended(second->MediaPlayer1, &MediaControl::endOfFile);
  // Pumps only the second window's output until its own file ends, with the list's window stopped
  // meanwhile.
  ASSERT_TRUE(playUntil(other, [&] { return ended.count() > 0; }));
  EXPECT_EQ(m->windowTitle(), list[1]);
  closeWindow(second);
  EXPECT_TRUE(Globals1.PLAYLIST_FLG);

  m->PlayBtn->click();
  ASSERT_TRUE(playUntil(audio, [&] { return m->windowTitle() == list[2]; }));
  // After the last sound the list clears its flag, and the window keeps the last file's name.
  ASSERT_TRUE(playUntil(audio, [&] { return !Globals1.PLAYLIST_FLG; }));
  EXPECT_EQ(m->windowTitle(), list[2]);
}

namespace {

// Album "X" of three one-coloured pictures (and album "Early" before it, so the show's album is
// not the first node), with a music list; returns the pictures' paths.
QStringList writeAlbums(VardexSession& s) {
  // p1 is red, p2 green and p3 blue, so one pixel tells which picture is shown. The tests call
  // this before the session starts, so the start-up finds both organizer files.
  const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
  QStringList paths;
  QStringList files;
  for (int i = 0; i < 3; ++i) {
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(colours[i]);
    paths << s.path(QStringLiteral("p%1.png").arg(i + 1));
    EXPECT_TRUE(picture::write(img, paths.last()));
    files << QStringLiteral("X|@|p%1.png|@|%2|@|d|@|A").arg(i + 1).arg(paths.last());
  }
  // A line's fields are parted by "|@|". The letter at the end is the kind of list: A for an
  // album, M for music.
  testing_support::writeFile(s.path("Organizer.Ini"),
                             "Early|@| |@|e|@|A\r\nX|@| |@|x|@|A\r\nSongs|@| |@|s|@|M\r\n");
  testing_support::writeFile(s.path("OrganizerD.Ini"), (files.join("\r\n") + "\r\n").toUtf8());
  return paths;
}

// Gives an invalid colour when nothing is shown, which equals none of the three picture colours.
// The pictures have one colour each, so the centre speaks for the whole.
QColor shown(TMDIChild3* m) {
  const QImage i = m->Image1->shownImage();
  return i.isNull() ? QColor() : centreOf(i);
}

}  // namespace

TEST(MediaWindow, TheListsWindowShowsTheAlbumTickByTick) {
  VardexSession s;
  const QStringList pictures = writeAlbums(s);
  vardex::TTamsel1& w = s.start();
  media::ManualAudioOutput audio;
  vardex::MediaDevices::of(w).setAudioOutput(&audio);
  vardex::TQuikShow1* dialog = vardex::quickSlideShow(w.tools());
  ASSERT_NE(dialog, nullptr);
  dialog->FormShow();  // as the list's start shows it: it fills its lists
  dialog->ListBox1->setCurrentRow(-1);  // no transition chosen: each picture at once
  const QString song = copyClip(s, "tone1-440.wav", "song.wav");
  w.ListBox4->addItem(song);
  // Both flags have to be set before the window opens, which then plays the list and runs the
  // show.
  Globals1.PLAYLIST_FLG = Globals1.SLIDESHOW_FLG = true;
  Globals1.SLIDE_ALBUM = "x";  // letters compare without case
  Globals1.SLIDE_INTERVAL = 5000;
  TMDIChild3* m = open(w, song);
  ASSERT_NE(m, nullptr);
  m->Timer1->stop();  // the test ticks it
  EXPECT_TRUE(m->Image1->isVisible());
  EXPECT_FALSE(m->Frame1->isVisible());
  // The first picture is there from the opening on, before any tick.
  EXPECT_EQ(shown(m), QColor(Qt::red));
  // The organizer saved and read again meanwhile: the album comes before "X" now.
  testing_support::writeFile(s.path("Organizer.Ini"),
                             "New|@| |@|n|@|A\r\nEarly|@| |@|e|@|A\r\nX|@| |@|x|@|A\r\nSongs|@| |@|s|@|M\r\n");
  // "X" moves from the second node to the third, so a show that kept only the album's place would
  // now read another album.
  w.LoadOrganizer();
  // The tick after the last picture changes nothing, and the one after that starts again. A round
  // of three pictures thus takes four ticks.
  const QColor expected[] = {Qt::green, Qt::blue, Qt::blue /* nothing new */, Qt::red, Qt::green};
  for (const QColor& c : expected) {
    m->Timer1Timer();
    EXPECT_EQ(shown(m), c);
  }
  EXPECT_EQ(m->slideShow().pictures(), pictures);

  // With a transition chosen the next picture blends in from the one shown.
  dialog->ListBox1->setCurrentRow(0);
  // The loop above ended on green, so p2 is the picture blended from.
  m->Timer1Timer();  // p3 after p2
  EXPECT_TRUE(m->Image1->transitionRunning());
  // Sets the transition to its half by hand, so the result does not depend on the timer that
  // drives it.
  m->Image1->setProgress(50);
  const QSize box = m->Image1->size();
  // Both pictures are scaled to the view's size before they are blended, so the expected image
  // must be built in the same way.
  EXPECT_EQ(m->Image1->shownImage(), filters::transitionEffect(1, picture::readScaled(pictures[1], box),
                                                                picture::readScaled(pictures[2], box), 0.5));
  m->Image1->setProgress(100);
  EXPECT_EQ(shown(m), QColor(Qt::blue));

  // The list's end: the show stops moving and the panel's colours cycle instead.
  ASSERT_TRUE(playUntil(audio, [&] { return !Globals1.PLAYLIST_FLG; }));
  EXPECT_FALSE(Globals1.SLIDESHOW_FLG);
  m->Timer1Timer();
  // The six ticks of the show left the step at 0. This is the first one to reach the colour panel.
  EXPECT_EQ(m->SHADER_STEP, 1);
}

// A sound list played as the organizer plays it: the user picks a transition in the Quick Slide
// Show, and the show blends each picture in by the effect numbered the chosen row plus one.
TEST(MediaWindow, TheSlideShowPlaysTheEffectNumberedByTheChosenRow) {
  VardexSession s;
  const QStringList pictures = writeAlbums(s);
  vardex::TTamsel1& w = s.start();
  media::ManualAudioOutput audio;
  vardex::MediaDevices::of(w).setAudioOutput(&audio);
  const QString song = copyClip(s, "tone1-440.wav", "song.wav");
  int row = 0;
  // Takes the place of the dialog's own event loop: it shows the dialog, chooses, presses OK and
  // hands back the result. The row is captured by reference, so one handler serves each round with
  // that round's value.
  s.prompter.onExec = [&row](QDialog* d) {
    d->show();
    auto* list = d->findChild<QListWidget*>("ListBox1");
    // One row for each effect there is, which the numbering by row depends on.
    EXPECT_EQ(list->count(), filters::transitionEffectCount());
    EXPECT_EQ(list->item(0)->text(), "Cross Fade");
    list->setCurrentRow(row);
    auto* album = d->findChild<QComboBox*>("CMBALBUM");
    album->setCurrentIndex(album->findText("X"));
    d->findChild<QPushButton*>("OKBtn1")->click();
    return d->result();
  };
  QList<QImage> halfway;
  // These rows must play effects 1, 2, 105 and 212.
  for (int chosen : {0, 1, 104, 211}) {
    SCOPED_TRACE(chosen);
    row = chosen;
    ASSERT_TRUE(vardex::playWholeList(w, {song}, false));
    TMDIChild3* m = nullptr;  // the window the list opened
    for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
      if (auto* media = qobject_cast<TMDIChild3*>(sub->widget())) m = media;
    ASSERT_NE(m, nullptr);
    m->Timer1->stop();  // the test ticks it
    EXPECT_EQ(shown(m), QColor(Qt::red));
    m->Timer1Timer();
    EXPECT_TRUE(m->Image1->transitionRunning());
    m->Image1->setProgress(50);
    const QSize box = m->Image1->size();
    // The album was just opened, so the first tick blends p1 into p2.
    const QImage expected = filters::transitionEffect(chosen + 1, picture::readScaled(pictures[0], box),
                                                      picture::readScaled(pictures[1], box), 0.5);
    EXPECT_EQ(m->Image1->shownImage(), expected);
    // Compares the expected images with one another. If two effects looked alike at the half,
    // playing the wrong one could go unseen.
    for (const QImage& other : halfway) EXPECT_NE(expected, other);
    halfway << expected;
    m->Image1->setProgress(100);
    EXPECT_EQ(shown(m), QColor(Qt::green));
    // Closing the list's window ends the list and the show, so the next round starts afresh.
    closeWindow(m);
  }
}

TEST(MediaWindow, AnUnknownAlbumShowsNothing) {
  VardexSession s;
  writeAlbums(s);
  vardex::TTamsel1& w = s.start();
  media::ManualAudioOutput audio;
  vardex::MediaDevices::of(w).setAudioOutput(&audio);
  const QString song = copyClip(s, "tone1-440.wav", "song.wav");
  w.ListBox4->addItem(song);
  Globals1.PLAYLIST_FLG = Globals1.SLIDESHOW_FLG = true;
  Globals1.SLIDE_ALBUM = "Nowhere";
  TMDIChild3* m = open(w, song);
  ASSERT_NE(m, nullptr);
  m->Timer1->stop();
  // Four ticks are a whole round for an album of three, so a show that fell back on another
  // album's pictures would be seen.
  for (int i = 0; i < 4; ++i) {
    m->Timer1Timer();
    EXPECT_TRUE(m->Image1->shownImage().isNull());
  }
  closeWindow(m);
  // Closing the window before its sound has ended clears both flags too.
  EXPECT_FALSE(Globals1.PLAYLIST_FLG);
  EXPECT_FALSE(Globals1.SLIDESHOW_FLG);
}

namespace {

// Builds the 44 bytes of a .cda file's header, zero where nothing is set. The RIFF length is 36,
// the 44 bytes less the first 8, and the fmt length is 24, what follows byte 20. The track stands
// at bytes 22 and 23, low byte first.
QByteArray cdaHeader(int track) {
  QByteArray h(44, '\0');
  h.replace(0, 4, "RIFF");
  h[4] = 36;
  h.replace(8, 8, "CDDAfmt ");
  h[16] = 24;
  h[20] = 1;
  h[22] = char(track & 0xff);
  h[23] = char(track >> 8);
  return h;
}

}  // namespace

TEST(MediaWindowRules, CdaFilesNameTheirTrack) {
  struct Case {
    QByteArray bytes;
    int track;
  };
  // Tracks 1 to 99 count, and 0 stands for no track, so 0 and 100 both give 0. A header one byte
  // short is refused, and so is one of the right length whose marks say WAVE, although its track
  // bytes are not zero.
  const Case cases[] = {{cdaHeader(2), 2}, {cdaHeader(99), 99}, {cdaHeader(0), 0}, {cdaHeader(100), 0},
                        {cdaHeader(2).left(43), 0}, {QByteArray("RIFF....WAVE") + QByteArray(32, '\2'), 0}};
  for (const Case& c : cases) EXPECT_EQ(vardex::mediarules::cdaTrackNumber(c.bytes), c.track);
  // The lowest volume is full silence. The formula alone would give 10 to the power -5, which is
  // small but not zero.
  EXPECT_EQ(vardex::mediarules::gainFromVolume(-10000), 0.0);
  EXPECT_EQ(vardex::mediarules::gainFromVolume(0), 1.0);
  // -1234 becomes a factor of about 0.2415 and must come back as the same whole number.
  EXPECT_EQ(vardex::mediarules::volumeFromGain(vardex::mediarules::gainFromVolume(-1234)), -1234);
}

TEST(MediaWindow, CdWindowsPlayTheDiscsTracks) {
  VardexSession s;
  // Each track has a tone of its own, so the sound that comes out shows which track really plays.
  const QString cue = testing_support::makeCdImage(s.root, {440, 660, 880});
  qputenv("VARDEX_CDROM", cue.toLocal8Bit());
  vardex::TTamsel1& w = s.start();
  media::ManualAudioOutput audio;
  vardex::MediaDevices::of(w).setAudioOutput(&audio);
  testing_support::writeFile(s.path("cd/Track02.cda"), cdaHeader(2));
  TMDIChild3* m = open(w, s.path("cd/Track02.cda"));
  ASSERT_NE(m, nullptr);
  // The CD player belongs to the main window and not to the media window, so this pointer stays
  // good for the windows opened further down.
  vardex::CdAudio* cd = w.findChild<vardex::CdAudio*>("MMControl1");
  ASSERT_NE(cd, nullptr);
  EXPECT_TRUE(m->CDAUDIO_FLG);
  EXPECT_EQ(cd->track(), 2);
  // The position counts from the start of the disc, and the second track begins at 2 s.
  EXPECT_NEAR(cd->player().position(), 2.0, 0.01);
  // A tone crosses zero twice in each cycle, so 660 Hz gives 1320 crossings a second, and the
  // third track's 880 Hz gives 1760.
  EXPECT_NEAR(testing_support::crossingsPerSecond(audio.pump(0.5), 48000), 1320, 20);
  // The same buttons that are enabled for a video are off for a CD.
  for (QWidget* c : std::initializer_list<QWidget*>{m->PrevBtn, m->NextBtn, m->CaptureBtn, m->MedMaxBtn,
                                                    m->MedBtnSave, m->ReptBtn, m->TrackBar1, m->MuteBtn})
    EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
  m->MedLastBtn->click();
  EXPECT_EQ(cd->track(), 3);
  EXPECT_NEAR(testing_support::crossingsPerSecond(audio.pump(0.3), 48000), 1760, 25);
  m->MedStrtBtn->click();
  EXPECT_EQ(cd->track(), 2);
  m->PauseBtn->click();
  EXPECT_FALSE(cd->player().isPlaying());

  // Another file opened meanwhile does not turn this window into a player of that file.
  Globals1.CDAUDIO_FLG = false;
  // The shared flag was just cleared, so Play can reach the disc only if the window remembers for
  // itself that it is a CD window.
  m->PlayBtn->click();
  EXPECT_TRUE(cd->player().isPlaying());
  closeWindow(m);
  EXPECT_FALSE(cd->isOpen());
  EXPECT_FALSE(Globals1.CDAUDIO_FLG);

  // Without a track in the file: the place of the selected file in the main list.
  for (const char* name : {"a.cda", "b.cda", "c.cda"}) testing_support::writeFile(s.path("cd/") + name, "not a header");
  // Leaves exactly three files in the folder, so that c.cda is the third row.
  QFile::remove(s.path("cd/Track02.cda"));
  w.PTxShList1->setMask("*.*");
  w.PTxShList1->setFolder(s.path("cd"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.PTxShList1->shownNames().size() == 3; }, testing_support::kPatientMs));
  // Selecting is tried again until the row is 2, since the list may still be filling or sorting.
  // Row 2, counted from 0, gives track 3.
  ASSERT_TRUE(QTest::qWaitFor([&] { return w.PTxShList1->selectName("c.cda") && w.PTxShList1->selectionModel()->selectedRows().value(0).row() == 2; }, testing_support::kPatientMs));
  m = open(w, s.path("cd/c.cda"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(cd->track(), 3);
  closeWindow(m);

  // No drive or disc: a status text, and the buttons do nothing.
  qputenv("VARDEX_CDROM", s.path("no-drive").toLocal8Bit());
  // The variable changed while the program runs, so the drive has to be looked up again when a
  // file is opened.
  m = open(w, s.path("cd/a.cda"));
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(w.StatusPanels[0]->text().startsWith("No audio CD to play")) << w.StatusPanels[0]->text().toStdString();
  m->PlayBtn->click();
  m->MedLastBtn->click();
  EXPECT_FALSE(cd->isOpen());
  closeWindow(m);
  // The variable belongs to the process and would otherwise reach the tests that follow.
  qunsetenv("VARDEX_CDROM");
}

TEST(MediaWindow, AddPutsTheFileIntoTheFirstVideoList) {
  struct Case {
    QByteArray lists;
    QString list;  // "" : nothing is added
  };
  // The first list's name holds " - " itself, and the tree shows name and description joined by
  // the same sign. Cutting the shown text at the first " - " would give the wrong list. The second
  // case has a music list only, so there is no place for a video.
  const Case cases[] = {
      {"A - B|@| |@|ab|@|V\r\nC|@| |@|c|@|V\r\n", "A - B - ab"},
      {"Songs|@| |@|s|@|M\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list.toStdString());
    VardexSession s;
    testing_support::writeFile(s.path("Organizer.Ini"), c.lists);
    vardex::TTamsel1& w = s.start();
    media::ManualAudioOutput audio;
    vardex::MediaDevices::of(w).setAudioOutput(&audio);
    TMDIChild3* m = open(w, clip("clip10.mp4"));
    ASSERT_NE(m, nullptr);
    m->AddMedBtn->click();
    vardex::TMDIChild6* editor = w.findChild<vardex::TMDIChild6*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ORGROUP_TEXT, "Video Play Lists");
    QStringList added;
    // Notes the parent's text for each node that ends in the clip's path. The comparison below
    // thus checks both the list it went into and that it was added just once.
    for (QTreeWidgetItemIterator it(editor->TreeView1); *it; ++it)
      if ((*it)->text(0).endsWith(clip("clip10.mp4"))) added << ((*it)->parent() ? (*it)->parent()->text(0) : QString());
    if (c.list.isEmpty()) EXPECT_TRUE(added.isEmpty());
    else EXPECT_EQ(added, QStringList{c.list});
    // Finding no video list is passed over without a message.
    EXPECT_TRUE(s.prompter.messages.isEmpty());
  }
}

TEST(MediaWindow, ItsMenusJoinTheMainBarAndEachKeyRunsOnce) {
  VardexSession s;
  vardex::TTamsel1& w = s.start();
  media::ManualAudioOutput audio;
  vardex::MediaDevices::of(w).setAudioOutput(&audio);
  TMDIChild3* m = open(w, clip("clip10.mp4"));
  ASSERT_NE(m, nullptr);
  // Keys reach the menu shortcuts only in an active window, so both the main window and the media
  // window are made active first.
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(m->parentWidget()));
  // Skips entries that are hidden at the moment, and gives null when no visible menu has the
  // title.
  auto menuNamed = [&](const QString& title) -> QMenu* {
    QMenu* found = nullptr;
    for (QAction* a : w.menuBar()->actions())
      if (a->isVisible() && a->text() == title && a->menu()) found = a->menu();
    return found;
  };
  QMenu* view = menuNamed("&View");
  QMenu* help = menuNamed("&Help");
  ASSERT_NE(view, nullptr);
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(view->actions().contains(m->ContinousPlay1));
  EXPECT_TRUE(help->actions().contains(m->SearchforHelpTopic1));
  EXPECT_FALSE(m->SearchforHelpTopic1->isEnabled());
  EXPECT_FALSE(m->ShowStatusBar1->isVisible());
  EXPECT_FALSE(m->ShowControlBar1->isVisible());

  m->setFocus();
  QTest::keyClick(m, Qt::Key_F5, Qt::ShiftModifier);
  // The key flips the setting, so a shortcut that ran twice, from the window's menu and from the
  // main bar, would leave it off.
  EXPECT_TRUE(m->CONTINUOUS_FLG);
  QTest::keyClick(m, Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_EQ(m->MediaPlayer1->state(), MediaControl::Stopped);

  m->findChild<QAction*>("HelpwtihMultimediaPlayer1")->trigger();
  ASSERT_NE(w.helpWindow(), nullptr);
  EXPECT_TRUE(w.helpWindow()->shownPage().endsWith("/Playing Multimedia Files.htm")) << w.helpWindow()->shownPage().toStdString();
}
