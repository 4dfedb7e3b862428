// Every place where typed or edited work could go without a question, in one table: the work is
// made as a user makes it, then the step that would drop it is taken, and each answer of the
// question is tried: Cancel keeps the work and everything open, No lets the work go and the step
// happens, Yes saves the work first. Closing the main window asks every holder in one pass
// before anything closes, and nothing outlives it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <functional>

#include "brontel/viewers/DatabaseTab.h"
#include "brontel/organizer/OrganizeTab.h"
#include "brontel/viewers/DocumentsTab.h"
#include "brontel/viewers/PhotosTab.h"
#include "brontel/viewers/TRastel1.h"
#include "platform/cds/Dataset.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/RunPython.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace brontel;
using brontel_tests::StartedWindow;
using testing_support::FileSizeLimit;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::runPython;
using testing_support::writeFile;

namespace {

struct Work {
  StartedWindow w;

  void start() {
    w.startAndShow();
    // As a user's first mouse move over the window: closing then saves and empties Temp.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w.window->mapToGlobal(QPointF(5, 5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.window.get(), &move);
  }
  QString file(const char* name, const QByteArray& bytes) {
    writeFile(w.path(name), bytes);
    return w.path(name);
  }
  void activate(QWidget* window) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window; }, testing_support::kPatientMs))
        << "the window did not come to the front";
  }
  // Opened as the main window's Open command does (the file dialog answers).
  void openThroughMenu(const QString& path) {
    w.prompter.fileLists = {{path}};
    w.find<QAction>("mnuOpen")->trigger();
  }
  DocumentsTab* documents() { return w.window->documents(); }
  QTextEdit* rich() { return w.find<QTextEdit>("RichEditor1"); }
  void documentsSettled() {
    ASSERT_TRUE(QTest::qWaitFor([&] { return !documents()->isLoading(); }, testing_support::kPatientMs)) << "the text did not load";
  }
  // A click into the rich editor and keys to what has the focus, after what the file holds.
  void typeIntoDocument(const QString& text) {
    activate(w.window.get());
    QTest::mouseClick(rich()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(rich()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
  }
  TRastel1* workbook() { return w.window->database()->Rastel1(); }
  QTableView* grid() { return workbook()->findChild<QTableView*>("TMSGrid1"); }
  QString cell(int r, int c) { return grid()->model()->index(r, c).data().toString(); }
  QWidget* workbookEditor() { return grid()->indexWidget(grid()->currentIndex()); }
  // A cell's text typed over, as a user does, and not confirmed: no Enter, no other cell.
  void typeIntoCellUnconfirmed(int r, int c, const QString& text) {
    activate(workbook());
    const QRect at = grid()->visualRect(grid()->model()->index(r, c));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, at.center());
    ASSERT_EQ(QApplication::focusWidget(), grid());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
  }
  void typeIntoCell(int r, int c, const QString& text) {
    typeIntoCellUnconfirmed(r, c, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell(r, c) == text; }, testing_support::kPatientMs)) << "the cell took no text";
  }
  QString book() {
    const QString path = w.path("Book1.xlsx");
    QByteArray err;
    EXPECT_EQ(runProgram("/usr/bin/python3",
                         {"-c",
                          "import sys, openpyxl\n"
                          "wb = openpyxl.Workbook()\nd = wb.active\nd.title = 'Data'\n"
                          "d.append(['item'])\nd.append(['bolt'])\nwb.save(sys.argv[1])\n",
                          path},
                         nullptr, &err),
              0)
        << err.toStdString();
    return path;
  }
  QString firstCellOnDisk(const QString& path) {
    QByteArray out;
    EXPECT_EQ(runProgram("/usr/bin/python3",
                         {"-c",
                          "import sys, openpyxl\n"
                          "print(openpyxl.load_workbook(sys.argv[1])['Data']['A2'].value)\n",
                          path},
                         &out),
              0);
    return QString::fromUtf8(out).trimmed();
  }
  bool pictureIsGray(const QString& path) {
    const QImage image(path);
    return !image.isNull() && image.pixelColor(3, 3).red() == image.pixelColor(3, 3).green() &&
           image.pixelColor(3, 3).green() == image.pixelColor(3, 3).blue();
  }
  void closeMainWindow() { w.window->close(); }
  // File, "Exit" (Ctrl+F12).
  void exitProgram() { w.find<QAction>("mnuExit")->trigger(); }
  bool mainWindowOpen() { return w.window->isVisible(); }

  // A question box on the screen takes the keyboard from what had it, until it is answered: the
  // scripted answers stand in for the box, this for its taking the keyboard.
  void questionsTakeTheKeyboard() {
    w.prompter.onMessage = [](const testing_support::ScriptedPrompter::Message& m) {
      QWidget box;
      box.setWindowTitle(m.title);
      box.show();
      box.activateWindow();
      EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; }, testing_support::kPatientMs))
          << "the stand-in of the question box did not come to the front";
    };
  }
  void clickTab(QWidget* tab) {
    QTabBar* bar = w.window->TabControl1()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(w.window->TabControl1()->indexOf(tab)).center());
    ASSERT_EQ(w.window->activeTab(), tab);
  }

  // The Database tab over a SQLite file made by python3's sqlite3: two items.
  QString stock() {
    const QString path = w.path("stock.sdb");
    runPython("import sys, sqlite3\n"
              "db = sqlite3.connect(sys.argv[1])\n"
              "db.execute('CREATE TABLE items (name TEXT, qty INTEGER)')\n"
              "db.executemany('INSERT INTO items VALUES (?, ?)', [('bolt', 5), ('nut', 7)])\n"
              "db.commit()\n",
              {path});
    return path;
  }
  QString itemsOnDisk() {
    return runPython("import sys, sqlite3\n"
                     "db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                     "print(' '.join(n for (n,) in db.execute('SELECT name FROM items ORDER BY rowid')))\n",
                     {w.path("stock.sdb")});
  }
  QTableView* table() { return w.find<QTableView>("Grid1"); }
  QWidget* cellEditor() { return table()->indexWidget(table()->currentIndex()); }
  // The second item's name typed over, as a user does, and not confirmed: no Enter, no other cell.
  void typeIntoTableCell(const QString& text) {
    activate(w.window.get());
    clickTab(w.window->database());
    w.prompter.files = {stock()};
    QTest::mouseClick(w.find<QPushButton>("DBOpenBtn"), Qt::LeftButton);
    ASSERT_TRUE(table()->isVisible());
    activate(w.window.get());
    const QPoint at = table()->visualRect(table()->model()->index(1, 0)).center();
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, at);
    // Choosing a row brings up the memo window; the user comes back to the grid.
    activate(w.window.get());
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(QApplication::focusWidget(), table());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor) << "no editor opened on the cell";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
  }

  // The Database tab over a record file of two items, Name and Qty (a whole number of 32 bits).
  QString recordFile() {
    const QString path = w.path("stock.cds");
    cds::Dataset d({{"Name", cds::FieldType::String, 10}, {"Qty", cds::FieldType::Integer, 0}});
    EXPECT_TRUE(d.open(path));
    for (const auto& [name, qty] : {std::pair{"bolt", 5}, std::pair{"nut", 7}}) {
      d.append();
      d.setValue(0, name);
      d.setValue(1, qty);
      EXPECT_TRUE(d.post());
    }
    return path;
  }
  // The records as cdsdump prints them, one line each.
  QString recordsOnDisk() {
    QByteArray out;
    EXPECT_EQ(runProgram(testing_support::binPath("cdsdump"), {w.path("stock.cds")}, &out), 0);
    const QList<QByteArray> lines = out.trimmed().split('\n');
    return QString::fromUtf8(lines.mid(lines.indexOf("records 2") + 1).join(" | "));
  }
  QTableView* records() { return w.find<QTableView>("Grid2"); }
  QWidget* recordEditor() { return records()->indexWidget(records()->currentIndex()); }
  // The second item's quantity typed over and not confirmed.
  void typeIntoRecordCell(const QString& text) {
    activate(w.window.get());
    clickTab(w.window->database());
    w.prompter.files = {recordFile()};
    QTest::mouseClick(w.find<QPushButton>("DBOpenBtn"), Qt::LeftButton);
    ASSERT_TRUE(records()->isVisible());
    activate(w.window.get());
    QTest::mouseClick(records()->viewport(), Qt::LeftButton, {}, records()->visualRect(records()->model()->index(1, 1)).center());
    ASSERT_EQ(QApplication::focusWidget(), records());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor) << "no editor opened on the cell";
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
  }

  // The albums and lists of the organizer file as python3's sqlite3 reads it: "group/name ...".
  QString listsOnDisk() {
    return runPython("import sys, sqlite3\n"
                     "db = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                     "pos = {n: p for p, n in db.execute('SELECT pos, name FROM cds_fields')}\n"
                     "rows = db.execute(f'SELECT c{pos[\"Group\"]}, c{pos[\"GroupName\"]} FROM cds_rows ORDER BY rowid')\n"
                     "print(' '.join(f'{g}/{n}' for g, n in rows))\n",
                     {w.path("Organize.cds")});
  }
  QLineEdit* listName() { return w.find<QLineEdit>("Edit2"); }
  // New List on the Organize tab, after a click on "Photo Albums", and a name typed for it.
  void typeNewList(const QString& name) {
    activate(w.window.get());
    clickTab(w.window->organize());
    auto* tree = w.find<QTreeWidget>("TreeView1");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
    QTest::mouseClick(w.find<QPushButton>("OrNewBtn"), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), listName());
    QTest::keyClicks(QApplication::focusWidget(), name);
    ASSERT_EQ(listName()->text(), name);
  }
};

// One holder of work and the step that would drop it.
struct Holder {
  const char* name;
  std::function<void(Work&)> makeWork;
  std::function<void(Work&)> dropIt;
  // The question asked (its whole text).
  std::function<QString(Work&)> question;
  // What each answer leaves.
  std::function<void(Work&)> afterCancel, afterNo, afterYes;
  // What Yes takes besides the question (a save dialog's name, a replace question's answer).
  QStringList saveAs;
  QList<QMessageBox::StandardButton> thenAnswers;
};

const QByteArray kFirst = "first line\r\n";

const QString kListQuestion =
    QStringLiteral("The new album or list \"Holiday\" in Photo Albums is not saved.\n\nSave it before Brontel closes?");

QString cellQuestion(Work& x) {
  return "The value typed into row 2, column \"name\" of " + x.w.path("stock.sdb") +
         " is not saved.\n\nSave it before Brontel closes?";
}

const QString kRecords = QStringLiteral("bolt\t5 | nut\t7");

QString recordCellQuestion(Work& x) {
  return "The value typed into row 2, column \"Qty\" of " + x.w.path("stock.cds") +
         " is not saved.\n\nSave it before Brontel closes?";
}

QString documentQuestion(Work& x, const QString& when) {
  return "The text of " + x.w.path("a.txt") + " has changes that are not saved.\n\nSave them " +
         when + "?";
}

void openTypedText(Work& x) {
  x.openThroughMenu(x.file("a.txt", kFirst));
  x.documentsSettled();
  x.typeIntoDocument("typed");
}

void textKept(Work& x) {
  EXPECT_TRUE(x.rich()->toPlainText().endsWith("typed"));
  EXPECT_EQ(x.w.window->DOCFILE, x.w.path("a.txt"));
  EXPECT_EQ(readFile(x.w.path("a.txt")), kFirst);
}

// A workbook opened and a cell's text typed over, not confirmed.
void typeIntoWorkbookCell(Work& x) {
  x.openThroughMenu(x.book());
  ASSERT_TRUE(x.workbook()->isVisible());
  x.typeIntoCellUnconfirmed(1, 0, "nut");
}

// The window still open, the cell's editor holding what was typed, the file as it was.
void workbookCellKept(Work& x) {
  EXPECT_TRUE(x.workbook()->isVisible());
  ASSERT_TRUE(x.workbookEditor()) << "the cell's editor closed";
  EXPECT_EQ(qobject_cast<QLineEdit*>(x.workbookEditor())->text(), "nut");
  EXPECT_EQ(x.firstCellOnDisk(x.w.path("Book1.xlsx")), "bolt");
}

const Holder kHolders[] = {
    {"Documents, the edit bar's Open",
     openTypedText,
     [](Work& x) {
       x.w.prompter.files = QStringList{x.file("b.txt", "second")} + x.w.prompter.files;
       x.w.find<QAction>("OpenAct")->trigger();
     },
     [](Work& x) { return documentQuestion(x, "before opening " + x.w.path("b.txt")); },
     textKept,
     [](Work& x) {
       x.documentsSettled();
       EXPECT_EQ(x.rich()->toPlainText(), "second");
       EXPECT_EQ(readFile(x.w.path("a.txt")), kFirst);
     },
     [](Work& x) {
       x.documentsSettled();
       EXPECT_EQ(x.rich()->toPlainText(), "second");
       EXPECT_EQ(readFile(x.w.path("a.txt")), "first line\r\ntyped");
     },
     {"a.txt"},
     {QMessageBox::Yes}},
    {"Documents, closing the main window",
     openTypedText,
     [](Work& x) { x.closeMainWindow(); },
     [](Work& x) { return documentQuestion(x, "before Brontel closes"); },
     [](Work& x) {
       EXPECT_TRUE(x.mainWindowOpen());
       textKept(x);
     },
     [](Work& x) {
       EXPECT_FALSE(x.mainWindowOpen());
       EXPECT_EQ(readFile(x.w.path("a.txt")), kFirst);
     },
     [](Work& x) {
       EXPECT_FALSE(x.mainWindowOpen());
       EXPECT_EQ(readFile(x.w.path("a.txt")), "first line\r\ntyped");
     },
     {"a.txt"},
     {QMessageBox::Yes}},
    {"Photos, closing the main window",
     [](Work& x) {
       QImage red(40, 30, QImage::Format_RGB32);
       red.fill(Qt::red);
       ASSERT_TRUE(red.save(x.w.path("red.png")));
       x.openThroughMenu(x.w.path("red.png"));
       x.w.find<QPushButton>("GrayBtn")->click();
       ASSERT_TRUE(QTest::qWaitFor([&] { return !x.w.window->photos()->isBusy(); }, testing_support::kPatientMs)) << "the effect did not end";
       ASSERT_TRUE(x.w.window->NEEDSAVE_FLG);
     },
     [](Work& x) { x.closeMainWindow(); },
     [](Work&) {
       return QStringLiteral("The picture red.png has changes that are not saved.\n\nSave them before Brontel closes?");
     },
     [](Work& x) {
       EXPECT_TRUE(x.mainWindowOpen());
       EXPECT_TRUE(x.w.window->NEEDSAVE_FLG);
       EXPECT_FALSE(x.pictureIsGray(x.w.path("red.png")));
     },
     [](Work& x) {
       EXPECT_FALSE(x.mainWindowOpen());
       EXPECT_FALSE(x.pictureIsGray(x.w.path("red.png")));
     },
     [](Work& x) {
       EXPECT_FALSE(x.mainWindowOpen());
       EXPECT_TRUE(x.pictureIsGray(x.w.path("red.png")));
     },
     {},
     {}},
    {"The workbook window, closing the main window",
     [](Work& x) {
       x.openThroughMenu(x.book());
       ASSERT_TRUE(x.workbook()->isVisible());
       x.typeIntoCell(1, 0, "nut");
     },
     [](Work& x) { x.closeMainWindow(); },
     [](Work&) {
       return QStringLiteral("The sheet \"Data\" has changes that are not saved.\n\nSave them before the window closes with Brontel?");
     },
     [](Work& x) {
       EXPECT_TRUE(x.mainWindowOpen());
       EXPECT_TRUE(x.workbook()->isVisible());
       EXPECT_EQ(x.cell(1, 0), "nut");
       EXPECT_EQ(x.firstCellOnDisk(x.w.path("Book1.xlsx")), "bolt");
     },
     [](Work& x) {
       EXPECT_FALSE(x.mainWindowOpen());
       EXPECT_FALSE(x.workbook()->isVisible());
       EXPECT_EQ(x.firstCellOnDisk(x.w.path("Book1.xlsx")), "bolt");
       EXPECT_EQ(QDir(x.w.window->TEMP_PATH).entryList({"*.xls"}, QDir::Files), QStringList());
     },
     [](Work& x) {
       EXPECT_FALSE(x.mainWindowOpen());
       EXPECT_FALSE(x.workbook()->isVisible());
       EXPECT_EQ(x.firstCellOnDisk(x.w.path("Book1.xlsx")), "nut");
       // Its save came before the main window emptied Temp: no work file outlives it.
       EXPECT_EQ(QDir(x.w.window->TEMP_PATH).entryList({"*.xls"}, QDir::Files), QStringList());
     },
     {},
     {QMessageBox::Yes}},
    {"The workbook window, a cell typed and not confirmed, its close box",
     typeIntoWorkbookCell,
     [](Work& x) {
       x.questionsTakeTheKeyboard();
       x.workbook()->close();
     },
     [](Work&) {
       return QStringLiteral("The sheet \"Data\" has changes that are not saved.\n\nSave them before the window closes?");
     },
     workbookCellKept,
     [](Work& x) {
       EXPECT_FALSE(x.workbook()->isVisible());
       EXPECT_EQ(x.firstCellOnDisk(x.w.path("Book1.xlsx")), "bolt");
       // Let go knowingly: closing Brontel asks nothing more about it.
       x.w.prompter.messages.clear();
       x.closeMainWindow();
       EXPECT_TRUE(x.w.prompter.messages.isEmpty()) << x.w.prompter.texts().join("\n").toStdString();
       EXPECT_FALSE(x.mainWindowOpen());
     },
     [](Work& x) {
       EXPECT_FALSE(x.workbook()->isVisible());
       EXPECT_EQ(x.firstCellOnDisk(x.w.path("Book1.xlsx")), "nut");
     },
     {},
     {QMessageBox::Yes}},
    {"The workbook window, a cell typed and not confirmed, closing the main window",
     typeIntoWorkbookCell,
     [](Work& x) {
       x.questionsTakeTheKeyboard();
       x.closeMainWindow();
     },
     [](Work&) {
       return QStringLiteral("The sheet \"Data\" has changes that are not saved.\n\nSave them before the window closes with Brontel?");
     },
     [](Work& x) {
       EXPECT_TRUE(x.mainWindowOpen());
       workbookCellKept(x);
     },
     [](Work& x) {
       EXPECT_FALSE(x.mainWindowOpen());
       EXPECT_FALSE(x.workbook()->isVisible());
       EXPECT_EQ(x.firstCellOnDisk(x.w.path("Book1.xlsx")), "bolt");
     },
     [](Work& x) {
       EXPECT_FALSE(x.mainWindowOpen());
       EXPECT_EQ(x.firstCellOnDisk(x.w.path("Book1.xlsx")), "nut");
     },
     {},
     {QMessageBox::Yes}},
    {"Database, a cell typed and not confirmed, closing the main window",
     [](Work& x) { x.typeIntoTableCell("washer"); },
     [](Work& x) {
       x.questionsTakeTheKeyboard();
       x.closeMainWindow();
     },
     cellQuestion,
     [](Work& x) {
       EXPECT_TRUE(x.mainWindowOpen());
       EXPECT_EQ(x.itemsOnDisk(), "bolt nut") << "what was typed was written though the close was called off";
       EXPECT_EQ(x.w.window->currentTab(), TabHost::Tab::Database);
       ASSERT_TRUE(x.cellEditor()) << "the cell's editor closed";
       EXPECT_EQ(qobject_cast<QLineEdit*>(x.cellEditor())->text(), "washer");
     },
     [](Work& x) {
       EXPECT_FALSE(x.mainWindowOpen());
       EXPECT_EQ(x.itemsOnDisk(), "bolt nut");
     },
     [](Work& x) {
       EXPECT_FALSE(x.mainWindowOpen());
       EXPECT_EQ(x.itemsOnDisk(), "bolt washer");
     },
     {},
     {}},
    {"Database, a record file's cell typed and not confirmed, Exit",
     [](Work& x) { x.typeIntoRecordCell("9"); },
     [](Work& x) {
       x.questionsTakeTheKeyboard();
       x.exitProgram();
     },
     recordCellQuestion,
     [](Work& x) {
       EXPECT_TRUE(x.mainWindowOpen());
       EXPECT_EQ(x.recordsOnDisk(), kRecords) << "what was typed was written though the close was called off";
       ASSERT_TRUE(x.recordEditor()) << "the cell's editor closed";
       EXPECT_EQ(qobject_cast<QLineEdit*>(x.recordEditor())->text(), "9");
     },
     [](Work& x) {
       EXPECT_FALSE(x.mainWindowOpen());
       EXPECT_EQ(x.recordsOnDisk(), kRecords);
     },
     [](Work& x) {
       EXPECT_FALSE(x.mainWindowOpen());
       EXPECT_EQ(x.recordsOnDisk(), "bolt\t5 | nut\t9");
     },
     {},
     {}},
    {"Organize, a new list typed and not saved, closing the main window",
     [](Work& x) { x.typeNewList("Holiday"); },
     [](Work& x) { x.closeMainWindow(); },
     [](Work&) { return kListQuestion; },
     [](Work& x) {
       EXPECT_TRUE(x.mainWindowOpen());
       EXPECT_EQ(x.listName()->text(), "Holiday");
       EXPECT_EQ(x.listsOnDisk(), "");
       // Saved now, as the user still can: the list is there.
       QTest::mouseClick(x.w.find<QPushButton>("OrSaveBtn"), Qt::LeftButton);
       EXPECT_EQ(x.listsOnDisk(), "Photo Albums/Holiday");
     },
     [](Work& x) {
       EXPECT_FALSE(x.mainWindowOpen());
       EXPECT_EQ(x.listsOnDisk(), "");
     },
     [](Work& x) {
       EXPECT_FALSE(x.mainWindowOpen());
       EXPECT_EQ(x.listsOnDisk(), "Photo Albums/Holiday");
     },
     {},
     {}},
};

}  // namespace

TEST(UnsavedWork, EveryHolderAsksBeforeItsWorkGoes) {
  for (const Holder& h : kHolders) {
    for (const QMessageBox::StandardButton answer :
         {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Yes}) {
      SCOPED_TRACE(std::string(h.name) + (answer == QMessageBox::Cancel ? ", Cancel"
                                          : answer == QMessageBox::No   ? ", No"
                                                                        : ", Yes"));
      Work x;
      x.start();
      h.makeWork(x);
      x.w.prompter.messages.clear();
      x.w.prompter.answers = {answer};
      if (answer == QMessageBox::Yes) {
        for (const QString& name : h.saveAs) x.w.prompter.files << x.w.path(name);
        x.w.prompter.answers << h.thenAnswers;
      }
      h.dropIt(x);
      ASSERT_FALSE(x.w.prompter.messages.isEmpty()) << "nothing was asked";
      EXPECT_EQ(x.w.prompter.messages.first().text, h.question(x));
      (answer == QMessageBox::Cancel ? h.afterCancel : answer == QMessageBox::No ? h.afterNo : h.afterYes)(x);
      // What is left goes without a word.
      x.w.prompter.answers = {QMessageBox::No, QMessageBox::No, QMessageBox::No};
      if (x.w.window->isVisible()) x.w.window->close();
    }
  }
}

// Closing the main window asks each holder in turn before anything closes: Cancel at the last
// one keeps every window open, with the work the earlier answers let stand.
TEST(UnsavedWork, ClosingAsksEveryHolderInOnePassAndCancelKeepsAllOpen) {
  Work x;
  x.start();
  openTypedText(x);
  x.openThroughMenu(x.book());
  ASSERT_TRUE(x.workbook()->isVisible());
  x.typeIntoCell(1, 0, "nut");
  x.w.prompter.messages.clear();
  x.w.prompter.answers = {QMessageBox::No, QMessageBox::Cancel};
  x.closeMainWindow();
  ASSERT_EQ(x.w.prompter.messages.size(), 2);
  EXPECT_TRUE(x.w.prompter.messages[0].text.startsWith("The text of " + x.w.path("a.txt")));
  EXPECT_TRUE(x.w.prompter.messages[1].text.startsWith("The sheet \"Data\""));
  EXPECT_TRUE(x.mainWindowOpen());
  EXPECT_TRUE(x.workbook()->isVisible());
  EXPECT_EQ(x.cell(1, 0), "nut");
  EXPECT_TRUE(x.rich()->toPlainText().endsWith("typed"));

  // Asked again, the text let go is not asked about; the sheet is, and No closes both windows.
  x.w.prompter.messages.clear();
  x.w.prompter.answers = {QMessageBox::No};
  x.closeMainWindow();
  ASSERT_EQ(x.w.prompter.messages.size(), 1);
  EXPECT_TRUE(x.w.prompter.messages[0].text.startsWith("The sheet \"Data\""));
  EXPECT_FALSE(x.mainWindowOpen());
  EXPECT_FALSE(x.workbook()->isVisible());
}

// Nothing typed, nothing asked: opening and closing go on at once.
TEST(UnsavedWork, UneditedWorkIsNeverAskedAbout) {
  Work x;
  x.start();
  x.openThroughMenu(x.file("a.txt", kFirst));
  x.documentsSettled();
  x.openThroughMenu(x.book());
  ASSERT_TRUE(x.workbook()->isVisible());
  x.w.prompter.files = {x.file("b.txt", "second")};
  x.w.find<QAction>("OpenAct")->trigger();
  x.documentsSettled();
  EXPECT_EQ(x.rich()->toPlainText(), "second");
  x.closeMainWindow();
  EXPECT_TRUE(x.w.prompter.messages.isEmpty());
  EXPECT_FALSE(x.mainWindowOpen());
  EXPECT_FALSE(x.workbook()->isVisible());
}

// Yes, and then the save fails (the disk takes no more bytes): the step is called off. The
// window stays open with the typed text, still marked as changed, so the next close asks again.
TEST(UnsavedWork, AYesWhoseSaveFailsCallsTheStepOffAndKeepsTheText) {
  const struct {
    const char* name;
    QStringList (*dialogs)(Work&);  // the names the file dialogs give, in turn
    void (*take)(Work&);
    QString (*when)(Work&);  // the end of the question
  } steps[] = {
      {"closing the main window", [](Work& x) { return QStringList{x.w.path("a.txt")}; },
       [](Work& x) { x.closeMainWindow(); }, [](Work&) { return QStringLiteral("before Brontel closes"); }},
      {"the edit bar's Open",
       [](Work& x) { return QStringList{x.file("b.txt", "second"), x.w.path("a.txt")}; },
       [](Work& x) { x.w.find<QAction>("OpenAct")->trigger(); },
       [](Work& x) { return "before opening " + x.w.path("b.txt"); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    Work x;
    x.start();
    openTypedText(x);
    x.w.prompter.messages.clear();
    x.w.prompter.files = step.dialogs(x);
    // Save the changes? Yes. Replace a.txt? Yes.
    x.w.prompter.answers = {QMessageBox::Yes, QMessageBox::Yes};
    {
      FileSizeLimit full(4);
      ASSERT_TRUE(full.ok());
      step.take(x);
    }
    x.documentsSettled();
    ASSERT_EQ(x.w.prompter.messages.size(), 3) << "expected the question, the replace question and the failure";
    EXPECT_EQ(x.w.prompter.messages[0].text, documentQuestion(x, step.when(x)));
    EXPECT_EQ(x.w.prompter.messages[2].icon, QMessageBox::Warning);
    EXPECT_TRUE(x.w.prompter.messages[2].text.startsWith("The file " + x.w.path("a.txt") + " could not be saved: "))
        << x.w.prompter.messages[2].text.toStdString();
    EXPECT_TRUE(x.mainWindowOpen()) << "the main window closed though the text could not be saved";
    EXPECT_TRUE(x.rich()->toPlainText().endsWith("typed"))
        << "the typed text was dropped; the editor holds: " << x.rich()->toPlainText().toStdString();
    EXPECT_EQ(x.w.window->DOCFILE.toStdString(), x.w.path("a.txt").toStdString());
    EXPECT_TRUE(x.rich()->document()->isModified()) << "the unsaved text is no longer marked as changed";
    EXPECT_EQ(readFile(x.w.path("a.txt")), kFirst);
    EXPECT_EQ(QDir(x.w.root.path()).entryList({".a.txt*"}, QDir::Files | QDir::Hidden), QStringList())
        << "the failed save left a copy beside the file";
    // Closing now asks again, and No lets the text go.
    x.w.prompter.messages.clear();
    x.w.prompter.answers = {QMessageBox::No, QMessageBox::No, QMessageBox::No};
    if (!x.mainWindowOpen()) continue;
    x.closeMainWindow();
    ASSERT_FALSE(x.w.prompter.messages.isEmpty()) << "closing again asked nothing about the unsaved text";
    EXPECT_EQ(x.w.prompter.messages[0].text, documentQuestion(x, "before Brontel closes"));
    EXPECT_FALSE(x.mainWindowOpen());
  }
}

// File, "Exit" asks about a typed cell and a new list in the one pass of closing. Cancel at the
// list keeps both as they were, the cell let go before included, and writes nothing: both files
// keep every byte. Asked again, Yes saves both.
TEST(UnsavedWork, ExitAsksAboutATypedCellAndANewListInOnePass) {
  Work x;
  x.start();
  // In this order: a click on another tab would leave the cell, which confirms what it holds.
  x.typeNewList("Holiday");
  x.typeIntoTableCell("washer");
  const QByteArray table = readFile(x.w.path("stock.sdb"));
  const QByteArray lists = readFile(x.w.path("Organize.cds"));
  x.questionsTakeTheKeyboard();
  x.w.prompter.messages.clear();
  x.w.prompter.answers = {QMessageBox::No, QMessageBox::Cancel};
  x.exitProgram();
  ASSERT_EQ(x.w.prompter.texts(), QStringList({cellQuestion(x), kListQuestion}));
  EXPECT_TRUE(x.mainWindowOpen());
  EXPECT_TRUE(readFile(x.w.path("stock.sdb")) == table) << "the table's file changed";
  EXPECT_TRUE(readFile(x.w.path("Organize.cds")) == lists) << "the organizer's file changed";
  EXPECT_EQ(x.listName()->text(), "Holiday");
  ASSERT_TRUE(x.cellEditor()) << "the cell let go was dropped though the close was called off";
  EXPECT_EQ(qobject_cast<QLineEdit*>(x.cellEditor())->text(), "washer");

  x.w.prompter.messages.clear();
  x.w.prompter.answers = {QMessageBox::Yes, QMessageBox::Yes};
  x.exitProgram();
  EXPECT_EQ(x.w.prompter.texts(), QStringList({cellQuestion(x), kListQuestion}));
  EXPECT_FALSE(x.mainWindowOpen());
  EXPECT_EQ(x.itemsOnDisk(), "bolt washer");
  EXPECT_EQ(x.listsOnDisk(), "Photo Albums/Holiday");
}

// Yes for a typed record-file cell whose value the field cannot hold: the box says why, the close
// is called off, the file keeps every byte and the editor comes back with what was typed.
TEST(UnsavedWork, AYesForATypedValueTheFieldCannotHoldCallsTheCloseOff) {
  Work x;
  x.start();
  x.typeIntoRecordCell("5000000000");
  const QByteArray before = readFile(x.w.path("stock.cds"));
  x.questionsTakeTheKeyboard();
  x.w.prompter.messages.clear();
  x.w.prompter.answers = {QMessageBox::Yes};
  x.exitProgram();
  ASSERT_TRUE(QTest::qWaitFor([&] { return x.w.prompter.messages.size() >= 2; }, testing_support::kPatientMs))
      << "awaited: the question and the refusal; said: " << x.w.prompter.texts().join(" / ").toStdString();
  EXPECT_EQ(x.w.prompter.messages[0].text, recordCellQuestion(x));
  EXPECT_EQ(x.w.prompter.messages[1].text.toStdString(),
            ("The change could not be written to " + x.w.path("stock.cds") +
             ". Qty holds whole numbers from -2147483648 to 2147483647.").toStdString());
  EXPECT_TRUE(x.mainWindowOpen()) << "the main window closed though the value was refused";
  EXPECT_TRUE(readFile(x.w.path("stock.cds")) == before) << "the refused value reached the file";
  ASSERT_TRUE(QTest::qWaitFor([&] { return x.recordEditor() != nullptr; }, testing_support::kPatientMs))
      << "awaited: the editor back";
  EXPECT_EQ(qobject_cast<QLineEdit*>(x.recordEditor())->text(), "5000000000");
  x.w.prompter.answers = {QMessageBox::No, QMessageBox::No, QMessageBox::No};
  x.exitProgram();
  EXPECT_FALSE(x.mainWindowOpen());
  EXPECT_TRUE(readFile(x.w.path("stock.cds")) == before) << "closing wrote the refused value";
}
