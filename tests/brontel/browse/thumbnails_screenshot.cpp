// Shows the ThumbNails tab on a folder of drawn pictures, for a screenshot:
//   thumbnails-screenshot [FOLDER]   (pictures are drawn when no folder is given)
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>

#include "brontel/app/TTamsel1.h"
#include "brontel/browse/ThumbnailsTab.h"
#include "platform/picture/Picture.h"
#include "platform/ui/Guard.h"

namespace {

// Everything follows from i, so each run draws the same pictures: i = 5 gives 640 + 2 * 160 = 960
// wide and 480 - 1 * 60 = 420 high.
QImage drawn(int i) {
  const int w = 640 + (i % 3) * 160, h = 480 - (i % 4) * 60;
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient sky(0, 0, 0, h);
  sky.setColorAt(0, QColor::fromHsv((i * 37) % 360, 160, 230));
  sky.setColorAt(1, QColor::fromHsv((i * 37 + 60) % 360, 120, 250));
  p.fillRect(img.rect(), sky);
  p.setBrush(QColor(250, 230, 60));
  p.drawEllipse(QPointF(w * 0.7, h * 0.3), h * 0.12, h * 0.12);
  p.setBrush(QColor::fromHsv((i * 53) % 360, 200, 120));
  // The rectangle is h high from 0.7 h down, so it runs past the lower edge and the painter clips
  // it.
  p.drawRect(0, int(h * 0.7), w, h);
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  ui::GuardedApplication app(argc, argv);
  // Declared before the window, so both folders are removed only after it is gone; root holds the
  // program's data, not the pictures.
  QTemporaryDir root, pictures;
  QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : pictures.path();
  if (argc <= 1) {
    const char* names[] = {"Beach.jpg", "Garden.png", "Harbour at dusk.jpg", "Hills.jpg", "Lake.png",
                           "Market.jpg", "Meadow.jpg", "Mountain pass in the early morning.jpg",
                           "Old town.png", "River.jpg", "Sunset.jpg", "Tower.png", "Valley.jpg", "Village.jpg"};
    int i = 0;
    for (const char* n : names) picture::write(drawn(i++), QDir(folder).filePath(QString::fromLatin1(n)));
  }
  brontel::TTamsel1 window;
  if (!window.startUp(root.path(), {})) return 1;
  // Cleared between startUp and show, so that the quick-start window does not cover the tab.
  window.RUNQKSTRT_FLG = false;
  window.resize(1100, 760);
  window.show();
  window.SETFOLDER = folder;
  window.thumbnails()->LoadThumbnails();
  window.setActiveTab(window.thumbnails());
  return app.exec();
}
