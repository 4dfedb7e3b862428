// The media window built in a small frame of its own (no main window): it plays the frame's
// play list on from one end of a file to the next and names the file on the status line.
#include <gtest/gtest.h>

#include <QFile>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/media/AudioOutput.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/VardexFrameHost.h"
#include "vardex/app/Globals.h"
#include "vardex/viewers/media/CdAudio.h"
#include "vardex/viewers/media/TMDIChild3.h"
#include "tests/support/Waits.h"

TEST(MediaWindowOnHost, PlaysTheFramesListOnAtEachEnd) {
  QTemporaryDir dir;
  testing_support::ScriptedPrompter prompter;
  vardex::Globals1 = vardex::TGlobals{};
  vardex::Globals1.ROOTPATH = dir.path();
  QStringList list;
  for (const char* tone : {"tone1-440.wav", "tone1-660.wav"}) {
    list << dir.path() + "/" + tone;
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("MEDIA_CLIPS_DIR") + "/" + tone, list.last()));
  }
  testing_support::VardexFrameHost host;
  media::ManualAudioOutput audio;
  vardex::MediaDevices::of(host).setAudioOutput(&audio);
  host.state.SOUNDFILE_FLG = true;
  host.setPlayList(list);
  vardex::Globals1.PLAYLIST_FLG = true;
  vardex::Globals1.CURRENT_FILE = list[0];
  auto* m = qobject_cast<vardex::TMDIChild3*>(host.openChild(vardex::ChildKind::Media, true));
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->ownsPlayList());
  EXPECT_EQ(host.panels[0], "tone1-440.wav");
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        audio.pump(0.2);
        return m->windowTitle() == list[1];
      }, testing_support::kPatientMs));
  m->StopBtn->click();
  EXPECT_EQ(m->windowTitle(), list[1]);
}
