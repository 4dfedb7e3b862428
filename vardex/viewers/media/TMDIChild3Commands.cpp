// The media window's commands: transport, selection, frames, capture, toggles, saving the
// selection as AVI, adding the file to a play list, and help.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QLabel>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <cmath>
#include <memory>

#include <QMdiSubWindow>
#include <QBoxLayout>
#include <QToolBar>
#include "platform/media/Exporter.h"
#include "platform/media/Player.h"
#include "platform/media/VideoView.h"
#include "platform/safefile/Replace.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/FailureReport.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/organizer/MainOrganizer.h"
#include "vardex/organizer/RadioGroup.h"
#include "vardex/organizer/TMDIChild6.h"
#include "vardex/viewers/media/CdAudio.h"
#include "vardex/viewers/media/MediaControl.h"
#include "vardex/viewers/media/TMDIChild3.h"

namespace vardex {

// ---- transport: the CD device for a CD window, the player otherwise

void TMDIChild3::PlayBtnClick() {
  // A CD window drives the CD device and leaves the media player alone. If no disc device is open
  // the click does nothing and shows no message; Pause and Stop follow the same rule.
  if (CDAUDIO_FLG) {
    if (cd()->isOpen()) cd()->play();
  } else {
    MediaPlayer1->play();
  }
}

void TMDIChild3::PauseBtnClick() {
  if (CDAUDIO_FLG) {
    if (cd()->isOpen()) cd()->pause();
  } else {
    MediaPlayer1->pause();
  }
}

void TMDIChild3::StopBtnClick() {
  if (CDAUDIO_FLG) {
    if (cd()->isOpen()) cd()->stop();
  } else {
    MediaPlayer1->stop();
  }
}

void TMDIChild3::Stop1Click() { StopBtnClick(); }

// In a CD window the start and end buttons step by whole tracks; in a file window they seek inside
// the one file.
void TMDIChild3::MedStrtBtnClick() {
  if (CDAUDIO_FLG) cd()->previousTrack();
  else MediaPlayer1->seekToStart();
}

void TMDIChild3::MedLastBtnClick() {
  if (CDAUDIO_FLG) cd()->nextTrack();
  else MediaPlayer1->seekToEnd();
}

void TMDIChild3::PrevBtnClick() { MediaPlayer1->setSelectionStart(); }
void TMDIChild3::NextBtnClick() { MediaPlayer1->setSelectionEnd(); }
void TMDIChild3::PrevFrameBtnClick() { MediaPlayer1->previousFrame(); }
void TMDIChild3::NextFrameBtnClick() { MediaPlayer1->nextFrame(); }

void TMDIChild3::TrackBar1Change(int position) {
  MediaPlayer1->setVolume(position);
  // The global takes the volume read back from the player, not the slider's position, so it holds
  // the value the player reports after the change.
  Globals1.MEDIA_VOLUME = MediaPlayer1->Volume();
}

void TMDIChild3::TrackBar2Change(int position) {
  // While the player runs, moving the bar does not seek.
  if (!CDAUDIO_FLG && MediaPlayer1->state() != MediaControl::Running)
    MediaPlayer1->setCurrentTrackingPosition(position);
}

// ---- toggles

void TMDIChild3::ReptBtnClick() {
  // A play count of 0 goes with repeat and 1 with a single play. The menu text names what the next
  // click will do, so it reads "Do Not Play Continously" while repeat is on.
  if (CONTINUOUS_FLG) {
    CONTINUOUS_FLG = false;
    ContinousPlay1->setText(QStringLiteral("Continous Play"));
    MediaPlayer1->setPlayCount(1);
    setButtonPicture(ReptBtn, "Undo3.Bmp");
  } else {
    CONTINUOUS_FLG = true;
    ContinousPlay1->setText(QStringLiteral("Do Not Play Continously"));
    MediaPlayer1->setPlayCount(0);
    setButtonPicture(ReptBtn, "Undo.Bmp");
  }
  // The check mark is set from the flag, so the menu item agrees with the flag whether the tool
  // button or the menu started the change.
  ContinousPlay1->setChecked(CONTINUOUS_FLG);
}

void TMDIChild3::MuteBtnClick() {
  MUTE_FLG = !MUTE_FLG;
  MediaPlayer1->setMute(MUTE_FLG);
  setButtonPicture(MuteBtn, MUTE_FLG ? "Undo.Bmp" : "Sound.Bmp");
}

void TMDIChild3::applyFit() {
  VideoView1->setFit(FIT_FLG);
  // The slide view starts fitted whatever the option says; the button switches both views.
  if (fitToggled_) Image1->setFit(FIT_FLG);
  setButtonPicture(MedMaxBtn, FIT_FLG ? "Video.BMP" : "ETIRER.BMP");
}

void TMDIChild3::MedMaxBtnClick() {
  FIT_FLG = !FIT_FLG;
  // This must be set before applyFit(), which passes the fit on to the slide view only once the
  // button has been used; otherwise the first click would change the video view alone.
  fitToggled_ = true;
  applyFit();
}

void TMDIChild3::MaximizePlayer1Click() {
  playerAligned_ = true;
  placePlayer();
  // Here false goes with the player filling the window and true with the reduced player, as
  // ReducePlayerSize1Click sets it.
  Globals1.MAXMEDIA_FLG = false;
  MedMaxBtnClick();
}

void TMDIChild3::ReducePlayerSize1Click() {
  playerAligned_ = false;
  placePlayer();
  Globals1.MAXMEDIA_FLG = true;
  MedMaxBtnClick();
}

// playerRoom_ tells the two states apart: null while the layout manages the video view, set while
// a stretch holds its place and FormResize sizes the view by hand. Both branches return early when
// the wanted state is already there, so repeated calls do not add or remove a second stretch.
void TMDIChild3::placePlayer() {
  auto* box = qobject_cast<QBoxLayout*>(layout());
  if (!box) return;
  if (playerAligned_) {
    if (!playerRoom_) return;
    // removeItem() gives the spacer back without deleting it, so it is deleted here. The pointer
    // must then be cleared, because FormResize takes a set pointer to mean that the player is
    // reduced.
    box->removeItem(playerRoom_);
    delete playerRoom_;
    playerRoom_ = nullptr;
    // Position 0 with stretch 1 is the place the spacer had, so the view takes over its room above
    // the controls.
    box->insertWidget(0, VideoView1, 1);
    return;
  }
  // A player shown in place of a picture or a sound panel stays where the layout has it.
  if (playerRoom_ || !VideoView1->isVisible()) return;
  // Taken out of the layout, the view stays a child of this window, and the layout no longer
  // overrides the geometry set by hand. The stretch that replaces it keeps the tool bar from
  // moving up.
  box->removeWidget(VideoView1);
  box->insertStretch(0, 1);
  // insertStretch() returns nothing, so the new spacer is fetched back from position 0. The layout
  // owns it until placePlayer() removes it.
  playerRoom_ = box->itemAt(0)->spacerItem();
  FormResize();
}

void TMDIChild3::FormResize() {
  if (!playerRoom_) return;
  // The window's height with its frame, as the player's size has always been reckoned; never
  // over the tool bar.
  const QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
  // With a frame 500 high, a window 470 high and a tool bar of 40, the player gets min(425, 430) =
  // 425; with a tool bar of 60 it gets min(425, 410) = 410. Without a sub-window around it, the
  // window's own height serves as the frame's.
  const int height = std::min(frame->height() - 75, this->height() - ToolBar1->height());
  // A window lower than the 75 taken off would give a negative height, which is raised to 0.
  VideoView1->setGeometry(0, 0, width(), std::max(0, height));
}

void TMDIChild3::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The layout does not size the reduced player, so it has to be sized again at each resize; while
  // the player is aligned this call does nothing.
  FormResize();
}

// ---- capture

void TMDIChild3::CaptureBtnClick() {
  const QImage frame = MediaPlayer1->currentFrame();
  if (frame.isNull()) {
    showStatus(QStringLiteral("No picture to capture: nothing is shown yet"));
    return;
  }
  const QString folder = QDir(Globals1.ROOTPATH).filePath(QStringLiteral("Pictures"));
  // The name is fixed, so each capture replaces the one before it.
  const QString path = QDir(folder).filePath(QStringLiteral("a.Bmp"));
  QDir().mkpath(folder);
  safefile::Replacement file(path);
  if (file.open() && !frame.convertToFormat(QImage::Format_RGB32).save(&file, "BMP"))
    file.fail(QStringLiteral("the picture could not be encoded"));
  // A file that could not be opened and a picture that could not be encoded are not reported on
  // their own; both come to this one check, which shows the reason the file holds.
  if (!file.commit()) {
    showFailure(host_, this, QStringLiteral("Not captured: %1").arg(QFileInfo(path).fileName()),
                file.failure());
    return;
  }
  host_.ProcessFile(path);
  if (VIDEO_FLG) VideoView1->show();
}

// ---- saving the selection

void TMDIChild3::MedBtnSaveClick() {
  // A CD track or a window without an open file has no source to cut from.
  if (CDAUDIO_FLG || !MediaPlayer1->player().isOpen()) return;
  const QString source = MediaPlayer1->sourcefile();
  const QFileInfo info(source);
  QString target = ui::prompter().saveFileName(this, QStringLiteral("Save Video File as AVI Format"),
                                               info.dir().filePath(info.completeBaseName() + QStringLiteral(".AVI")),
                                               QStringLiteral("Save as AVI Only (*.AVI)"), nullptr);
  if (target.isEmpty()) return;
  // A typed "clip" becomes "clip.AVI", while "clip.mpg" keeps the ending the user gave it.
  if (QFileInfo(target).suffix().isEmpty()) target += QStringLiteral(".AVI");
  // NaN marks an end of the selection that was not set. A missing start becomes 0, and a missing
  // end becomes -1, which passes the order check below.
  const double start = std::isnan(MediaPlayer1->SelectionStart()) ? 0.0 : MediaPlayer1->SelectionStart();
  const double end = std::isnan(MediaPlayer1->SelectionEnd()) ? -1.0 : MediaPlayer1->SelectionEnd();
  if (end >= 0 && end <= start) {
    ui::warning(this, applicationTitle(),
                QStringLiteral("The end of the selection (%1 s) does not come after its start (%2 s); nothing was saved.")
                    .arg(end, 0, 'f', 2)
                    .arg(start, 0, 'f', 2));
    return;
  }
  // Playback stops only after the prompt and the checks, so a cancelled save leaves the player
  // running.
  MediaPlayer1->stop();
  media::ExportRequest request;
  request.source = source;
  request.target = target;
  request.start = start;
  request.end = end;
  request.writeCheck = exportWriteCheck;
  // The work runs off the user-interface thread on its own copies; the status bar follows it.
  auto progress = std::make_shared<std::atomic<int>>(0);
  // The worker only stores a number, and this timer reads it five times a second on the window's
  // thread, so no widget is touched from the worker. The counter is shared because the worker may
  // outlive the timer.
  auto* poll = new QTimer(this);
  poll->setInterval(200);
  connect(poll, &QTimer::timeout, this,
          [this, progress, target] { showStatus(QStringLiteral("Saving %1 ... %2 %").arg(target).arg(progress->load())); });
  poll->start();
  showStatus(QStringLiteral("Saving %1 ...").arg(target));
  // Watcher and timer are children of the window; if it is destroyed first they go with it, and
  // the handler below does not run.
  auto* watcher = new QFutureWatcher<media::ExportResult>(this);
  connect(watcher, &QFutureWatcher<media::ExportResult>::finished, this, [this, watcher, poll, target] {
    const media::ExportResult result = watcher->result();
    // The watcher is the sender of the signal being handled, so it is deleted later and not on the
    // spot.
    watcher->deleteLater();
    poll->deleteLater();
    if (result.ok) {
      const QString text = QStringLiteral("Saved %1").arg(target);
      showStatus(text);
      emit selectionSaved(true, text);
    } else {
      const QString text = QStringLiteral("Cannot save %1: %2").arg(target, result.error);
      showStatus(text);
      ui::warning(this, applicationTitle(), text);
      emit selectionSaved(false, text);
    }
  });
  // The future is set after finished is connected, so even a very short export cannot end
  // unnoticed.
  watcher->setFuture(QtConcurrent::run([request, progress] {
    // The share is turned into whole percent, cut and not rounded: 0.426 is stored as 42.
    return media::exportAvi(request, [progress](double share) { progress->store(int(share * 100)); });
  }));
}

// ---- adding to a play list

void TMDIChild3::AddMedBtnClick() {
  TMDIChild6* editor = ShowOrganizerEditor(host_);
  editor->RDORGN->setItemIndex(1);
  const QString group = QStringLiteral("Video Play Lists");
  editor->ORGROUP_TEXT = group;
  const organizer::OrganizerTree& tree = organizer::mainOrganizer(host_).tree;
  const int at = host_.FindOrganizeIndex(group, QString());
  if (at < 0) return;
  // The node after the group's own is its first list, if it has one. In an empty group that place
  // belongs to something else, which the check of level and group below catches.
  const organizer::NodeRef first = tree.nodeAt(at + 1);
  if (first.level() != 1 || first.group != tree.nodeAt(at).group) return;  // the group has no list
  // The record's own name, so a list called "A - B" is not cut at its dash.
  editor->ORLIST_NAME = tree.node(first)->rec.ORName;
  editor->ORGNEDIT_MODE = 1;
  // A CD window, or one without a source file, is added under its window title.
  const QString file = CDAUDIO_FLG || MediaPlayer1->sourcefile().isEmpty() ? windowTitle() : MediaPlayer1->sourcefile();
  try {
    editor->AddFileToOrganizer(file);
  } catch (const std::exception& e) {
    ui::warning(this, applicationTitle(), QString::fromUtf8(e.what()));
  }
}

// ---- help

void TMDIChild3::HelpTableofContents1Click() { host_.ShowHelpPage(QStringLiteral("Index.htm")); }
void TMDIChild3::HelpwtihMultimediaPlayer1Click() { host_.ShowHelpPage(QStringLiteral("Playing Multimedia Files.htm")); }
void TMDIChild3::GettingStarted1Click() {
  // QuickTips1Click() takes no argument, so the topic travels in the global and must be set before
  // the call.
  Globals1.TIPS_TOPIC = QStringLiteral("M");
  host_.QuickTips1Click();
}
void TMDIChild3::QuickTips1Click() {
  Globals1.TIPS_TOPIC = QStringLiteral("X");
  host_.QuickTips1Click();
}
void TMDIChild3::AboutBrontel1Click() { host_.HelpAboutBrontelClick(); }

}  // namespace vardex
