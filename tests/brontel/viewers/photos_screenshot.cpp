// Shows the Photos tab with a picture and the value prompt open, for a screenshot:
//   photos-screenshot [PICTURE]   (a picture is drawn when none is given)
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include "brontel/app/TTamsel1.h"
#include "brontel/viewers/PhotosTab.h"
#include "brontel/viewers/TPictPrmt1.h"
#include "platform/picture/Picture.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"

namespace {

// The desktop's dialogs, with the prompt's slider moved to a telling value first.
class ShotPrompter : public ui::DesktopPrompter {
 public:
  int exec(QDialog* dialog) override {
    if (auto* prompt = qobject_cast<brontel::TPictPrmt1*>(dialog)) prompt->setValue(45);
    return DesktopPrompter::exec(dialog);
  }
};

QImage drawnPicture() {
  QImage img(900, 600, QImage::Format_RGB32);
  QPainter p(&img);
  QLinearGradient sky(0, 0, 0, 600);
  sky.setColorAt(0, QColor(40, 90, 200));
  sky.setColorAt(1, QColor(250, 200, 120));
  p.fillRect(img.rect(), sky);
  p.setBrush(QColor(250, 230, 60));
  p.drawEllipse(QPointF(650, 180), 80, 80);
  p.setBrush(QColor(30, 120, 50));
  p.drawRect(0, 420, 900, 180);
  for (int i = 0; i < 9; ++i) p.fillRect(60 + i * 90, 300 + (i % 3) * 20, 50, 120, QColor(120 + i * 12, 60, 40));
  return img;
}

}  // namespace

int main(int argc, char** argv) {
  ui::GuardedApplication app(argc, argv);
  ShotPrompter prompter;
  ui::setPrompter(&prompter);
  QTemporaryDir root;
  QString picture = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir(root.path()).filePath("Garden.png");
  if (argc <= 1) picture::write(drawnPicture(), picture);
  brontel::TTamsel1 window;
  if (!window.startUp(root.path(), {})) return 1;
  window.RUNQKSTRT_FLG = false;  // the quick-start window would cover the tab
  window.resize(1400, 900);
  window.show();
  window.ProcessFile(picture);
  QTimer::singleShot(200, &window, [&] { window.photos()->SwirlBtnClick(); });
  return app.exec();
}
