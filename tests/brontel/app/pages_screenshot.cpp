// Shows the main window at its first-start size under one shipped style, on one page, for a
// screenshot:
//   pages-screenshot STYLE PAGE [FILE]
// STYLE is a style file name ("Air.Style"), PAGE a tab's caption, or "Cloud/EMail/DropBox" for a
// page inside it, or "Options/PAGE" for a page of the options dialog (shown over the Folders tab);
// FILE, when given, is opened first as the Open command opens it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "brontel/app/Styles.h"
#include "brontel/app/TSetOptn1.h"
#include "brontel/app/TTamsel1.h"
#include "platform/ui/Guard.h"

namespace {

bool choose(QTabWidget* tabs, const QString& caption) {
  for (int i = 0; tabs && i < tabs->count(); ++i)
    if (tabs->tabText(i) == caption) {
      tabs->setCurrentIndex(i);
      return true;
    }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  ui::GuardedApplication app(argc, argv);
  if (argc < 3) return 2;
  const QString style = QString::fromLocal8Bit(argv[1]);
  const QString page = QString::fromLocal8Bit(argv[2]);
  QTemporaryDir root;
  const QDir shipped(QString::fromLocal8Bit(SUITE_SOURCE_DIR) + "/resources/Styles");
  QDir().mkpath(root.filePath("Styles"));
  for (const QString& f : shipped.entryList(QDir::Files)) QFile::copy(shipped.filePath(f), root.filePath("Styles/" + f));
  brontel::TTamsel1 window;
  if (!window.startUp(root.path(), {})) return 1;
  window.RUNQKSTRT_FLG = false;
  window.show();
  window.resize(window.WINWIDTH, window.WINHEIGHT);
  // As the options dialog's Styles page applies a style.
  const int at = int(brontel::styleNames().indexOf(style));
  if (at < 0) return 2;
  window.applyStyle(style);
  window.STYLE_NAME = style;
  window.SetOptn1()->findChild<QListWidget*>(QStringLiteral("ListBox1"))->setCurrentRow(at);
  window.SetGridColor();
  if (argc > 3) window.ProcessFile(QString::fromLocal8Bit(argv[3]));
  if (page.startsWith(QLatin1String("Options/"))) {
    const QString wanted = page.mid(8);
    QTimer::singleShot(0, &window, [&window, wanted] {
      auto* dialog = window.SetOptn1();
      dialog->FormShow();
      choose(dialog->findChild<QTabWidget*>(QStringLiteral("PageControl1")), wanted);
      dialog->show();
    });
    return app.exec();
  }
  const QStringList path = page.split(u'/');
  QTabWidget* tabs = nullptr;
  for (QTabWidget* t : window.findChildren<QTabWidget*>(QStringLiteral("TabControl1")))
    if (t->window() == &window) tabs = t;
  QString caption = path.value(0);
  int next = 1;
  if (!choose(tabs, caption) && path.size() > 1) {
    caption += u'/' + path.value(1);
    next = 2;
    if (!choose(tabs, caption)) return 3;
  }
  if (next < path.size()) {
    auto* inner = tabs->currentWidget()->findChild<QTabWidget*>();
    if (!choose(inner, path.value(next))) return 3;
  }
  return app.exec();
}
