// Ctrl+C in the Database tab's grid takes a cell's whole value, never the head a long one shows:
// a text held by its head but read whole for an edit is copied whole, one too long to be held
// whole is not copied and the status line says why. What is pasted and saved is checked on disk
// with the sqlite3 program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "brontel/viewers/DatabaseTab.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/Sqlite3.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

using brontel_tests::StartedWindow;

namespace {

using testing_support::sqlite;

TEST(DatabaseTabCopy, CopyTakesTheWholeValueOrNothing) {
  StartedWindow w;
  ASSERT_TRUE(w.start());
  w.window->resize(1000, 700);
  w.window->show();
  const QString file = w.path("long.sdb");
  sqlite(file, "CREATE TABLE notes (name TEXT, body TEXT);"
               "INSERT INTO notes VALUES ('huge', printf('%.*c', 5000000, 'y'));"
               "INSERT INTO notes VALUES ('mid', printf('%.*c', 30000, 'z'));");
  w.window->ProcessFile(file);
  auto* grid = w.find<QTableView>("Grid1");
  ASSERT_TRUE(grid && grid->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() == 2; }, testing_support::kPatientMs)) << "awaited: two rows";
  // Both cells show a head only (30,000 characters fit the cell editor's line, 32,767 at most).
  for (int row : {0, 1})
    ASSERT_TRUE(grid->model()->index(row, 1).data().toString().endsWith(QChar(0x2026))) << row;
  struct Case {
    int row;
    QString copied;  // "before": nothing copied
    const char* status;
  };
  const Case cases[] = {
      {1, QString(30000, u'z'), ""},
      {0, "before", "Not copied: the value is too long to be held here whole"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    QApplication::clipboard()->setText("before");
    grid->setCurrentIndex(grid->model()->index(c.row, 1));
    w.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    grid->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; }, testing_support::kPatientMs)) << "awaited: the grid's focus";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    const QString clipboard = QApplication::clipboard()->text();
    EXPECT_EQ(clipboard.size(), c.copied.size());
    EXPECT_TRUE(clipboard == c.copied) << clipboard.left(20).toStdString() << "... " << clipboard.size() << " characters";
    EXPECT_TRUE(w.window->Label1()->text().startsWith(c.status)) << w.window->Label1()->text().toStdString();
    // Pasted over the row's name and saved with Enter.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !qobject_cast<QLineEdit*>(QApplication::focusWidget()); }, testing_support::kPatientMs))
        << "awaited: the editor closed";
    EXPECT_EQ(sqlite(file, QStringLiteral("SELECT length(name), substr(name, 1, 6) FROM notes WHERE rowid = %1;")
                               .arg(c.row + 1))
                  .toStdString(),
              QStringLiteral("%1|%2").arg(c.copied.size()).arg(c.copied.left(6)).toStdString());
  }
}

}  // namespace
