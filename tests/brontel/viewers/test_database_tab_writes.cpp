// What the Database tab does with a value typed into a table's grid that the file cannot take
// (a full disk, made by a file-size limit) and with a cell that holds only a long text's head:
// driven by keys as a user types, checked on disk with the sqlite3 program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "brontel/viewers/DatabaseTab.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

using brontel_tests::StartedWindow;

namespace {

QString sqlite(const QString& path, const QString& sql) {
  QByteArray out, err;
  EXPECT_EQ(testing_support::runProgram("sqlite3", {path, sql}, &out, &err), 0) << err.toStdString();
  return QString::fromUtf8(out).trimmed();
}

struct DatabaseWrites : ::testing::Test {
  StartedWindow w;
  QTableView* grid = nullptr;

  void SetUp() override {
    ASSERT_TRUE(w.start());
    w.window->resize(1000, 700);
    w.window->show();
  }
  // Opens the file as the dispatcher does and puts the keyboard in the grid at a cell.
  void openAt(const QString& file, int row, int column) {
    w.window->ProcessFile(file);
    grid = w.find<QTableView>("Grid1");
    ASSERT_TRUE(grid && grid->isVisible());
    grid->setCurrentIndex(grid->model()->index(row, column));
    // Choosing a row brings up the memo window; the user comes back to the grid.
    w.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    grid->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; }, testing_support::kPatientMs)) << "awaited: the grid's focus";
  }
  QLineEdit* editor() const { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
};

// The file cannot grow (its disk is full): Enter says so in a box and in the status line, naming
// the file and why in plain words, and the editor comes back holding what was typed; with room
// again, Enter writes it.
TEST_F(DatabaseWrites, AnEditTheFileCannotTakeIsSaidAndKeptForAnotherTry) {
  const QString file = w.path("full.sdb");
  sqlite(file, "CREATE TABLE items (name TEXT, qty INTEGER); INSERT INTO items VALUES ('bolt', 5), ('nut', 7);");
  openAt(file, 1, 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  ASSERT_TRUE(editor());
  editor()->selectAll();
  QTest::keyClicks(editor(), "washer");
  {
    testing_support::FileSizeLimit full(1024);
    ASSERT_TRUE(full.ok());
    QTest::keyClick(editor(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.prompter.messages.isEmpty(); }, testing_support::kPatientMs))
        << "awaited: a box saying the change was not written";
  }
  ASSERT_EQ(w.prompter.messages.size(), 1);
  const QString said = w.prompter.messages.first().text;
  EXPECT_TRUE(said.startsWith("The change could not be written to " + file + ". ")) << said.toStdString();
  EXPECT_TRUE(said.contains("disk")) << said.toStdString();
  EXPECT_FALSE(said.contains("I/O")) << "the library's own words: " << said.toStdString();
  EXPECT_EQ(w.window->Label1()->text(), said);
  EXPECT_EQ(sqlite(file, "SELECT name FROM items ORDER BY rowid;"), "bolt\nnut");

  ASSERT_TRUE(QTest::qWaitFor([&] { return editor() != nullptr; }, testing_support::kPatientMs)) << "awaited: the editor back";
  EXPECT_EQ(editor()->text(), "washer");
  QTest::keyClick(editor(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor() == nullptr; }, testing_support::kPatientMs)) << "awaited: the editor closed";
  EXPECT_EQ(sqlite(file, "SELECT name FROM items ORDER BY rowid;").toStdString(), "bolt\nwasher")
      << w.prompter.texts().join("\n").toStdString();
  EXPECT_EQ(w.prompter.messages.size(), 1);
}

// A cell that shows only the head of a text too long to edit opens no editor, whatever is typed
// at it; the text stays whole in the file. A cell beside it still takes an edit.
TEST_F(DatabaseWrites, ACellShowingALongTextsHeadWritesNothingBack) {
  const QString file = w.path("long.sdb");
  sqlite(file, "CREATE TABLE notes (name TEXT, body TEXT);"
               "INSERT INTO notes VALUES ('huge', printf('%.*c', 5000000, 'y'));");
  openAt(file, 0, 1);
  EXPECT_TRUE(grid->model()->data(grid->currentIndex()).toString().endsWith(QChar(0x2026)));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  QTest::keyClicks(QApplication::focusWidget(), "typed over");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_EQ(editor(), nullptr);
  EXPECT_EQ(sqlite(file, "SELECT length(body), substr(body, 1, 3) FROM notes;").toStdString(), "5000000|yyy");
  // A double-click there is answered: the status line says why no editor opens.
  const QPoint cell = grid->visualRect(grid->model()->index(0, 1)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
  EXPECT_EQ(w.window->Label1()->text().toStdString(),
            "The value of body is longer than 4 MB: it is shown by its head only and cannot be edited here.");
  EXPECT_EQ(editor(), nullptr);
  w.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
  grid->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; }, testing_support::kPatientMs)) << "awaited: the grid's focus";

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  ASSERT_TRUE(editor());
  editor()->selectAll();
  QTest::keyClicks(editor(), "renamed");
  QTest::keyClick(editor(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor() == nullptr; }, testing_support::kPatientMs)) << "awaited: the editor closed";
  EXPECT_EQ(sqlite(file, "SELECT name, length(body) FROM notes;").toStdString(), "renamed|5000000")
      << w.prompter.texts().join("\n").toStdString();
}

}  // namespace
