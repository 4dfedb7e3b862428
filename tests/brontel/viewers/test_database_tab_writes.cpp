// What the Database tab does with a value typed into a table's grid that the file cannot take
// (a full disk, made by a file-size limit) and with a cell that holds only a long text's head:
// driven by keys as a user types, checked on disk with the sqlite3 program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <functional>

#include "brontel/viewers/DatabaseTab.h"
#include "brontel/viewers/TDbMemo1.h"
#include "platform/cds/Dataset.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MakeParadox.h"
#include "tests/support/Sqlite3.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

using brontel_tests::StartedWindow;

namespace {

using testing_support::sqlite;

// The Born field (a date) of the first record of a table made by makeParadoxKinds, as pxlib
// reads it: "yyyy-mm-dd".
std::string paradoxBorn(const QString& file) {
  PX_boot();
  pxdoc_t* doc = PX_new();
  std::string born = "<unreadable>";
  if (PX_open_file(doc, QFile::encodeName(file).constData()) == 0) {
    char* data = static_cast<char*>(calloc(1, PX_get_recordsize(doc)));
    long days = 0;
    int year = 0, month = 0, day = 0;
    // Name 10, Small 2, Qty 4, Price 8, Cost 8, Done 1: Born starts at byte 33.
    if (PX_get_record(doc, 0, data) && PX_get_data_long(doc, data + 33, 4, &days) > 0) {
      PX_SdnToGregorian(days + 1721425, &year, &month, &day);
      born = QString::asprintf("%04d-%02d-%02d", year, month, day).toStdString();
    }
    free(data);
    PX_close(doc);
  }
  PX_delete(doc);
  return born;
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
  void openAt(const QString& file, int row, int column, const char* gridName = "Grid1", bool open = true) {
    if (open) w.window->ProcessFile(file);
    grid = w.find<QTableView>(gridName);
    ASSERT_TRUE(grid && grid->isVisible());
    grid->setCurrentIndex(grid->model()->index(row, column));
    // Choosing a row brings up the memo window; the user comes back to the grid.
    w.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    grid->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; }, testing_support::kPatientMs)) << "awaited: the grid's focus";
  }
  QLineEdit* editor() const { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }
  // The cell's editor, whatever its kind: the focus inside the grid but not on it.
  QWidget* cellEditor() const {
    QWidget* f = QApplication::focusWidget();
    return f && f != grid && grid->isAncestorOf(f) ? f : nullptr;
  }
  // A double-click on the cell, as a user opens its editor.
  void doubleClickCell(int row, int column) {
    const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    w.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cellEditor() != nullptr; }, testing_support::kPatientMs)) << "awaited: the cell's editor";
  }
  void pressEnterInEditor() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cellEditor() == nullptr; }, testing_support::kPatientMs)) << "awaited: the editor closed";
  }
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

// A value typed into a cell that its field cannot hold, Enter: a box says why, naming the file,
// the field and what it holds, as the status line does; the file keeps every byte, and the
// editor comes back with what was typed. A Paradox table through the helper program, a record
// file in its own grid.
TEST_F(DatabaseWrites, AValueOutsideItsFieldIsRefusedWithTheFileFieldAndRange) {
  const QString paradox = w.path("kinds.db");
  testing_support::makeParadoxKinds(paradox);
  const QString records = w.path("stock.cds");
  {
    cds::Dataset d({{"Small", cds::FieldType::SmallInt, 0}, {"Qty", cds::FieldType::Integer, 0}});
    ASSERT_TRUE(d.open(records));
    d.append();
    d.setValue(0, 5);
    ASSERT_TRUE(d.post());
  }
  const struct {
    QString file;
    const char* grid;
    int column;
    const char* typed;
    QString said;
    Qt::Key leave = Qt::Key_Return;  // Tab leaves the cell for the next, whose memo is read
  } cases[] = {
      {paradox, "Grid1", 2, "5000000000",
       "\"" + paradox + "\" could not be saved: Qty holds whole numbers from -2147483647 to 2147483647."},
      {paradox, "Grid1", 0, "elevenchars", "\"" + paradox + "\" could not be saved: Name holds at most 10 characters."},
      {paradox, "Grid1", 0, "elevenchars", "\"" + paradox + "\" could not be saved: Name holds at most 10 characters.",
       Qt::Key_Tab},
      {records, "Grid2", 0, "70000",
       "The change could not be written to " + records + ". Small holds whole numbers from -32768 to 32767."},
      {records, "Grid2", 1, "abc",
       "The change could not be written to " + records + ". Qty holds whole numbers from -2147483648 to 2147483647."},
      {records, "Grid2", 0, "abc",
       "The change could not be written to " + records +
           ". \"abc\" is not a number. Small holds whole numbers from -32768 to 32767."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString() + " " + c.typed);
    w.prompter.messages.clear();
    const QByteArray before = testing_support::readFile(c.file);
    // The main window hands no ".db" file to the tab; the tab's own Open does.
    if (c.file.endsWith(".db")) {
      ASSERT_TRUE(w.window->database()->OpenDatabaseFile(c.file));
      w.window->setActiveTab(w.window->database());
    }
    openAt(c.file, 0, c.column, c.grid, !c.file.endsWith(".db"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_TRUE(editor()) << "no editor opened on the cell";
    editor()->selectAll();
    QTest::keyClicks(editor(), c.typed);
    QTest::keyClick(editor(), c.leave);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.prompter.messages.isEmpty(); }, testing_support::kPatientMs))
        << "awaited: a box saying why the value was refused";
    EXPECT_EQ(w.prompter.messages.first().text.toStdString(), c.said.toStdString());
    EXPECT_EQ(w.window->Label1()->text().toStdString(), c.said.toStdString());
    EXPECT_TRUE(testing_support::readFile(c.file) == before) << "the refused value reached the file";
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor() != nullptr; }, testing_support::kPatientMs))
        << "awaited: the editor back";
    EXPECT_EQ(editor()->text().toStdString(), c.typed);
    QTest::keyClick(editor(), Qt::Key_Escape);
    w.window->database()->closeTable();
    EXPECT_TRUE(testing_support::readFile(c.file) == before) << "closing wrote the refused value";
  }
}

// A date, a date and time, is shown in one form (year-month-day, then the time) and typed over as
// text in that form: what is typed is what pxlib and cdsdump read back. A day that does not exist
// is refused with the field's rule, the file keeping every byte and the editor what was typed.
TEST_F(DatabaseWrites, ADateIsTypedInTheFormShownAndWrittenAsTyped) {
  const QString paradox = w.path("kinds.db");
  testing_support::makeParadoxKinds(paradox);
  const QString records = w.path("dates.cds");
  {
    cds::Dataset d({{"Id", cds::FieldType::Integer, 0}, {"Born", cds::FieldType::Date, 0},
                    {"Seen", cds::FieldType::DateTime, 0}});
    ASSERT_TRUE(d.open(records));
    d.append();
    d.setValue(0, 1);
    d.setValue(1, QDate(1999, 9, 5));
    d.setValue(2, QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
    ASSERT_TRUE(d.post());
  }
  // Born and Seen of the record, as cdsdump prints them.
  const auto recordDates = [&] {
    QByteArray out;
    EXPECT_EQ(testing_support::runProgram(testing_support::binPath("cdsdump"), {records}, &out), 0);
    const QList<QByteArray> cells = out.trimmed().split('\n').last().split('\t');
    return cells.size() == 3 ? (cells[1] + " | " + cells[2]).toStdString() : out.toStdString();
  };
  const std::function<std::string()> born = [&] { return paradoxBorn(paradox); };
  const QString noSuchDay = "Born holds dates from 0001-01-01 to 9999-12-31 (year-month-day).";
  const struct {
    const char* what;
    QString file;
    const char* grid;
    int column;
    const char* shown;
    bool selectAll;  // Ctrl+A before typing
    const char* typed;
    std::function<std::string()> read;
    const char* stored;
    QString refusal;
  } cases[] = {
      {"Paradox date", paradox, "Grid1", 6, "2024-02-29", false, "2020-02-28", born, "2020-02-28", ""},
      {"Paradox date, Ctrl+A first", paradox, "Grid1", 6, "2020-02-28", true, "1999-02-28", born, "1999-02-28", ""},
      {"Paradox date, no such day", paradox, "Grid1", 6, "1999-02-28", false, "2021-02-30", born, "1999-02-28",
       "\"" + paradox + "\" could not be saved: " + noSuchDay},
      {"record date", records, "Grid2", 1, "1999-09-05", false, "2020-02-28", recordDates,
       "2020-02-28 | 2020-01-02T03:04:05.000", ""},
      {"record date and time", records, "Grid2", 2, "2020-01-02 03:04:05", true, "2020-02-28 11:22:33", recordDates,
       "2020-02-28 | 2020-02-28T11:22:33.000", ""},
      {"record date, no such day", records, "Grid2", 1, "2020-02-28", false, "2023-02-29", recordDates,
       "2020-02-28 | 2020-02-28T11:22:33.000", "The change could not be written to " + records + ". " + noSuchDay},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w.prompter.messages.clear();
    const bool table = c.file.endsWith(".db");
    // The main window hands no ".db" file to the tab; the tab's own Open does.
    if (table) {
      ASSERT_TRUE(w.window->database()->OpenDatabaseFile(c.file));
      w.window->setActiveTab(w.window->database());
    }
    openAt(c.file, 0, c.column, c.grid, !table);
    const QModelIndex at = grid->model()->index(0, c.column);
    auto* cells = qobject_cast<QStyledItemDelegate*>(grid->itemDelegate());
    EXPECT_EQ(cells->displayText(at.data(Qt::DisplayRole), grid->locale()).toStdString(), c.shown);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_TRUE(cellEditor()) << "no editor opened on the cell";
    EXPECT_EQ(cellEditor()->property("text").toString().toStdString(), c.shown) << "the editor's form";
    if (c.selectAll) QTest::keyClick(cellEditor(), Qt::Key_A, Qt::ControlModifier);
    const QByteArray before = testing_support::readFile(c.file);
    QTest::keyClicks(cellEditor(), c.typed);
    QTest::keyClick(cellEditor(), Qt::Key_Return);
    if (c.refusal.isEmpty()) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return cellEditor() == nullptr; }, testing_support::kPatientMs))
          << "awaited: the editor closed";
      QCoreApplication::processEvents();  // a refusal is said once the editor has closed
      EXPECT_TRUE(w.prompter.messages.isEmpty()) << w.prompter.texts().join("\n").toStdString();
    } else {
      ASSERT_TRUE(QTest::qWaitFor([&] { return !w.prompter.messages.isEmpty(); }, testing_support::kPatientMs))
          << "awaited: the refusal";
      EXPECT_EQ(w.prompter.messages.first().text.toStdString(), c.refusal.toStdString());
      EXPECT_TRUE(testing_support::readFile(c.file) == before) << "the refused date reached the file";
      ASSERT_TRUE(QTest::qWaitFor([&] { return cellEditor() != nullptr; }, testing_support::kPatientMs))
          << "awaited: the editor back";
      EXPECT_EQ(cellEditor()->property("text").toString().toStdString(), c.typed);
      QTest::keyClick(cellEditor(), Qt::Key_Escape);
    }
    w.window->database()->closeTable();
    EXPECT_EQ(c.read(), c.stored);
  }
}

// A value refused in a cell ("0x10" is no number) and then left by a click on another cell is
// asked about once, where the user went: No lets it go and the keys typed next go into the
// clicked cell; Cancel goes back to the editor with what was typed, and Escape there gives the
// cell back its stored value; Yes tries it again, and a refusal then brings the editor back.
TEST_F(DatabaseWrites, ARefusedValueLeftByAClickIsAskedAboutOnceAndKeysStayWhereTheUserWent) {
  const QString file = w.path("refused.sdb");
  const QString refusal = "\"0x10\" is not a number.";
  const QString question =
      refusal + "\n\nThe value typed into row 1, column \"qty\" is not saved. Try to save it again?";
  const auto onDisk = [&] { return sqlite(file, "SELECT name || ' ' || qty FROM items ORDER BY rowid;").toStdString(); };
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Yes}) {
    SCOPED_TRACE(answer == QMessageBox::No ? "No" : answer == QMessageBox::Cancel ? "Cancel" : "Yes");
    QFile::remove(file);
    sqlite(file, "CREATE TABLE items (name TEXT, qty INTEGER); INSERT INTO items VALUES ('bolt', 5), ('nut', 7);");
    w.prompter.messages.clear();
    openAt(file, 0, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::keyClick(cellEditor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(cellEditor(), "0x10");
    QTest::keyClick(cellEditor(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.prompter.messages.isEmpty(); }, testing_support::kPatientMs))
        << "awaited: the refusal";
    ASSERT_TRUE(QTest::qWaitFor([&] { return cellEditor() != nullptr; }, testing_support::kPatientMs))
        << "awaited: the editor back after the refusal";
    ASSERT_EQ(w.prompter.texts(), QStringList{refusal});

    // A click on the next row's name.
    w.prompter.answers = {answer};
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, 0)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.prompter.messages.size() > 1; }, testing_support::kPatientMs))
        << "awaited: the question";
    QCoreApplication::processEvents();
    w.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    EXPECT_EQ(w.prompter.messages[1].text.toStdString(), question.toStdString());
    if (answer == QMessageBox::No) {
      ASSERT_EQ(w.prompter.messages.size(), 2) << w.prompter.texts().join("\n").toStdString();
      EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, 0));
      EXPECT_EQ(cellEditor(), nullptr);
      ASSERT_EQ(QApplication::focusWidget(), grid);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
      ASSERT_TRUE(cellEditor()) << "no editor opened on the clicked cell";
      QTest::keyClick(cellEditor(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(cellEditor(), "washer");
      QTest::keyClick(cellEditor(), Qt::Key_Return);
      ASSERT_TRUE(QTest::qWaitFor([&] { return cellEditor() == nullptr; }, testing_support::kPatientMs));
      QCoreApplication::processEvents();
      EXPECT_EQ(w.prompter.messages.size(), 2) << w.prompter.texts().join("\n").toStdString();
      EXPECT_EQ(onDisk(), "bolt 5\nwasher 7");
    } else {
      // Cancel, or Yes refused again (said in a box): back in the refused cell, as typed.
      ASSERT_EQ(w.prompter.messages.size(), answer == QMessageBox::Yes ? 3 : 2) << w.prompter.texts().join("\n").toStdString();
      if (answer == QMessageBox::Yes) {
        EXPECT_EQ(w.prompter.messages[2].text, refusal);
      }
      ASSERT_TRUE(QTest::qWaitFor([&] { return cellEditor() != nullptr; }, testing_support::kPatientMs))
          << "awaited: the editor back";
      EXPECT_EQ(grid->currentIndex(), grid->model()->index(0, 1));
      EXPECT_EQ(cellEditor()->property("text").toString(), "0x10");
      QTest::keyClick(cellEditor(), Qt::Key_Escape);
      EXPECT_EQ(cellEditor(), nullptr);
      EXPECT_EQ(grid->model()->index(0, 1).data().toString(), "5");
      // Escape let the typed value go: the cell's next editor opens on what it holds.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
      ASSERT_TRUE(cellEditor());
      EXPECT_EQ(cellEditor()->property("text").toString(), "5");
      QTest::keyClick(cellEditor(), Qt::Key_Escape);
      EXPECT_EQ(onDisk(), "bolt 5\nnut 7");
    }
    w.window->database()->closeTable();
  }
}

// A text's line ends, whatever they are (a lone CR, CR LF, the paragraph separator), show as
// line breaks in its cell, never as lines run together.
TEST_F(DatabaseWrites, ATextsLineBreaksShowInItsCell) {
  const QString file = w.path("breaks.sdb");
  sqlite(file, "CREATE TABLE notes (body TEXT);"
               "INSERT INTO notes VALUES ('one' || char(13) || 'two'), ('one' || char(13, 10) || 'two'),"
               "('one' || char(8233) || 'two'), ('one' || char(10) || 'two');");
  openAt(file, 0, 0);
  auto* cells = qobject_cast<QStyledItemDelegate*>(grid->itemDelegate());
  const QString shown = "one" + QString(QChar::LineSeparator) + "two";
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_EQ(cells->displayText(grid->model()->index(row, 0).data(), grid->locale()).toStdString(), shown.toStdString());
  }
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

// A cell's editor opened and closed with Enter, nothing typed, writes nothing: not a digit of a
// number lost to a spin box, not a 32-bit limit, not the end of a long text cut by a line
// editor's own limit. The file keeps its very bytes (a write would at least count up its change
// counter).
TEST_F(DatabaseWrites, AnEditorOpenedAndClosedUnchangedWritesNothing) {
  const struct {
    const char* type;
    const char* value;  // SQL
    const char* stored; // SELECT typeof(v), length(v), v as sqlite3 prints it, cut to 40 characters
  } cases[] = {
      {"REAL", "3.14159265358979", "real|16|3.14159265358979"},
      {"REAL", "1e-7", "real|7|1.0e-07"},
      {"INTEGER", "5000000000", "integer|10|5000000000"},
      {"INTEGER", "-3000000000", "integer|11|-3000000000"},
      {"BOOLEAN", "1", "integer|1|1"},
      {"DATE", "'2024-02-29 13:45:59.123'", "text|23|2024-02-29 13:45:59.123"},
      {"VARCHAR(20)", "'short'", "text|5|short"},
      {"TEXT", "'first' || char(13, 10) || 'second'", "text|13|first\\r\\nsecond"},
      {"TEXT", "printf('%.*c', 32765, 'y') || 'END'", "text|32768|yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"},
      {"TEXT", "printf('%.*c', 39993, 'y') || 'END'", "text|39996|yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"},
      {"TEXT", "printf('%.*c', 999997, 'y') || 'END'", "text|1000000|yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy"},
      // Values whose text, written back, would change their kind (the file's bytes would not
      // tell: SQLite leaves a page that gets what it holds as it was).
      {"", "1.0", "real|3|1.0"},
      {"", "'42'", "text|2|42"},
      {"NUMERIC", "'n/a'", "text|3|n/a"},
      {"INTEGER", "NULL", "null||"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.value);
    const QString file = w.path(QString("unchanged%1.sdb").arg(++n));
    sqlite(file, QString("CREATE TABLE t (id INTEGER PRIMARY KEY, v %1); INSERT INTO t (v) VALUES (%2);")
                     .arg(c.type, c.value));
    const QString read = "SELECT typeof(v), length(v), replace(substr(v, 1, 40), char(13, 10), '\\r\\n') FROM t;";
    w.prompter.messages.clear();
    ASSERT_EQ(sqlite(file, read).toStdString(), c.stored);
    const QByteArray before = testing_support::readFile(file);
    openAt(file, 0, 1);
    doubleClickCell(0, 1);
    pressEnterInEditor();
    QCoreApplication::processEvents();  // a refusal is said once the editor has closed
    EXPECT_EQ(sqlite(file, read).toStdString(), c.stored) << w.prompter.texts().join("\n").toStdString();
    EXPECT_TRUE(testing_support::readFile(file) == before) << "the file was written";
    EXPECT_TRUE(w.prompter.messages.isEmpty()) << w.prompter.texts().join("\n").toStdString();
  }
}

// What is typed is written exactly: a number with all its digits and its kind, a whole number past
// 32 bits, a long text whole with what was added at its end. Text that is no number, typed into a
// number's cell, is refused with the reason and the cell keeps its value.
TEST_F(DatabaseWrites, AnEditIsWrittenAtFullPrecisionAndLongTextsWhole) {
  const struct {
    const char* type;
    const char* value;  // SQL
    bool append;        // typed at the end of the text rather than over it
    const char* typed;
    const char* stored;  // SELECT typeof(v), length(v), quote(v) (exact) or the text's last 6
    const char* refusal; // the box's text, when the value is refused (%FILE: the file's path)
  } cases[] = {
      {"REAL", "1.5", false, "2.718281828459045", "real|16|2.71828182845904509079e+00", ""},
      {"REAL", "1.5", false, "1e-7", "real|7|1.0e-07", ""},
      {"INTEGER", "7", false, "6000000000", "integer|10|6000000000", ""},
      {"INTEGER", "7", false, "-3000000001", "integer|11|-3000000001", ""},
      {"REAL", "3.14159265358979", false, "abc", "real|16|3.14159265358979", "\"abc\" is not a number."},
      {"TEXT", "printf('%.*c', 39993, 'y') || 'END'", true, "!", "text|39997|yyEND!", ""},
      {"TEXT", "printf('%.*c', 999997, 'y') || 'END'", true, "!", "text|1000001|yyEND!", ""},
      // An empty cell takes what its column is declared to hold; a column declared with no kind
      // takes text as text.
      {"REAL", "NULL", false, "abc", "null||NULL", "\"abc\" is not a number."},
      {"INTEGER", "NULL", false, "abc", "null||NULL", "\"abc\" is not a number."},
      {"NUMERIC", "NULL", false, "abc", "null||NULL", "\"abc\" is not a number."},
      {"REAL", "NULL", false, "2.5", "real|3|2.5", ""},
      {"INTEGER", "NULL", false, "42", "integer|2|42", ""},
      {"NUMERIC", "NULL", false, "7", "integer|1|7", ""},
      {"", "NULL", false, "abc", "text|3|abc", ""},
      // A whole number past 64 bits, or past what a real holds exactly, is refused naming the
      // column; a column of no type keeps it as the text typed.
      {"INTEGER", "7", false, "12345678901234567890", "integer|1|7",
       "The change could not be written to %FILE. \"12345678901234567890\" cannot be stored exactly. v holds whole numbers from "
       "-9223372036854775808 to 9223372036854775807."},
      {"NUMERIC", "7", false, "-9223372036854775809", "integer|1|7",
       "The change could not be written to %FILE. \"-9223372036854775809\" cannot be stored exactly. v holds whole numbers from "
       "-9223372036854775808 to 9223372036854775807."},
      {"REAL", "1.5", false, "12345678901234567890", "real|3|1.5",
       "The change could not be written to %FILE. \"12345678901234567890\" cannot be stored exactly. v "
       "holds whole numbers from -9007199254740992 to 9007199254740992."},
      {"REAL", "1.5", false, "1e400", "real|3|1.5",
       "The change could not be written to %FILE. \"1e400\" is not a number v can hold: it holds numbers "
       "from -1.7976931348623157e+308 to 1.7976931348623157e+308."},
      {"", "7", false, "12345678901234567890", "text|20|567890", ""},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.value + " <- " + c.typed);
    const QString file = w.path(QString("typed%1.sdb").arg(++n));
    sqlite(file, QString("CREATE TABLE t (id INTEGER PRIMARY KEY, v %1); INSERT INTO t (v) VALUES (%2);")
                     .arg(c.type, c.value));
    w.prompter.messages.clear();
    openAt(file, 0, 1);
    doubleClickCell(0, 1);
    QWidget* editor = cellEditor();
    if (c.append) {
      ASSERT_TRUE(qobject_cast<QPlainTextEdit*>(editor)) << "a long text is edited in a text box";
      QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    } else {
      QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    }
    QTest::keyClicks(editor, c.typed);
    pressEnterInEditor();
    const QString read = "SELECT typeof(v), length(v), CASE typeof(v) WHEN 'text' THEN substr(v, -6) "
                         "ELSE quote(v) END FROM t;";
    EXPECT_EQ(sqlite(file, read).toStdString(), c.stored) << "after Enter";
    if (*c.refusal) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return !w.prompter.messages.isEmpty(); }, testing_support::kPatientMs)) << "awaited: the refusal";
      EXPECT_EQ(w.prompter.messages.first().text.toStdString(),
                QString(c.refusal).replace("%FILE", file).toStdString());
      ASSERT_TRUE(QTest::qWaitFor([&] { return cellEditor() != nullptr; }, testing_support::kPatientMs)) << "awaited: the editor back";
      EXPECT_EQ(cellEditor()->property("text").toString().toStdString(), c.typed);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
      EXPECT_TRUE(w.prompter.messages.isEmpty()) << w.prompter.texts().join("\n").toStdString();
    }
    EXPECT_EQ(sqlite(file, read).toStdString(), c.stored);
  }
}

// Bytes have no text to edit: a cell holding them opens no editor, whatever its column is
// declared to hold, and what is typed at it leaves the bytes as they are.
TEST_F(DatabaseWrites, BytesInACellAreNeverRewrittenAsText) {
  int n = 0;
  for (const char* type : {"", "TEXT", "VARCHAR(20)", "REAL"}) {
    SCOPED_TRACE(std::string("declared \"") + type + "\"");
    const QString file = w.path(QString("bytes%1.sdb").arg(++n));
    sqlite(file, QString("CREATE TABLE t (id INTEGER PRIMARY KEY, v %1); INSERT INTO t (v) VALUES (X'00FF10');")
                     .arg(type));
    openAt(file, 0, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_EQ(cellEditor(), nullptr) << "an editor opened on bytes";
    QTest::keyClicks(QApplication::focusWidget(), "x");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    const QPoint cell = grid->visualRect(grid->model()->index(0, 1)).center();
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(cellEditor(), nullptr) << "an editor opened on bytes at a double click";
    if (QWidget* editor = cellEditor()) {
      QTest::keyClicks(editor, "y");
      QTest::keyClick(editor, Qt::Key_Return);
    }
    EXPECT_EQ(sqlite(file, "SELECT typeof(v), hex(v) FROM t;").toStdString(), "blob|00FF10");
    w.window->database()->closeTable();
  }
}

// A number is shown as the file holds it: every digit, and a negative zero with its sign; its
// editor opens on the same text, and closed unchanged leaves the value as it was.
TEST_F(DatabaseWrites, ANumberIsShownAndEditedAsTheFileHoldsIt) {
  const QString file = w.path("numbers.sdb");
  sqlite(file, "CREATE TABLE t (id INTEGER PRIMARY KEY, v);"
               "INSERT INTO t (v) VALUES (-0.0), (0.1), (1e300), (-2.5), (0.0);");
  const char* shown[] = {"-0", "0.1", "1e+300", "-2.5", "0"};
  const std::string stored = "-0.0 0.1 1e+300 -2.5 0.0";  // as Python reads them
  const auto read = [&] { return testing_support::pythonRows(file, "SELECT v FROM t ORDER BY id").join(' ').toStdString(); };
  ASSERT_EQ(read(), stored);
  openAt(file, 0, 1);
  auto* cells = qobject_cast<QStyledItemDelegate*>(grid->itemDelegate());
  ASSERT_TRUE(cells);
  for (int row = 0; row < int(std::size(shown)); ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const QModelIndex at = grid->model()->index(row, 1);
    EXPECT_EQ(cells->displayText(at.data(Qt::DisplayRole), grid->locale()).toStdString(), shown[row]);
    doubleClickCell(row, 1);
    EXPECT_EQ(cellEditor()->property("text").toString().toStdString(), shown[row]);
    pressEnterInEditor();
  }
  EXPECT_EQ(read(), stored);
  EXPECT_TRUE(w.prompter.messages.isEmpty()) << w.prompter.texts().join("\n").toStdString();
}

// The record file's grid as well: each kind of field, its editor opened and closed with Enter,
// leaves the file's bytes as they were.
TEST_F(DatabaseWrites, ARecordFilesEditorOpenedAndClosedUnchangedWritesNothing) {
  const struct {
    cds::FieldType type;
    QVariant value;
  } cases[] = {
      {cds::FieldType::Float, 3.14159265358979},
      {cds::FieldType::Float, 1e-7},
      {cds::FieldType::LargeInt, qlonglong(5000000000)},
      {cds::FieldType::LargeInt, qlonglong(-3000000000)},
      {cds::FieldType::Integer, 2147483647},
      {cds::FieldType::Boolean, true},
      {cds::FieldType::Date, QDate(2024, 2, 29)},
      {cds::FieldType::DateTime, QDateTime(QDate(2024, 2, 29), QTime(13, 45, 59, 123))},
      {cds::FieldType::String, QString("short")},
      {cds::FieldType::Memo, QString("first\r\nsecond")},
      {cds::FieldType::Memo, QString(39993, 'y') + "END"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(cds::typeName(c.type).toStdString() + " " + c.value.toString().left(40).toStdString());
    const QString file = w.path(QString("Unchanged%1.cds").arg(++n));
    {
      cds::Dataset d({{"Id", cds::FieldType::Integer, 0}, {"V", c.type, c.type == cds::FieldType::String ? 20 : 0}});
      ASSERT_TRUE(d.open(file));
      d.append();
      d.setValue(0, 1);
      d.setValue(1, c.value);
      ASSERT_TRUE(d.post());
      d.close();
    }
    const QByteArray before = testing_support::readFile(file);
    openAt(file, 0, 1, "Grid2");
    doubleClickCell(0, 1);
    pressEnterInEditor();
    EXPECT_TRUE(testing_support::readFile(file) == before)
        << "the file was written: " << sqlite(file, "SELECT * FROM cds_rows;").left(80).toStdString();
    EXPECT_TRUE(w.prompter.messages.isEmpty()) << w.prompter.texts().join("\n").toStdString();
    w.window->database()->closeTable();
  }
}

// A text box on texts of every kind of line end, no-break spaces and tabs: opened and closed with
// Enter, the file keeps its bytes; a word typed at the end is the one change sqlite3 reads, every
// line end and character not typed kept as it was (a line typed takes the text's own line end).
TEST_F(DatabaseWrites, ATextBoxChangesOnlyWhatWasTyped) {
  const QString nbsp = QString(QChar(0x00A0));
  const struct Case {
    const char* what;
    QString stored;
    bool newLine;  // Shift+Enter before the word
    QString expected;
  } cases[] = {
      {"CR LF", "first\r\nsecond", false, "first\r\nsecond word"},
      {"lone CR", "one\rtwo\rthree", false, "one\rtwo\rthree word"},
      {"LF", "one\ntwo", false, "one\ntwo word"},
      {"mixed, no-break spaces and a tab", "a\r\nb\rc\nd" + nbsp + "e\tf" + nbsp, false,
       "a\r\nb\rc\nd" + nbsp + "e\tf" + nbsp + " word"},
      {"a line typed into CR LF", "x\r\ny\r\nz\nw", true, "x\r\ny\r\nz\nw\r\n word"},
      {"a line typed into lone CRs", "x\ry\rz", true, "x\ry\rz\r word"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = w.path(QString("box%1.sdb").arg(++n));
    sqlite(file, "CREATE TABLE notes (id INTEGER, body TEXT); INSERT INTO notes VALUES (1, 'x');");
    // The text goes in as its own bytes, through sqlite3's hex literal.
    sqlite(file, QString("UPDATE notes SET body = CAST(X'%1' AS TEXT);").arg(QString(c.stored.toUtf8().toHex())));
    const QByteArray before = testing_support::readFile(file);
    openAt(file, 0, 1);
    doubleClickCell(0, 1);
    ASSERT_TRUE(qobject_cast<QPlainTextEdit*>(cellEditor()));
    pressEnterInEditor();
    EXPECT_TRUE(testing_support::readFile(file) == before) << "the file was written unedited";

    doubleClickCell(0, 1);
    QTest::keyClick(cellEditor(), Qt::Key_End, Qt::ControlModifier);
    if (c.newLine) QTest::keyClick(cellEditor(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(cellEditor(), " word");
    pressEnterInEditor();
    EXPECT_TRUE(w.prompter.messages.isEmpty()) << w.prompter.texts().join("\n").toStdString();
    EXPECT_EQ(sqlite(file, "SELECT hex(body) FROM notes;").toStdString(), c.expected.toUtf8().toHex().toUpper().toStdString());
    w.window->database()->closeTable();
  }
}

// A picture drawn from noise over a blue foot, encoded whole: its foot shows only when the
// whole value was read.
QByteArray footedPicture(const char* format, int quality) {
  QImage image(400, 400, QImage::Format_RGB32);
  QRandomGenerator noise(7);
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 400; ++x)
      image.setPixel(x, y, y >= 300 ? qRgb(0, 0, 255) : qRgb(noise.bounded(256), noise.bounded(256), 0));
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&out, format, quality));
  return bytes;
}

// The memo window shows the clicked cell when it holds a text; a number, a date or an empty cell
// shows the row's memo. The row's picture is drawn whole, however long its value; an edit of the
// cell shows in the window at once.
TEST_F(DatabaseWrites, TheMemoWindowShowsTheClickedTextOrTheRowsMemoAndWholePictures) {
  const QString file = w.path("album.sdb");
  sqlite(file, "CREATE TABLE photos (title VARCHAR(20), price REAL, notes TEXT, pic IMAGE);"
               "INSERT INTO photos VALUES ('png', 2.5, 'the png memo', NULL);"
               "INSERT INTO photos VALUES ('jpeg', 4.25, 'the jpeg memo', NULL);");
  const QByteArray png = footedPicture("PNG", -1), jpeg = footedPicture("JPEG", 30);
  ASSERT_GT(png.size(), 100 * 1024);
  ASSERT_GT(jpeg.size(), 8 * 1024);
  testing_support::writeFile(w.path("p.png"), png);
  testing_support::writeFile(w.path("p.jpg"), jpeg);
  sqlite(file, QString("UPDATE photos SET pic = readfile('%1') WHERE title = 'png';"
                       "UPDATE photos SET pic = readfile('%2') WHERE title = 'jpeg';")
                   .arg(w.path("p.png"), w.path("p.jpg")));
  openAt(file, 0, 0);
  brontel::TDbMemo1* memo = w.window->database()->DbMemo1();
  const struct {
    int row, column;
    const char* shown;
  } clicks[] = {{0, 0, "png"}, {0, 1, "the png memo"}, {1, 1, "the jpeg memo"}, {1, 2, "the jpeg memo"}, {1, 0, "jpeg"}};
  for (const auto& c : clicks) {
    SCOPED_TRACE("row " + std::to_string(c.row) + " column " + std::to_string(c.column));
    const QPoint at = grid->visualRect(grid->model()->index(c.row, c.column)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(memo->isVisible());
    EXPECT_EQ(memo->Memo2()->toPlainText().toStdString(), c.shown);
    ASSERT_FALSE(memo->Image6()->isHidden()) << "the row's picture is drawn";
    const QImage shown = memo->Image6()->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    const QColor foot = shown.pixelColor(shown.width() / 2, shown.height() - 3);
    EXPECT_LT(foot.red(), 60);
    EXPECT_GT(foot.blue(), 190) << "the picture's foot is drawn, not a strip of its head";
  }

  // An edit of the clicked text shows in the window.
  doubleClickCell(1, 2);
  QTest::keyClick(cellEditor(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(cellEditor(), "edited memo");
  pressEnterInEditor();
  EXPECT_EQ(sqlite(file, "SELECT notes FROM photos WHERE title = 'jpeg';"), "edited memo");
  EXPECT_TRUE(QTest::qWaitFor([&] { return memo->Memo2()->toPlainText() == "edited memo"; }, testing_support::kPatientMs))
      << "the window still shows: " << memo->Memo2()->toPlainText().toStdString();
}

// A picture longer than a cell's value is read whole is not drawn as a strip of its head: the
// memo window says why in its place.
TEST_F(DatabaseWrites, APictureTooLargeToReadWholeIsExplainedInItsPlace) {
  const QString file = w.path("large.sdb");
  testing_support::writeFile(w.path("p.png"), footedPicture("PNG", -1));
  sqlite(file, QString("CREATE TABLE photos (title TEXT, pic IMAGE);"
                       "INSERT INTO photos VALUES ('large', readfile('%1') || zeroblob(5000000));")
                   .arg(w.path("p.png")));
  openAt(file, 0, 0);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, 0)).center());
  brontel::TDbMemo1* memo = w.window->database()->DbMemo1();
  ASSERT_TRUE(memo->isVisible());
  ASSERT_FALSE(memo->Image6()->isHidden()) << "the picture's place is empty, with no word";
  EXPECT_EQ(memo->Image6()->text().toStdString(), "The picture in pic is larger than 4 MB: it is not drawn here.");
}

}  // namespace
