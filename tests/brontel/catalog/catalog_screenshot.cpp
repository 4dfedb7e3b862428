// Shows the Catalog tab with a small catalog grouped by type and a picture entry selected, for a
// screenshot:   catalog-screenshot
// Given a folder, it only makes that folder a data root holding the catalog, for the program
// itself to be started in:   catalog-screenshot DIR
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QComboBox>
#include <QPushButton>
#include <QTreeView>

#include "brontel/app/TTamsel1.h"
#include "brontel/catalog/CatalogBuilder.h"
#include "brontel/catalog/CatalogTab.h"
#include "brontel/catalog/CatalogTree.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"

namespace {

// QFile does not create missing folders, so the parents are made first. A file that cannot be
// opened is passed over silently.
void write(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

void drawPicture(const QString& path, QColor sky, QColor ground) {
  QImage img(640, 420, QImage::Format_RGB32);
  QPainter p(&img);
  p.fillRect(img.rect(), sky);
  p.setBrush(QColor(250, 220, 70));
  p.drawEllipse(QPointF(480, 110), 55, 55);
  p.fillRect(0, 290, 640, 130, ground);
  // The painter has to let go of the image before it is saved.
  p.end();
  QDir().mkpath(QFileInfo(path).absolutePath());
  img.save(path);
}

}  // namespace

int main(int argc, char** argv) {
  ui::GuardedApplication app(argc, argv);
  QTemporaryDir temporary;
  // A given DIR takes the place of the temporary folder and stays after the program ends.
  const QDir root(argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path());
  const QString files = root.filePath("Holiday");
  drawPicture(files + "/Photos/Beach.png", QColor(70, 140, 220), QColor(230, 200, 140));
  drawPicture(files + "/Photos/Hills.png", QColor(120, 170, 230), QColor(60, 140, 60));
  write(files + "/Notes/packing.txt", "socks\n");
  write(files + "/Notes/route.htm", "<p>route</p>");
  // Filler bytes are enough, because the build types a file by its extension and records its size.
  write(files + "/Music/evening.mp3", QByteArray(4000, '\0'));
  write(files + "/Music/waves.wav", QByteArray(2000, '\0'));
  write(files + "/Videos/harbour.mp4", QByteArray(9000, '\0'));
  write(files + "/budget.dbf", QByteArray(600, ' '));
  QDir().mkpath(root.filePath("Bmps"));
  const QString shipped = QCoreApplication::applicationDirPath() + "/../../bin/Bmps/";
  // QFile::copy does not overwrite, so icons already in DIR from an earlier run stay as they are.
  for (const char* icon : {"Picture4", "Video", "Music", "Sound", "Infos", "Texte", "EditTable"})
    QFile::copy(shipped + icon + ".ico", root.filePath("Bmps/") + icon + ".ico");
  QDir().mkpath(root.filePath("Catalogs"));

  brontel::CatalogBuildRequest request;
  request.catalogsFolder = root.filePath("Catalogs") + u'/';
  // The part after the last dot is dropped for the file names, giving Holiday.cds and
  // HolidayDTL.cds; the second is looked up in the list below.
  request.typedName = QStringLiteral("Holiday.2024");
  request.description = QStringLiteral("Summer holiday");
  request.startFolder = files;
  brontel::InitFileTypeTables(request.tables, root.filePath("Bmps") + u'/', QStringLiteral(".ico"));
  std::atomic<bool> stop{false};
  // Runs to its end on this thread; stop stays false here. The window starts only afterwards and
  // so finds the finished catalog.
  if (!brontel::CatalogBuilder().run(request, stop).ok) return 1;
  if (argc > 1) return 0;

  brontel::TTamsel1 window;
  if (!window.startUp(root.path(), {})) return 1;
  window.RUNQKSTRT_FLG = false;  // the quick-start window would cover the tab
  window.setGeometry(0, 0, 1380, 780);
  window.show();
  window.setActiveTab(window.catalog());
  brontel::CatalogTab* tab = window.catalog();
  auto* list = tab->findChild<QComboBox*>("CCMBCATLG");
  list->setCurrentIndex(list->findText(QStringLiteral("HolidayDTL.cds")));
  // Setting the index in code does not emit textActivated, which Qt keeps for a user's choice, so
  // it is emitted to open the catalog. The grouping button is pressed after that.
  emit list->textActivated(list->currentText());
  tab->findChild<QPushButton*>("CTTypeBtn")->click();
  auto* tree = tab->findChild<QTreeView*>("TreeView2");
  brontel::CatalogTreeModel* model = tab->treeModel();
  // Groups are the top rows and entries their children, so the first entry under "Pictures" is
  // selected. Without such a group the selection stays as it was.
  for (int g = 0; g < model->groupCount(); ++g)
    if (model->groupText(g) == QLatin1String("Pictures")) tree->setCurrentIndex(model->index(0, 0, model->index(g, 0)));
  // Fires from the event loop, 300 ms on, so this text replaces what the status line showed during
  // start-up.
  QTimer::singleShot(300, &window, [&] { window.showStatus(QStringLiteral("HolidayDTL.cds")); });
  return app.exec();
}
