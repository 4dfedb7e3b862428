// Opens a media file through the main window's dispatch, as a double-click does, and plays it.
//   bench-media-window FILE [--seconds S]   prints open-ms (dispatch to the first picture or
//                                           sound) and cpu-pct (processor time over S seconds
//                                           of playback, 20 by default, per wall time)
//   bench-media-window FILE --list N        plays N copies of FILE (a short sound) as a play
//                                           list and prints gap-ms: the mean time from one
//                                           file's last sound to the next one's first sound
// The sound goes to a sink that takes it in real time, 10 ms at a time, as a card would.
// Run offscreen: QT_QPA_PLATFORM=offscreen bench-media-window FILE
#include <sys/resource.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/AudioOutput.h"
#include "platform/media/AudioRing.h"
#include "platform/media/Player.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/viewers/media/CdAudio.h"
#include "vardex/viewers/media/MediaControl.h"
#include "vardex/viewers/media/TMDIChild3.h"

namespace {

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// A sound card stand-in: a thread pulls 10 ms every 10 ms from the stream opened last and notes
// when a stream's sound ends and when the next one's first sound comes.
class RealTimeSink : public media::AudioOutput {
 public:
  RealTimeSink() : thread_([this] { run(); }) { clock_.start(); }
  ~RealTimeSink() override {
    stop_ = true;
    thread_.join();
  }
  std::unique_ptr<media::AudioStream> open(int, int, media::AudioRing* ring, QString*) override {
    ring->setFormat(kRate, 2);
    std::lock_guard lock(mutex_);
    ring_ = ring;
    heard_ = false;
    return std::make_unique<Stream>(this, ring);
  }
  // Milliseconds since the start; -1 before anything was heard.
  qint64 firstSoundMs() {
    std::lock_guard lock(mutex_);
    return firstSound_;
  }
  std::vector<qint64> gaps() {
    std::lock_guard lock(mutex_);
    return gaps_;
  }

 private:
  static constexpr int kRate = 48000;
  struct Stream : media::AudioStream {
    Stream(RealTimeSink* s, media::AudioRing* r) : sink(s), ring(r) {}
    ~Stream() override {
      std::lock_guard lock(sink->mutex_);
      if (sink->ring_ == ring) sink->ring_ = nullptr;
    }
    int rate() const override { return kRate; }
    int channels() const override { return 2; }
    RealTimeSink* sink;
    media::AudioRing* ring;
  };

  void run() {
    std::vector<float> buffer(kRate / 100 * 2);
    auto next = std::chrono::steady_clock::now();
    while (!stop_) {
      next += std::chrono::milliseconds(10);
      std::this_thread::sleep_until(next);
      std::lock_guard lock(mutex_);
      if (!ring_) continue;
      std::fill(buffer.begin(), buffer.end(), 0.0f);
      ring_->pull(buffer.data(), kRate / 100, false);
      bool sound = false;
      for (float v : buffer) sound = sound || v != 0.0f;
      const qint64 now = clock_.elapsed();
      if (sound && !heard_) {
        heard_ = true;
        if (firstSound_ < 0) firstSound_ = now;
        if (lastEnd_ >= 0) gaps_.push_back(now - lastEnd_);
        lastEnd_ = -1;
      }
      if (heard_ && ring_->ended() && lastEnd_ < 0) lastEnd_ = now;
    }
  }

  QElapsedTimer clock_;
  std::mutex mutex_;
  media::AudioRing* ring_ = nullptr;
  bool heard_ = false;
  qint64 firstSound_ = -1;
  qint64 lastEnd_ = -1;
  std::vector<qint64> gaps_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench-media-window FILE [--seconds S | --list N]\n");
    return 2;
  }
  const QString file = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
  int seconds = 20, list = 0;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (qstrcmp(argv[i], "--seconds") == 0) seconds = atoi(argv[i + 1]);
    if (qstrcmp(argv[i], "--list") == 0) list = atoi(argv[i + 1]);
  }
  QTemporaryDir root;
  qputenv("VARDEX_ROOT", root.path().toLocal8Bit());
  RealTimeSink sink;
  vardex::TTamsel1 main(vardex::StartupContext{QCoreApplication::applicationDirPath(), {}});
  main.resize(1280, 900);
  main.show();
  QCoreApplication::processEvents();
  vardex::MediaDevices::of(main).setAudioOutput(&sink);

  if (list > 0) {
    QStringList paths;
    for (int i = 0; i < list; ++i) {
      paths << root.filePath(QStringLiteral("item%1.%2").arg(i).arg(QFileInfo(file).suffix()));
      QFile::copy(file, paths.last());
    }
    main.ListBox4->addItems(paths);
    vardex::Globals1.PLAYLIST_FLG = true;
    main.ProcessFile(paths.first());
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
      if (!vardex::Globals1.PLAYLIST_FLG) app.quit();
    });
    poll.start(50);
    QTimer::singleShot(list * 10000 + 10000, &app, &QCoreApplication::quit);
    app.exec();
    const std::vector<qint64> gaps = sink.gaps();
    double sum = 0;
    for (qint64 g : gaps) sum += double(g);
    std::printf("files %d\ngaps %zu\ngap-ms %.1f\n", list, gaps.size(), gaps.empty() ? -1.0 : sum / double(gaps.size()));
    return gaps.size() + 1 == size_t(list) ? 0 : 1;
  }

  QElapsedTimer clock;
  clock.start();
  main.ProcessFile(file);
  vardex::TMDIChild3* window = main.findChild<vardex::TMDIChild3*>();
  if (!window) {
    std::fprintf(stderr, "no media window\n");
    return 1;
  }
  qint64 openMs = -1;
  QObject::connect(&window->MediaPlayer1->player(), &media::Player::frameChanged, &app, [&] {
    if (openMs < 0 && !window->MediaPlayer1->currentFrame().isNull()) openMs = clock.elapsed();
  });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &app, [&] {
    if (openMs < 0 && !window->MediaPlayer1->player().hasVideo() && sink.firstSoundMs() >= 0) openMs = clock.elapsed();
  });
  poll.start(5);
  const double cpu0 = cpuSeconds();
  QElapsedTimer wall;
  wall.start();
  QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
  app.exec();
  const double cpu = cpuSeconds() - cpu0;
  std::printf("open-ms %lld\ncpu-pct %.1f\n", openMs, 100.0 * cpu / (wall.elapsed() / 1000.0));
  return openMs >= 0 ? 0 : 1;
}
