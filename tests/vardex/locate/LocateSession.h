#pragma once
// A started Vardex main window and helpers to open Locate Files windows and wait for lists.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "tests/vardex/browse/BrowseSession.h"
#include "tests/support/QtPrinting.h"
#include "vardex/app/FileTypes.h"
#include "vardex/locate/TMDIChild8.h"

namespace testing_support {

struct LocateSession : BrowseSession {
  // A new Locate Files window over the main list's folder, as the explorer button makes it.
  vardex::TMDIChild8* open() {
    w.TExplorerBtnClick();
    return qobject_cast<vardex::TMDIChild8*>(w.mdiArea()->activeSubWindow()->widget());
  }
  static void click(QWidget* window, const char* button) {
    auto* b = window->findChild<QToolButton*>(QString::fromLatin1(button));
    ASSERT_TRUE(b) << button;
    b->click();
  }
};

inline QByteArray crlfLines(const QStringList& lines) {
  QByteArray out;
  for (const QString& line : lines) out += line.toUtf8() + "\r\n";
  return out;
}

// Makes folders under a root and returns their paths.
inline QStringList makeFolders(const QString& root, const QStringList& names) {
  QStringList out;
  for (const QString& n : names) {
    QDir(root).mkpath(n);
    out << root + u'/' + n;
  }
  return out;
}

}  // namespace testing_support
