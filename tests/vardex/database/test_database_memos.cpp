// Memos in the database window, used as a user uses them: a memo shown by its head is never
// written back from the grid, the memo panel and the grid cell edit a memo alike (or both say
// why not), damaged and missing memo files open read-only saying so, and Save As takes a table's
// memo file with it. Files on disk are checked with dbfread and byte for byte.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include "platform/dbf/MemoFile.h"
#include "tests/vardex/database/DatabaseFixtures.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/database/RecordGrid.h"
#include "vardex/database/TDBQuery1.h"
#include "tests/support/Waits.h"

using namespace testing_support;
using vardex::TMDIChild4;

namespace {

// Double-click, End, the text, Enter: as a user changes a cell.
void editCell(TMDIChild4* w, int row, int column, const QString& text) {
  clickCell(w, row, column);
  QTest::mouseDClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, cellCenter(w, row, column));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // The editor hands its text over once the key has been handled.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->DBGrid1; }, testing_support::kPatientMs))
      << "awaited: the editor closed";
}

QString statusPanel(VardexSession& s, int i) { return s.window->StatusPanels[i]->text(); }

QByteArray memoBytesOf(const QString& table, dbf::MemoKind kind) {
  return readFile(dbf::MemoFile::findBeside(table, kind));
}

}  // namespace

// A 5 MB memo's cell shows its head: double-click, End, "Z", Enter and Save change nothing and
// say why, in a dBase III and a Visual FoxPro table.
TEST(DatabaseMemos, AMemoShownByItsHeadIsNeverWrittenBackFromTheGrid) {
  for (const quint8 version : {quint8(0x83), quint8(0x30)}) {
    SCOPED_TRACE(version);
    VardexSession session;
    session.start();
    const QString path = dbf_testing::writeLongMemoTable(session.path("data"), "big", version, 5 << 20);
    const QByteArray table = readFile(path);
    const QByteArray memo =
        memoBytesOf(path, version == 0x30 ? dbf::MemoKind::FoxPro : dbf::MemoKind::Dbase3);
    TMDIChild4* w = openDatabase(session, path);
    ASSERT_TRUE(w);
    bringForward(session, w);
    w->EditSelectModeBtn->click();
    editCell(w, 0, 1, "Z");
    w->TSaveBtn->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.prompter.messages.isEmpty(); }, testing_support::kPatientMs))
        << "awaited: the reason the memo is not edited";
    EXPECT_TRUE(session.prompter.messages[0].text.contains("NOTES is longer than 4 MB"))
        << session.prompter.texts().join('|').toStdString();
    EXPECT_FALSE(w->grid()->hasChanges());
    const QString problem = dbf_testing::longMemoProblem(path, version, table, memo, 5 << 20);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
  }
}

// Where a FoxPro memo can be written, the memo panel and the grid cell both edit it: what is
// typed into either is saved and read back by dbfread. FoxPro 2 and Visual FoxPro tables.
TEST(DatabaseMemos, TheMemoPanelAndTheGridCellBothEditAFoxProMemo) {
  for (const bool visual : {false, true}) {
    SCOPED_TRACE(visual ? "Visual FoxPro" : "FoxPro 2");
    VardexSession session;
    session.start();
    const QString path =
        visual ? dbf_testing::writeLongMemoTable(session.path("data"), "vfp", 0x30, 10)
               : dbf_testing::writeFoxSample(session.path("data"), "fox");
    const int column = visual ? 1 : 5;
    const QString first = visual ? "0123456789" : "first memo";
    const QString second = visual ? "short memo" : "second\r\nmemo";
    TMDIChild4* w = openDatabase(session, path);
    ASSERT_TRUE(w);
    bringForward(session, w);
    clickCell(w, 0, column);
    ASSERT_TRUE(w->DBRichEdit1->isVisibleTo(w));
    ASSERT_FALSE(w->DBRichEdit1->isReadOnly()) << w->DBRichEdit1->toolTip().toStdString();
    QTest::mouseClick(w->DBRichEdit1->viewport(), Qt::LeftButton, {},
                      w->DBRichEdit1->viewport()->rect().bottomRight() - QPoint(2, 2));
    ASSERT_EQ(QApplication::focusWidget(), w->DBRichEdit1);
    const QString typed = QStringLiteral(" typed").repeated(750);  // 4,500 characters
    QTest::keyClicks(QApplication::focusWidget(), typed);
    EXPECT_EQ(w->DBRichEdit1->toPlainText(), first + typed);
    w->TSaveBtn->click();
    EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();
    w->EditSelectModeBtn->click();
    editCell(w, 1, column, " and more");
    w->TSaveBtn->click();
    EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();
    const QJsonArray live = dbf_testing::dbfread(path)["live"].toArray();
    ASSERT_EQ(live.size(), 2);
    EXPECT_EQ(live[0].toObject()["NOTES"].toString(), first + typed);
    EXPECT_EQ(live[1].toObject()["NOTES"].toString(), second + " and more");
  }
}

// A memo file whose header cannot be trusted, one that is missing, or an index the table would
// leave stale: the table opens read-only, the status names the file and why, the grid-edit
// button is off with the reason in its tooltip, and the memo panel says why it takes no typing.
// Nothing typed reaches the files.
TEST(DatabaseMemos, ATableWhoseMemoFileIsDamagedOrMissingOpensReadOnlySayingWhy) {
  const struct {
    const char* what;
    const char* named;
  } cases[] = {{"block size 0", "declares a block size of 0"},
               {"missing", "FOX.fpt is missing"},
               {"index", "structural index (.cdx)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VardexSession session;
    session.start();
    const QString path = dbf_testing::writeFoxSample(session.path("data"), "FOX");
    const QString memoPath = dbf::MemoFile::findBeside(path, dbf::MemoKind::FoxPro);
    if (QByteArray(c.what) == "missing") {
      QFile::remove(memoPath);
    } else if (QByteArray(c.what) == "index") {
      writeFile(session.path("data/FOX.CDX"), QByteArray(1024, '\0'));
    } else {
      QByteArray memo = readFile(memoPath);
      memo[6] = memo[7] = 0;
      writeFile(memoPath, memo);
    }
    const QByteArray table = readFile(path);
    TMDIChild4* w = openDatabase(session, path);
    ASSERT_TRUE(w);
    bringForward(session, w);
    w->FormActivate();
    EXPECT_TRUE(statusPanel(session, 4).contains(c.named)) << statusPanel(session, 4).toStdString();
    // The clock takes the last panel over every few seconds: the first one keeps saying so.
    session.window->Timer1Timer();
    EXPECT_TRUE(statusPanel(session, 0).startsWith("FOX.dbf - read-only: ")) << statusPanel(session, 0).toStdString();
    EXPECT_TRUE(statusPanel(session, 0).contains(c.named)) << statusPanel(session, 0).toStdString();
    EXPECT_FALSE(w->EditSelectModeBtn->isEnabled());
    EXPECT_TRUE(w->EditSelectModeBtn->toolTip().contains(c.named))
        << w->EditSelectModeBtn->toolTip().toStdString();
    clickCell(w, 0, 0);
    QTest::keyClicks(QApplication::focusWidget(), "Edited");
    w->TSaveBtn->click();
    EXPECT_EQ(readFile(path), table);
    // The memo panel takes no typing either, and says why once.
    clickCell(w, 0, 5);
    ASSERT_TRUE(w->DBRichEdit1->isVisibleTo(w));
    QTest::mouseClick(w->DBRichEdit1->viewport(), Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), "typed");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.prompter.messages.isEmpty(); }, testing_support::kPatientMs))
        << "awaited: why the memo cannot be typed into";
    QCoreApplication::processEvents();
    ASSERT_EQ(session.prompter.messages.size(), 1) << session.prompter.texts().join('|').toStdString();
    EXPECT_TRUE(session.prompter.messages[0].text.contains(c.named)) << session.prompter.texts().join('|').toStdString();
    EXPECT_EQ(readFile(path), table);
  }
}

// Save As copies a dBase table with its memo file: dbfread reads the copy's memos as the
// original's.
TEST(DatabaseMemos, SaveAsTakesTheTablesMemoFile) {
  VardexSession session;
  session.start();
  const QString path = dbf_testing::writeSample(session.path("data"), "CLIENTS");
  TMDIChild4* w = openDatabase(session, path);
  ASSERT_TRUE(w);
  bringForward(session, w);
  QDir().mkpath(session.path("copies"));
  const QString copy = session.path("copies/COPY.DBF");
  session.prompter.files << copy;
  session.window->findChild<QAction*>("FileSaveItem1")->trigger();
  EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();
  EXPECT_TRUE(QFileInfo::exists(session.path("copies/COPY.DBT")));
  const QJsonObject original = dbf_testing::dbfread(path);
  const QJsonObject copied = dbf_testing::dbfread(copy);
  ASSERT_EQ(copied["live"].toArray().size(), 2);
  EXPECT_EQ(copied, original);
}

// A memo pointer into the memo file's header shows no header bytes as a memo: the panel names
// the damage.
TEST(DatabaseMemos, AMemoPointerIntoTheHeaderIsNamedAsDamage) {
  VardexSession session;
  session.start();
  const QString path = dbf_testing::writeFoxSample(session.path("data"), "fox");
  const QString memoPath = dbf::MemoFile::findBeside(path, dbf::MemoKind::FoxPro);
  QByteArray memo = readFile(memoPath);
  memo.replace(64, 28, QByteArray("\0\0\0\1\0\0\0\x14TEXT FROM THE HEADER", 28));
  writeFile(memoPath, memo);
  QByteArray table = readFile(path);
  const int recordLength = 1 + 12 + 5 + 8 + 8 + 1 + 10;
  table.replace(int(table.size()) - 1 - 3 * recordLength + recordLength - 10, 10,
                dbf_testing::right("1", 10));
  writeFile(path, table);
  TMDIChild4* w = openDatabase(session, path);
  ASSERT_TRUE(w);
  bringForward(session, w);
  clickCell(w, 0, 5);
  ASSERT_TRUE(w->DBRichEdit1->isVisibleTo(w));
  EXPECT_FALSE(w->DBRichEdit1->toPlainText().contains("HEADER"));
  EXPECT_TRUE(w->DBRichEdit1->placeholderText().contains("inside the memo file's header"))
      << w->DBRichEdit1->placeholderText().toStdString();
  EXPECT_FALSE(w->grid()->data(w->grid()->index(0, 5)).toString().contains("HEADER"));
}

// Ctrl+C on one record's memo cell, Ctrl+V on the other's, Save, in a Visual FoxPro table: a
// memo held whole is copied whole (past the 32,767 characters a one-line buffer keeps), one
// shown by its head is not copied at all and says why, so its head never becomes the other
// record's memo. dbfread reads what was saved.
TEST(DatabaseMemos, CopyTakesTheWholeMemoOrNothing) {
  struct Case {
    qint64 memoBytes;
    bool copied;
  };
  for (const Case& c : {Case{100000, true}, Case{5 << 20, false}}) {
    SCOPED_TRACE(c.memoBytes);
    VardexSession session;
    session.start();
    const QString path = dbf_testing::writeLongMemoTable(session.path("data"), "big", 0x30, c.memoBytes);
    QApplication::clipboard()->setText("before");
    TMDIChild4* w = openDatabase(session, path);
    ASSERT_TRUE(w);
    bringForward(session, w);
    w->EditSelectModeBtn->click();
    clickCell(w, 0, 1);
    ASSERT_EQ(QApplication::focusWidget(), w->DBGrid1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    const QString clipboard = QApplication::clipboard()->text();
    EXPECT_FALSE(clipboard.endsWith(QStringLiteral("…"))) << clipboard.size();
    clickCell(w, 1, 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    w->TSaveBtn->click();
    const QJsonArray live = dbf_testing::dbfread(path)["live"].toArray();
    ASSERT_EQ(live.size(), 2);
    if (c.copied) {
      EXPECT_EQ(clipboard, dbf_testing::longMemo(c.memoBytes));
      EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();
      EXPECT_EQ(live[1].toObject()["NOTES"].toString(), dbf_testing::longMemo(c.memoBytes))
          << live[1].toObject()["NOTES"].toString().size() << " characters saved";
    } else {
      EXPECT_EQ(clipboard, "before");
      ASSERT_FALSE(session.prompter.messages.isEmpty());
      EXPECT_TRUE(session.prompter.messages[0].text.startsWith("Not copied: The memo NOTES is longer than 4 MB"))
          << session.prompter.texts().join('|').toStdString();
      // The paste that followed put in what the clipboard held before: never the head.
      EXPECT_EQ(live[1].toObject()["NOTES"].toString(), "before")
          << live[1].toObject()["NOTES"].toString().size() << " characters saved";
    }
    EXPECT_EQ(live[0].toObject()["NOTES"].toString(), dbf_testing::longMemo(c.memoBytes));
  }
}

// The memo panel on memos of every kind of line end, no-break spaces and a tab, in a dBase III
// and a FoxPro table: a memo shown and clicked into, and a letter typed and erased there, leave
// both files byte for byte as they were; a letter typed at its end (or a new line and a letter)
// is the one change dbfread reads, every line end and character not typed kept, a typed line
// ending as the memo's own lines do.
TEST(DatabaseMemos, TheMemoPanelChangesOnlyWhatWasTyped) {
  const QList<dbf_testing::MemoEdit>& memos = dbf_testing::memoEdits();
  const int count = int(memos.size());
  QList<QByteArray> texts;
  for (const dbf_testing::MemoEdit& m : memos) texts << m.stored;
  for (const bool fox : {false, true}) {
    SCOPED_TRACE(fox ? "FoxPro" : "dBase III");
    VardexSession session;
    session.start();
    const QString path = dbf_testing::writeMemoTable(session.path("data"), fox ? "fox" : "dbase", fox, texts);
    const QByteArray table = readFile(path);
    const QByteArray memo = memoBytesOf(path, fox ? dbf::MemoKind::FoxPro : dbf::MemoKind::Dbase3);
    TMDIChild4* w = openDatabase(session, path);
    ASSERT_TRUE(w);
    bringForward(session, w);
    const auto intoPanel = [&](int row) {
      clickCell(w, row, 1);
      ASSERT_TRUE(w->DBRichEdit1->isVisibleTo(w));
      ASSERT_FALSE(w->DBRichEdit1->isReadOnly()) << w->DBRichEdit1->toolTip().toStdString();
      QTest::mouseClick(w->DBRichEdit1->viewport(), Qt::LeftButton, {}, QPoint(4, 4));
      ASSERT_EQ(QApplication::focusWidget(), w->DBRichEdit1);
    };
    for (int row = 0; row < count; ++row) {
      SCOPED_TRACE(memos[row].what);
      intoPanel(row);
      // A letter typed and taken back again leaves the memo as stored: nothing to write.
      QTest::keyClicks(QApplication::focusWidget(), "Q");
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
      EXPECT_FALSE(w->grid()->hasChanges());
      clickCell(w, (row + 1) % count, 0);
      w->TSaveBtn->click();
      EXPECT_TRUE(readFile(path) == table) << "the table was written";
      EXPECT_TRUE(memoBytesOf(path, fox ? dbf::MemoKind::FoxPro : dbf::MemoKind::Dbase3) == memo)
          << "the memo file was written";
    }
    for (int row = 0; row < count; ++row) {
      SCOPED_TRACE(memos[row].what);
      intoPanel(row);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
      if (memos[row].newLine) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QTest::keyClicks(QApplication::focusWidget(), "X");
      w->TSaveBtn->click();
      EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();
    }
    const QJsonArray live = dbf_testing::dbfread(path, "latin-1")["live"].toArray();
    ASSERT_EQ(live.size(), count);
    for (int row = 0; row < count; ++row) {
      const QString read = live[row].toObject()["NOTES"].toString();
      // As bytes in hex: line ends and no-break spaces are to be seen in a failure.
      EXPECT_EQ(read.toLatin1().toHex(' ').toStdString(), memos[row].expected.toHex(' ').toStdString())
          << memos[row].what << ": dbfread reads something else";
    }
  }
}

// A 5 MB memo in the query builder's result as in the table: edit mode, a double-click on its cell
// opens no editor and says why; Ctrl+C copies nothing and says why; the memo panel shows its head
// and takes no typing.
TEST(DatabaseMemos, AMemoTooLongToEditIsRefusedInTheQueryViewAsInTheTable) {
  for (const bool query : {false, true}) {
    SCOPED_TRACE(query ? "query view" : "table view");
    VardexSession session;
    session.start();
    const QString path = dbf_testing::writeLongMemoTable(session.path("data"), "big", 0x30, 5 << 20);
    QApplication::clipboard()->setText("before");
    TMDIChild4* w = openDatabase(session, path);
    ASSERT_TRUE(w);
    bringForward(session, w);
    if (query) {
      w->ViewQryBtn->click();
      auto* builder = qobject_cast<vardex::TDBQuery1*>(session.window->tools().DBQuery1);
      ASSERT_TRUE(builder && builder->isVisible());
      builder->OKBtn1->click();
      ASSERT_TRUE(w->queryMode());
      ASSERT_EQ(w->grid()->rowCount(), 2);
      bringForward(session, w);
    }
    // An editor given all 5 MB holds the window for minutes: a fault there fails here, by name.
    ASSERT_FALSE(w->grid()->editRefusal(0, 1).isEmpty())
        << "the 5 MB memo is taken as one to edit: an editor would get all of it";
    w->EditSelectModeBtn->click();
    clickCell(w, 0, 1);
    QTest::mouseDClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, cellCenter(w, 0, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !session.prompter.messages.isEmpty(); }, kPatientMs))
        << "awaited: why no editor opens";
    EXPECT_TRUE(session.prompter.messages[0].text.contains("The memo NOTES is longer than 4 MB"))
        << session.prompter.texts().join('|').toStdString();
    EXPECT_EQ(QApplication::focusWidget(), w->DBGrid1) << "an editor opened";
    session.prompter.messages.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "before") << QApplication::clipboard()->text().size();
    ASSERT_FALSE(session.prompter.messages.isEmpty()) << "Ctrl+C said nothing";
    EXPECT_TRUE(session.prompter.messages[0].text.startsWith("Not copied: The memo NOTES is longer than 4 MB"))
        << session.prompter.texts().join('|').toStdString();
    ASSERT_TRUE(w->DBRichEdit1->isVisibleTo(w));
    EXPECT_TRUE(w->DBRichEdit1->isReadOnly());
    EXPECT_TRUE(w->DBRichEdit1->toolTip().contains("longer than 4 MB")) << w->DBRichEdit1->toolTip().toStdString();
    EXPECT_LT(w->DBRichEdit1->toPlainText().size(), 1 << 20);
  }
}
