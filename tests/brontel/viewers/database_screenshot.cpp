// Shows the Database tab with a SQLite table and the memo window open, for a screenshot:
//   database-screenshot   (the table is made in a temporary folder with the sqlite3 program)
#include <QBuffer>
#include <QPainter>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include "brontel/app/TQuikStart1.h"
#include "brontel/app/TTamsel1.h"
#include "brontel/viewers/DatabaseTab.h"
#include "brontel/viewers/TDbMemo1.h"
#include "platform/ui/Guard.h"

namespace {

QByteArray drawnPhoto(QColor colour) {
  QImage img(160, 120, QImage::Format_RGB32);
  img.fill(colour);
  QPainter p(&img);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(80, 60), 30, 30);
  p.end();
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  ui::GuardedApplication app(argc, argv);
  QTemporaryDir root;
  const QString file = root.filePath("Garden.sdb");
  QProcess::execute("sqlite3", {file, "CREATE TABLE plants (name VARCHAR(20), planted DATE, "
                                      "notes TEXT, photo IMAGE, height INTEGER);"});
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "fill");
    db.setDatabaseName(file);
    db.open();
    QSqlQuery q(db);
    q.prepare("INSERT INTO plants VALUES (?, ?, ?, ?, ?)");
    const char* names[] = {"Rose", "Tulip", "Fern", "Lavender", "Sunflower"};
    const QColor colours[] = {QColor(200, 40, 60), QColor(240, 160, 20), QColor(40, 140, 60),
                              QColor(140, 100, 200), QColor(250, 210, 30)};
    for (int i = 0; i < 5; ++i) {
      q.addBindValue(names[i]);
      q.addBindValue(QStringLiteral("2024-0%1-1%1").arg(i + 3));
      q.addBindValue(QStringLiteral("%1: planted by the south wall,\nwatered twice a week.").arg(names[i]));
      q.addBindValue(drawnPhoto(colours[i]));
      q.addBindValue(30 + 25 * i);
      q.exec();
    }
  }
  QSqlDatabase::removeDatabase("fill");
  brontel::TTamsel1 window;
  if (!window.startUp(root.path(), {})) return 1;
  window.resize(1100, 650);
  window.show();
  // The temporary data root has no style files, so the grids' light text would sit on a light
  // background; and the quick-start window would cover the tab.
  if (window.QuikStart1()) window.QuikStart1()->close();
  window.ProcessFile(file);
  auto* grid = window.database()->findChild<QTableView*>("Grid1");
  QPalette palette = grid->palette();
  palette.setColor(QPalette::Text, Qt::black);
  grid->setPalette(palette);
  grid->setCurrentIndex(grid->model()->index(1, 2));  // the memo window shows the clicked cell
  window.database()->DbMemo1()->move(window.geometry().right() - 300, window.geometry().top() + 120);
  return app.exec();
}
