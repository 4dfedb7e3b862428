// Shows the Print Files dialog on its "Pictures" page with a picture in the preview, for a
// screenshot:   print-screenshot
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "brontel/app/TTamsel1.h"
#include "brontel/browse/FoldersTab.h"
#include "brontel/print/PrintCommands.h"
#include "brontel/print/TPrintFle1.h"
#include "platform/ui/Guard.h"

int main(int argc, char** argv) {
  ui::GuardedApplication app(argc, argv);
  // Declared before the window, so the folder holding the picture is removed only after the window
  // is gone.
  QTemporaryDir root;
  const QString picture = root.filePath("Harbour.png");
  QImage img(480, 320, QImage::Format_RGB32);
  QPainter p(&img);
  p.fillRect(img.rect(), QColor(70, 140, 220));
  p.setBrush(QColor(250, 220, 70));
  p.drawEllipse(QPointF(360, 90), 45, 45);
  p.fillRect(0, 220, 480, 100, QColor(40, 90, 140));
  // Painting is ended before the image is saved, so the painter no longer holds the image when it
  // is written.
  p.end();
  img.save(picture);

  brontel::TTamsel1 window;
  if (!window.startUp(root.path(), {})) return 1;
  window.RUNQKSTRT_FLG = false;
  window.setGeometry(0, 0, 1200, 760);
  window.show();
  window.setActiveTab(window.folders());
  // The path has to be set before the menu action, which opens the dialog for the file named here.
  window.PRINT_PATH = picture;
  window.mnuPrntFileClick();
  brontel::TPrintFle1* dialog = window.printing()->PrintFle1();
  dialog->move(300, 120);
  return app.exec();
}
