// Shows the Music tab's slide show in the middle of a transition, for a screenshot:
//   slideshow-screenshot [TRANSITION]   (Circle by default; the pictures and the song are made here)
#include <QComboBox>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "brontel/app/TTamsel1.h"
#include "brontel/organizer/OrganizeTab.h"
#include "brontel/viewers/MusicTab.h"
#include "brontel/viewers/PlayLists.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"

namespace {

// Circle centres step 220 pixels across from x = 150 and alternate between y = 250 and y = 450.
// With 5 shapes the last centre is at 1030 and its edge at 1100, inside the 1200 width; a sixth,
// centred at 1250, would be cut off.
QImage drawn(QColor top, QColor bottom, int shapes) {
  QImage img(1200, 800, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient sky(0, 0, 0, 800);
  sky.setColorAt(0, top);
  sky.setColorAt(1, bottom);
  p.fillRect(img.rect(), sky);
  p.setBrush(QColor(250, 230, 60));
  for (int i = 0; i < shapes; ++i) p.drawEllipse(QPointF(150 + i * 220, 250 + (i % 2) * 200), 70, 70);
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  ui::GuardedApplication app(argc, argv);
  ui::DesktopPrompter prompter;
  ui::setPrompter(&prompter);
  QTemporaryDir root;
  const QString first = root.filePath("Harbour.png"), second = root.filePath("Dunes.png"), song = root.filePath("Tide.mp3");
  drawn(QColor(30, 60, 160), QColor(240, 180, 120), 5).save(first);
  drawn(QColor(200, 120, 40), QColor(250, 240, 200), 2).save(second);
  // execute() blocks until ffmpeg ends, so the song is written before it is added to a list below.
  QProcess::execute("ffmpeg", {"-v", "quiet", "-y", "-f", "lavfi", "-i", "sine=frequency=330:duration=30", song});

  brontel::TTamsel1 window;
  if (!window.startUp(root.path(), {})) return 1;
  window.RUNQKSTRT_FLG = false;
  window.resize(1400, 900);
  window.show();
  auto& organizer = window.organize()->organizer();
  for (const auto& [group, name, files] :
       {std::tuple{brontel::PlayLists::kAlbums, QString("Coast"), QStringList{first, second}},
        std::tuple{brontel::PlayLists::kMusicLists, QString("Evening"), QStringList{song}}}) {
    brontel::GroupRecord record;
    record.group = group;
    record.name = name;
    organizer.saveGroup(record);
    for (const QString& f : files) organizer.addFileToGroup(group, name, QFileInfo(f).fileName(), f);
  }
  // The groups above were written straight to the organizer, so the tab is reloaded before the
  // slide show starts.
  window.organize()->OrganizerReload(true);
  window.setActiveTab(window.music());
  const QString transition = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Circle");
  auto* names = window.findChild<QListWidget*>("ListBox1");
  // MatchFixedString ignores case, so "circle" finds "Circle". A name not in the list leaves the
  // current item as it was.
  const auto found = names->findItems(transition, Qt::MatchFixedString);
  if (!found.isEmpty()) names->setCurrentItem(found.first());
  // Runs only once app.exec() is handling events, by when the window has been shown.
  QTimer::singleShot(300, &window, [&] {
    window.findChild<QPushButton*>("ImgeMGo")->click();
    // The timer is stopped and its handler called by hand, so the transition starts now and no
    // later tick replaces it.
    window.Timer2()->stop();
    window.Timer2Timer();
    auto* animation = window.findChild<QPropertyAnimation*>("TransitionAni");
    // Paused before the jump, so the animation holds at 2500 ms instead of running on.
    animation->pause();
    animation->setCurrentTime(2500);
  });
  return app.exec();
}
