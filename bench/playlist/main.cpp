// bench-playlist CLIP...: plays the clips as play lists through PlayLists and the real players,
// videos first (as a video list of the organizer), then songs (as the Open command's music list),
// each from shortly before its end. Prints "switch-ms NEXT MS" for each change: from the
// player's end of one item to the first picture of the next video, or to the next song open and
// playing (its sound goes out with the audio output's next buffer).
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include "brontel/app/SharedState.h"
#include "brontel/organizer/Organizer.h"
#include "brontel/viewers/PlayLists.h"
#include "platform/media/Player.h"

namespace {

bool isVideo(const QString& path) {
  static const QStringList kinds{"mp4", "mkv", "mov", "avi", "webm", "mpg", "ts", "wmv", "flv"};
  return kinds.contains(QFileInfo(path).suffix().toLower());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTextStream out(stdout);
  QStringList videos, songs;
  for (int i = 1; i < argc; ++i) {
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
    (isVideo(path) ? videos : songs) << path;
  }
  if (videos.size() + songs.size() < 2) {
    QTextStream(stderr) << "usage: bench-playlist CLIP... (at least two videos or two songs)\n";
    return 2;
  }
  QTemporaryDir root;
  brontel::SharedState state;
  brontel::Organizer organizer(root.path());
  if (!organizer.open()) return 1;
  for (const QString& v : videos)
    organizer.addFileToGroup(brontel::PlayLists::kVideoLists, "Bench", QFileInfo(v).fileName(), v);
  media::Player video, music;
  QTimer timer2;
  brontel::PlayLists lists(state, organizer, video, music, timer2);

  QElapsedTimer clock;
  clock.start();
  qint64 endedAt = -1;
  QString endedSource;
  QSet<QString> reported;
  int changes = 0;
  const int expected = std::max<int>(0, videos.size() - 1) + std::max<int>(0, songs.size() - 1);
  auto report = [&](const QString& source) {
    reported << source;
    out << "switch-ms " << QFileInfo(source).fileName() << " "
        << QString::number((clock.nsecsElapsed() - endedAt) / 1e6, 'f', 1) << "\n";
    out.flush();
    endedAt = -1;
    if (++changes == expected) QTimer::singleShot(0, &app, &QApplication::quit);
  };
  auto nearEnd = [](media::Player& p) {
    QTimer::singleShot(50, &p, [&p] { p.setPosition(std::max(0.0, p.duration() - 0.5)); });
  };
  auto startSongs = [&] {
    // What the Open command does with several songs.
    endedAt = -1;
    lists.setMusicList(songs);
    state.PLAY_VLIST_FLG = false;
    state.PLAY_MLIST_FLG = state.FRMOPEN_FLG = true;
    state.MPLAY_CTN = 1;
    music.open(songs[0]);
    nearEnd(music);
  };

  // The end is taken before the play lists hear of it (they are told through a queued call).
  for (media::Player* p : {&video, &music})
    QObject::connect(p, &media::Player::finished, [&, p] {
      endedAt = clock.nsecsElapsed();
      endedSource = p->source();
    });
  QObject::connect(&video, &media::Player::frameChanged, [&] {
    if (endedAt < 0 || video.currentImage().isNull() || video.source() == endedSource ||
        reported.contains(video.source()))
      return;
    report(video.source());
    if (state.MPLAY_CTN + 1 < state.MEDIA_CTN) nearEnd(video);
    else if (songs.size() >= 2) QTimer::singleShot(2000, &app, startSongs);
  });
  QObject::connect(&music, &media::Player::frameChanged, [&] {
    if (endedAt < 0 || !music.isOpen() || !music.isPlaying() || music.source() == endedSource ||
        reported.contains(music.source()))
      return;
    report(music.source());
    if (state.MPLAY_CTN < state.MEDIA_CTN) nearEnd(music);
  });

  if (videos.size() >= 2) {
    lists.ImageVLstGoClick("Bench");
    nearEnd(video);
  } else {
    startSongs();
  }
  QTimer::singleShot(120000, &app, [&] {
    QTextStream(stderr) << "gave up waiting\n";
    app.exit(1);
  });
  return app.exec();
}
