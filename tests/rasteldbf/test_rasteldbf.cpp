/*
 * Drives the table viewer's real window as a user would: tests write small DBF tables and memo
 * files to a temporary folder, start a window on them, press buttons or send keys, and look at the
 * title, the status panels and the grid's model. What reached the disk is checked apart from the
 * window, by comparing file bytes or by reading the table with dbfread. Questions and file dialogs
 * are answered from the scripted prompter's queues, so an answer must be queued before the step
 * that asks. Editors, notices and later rows may arrive after the call that causes them, so tests
 * wait for these with a time limit.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "platform/dbf/MemoFile.h"
#include "platform/dbf/TableModel.h"
#include "rasteldbf/CommandLine.h"
#include "rasteldbf/THelpWin1.h"
#include "rasteldbf/TRastel1.h"
#include "tests/platform/dbf/DbfTestHelpers.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

using namespace dbf_testing;
using rasteldbf::TRastel1;
using testing_support::readFile;
using testing_support::ScriptedPrompter;
using testing_support::writeFile;

namespace {

// Panels count from 0: panel 0 names the table, and panel 2 holds the encoding and the notices.
// The label must exist, as the result of findChild is used unchecked.
QString panel(const TRastel1& w, int i) {
  return w.findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i))->text();
}

// click() does nothing on a disabled button, so the enabled check keeps a test from passing over a
// step that never happened. A failed ASSERT leaves only this helper; the calling test goes on with
// the failure recorded.
void press(const TRastel1& w, const char* name) {
  auto* button = w.findChild<QAbstractButton*>(QString::fromLatin1(name));
  ASSERT_NE(button, nullptr) << name;
  ASSERT_TRUE(button->isEnabled()) << name;
  button->click();
}

QTableView* grid(const TRastel1& w) { return w.findChild<QTableView*>(QStringLiteral("DBGrid1")); }

// Types into the grid's open editor, leaving it open.
void typeIntoOpenEditor(TRastel1& w, const QString& text) {
  QTableView* g = grid(w);
  QLineEdit* editor = nullptr;
  // The editor is a child of the grid's viewport and may appear a little later, so it is polled
  // for. On a timeout this helper returns before it touches the null pointer.
  ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = g->viewport()->findChild<QLineEdit*>()) != nullptr; }, testing_support::kPatientMs)) << "awaited: the grid's editor";
  editor->selectAll();
  // QTest types only what a keyboard's keys name; other characters come as if pasted.
  bool ascii = true;
  for (QChar ch : text) ascii = ascii && ch.unicode() < 0x80;
  if (ascii)
    QTest::keyClicks(editor, text);
  else
    editor->insert(text);
}

// Opens the grid's editor on a cell and types into it, leaving the editor open.
void typeInto(TRastel1& w, int row, int column, const QString& text) {
  QTableView* g = grid(w);
  const QModelIndex index = g->model()->index(row, column);
  // Moving the current cell hands a still open editor's text to the model and lets that editor go.
  // If the old line edit were still a child of the viewport, the search for the new one could find
  // it instead.
  g->setCurrentIndex(index);
  // The editor of the cell before is gone only once its deferred delete has run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  g->edit(index);
  typeIntoOpenEditor(w, text);
}

// The window is not handed the prompter, yet its questions and file choices land there: messages
// collects what was asked, answers and files are used up in order. Tests hold their windows as
// locals, so these are gone before the folder is removed.
class Viewer : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  ScriptedPrompter prompter;

  // The fixed clock makes the date written into a table's header predictable, which the whole-file
  // comparison in the last test relies on. Several tests look at the table right after this
  // returns, so a table named in the arguments must be open by then.
  std::unique_ptr<TRastel1> start(const QStringList& arguments) {
    auto w = std::make_unique<TRastel1>(arguments);
    w->setOpenOptions(fixedClock());
    w->show();
    return w;
  }
};

}  // namespace

TEST(CommandLine, ArgumentsAreJoinedWithOneBlankAndTrimmed) {
  // One blank goes between each pair of arguments, so an empty argument leaves two: "/a/two", ""
  // and "blanks.dbf" give "/a/two", two blanks, "blanks.dbf". Trimming takes control characters as
  // well as blanks, as the \x01 row shows; QString::trimmed() alone would keep that character.
  const struct {
    QStringList arguments;
    const char* joined;
  } cases[] = {
      {{}, ""},
      {{"/data/t.dbf"}, "/data/t.dbf"},
      {{"/data/my", "dir/my", "table.dbf"}, "/data/my dir/my table.dbf"},
      {{"  /data/t.dbf\t\n"}, "/data/t.dbf"},
      {{"/a/two", "", "blanks.dbf"}, "/a/two  blanks.dbf"},
      {{"\x01", " "}, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rasteldbf::joinArguments(c.arguments), QString::fromUtf8(c.joined))
        << c.arguments.join('|').toStdString();
}

TEST(CommandLine, PathsSplitAtTheLastSlash) {
  // The folder keeps its slash, so folder and name can be joined again as they are, and blanks in
  // front of the name are dropped. Without a slash the split fails.
  const struct {
    const char* path;
    bool split;
    const char* folder;
    const char* name;
  } cases[] = {
      {"/data/t.dbf", true, "/data/", "t.dbf"},
      {"/my dir/my table.dbf", true, "/my dir/", "my table.dbf"},
      {"/data/   t.dbf", true, "/data/", "t.dbf"},
      {"/t.dbf", true, "/", "t.dbf"},
      {"t.dbf", false, "", ""},
      {"C:\\data\\t.dbf", false, "", ""},  // a backslash is part of a Linux file name
  };
  for (const auto& c : cases) {
    rasteldbf::TablePath out;
    EXPECT_EQ(rasteldbf::splitTablePath(QString::fromUtf8(c.path), &out), c.split) << c.path;
    // After a failed split the output is not looked at, so its content is left open.
    if (!c.split) continue;
    EXPECT_EQ(out.folder, QString::fromUtf8(c.folder));
    EXPECT_EQ(out.name, QString::fromUtf8(c.name));
  }
}

TEST_F(Viewer, SplitArgumentsOpenTheTableWithBlanksInItsPath) {
  QDir(dir.path()).mkpath(QStringLiteral("my dir"));
  const QString path =
      writeSample(dir.filePath(QStringLiteral("my dir")), QStringLiteral("my table"));
  // The path arrives cut at its second blank, as a shell passes it on without quotes; joining the
  // arguments puts it together again.
  auto w = start({dir.filePath(QStringLiteral("my dir/my")), QStringLiteral("table.dbf")});
  EXPECT_EQ(w->windowTitle(), path);
  // A table opened from the arguments is shown as path and name only. The Open button puts "
  // Opened - " in front, as later tests check.
  EXPECT_EQ(panel(*w, 0), path + QStringLiteral(" - my table.dbf"));
  EXPECT_EQ(w->tablePath(), path);
  EXPECT_EQ(w->tableName(), "my table.dbf");
  // The sample also holds a record already marked deleted, which the grid leaves out; the delete
  // test meets it again in the file.
  EXPECT_EQ(grid(*w)->model()->rowCount(), 2);
  EXPECT_EQ(grid(*w)->model()->index(0, 0).data().toString(), "Anna");
  EXPECT_EQ(grid(*w)->model()->headerData(5, Qt::Horizontal).toString(), "NOTES");
  EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(Viewer, WithoutArgumentsNothingOpensAndOpenStillWorks) {
  auto w = start({});
  EXPECT_EQ(w->windowTitle(), "View DBase File Formats");
  EXPECT_EQ(panel(*w, 0), "");
  EXPECT_FALSE(w->model()->isOpen());
  EXPECT_EQ(w->size(), QSize(1089, 729));

  const QString path = writeSample(dir.path());
  prompter.files << path;
  press(*w, "TOpenBtn");
  EXPECT_TRUE(w->model()->isOpen());
  EXPECT_EQ(panel(*w, 0), QStringLiteral(" Opened - ") + path + QStringLiteral(" - sample.dbf"));
  // The title comes from the arguments alone, so opening a table by the button leaves it as it
  // was.
  EXPECT_EQ(w->windowTitle(), "View DBase File Formats");
}

// A name without a slash gives no folder, so no open is tried and there is no failure to report.
TEST_F(Viewer, ABareNameOnlySetsTheCaption) {
  auto w = start({QStringLiteral("table.dbf")});
  EXPECT_EQ(w->windowTitle(), "table.dbf");
  EXPECT_FALSE(w->model()->isOpen());
  EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(Viewer, ATableThatCannotBeOpenedIsReported) {
  const QString missing = dir.filePath(QStringLiteral("missing.dbf"));
  auto w = start({missing});
  EXPECT_EQ(w->windowTitle(), missing);
  EXPECT_EQ(panel(*w, 0), "");
  ASSERT_EQ(prompter.messages.size(), 1);
  EXPECT_TRUE(prompter.messages[0].text.contains("missing.dbf"));

  const QString damaged = dir.filePath(QStringLiteral("damaged.dbf"));
  // 20 bytes are fewer than the 32 with which a DBF header begins, so not even the fixed part can
  // be read.
  writeFile(damaged, QByteArray(20, '\x03'));
  prompter.files << damaged;
  press(*w, "TOpenBtn");
  ASSERT_EQ(prompter.messages.size(), 2);
  EXPECT_FALSE(w->model()->isOpen());
}

TEST_F(Viewer, CancellingOpenLeavesEverythingAsItWas) {
  const QString path = writeSample(dir.path());
  auto w = start({path});
  // The Open button with nothing queued in prompter.files acts as a cancelled dialog, which must
  // leave the table, the panel and the title untouched. The second half opens a table for real and
  // shows that the panel changes while the title stays.
  const QString before = panel(*w, 0);
  press(*w, "TOpenBtn");  // no file chosen
  EXPECT_TRUE(w->model()->isOpen());
  EXPECT_EQ(panel(*w, 0), before);
  EXPECT_EQ(w->windowTitle(), path);

  const QString other = writeSample(dir.path(), QStringLiteral("other"));
  prompter.files << other;
  press(*w, "TOpenBtn");
  EXPECT_EQ(w->windowTitle(), path);
  EXPECT_EQ(panel(*w, 0), QStringLiteral(" Opened - ") + other + QStringLiteral(" - other.dbf"));
}

TEST_F(Viewer, HelpShowsOneWindowThatClosesWithTheViewer) {
  auto w = start({});
  press(*w, "HelpBtn");
  press(*w, "HelpBtn");
  // The help window is a child of the viewer, so pressing the button twice must bring back the
  // same window rather than add a second child.
  const auto helps = w->findChildren<rasteldbf::THelpWin1*>();
  ASSERT_EQ(helps.size(), 1);
  EXPECT_TRUE(helps[0]->isVisible());
  EXPECT_EQ(helps[0]->windowTitle(), "Help With DBase Table Viewer");
  auto* memo = helps[0]->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->toPlainText().split('\n').size(), 8);
  EXPECT_TRUE(memo->isReadOnly());

  press(*w, "ReturnBtn");
  EXPECT_FALSE(w->isVisible());
  // Nothing stays on screen to keep the event loop running.
  for (QWidget* top : QApplication::topLevelWidgets())
    EXPECT_FALSE(top->isVisible()) << top->objectName().toStdString();
}

TEST_F(Viewer, InsertTypePostAddsARecordDbfreadSees) {
  const QString path = writeSample(dir.path());
  auto w = start({path});
  press(*w, "nbInsert");
  EXPECT_EQ(grid(*w)->model()->rowCount(), 3);
  typeIntoOpenEditor(*w, QStringLiteral("Typed"));  // insert opens the first cell's editor
  // The new record is the third row, index 2. Moving on to its second column keeps both values in
  // the one unsaved record until Post writes them together.
  typeInto(*w, 2, 1, QStringLiteral("42"));
  press(*w, "nbPost");
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('\n').toStdString();
  EXPECT_EQ(w->model()->state(), dbf::TableModel::State::Browse);
  const QJsonArray live = dbfread(path)["live"].toArray();
  ASSERT_EQ(live.size(), 3);
  EXPECT_EQ(live[2].toObject()["NAME"].toString(), "Typed");
  EXPECT_EQ(live[2].toObject()["QTY"].toInt(), 42);
}

TEST_F(Viewer, DeleteAsksAndMarksTheRecord) {
  const QString path = writeSample(dir.path());
  auto w = start({path});
  // Delete acts on the current row, so the row is chosen first. The answer No must leave both rows
  // in place.
  grid(*w)->setCurrentIndex(grid(*w)->model()->index(0, 0));
  prompter.answers << QMessageBox::No;
  press(*w, "nbDelete");
  ASSERT_EQ(prompter.messages.size(), 1);
  EXPECT_EQ(prompter.messages[0].text, "Delete record?");
  EXPECT_EQ(grid(*w)->model()->rowCount(), 2);

  prompter.answers << QMessageBox::Yes;
  press(*w, "nbDelete");
  EXPECT_EQ(grid(*w)->model()->rowCount(), 1);
  const QJsonObject read = dbfread(path);
  // Two records are marked: the one the sample already had and Anna's. Anna comes first because
  // the list follows the order in the file; the record is marked where it stands and not removed.
  ASSERT_EQ(read["deleted"].toArray().size(), 2);
  EXPECT_EQ(read["deleted"].toArray()[0].toObject()["NAME"].toString(), "Anna");
}

TEST_F(Viewer, CancelDropsAnEdit) {
  const QString path = writeSample(dir.path());
  const QByteArray before = readFile(path);
  auto w = start({path});
  // The editor is still open when Cancel is pressed, so the text in it has to be dropped along
  // with the record's changes.
  typeInto(*w, 0, 0, QStringLiteral("Dropped"));
  press(*w, "nbCancel");
  EXPECT_EQ(grid(*w)->model()->index(0, 0).data().toString(), "Anna");
  EXPECT_EQ(w->model()->state(), dbf::TableModel::State::Browse);
  w->close();
  // The whole file is compared, so even a new date in the header would show as a write.
  EXPECT_EQ(readFile(path), before);
}

// A cell or memo typed into without Enter, then a step that ends the edit (Return, the close
// box, Open with a table chosen, Refresh): the step asks first. Cancel keeps what was typed in
// the row and the step does not happen; No drops it; Yes writes it. The file is not touched
// before the answer, and a cancelled Open dialog asks nothing.
TEST_F(Viewer, AnUnconfirmedEditAsksBeforeReturnOpenRefreshAndClose) {
  // Six steps with three answers each make 18 runs. Both column kinds are needed because a cell's
  // text goes into the table and a memo's text into the .dbt file beside it.
  const struct {
    const char* how;
    int column;  // 0: NAME, 5: the NOTES memo
  } steps[] = {{"ReturnBtn", 0}, {"close", 0}, {"TOpenBtn", 0}, {"nbRefresh", 0}, {"ReturnBtn", 5}, {"TOpenBtn", 5}};
  for (const auto& step : steps) {
    for (const QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Yes}) {
      const QByteArray how(step.how);
      SCOPED_TRACE(how.toStdString() + (step.column == 5 ? ", memo" : ", cell") + ", answer " +
                   std::to_string(int(answer)));
      // Every run gets its own folder, since the answer Yes changes the files.
      QTemporaryDir here;
      prompter.messages.clear();
      const QString path = writeSample(here.path());
      const QString memoFile = here.filePath(QStringLiteral("sample.dbt"));
      const QByteArray table = readFile(path), memos = readFile(memoFile);
      auto w = start({path});
      QTableView* g = grid(*w);
      // Typing in a cell replaces its text, while the memo is typed into at its end: "first memo"
      // and " defzz" give "first memo defzz".
      const QString typed = step.column == 5 ? QStringLiteral("first memo defzz") : QStringLiteral("defzz");
      if (step.column == 5) {
        const QModelIndex index = g->model()->index(0, 5);
        g->setCurrentIndex(index);
        g->edit(index);
        QPlainTextEdit* memo = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (memo = g->viewport()->findChild<QPlainTextEdit*>("MemoEditor")) != nullptr; },
                                    testing_support::kPatientMs))
            << "awaited: the memo editor";
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo, " defzz");
      } else {
        typeInto(*w, 0, 0, typed);
      }
      if (how == "TOpenBtn") {
        // The dialog comes before the question. With no file queued it counts as cancelled, so
        // nothing is asked and the edit stays open for the second press, which has a file.
        press(*w, "TOpenBtn");  // the dialog cancelled
        EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('\n').toStdString();
        EXPECT_TRUE(readFile(path) == table && readFile(memoFile) == memos) << "written when the dialog was cancelled";
        prompter.files << writeSample(here.path(), QStringLiteral("other"));
      }
      prompter.answers << answer;
      if (how == "close")
        w->close();
      else
        press(*w, step.how);
      ASSERT_EQ(prompter.messages.size(), 1) << prompter.texts().join('\n').toStdString();
      // Records are counted from 1 in messages, so row 0 is "Record 1". The end of the question
      // depends on the step, and both ways of closing share one wording.
      EXPECT_EQ(prompter.messages[0].text.toStdString(),
                ("Record 1 of " + path + " has changes that are not saved.\n\nSave them " +
                 (how == "TOpenBtn"    ? "before another table is opened"
                  : how == "nbRefresh" ? "before the table is read again"
                                       : "before the window closes") +
                 "?")
                    .toStdString());
      const bool leaves = how == "ReturnBtn" || how == "close";
      if (answer == QMessageBox::Cancel) {
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->tableName(), "sample.dbf");
        EXPECT_EQ(w->model()->state(), dbf::TableModel::State::Edit);
        // Read from the model rather than the editor: after Cancel the typed text must have
        // reached the unsaved record, whether or not an editor is still open.
        EXPECT_EQ(w->model()->data(w->model()->index(0, step.column), Qt::EditRole).toString(), typed)
            << "the typed value is not kept";
        EXPECT_TRUE(readFile(path) == table && readFile(memoFile) == memos) << "written after Cancel";
        // The edit is dropped first, because closing with it still pending would ask again with no
        // answer queued.
        press(*w, "nbCancel");
        w->close();
        continue;
      }
      EXPECT_EQ(w->isVisible(), !leaves);
      if (how == "TOpenBtn") EXPECT_EQ(w->tableName(), "other.dbf");
      if (answer == QMessageBox::No) {
        EXPECT_TRUE(readFile(path) == table && readFile(memoFile) == memos) << "written after No";
      } else {
        // Read from the first table's path even after Open, since the record must have gone to the
        // table it belongs to before the other one took its place.
        const QJsonObject first = dbfread(path)["live"].toArray()[0].toObject();
        EXPECT_EQ(first[step.column == 5 ? "NOTES" : "NAME"].toString(), typed);
      }
      if (how == "nbRefresh")
        EXPECT_EQ(w->model()->data(w->model()->index(0, step.column)).toString(),
                  answer == QMessageBox::Yes ? typed : QString::fromLatin1(step.column == 5 ? "first memo" : "Anna"));
      // With the messages cleared, any message left at the end comes from this close: a change
      // once saved or dropped must not be asked about again.
      prompter.messages.clear();
      w->close();
      EXPECT_TRUE(prompter.messages.isEmpty()) << "asked again: " << prompter.texts().join('\n').toStdString();
    }
  }
}

TEST_F(Viewer, AnEditThatCannotBePostedKeepsTheWindowOpen) {
  // Each row breaks a different rule: the field's width, the calendar (2023 is no leap year) and
  // the table's code page. The reason is a word the message must contain, so the user learns which
  // field or code page is meant.
  const struct {
    int column;
    const char* typed;
    const char* reason;
  } cases[] = {
      {1, "12345678", "QTY"},         // QTY holds five characters
      {3, "2023-02-29", "BORN"},      // no such day
      {0, "\u4e2d\u6587", "CP1252"},  // not in the table's code page
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QTemporaryDir here;
    prompter.messages.clear();
    const QString path = writeSample(here.path());
    const QByteArray before = readFile(path);
    auto w = start({path});
    typeInto(*w, 0, c.column, QString::fromUtf8(c.typed));
    prompter.answers << QMessageBox::Yes;  // save it: refused, with the reason
    press(*w, "ReturnBtn");
    EXPECT_TRUE(w->isVisible());
    // Two messages: the question whether to save, then the reason the save failed. The attempt
    // through Open below adds another such pair, so its reason is at index 3.
    ASSERT_EQ(prompter.messages.size(), 2);
    EXPECT_TRUE(prompter.messages[1].text.contains(c.reason))
        << prompter.messages[1].text.toStdString();
    EXPECT_EQ(readFile(path), before);

    prompter.files << writeSample(here.path(), QStringLiteral("other"));
    prompter.answers << QMessageBox::Yes;
    press(*w, "TOpenBtn");  // refused too: the edit would be lost
    EXPECT_EQ(w->tableName(), "sample.dbf");
    // The queued file was taken, so the dialog did run; the failed save stopped only the opening
    // of the chosen table.
    EXPECT_TRUE(prompter.files.isEmpty());
    ASSERT_EQ(prompter.messages.size(), 4);
    EXPECT_TRUE(prompter.messages[3].text.contains(c.reason)) << prompter.messages[3].text.toStdString();

    press(*w, "nbCancel");
    press(*w, "ReturnBtn");
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(readFile(path), before);
  }
}

TEST_F(Viewer, NoticesGoToTheThirdPanel) {
  // A memo past the end of the memo file.
  TableSpec s = sampleSpec();
  // The memo field holds a block number as text, right-aligned in 10 characters. Block 999 lies
  // far past the end of the small memo file.
  s.records[0] = record(s, {"Anna", "", "", "", "", right("999", 10)});
  const QString broken = dir.filePath(QStringLiteral("broken.dbf"));
  writeFile(broken, buildTable(s));
  writeFile(dir.filePath(QStringLiteral("broken.dbt")), buildDbt3(sampleMemos()));
  auto w = start({broken});
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel(*w, 2).contains("past the end"); }, testing_support::kPatientMs)) << "awaited: panel(*w, 2).contains(\"past the end\")";
  EXPECT_TRUE(panel(*w, 2).startsWith("Text: Windows-1252"));
  EXPECT_TRUE(panel(*w, 2).contains("Record 1"));
  EXPECT_TRUE(w->model()->isOpen());

  // A production index makes the table read-only, and says so.
  QTemporaryDir indexed;
  const QString withIndex = writeSample(indexed.path());
  // The index is found although its name is in capitals and the table's is not, and its bytes are
  // all zero: being there is enough to make the table read-only.
  writeFile(indexed.filePath(QStringLiteral("SAMPLE.MDX")), QByteArray(16, '\0'));
  prompter.files << withIndex;
  press(*w, "TOpenBtn");
  EXPECT_TRUE(panel(*w, 2).contains(".mdx"));
  EXPECT_FALSE(w->findChild<QToolButton*>(QStringLiteral("nbInsert"))->isEnabled());
  EXPECT_FALSE(grid(*w)->model()->flags(grid(*w)->model()->index(0, 0)) & Qt::ItemIsEditable);

  // A table another writer holds opens read-only.
  QTemporaryDir locked;
  const QString held = writeSample(locked.path());
  // This second table object stays open until the test ends, so the viewer finds the file already
  // held when it opens it.
  dbf::Table writer;
  ASSERT_TRUE(writer.open(held));
  prompter.files << held;
  press(*w, "TOpenBtn");
  EXPECT_TRUE(panel(*w, 2).contains("elsewhere"));
}

TEST_F(Viewer, TheNavigatorMovesThroughTheRows) {
  TableSpec s;
  s.fields = {{"N", 'N', 6}};
  // Only record 1 is marked deleted, so 2999 of the 3000 stay visible and the row after "0" shows
  // "2".
  for (int i = 0; i < 3000; ++i) s.records << record(s, {right(QByteArray::number(i), 6)}, i == 1);
  const QString path = dir.filePath(QStringLiteral("many.dbf"));
  writeFile(path, buildTable(s));
  auto w = start({path});
  QTableView* g = grid(*w);
  EXPECT_EQ(g->currentIndex().row(), 0);
  press(*w, "nbNext");
  EXPECT_EQ(g->currentIndex().data().toString(), "2");
  press(*w, "nbLast");
  // The count is taken only after the jump to the last record, which must bring in every row; a
  // grid may not have loaded them all before.
  EXPECT_EQ(g->model()->rowCount(), 2999);
  EXPECT_EQ(g->currentIndex().data().toString(), "2999");
  press(*w, "nbPrior");
  EXPECT_EQ(g->currentIndex().data().toString(), "2998");
  press(*w, "nbFirst");
  EXPECT_EQ(g->currentIndex().data().toString(), "0");
  // An insert walked away from without typing adds nothing.
  const QByteArray before = readFile(path);
  // The inserted row counts at once, 2999 to 3000, though nothing is written yet. Leaving it
  // untouched takes it away again and the file stays byte for byte the same.
  press(*w, "nbInsert");
  EXPECT_EQ(g->model()->rowCount(), 3000);
  press(*w, "nbFirst");
  EXPECT_EQ(g->model()->rowCount(), 2999);
  EXPECT_EQ(readFile(path), before);
  press(*w, "nbRefresh");
  EXPECT_TRUE(w->model()->isOpen());
}

TEST_F(Viewer, MemosEditInAMultiLineBoxAndKeepTheirLineEnds) {
  const QString path = writeSample(dir.path());
  const QString memoFile = dir.filePath(QStringLiteral("sample.dbt"));
  auto w = start({path});
  QTableView* g = grid(*w);
  auto openMemo = [&](int row) {
    const QModelIndex index = g->model()->index(row, 5);
    g->setCurrentIndex(index);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g->edit(index);
    QPlainTextEdit* editor = nullptr;
    // ASSERT can only be used in a function that returns nothing, and this lambda returns the
    // editor, so the wait sits in an inner lambda. On a timeout the result is null and the
    // caller's own check stops the test.
    [&] { ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = g->viewport()->findChild<QPlainTextEdit*>("MemoEditor")) != nullptr; }, testing_support::kPatientMs)) << "awaited: the memo editor"; }();
    return editor;
  };
  // Opened and left as it was: no new memo block.
  const QByteArray memoBefore = readFile(memoFile);
  QPlainTextEdit* editor = openMemo(1);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->toPlainText(), "second\nmemo");
  press(*w, "nbFirst");
  EXPECT_EQ(readFile(memoFile), memoBefore);

  editor = openMemo(0);
  ASSERT_NE(editor, nullptr);
  editor->setPlainText(QStringLiteral("line one\nline two"));
  press(*w, "nbPost");
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('\n').toStdString();
  // The editor works with bare line feeds, but the text must be stored with a carriage return
  // before each, as dbfread shows here.
  EXPECT_EQ(dbfread(path)["live"].toArray()[0].toObject()["NOTES"].toString(),
            "line one\r\nline two");
}

TEST_F(Viewer, AnEmptyTableTakesItsFirstRecord) {
  // The memo field is the sample's last one. Without it the table needs no memo file beside it,
  // and this test is about the first record alone.
  TableSpec s = sampleSpec(0x03);
  s.fields.removeLast();
  s.records.clear();
  const QString path = dir.filePath(QStringLiteral("empty.dbf"));
  writeFile(path, buildTable(s));
  auto w = start({path});
  EXPECT_EQ(grid(*w)->model()->rowCount(), 0);
  press(*w, "nbInsert");
  typeIntoOpenEditor(*w, QStringLiteral("First"));
  press(*w, "nbPost");
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('\n').toStdString();
  const QJsonArray live = dbfread(path)["live"].toArray();
  ASSERT_EQ(live.size(), 1);
  EXPECT_EQ(live[0].toObject()["NAME"].toString(), "First");
}

// A memo longer than the window edits is shown by its head and never opened in an editor,
// whatever size the memo file claims: the window keeps its memory and answers.
TEST_F(Viewer, AMemoTooLongToEditSaysSoAndOpensNoEditor) {
  // 60 << 20 is 62,914,560 bytes, far over the 4 MB up to which a memo is edited.
  const QString path = writeSharedMemoTable(dir.path(), QStringLiteral("huge"), 3, 60ll << 20);
  auto w = start({path});
  QTableView* g = grid(*w);
  ASSERT_TRUE(QTest::qWaitFor([&] { return g->model()->rowCount() == 3; }, testing_support::kPatientMs)) << "awaited: three rows";
  const QModelIndex index = g->model()->index(1, 1);
  // The cell holds the head and one further character, not the whole memo, so showing the row
  // stays cheap.
  EXPECT_EQ(index.data().toString().size(), dbf::Table::kMemoHeadBytes + 1);
  // An editor given all 60 MB would hold the window for minutes: a fault there fails here, with
  // its name, instead of at the test run's time limit.
  const auto* model = qobject_cast<const dbf::TableModel*>(g->model());
  ASSERT_TRUE(model);
  QByteArray raw;
  // A row is not a record number, because deleted records have no row; recordAt gives the number
  // that readRecord needs.
  ASSERT_TRUE(model->table().readRecord(quint32(model->recordAt(1)), &raw));
  ASSERT_TRUE(model->table().memoTooLongToEdit(raw.constData(), 1))
      << "a memo of 60 MB is not taken as too long to edit: the grid would open an editor with all of it";
  g->setCurrentIndex(index);
  // The call is made as for any other cell; the refusal shows as a notice in the panel, which
  // names record 2 for row 1.
  g->edit(index);
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel(*w, 2).contains("longer than 4 MB"); }, testing_support::kPatientMs))
      << "awaited: the notice, panel says " << panel(*w, 2).toStdString();
  EXPECT_EQ(g->viewport()->findChild<QPlainTextEdit*>("MemoEditor"), nullptr);
  EXPECT_TRUE(panel(*w, 2).contains("Record 2")) << panel(*w, 2).toStdString();
}

// A 5 MB memo edited through the grid as a user would (double-click, End, type, Enter, Post):
// the cell shows its head, so it opens no editor and says why; the memo stays whole on disk.
TEST_F(Viewer, AMemoShownByItsHeadIsNeverWrittenBackFromTheGrid) {
  for (const quint8 version : {quint8(0x83), quint8(0x30)}) {
    SCOPED_TRACE(version);
    const QString path = writeLongMemoTable(dir.path(), QStringLiteral("big%1").arg(version), version, 5 << 20);
    const QByteArray table = readFile(path);
    const QByteArray memo = readFile(dbf::MemoFile::findBeside(
        path, version == 0x30 ? dbf::MemoKind::FoxPro : dbf::MemoKind::Dbase3));
    auto w = start({path});
    QTableView* g = grid(*w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return g->model()->rowCount() == 2; }, testing_support::kPatientMs)) << "awaited: two rows";
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const QModelIndex cell = g->model()->index(0, 1);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(cell).center());
    // The keys go to whatever has the focus. With no editor open that is the grid, and there too
    // they must neither start an edit nor change the memo.
    for (const Qt::Key key : {Qt::Key_End, Qt::Key_Z, Qt::Key_Return})
      QTest::keyClick(QApplication::focusWidget(), key);
    auto* post = w->findChild<QAbstractButton*>(QStringLiteral("nbPost"));
    // Post may be disabled here since nothing was changed, so the press helper, which demands an
    // enabled button, can't be used.
    if (post->isEnabled()) post->click();
    EXPECT_TRUE(panel(*w, 2).contains("NOTES is longer than 4 MB")) << panel(*w, 2).toStdString();
    EXPECT_EQ(g->viewport()->findChild<QPlainTextEdit*>("MemoEditor"), nullptr);
    // Destroying the window ends its hold on the files before they are read and compared.
    w.reset();
    const QString problem = longMemoProblem(path, version, table, memo, 5 << 20);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
  }
}

// Ctrl+C on one record's memo cell, then the other record's memo edited with Ctrl+A, Ctrl+V and
// Post, in a Visual FoxPro table: a memo the cell shows by its head is copied whole, and one too
// long to be held whole is not copied at all and the status says why. The head never becomes
// the other record's memo; dbfread reads what was posted.
TEST_F(Viewer, CopyTakesTheWholeMemoOrNothing) {
  struct Case {
    qint64 memoBytes;
    bool copied;
  };
  // 100,000 bytes are more than the cell shows but can be copied; 5 << 20 is 5,242,880, over the
  // limit of 4 MB (4,194,304).
  for (const Case& c : {Case{100000, true}, Case{5 << 20, false}}) {
    SCOPED_TRACE(c.memoBytes);
    const QString path = writeLongMemoTable(dir.path(), QStringLiteral("copy%1").arg(c.memoBytes), 0x30, c.memoBytes);
    // A known text on the clipboard makes a refused copy visible: it must still be there
    // afterwards, and pasting then gives just that.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    auto w = start({path});
    QTableView* g = grid(*w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return g->model()->rowCount() == 2; }, testing_support::kPatientMs)) << "awaited: two rows";
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    const QModelIndex from = g->model()->index(0, 1), to = g->model()->index(1, 1);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(from).center());
    // A single click selects the cell without opening an editor, so Ctrl+C reaches the grid and
    // copies the cell rather than text marked in an editor.
    ASSERT_EQ(QApplication::focusWidget(), g);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    const QString clipboard = QApplication::clipboard()->text();
    if (c.copied) {
      EXPECT_EQ(clipboard.size(), c.memoBytes);
      EXPECT_EQ(clipboard, longMemo(c.memoBytes));
    } else {
      EXPECT_EQ(clipboard, "before") << clipboard.size() << " characters copied";
      EXPECT_TRUE(panel(*w, 2).contains("Not copied: The memo NOTES is longer than 4 MB")) << panel(*w, 2).toStdString();
    }
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(to).center());
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(to).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget()); }, testing_support::kPatientMs))
        << "awaited: the memo editor";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    press(*w, "nbPost");
    w.reset();
    const QJsonArray live = dbfread(path)["live"].toArray();
    ASSERT_EQ(live.size(), 2);
    EXPECT_EQ(live[0].toObject()["NOTES"].toString(), longMemo(c.memoBytes));
    // The second record gets what the clipboard held: the whole first memo, or "before" when the
    // copy was refused. The head alone would fail both.
    EXPECT_EQ(live[1].toObject()["NOTES"].toString(), c.copied ? longMemo(c.memoBytes) : QStringLiteral("before"))
        << live[1].toObject()["NOTES"].toString().size() << " characters posted";
  }
}

// The status panels take the room the bar gives them: a long path and a long damage reason are
// elided (whole in the tooltip), and the window keeps its size.
TEST_F(Viewer, ALongPathAndReasonNeverWidenTheWindow) {
  const QString folder = dir.filePath(QStringLiteral("a folder whose name is long enough to fill "
                                                     "the panel several times over and then some more"));
  QDir().mkpath(folder);
  const QString path = writeFoxSample(folder, QStringLiteral("a table whose name is also long"));
  QByteArray memo = readFile(QDir(folder).filePath("A TABLE WHOSE NAME IS ALSO LONG.FPT"));
  // Bytes 6 and 7 of an FPT header hold its block size. With both zero no block can be located,
  // which gives the long reason this test needs.
  memo[6] = 0;
  memo[7] = 0;
  writeFile(QDir(folder).filePath("A TABLE WHOSE NAME IS ALSO LONG.FPT"), memo);
  auto w = start({path});
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel(*w, 2).contains("block size of 0"); }, testing_support::kPatientMs))
      << "awaited: the damage, panel says " << panel(*w, 2).toStdString();
  QCoreApplication::processEvents();
  // The same size as a window started without a table, so neither label has pushed it wider.
  EXPECT_EQ(w->size(), QSize(1089, 729));
  auto* reason = w->findChild<QLabel*>(QStringLiteral("StatusPanel2"));
  auto* table = w->findChild<QLabel*>(QStringLiteral("StatusPanel0"));
  // The label's text stays whole although its drawing is cut, so the other tests can search a
  // panel's text whatever its width.
  EXPECT_EQ(reason->toolTip(), reason->text());
  EXPECT_EQ(table->toolTip(), table->text());
  EXPECT_TRUE(table->text().contains(folder));
  EXPECT_LE(reason->width() + table->width(), w->width());
}

TEST_F(Viewer, ALongerValueOnALaterScreenWidensItsColumnAndTheEncodingIsShown) {
  // The long value lies past the rows a grid measures when it opens (a thousand).
  TableSpec s;
  s.fields = {{"NAME", 'C', 60}};
  // Row 1290 holds the wide value, past the first thousand. Row 3 holds UTF-8 text among the first
  // rows, so the encoding can settle before the width is noted and a late change of it can't be
  // taken for the widening.
  for (int i = 0; i < 1300; ++i)
    s.records << record(s, {i == 1290 ? QByteArray(40, 'W') : i == 3 ? QByteArray("Z\xC3\xBCrich") : QByteArray("Bern")});
  const QString path = dir.filePath(QStringLiteral("long.dbf"));
  writeFile(path, buildTable(s));
  auto w = start({path});
  QTableView* g = grid(*w);
  ASSERT_TRUE(QTest::qWaitFor([&] { return g->model()->rowCount() > 0; }, testing_support::kPatientMs)) << "awaited: g->model()->rowCount() > 0";
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel(*w, 2).startsWith("Text: UTF-8"); }, testing_support::kPatientMs))
      << panel(*w, 2).toStdString();
  const int before = g->horizontalHeader()->sectionSize(0);
  // To the end, and once more when the rows past the first thousand have come.
  g->scrollToBottom();
  // Rows come in batches as the grid is scrolled. The first scroll reaches only the end of what is
  // loaded, so the second is needed to bring row 1290 onto the screen.
  ASSERT_TRUE(QTest::qWaitFor([&] { return g->model()->rowCount() == 1300; }, testing_support::kPatientMs)) << "awaited: every row";
  g->scrollToBottom();
  ASSERT_TRUE(QTest::qWaitFor([&] { return g->horizontalHeader()->sectionSize(0) > before; }, testing_support::kPatientMs)) << "awaited: g->horizontalHeader()->sectionSize(0) > before";
  const int widened = g->horizontalHeader()->sectionSize(0);
  g->scrollToTop();  // never narrowed again
  EXPECT_EQ(g->horizontalHeader()->sectionSize(0), widened);
}

TEST_F(Viewer, TheEncodingOfALargeTableComesWhenTheScanOfItsRowsEnds) {
  // Its only non-ASCII text lies past the records read at open.
  TableSpec s;
  s.fields = {{"NAME", 'C', 20}};
  for (int i = 0; i < 5000; ++i)
    s.records << record(s, {i == 4800 ? QByteArray("Z\xC3\xBCrich") : QByteArray("Bern")});
  const QString path = dir.filePath(QStringLiteral("large.dbf"));
  writeFile(path, buildTable(s));
  auto w = start({path});
  ASSERT_TRUE(QTest::qWaitFor([&] { return w->model()->isScanComplete(); }, testing_support::kPatientMs)) << "awaited: w->model()->isScanComplete()";
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel(*w, 2).startsWith("Text: UTF-8"); }, testing_support::kPatientMs)) << "awaited: panel(*w, 2).startsWith(\"Text: UTF-8\")";
  // The scan reads records without giving them rows, so every row is loaded before row 4800 is
  // asked for.
  w->model()->fetchAll();
  EXPECT_EQ(w->model()->data(w->model()->index(4800, 0)).toString(), QString::fromUtf8("Zürich"));
}

// A table whose header names no code page and whose text holds bytes Windows-1252 leaves
// undefined was written by a DOS program: it reads as code page 437, as dbfread reads it, and
// the status says so.
TEST_F(Viewer, ADosTableReadsInItsCodePageAndTheStatusSaysSo) {
  TableSpec s;
  s.fields = {{"CITY", 'C', 12}};
  // Only the third record decides: \xA2 and \xA1 are valid in Windows-1252, as a cent sign and an
  // inverted exclamation mark, while \x81 is undefined there. In code page 437 the three bytes are
  // ó, í and ü.
  s.records = {record(s, {"C\xA2rdoba"}), record(s, {"Bras\xA1lia"}), record(s, {"Z\x81rich"})};
  const QString path = dir.filePath(QStringLiteral("dos.dbf"));
  writeFile(path, buildTable(s));
  auto w = start({path});
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel(*w, 2).startsWith("Text: "); }, testing_support::kPatientMs)) << "awaited: the encoding";
  EXPECT_EQ(panel(*w, 2), "Text: DOS code page 437");
  // dbfread is told the code page outright, so it gives a reading independent of the viewer's own
  // choice.
  const QJsonArray live = dbfread(path, QStringLiteral("cp437"))["live"].toArray();
  ASSERT_EQ(live.size(), 3);
  for (int r = 0; r < 3; ++r)
    EXPECT_EQ(w->model()->data(w->model()->index(r, 0)).toString(), live[r].toObject()["CITY"].toString());
  EXPECT_EQ(live[2].toObject()["CITY"].toString(), QString::fromUtf8("Zürich"));
}

// A table shaped as LibreOffice's bibliography (no code page, ASCII records, UTF-8 memos) shows
// its memos as dbfread reads them in UTF-8, and the status names that encoding.
TEST_F(Viewer, UTF8MemosOfATableWithoutACodePageAreShownAsUTF8AndTheStatusSaysSo) {
  const QString path = writeUtf8MemoTable(dir.path(), QStringLiteral("biblio"), bibliographyRecords());
  auto w = start({path});
  ASSERT_TRUE(QTest::qWaitFor([&] { return panel(*w, 2).startsWith("Text: "); }, testing_support::kPatientMs))
      << "awaited: the encoding";
  // The whole panel is compared, so an added notice about the table would fail here as well.
  EXPECT_EQ(panel(*w, 2).toStdString(), "Text: UTF-8");
  const QJsonArray live = dbfread(path, QStringLiteral("utf-8"))["live"].toArray();
  ASSERT_EQ(live.size(), 4);
  ASSERT_EQ(w->model()->rowCount(), 4);
  for (int r = 0; r < 4; ++r)
    EXPECT_EQ(w->model()->data(w->model()->index(r, 2)).toString().toStdString(),
              live[r].toObject()["NOTE"].toString().toStdString())
        << "row " << r + 1;
  EXPECT_EQ(live[1].toObject()["NOTE"].toString(), QString::fromUtf8("Die Duden-Rechtschreibprüfung"));
}

TEST_F(Viewer, ColumnsFitTheirContentsAsAPlainGridMeasuresThem) {
  // The grid measures each distinct text once; the widths must be what measuring every cell
  // gives, also after the grid's font changes.
  TableSpec s;
  s.fields = {{"CITY", 'C', 30}, {"N", 'N', 8}};
  const QList<QByteArray> cities = {"Oslo", "Graz", "Lyon", "Ouagadougou", "Porto"};
  // Cities repeat every 5 rows and the added W's come every 7, so texts occur both often and once.
  // Row 273 has the longest: "Ouagadougou" and 273 / 20 = 13 W's, 24 characters in a field of 30.
  for (int i = 0; i < 300; ++i)
    s.records << record(s, {cities[i % cities.size()] + (i % 7 == 0 ? QByteArray(i / 20, 'W') : ""),
                            right(QByteArray::number(i * 37 % 1000), 8)});
  const QString path = dir.filePath(QStringLiteral("cities.dbf"));
  writeFile(path, buildTable(s));
  auto w = start({path});
  QTableView* g = grid(*w);
  ASSERT_TRUE(QTest::qWaitFor([&] { return g->model()->rowCount() == 300; }, testing_support::kPatientMs)) << "awaited: g->model()->rowCount() == 300";
  // A standard table view on the same model measures cell by cell and serves as the reference.
  QTableView plain;
  plain.setModel(g->model());
  // 0 leaves the font alone. At 19 pixels, widths remembered for the old font would be wrong, so
  // this pass shows that they are measured anew.
  for (const int pixels : {0, 19}) {
    if (pixels > 0) {
      QFont f = g->font();
      f.setPixelSize(pixels);
      g->setFont(f);
    }
    plain.setFont(g->font());
    // The casts are needed because QTableView declares sizeHintForColumn protected, while its base
    // class offers it as public.
    for (int c = 0; c < 2; ++c)
      EXPECT_EQ(static_cast<QAbstractItemView*>(g)->sizeHintForColumn(c),
                static_cast<QAbstractItemView&>(plain).sizeHintForColumn(c))
          << "column " << c << ", pixel size " << pixels;
  }
}

// The viewer never prints: starting it must not load Qt's printing library (the window programs,
// which print, still do, with their print dialog).
TEST(RastelLibraries, OnlyThePrintingProgramsLoadQtsPrintingLibrary) {
  for (const char* program : {"rasteldbf", "brontel", "vardex"}) {
    QByteArray out;
    // ldd also lists the libraries that other libraries bring in, so an indirect dependency on
    // printing is caught as well.
    ASSERT_EQ(testing_support::runProgram("ldd", {testing_support::binPath(program)}, &out), 0) << program;
    // Wrapped in a QByteArray so that the names are compared by their characters; two plain char
    // pointers would be compared by address.
    EXPECT_EQ(out.contains("libQt6PrintSupport"), QByteArray(program) != "rasteldbf") << program;
  }
}

TEST_F(Viewer, AFoxProTableIsEditedFromTheKeyboardMemoIncluded) {
  const QString path = writeFoxSample(dir.path());
  auto w = start({path});
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  EXPECT_FALSE(panel(*w, 2).contains("read-only")) << panel(*w, 2).toStdString();
  QTableView* g = grid(*w);
  g->setFocus();
  g->setCurrentIndex(g->model()->index(0, 0));
  // Keys go to the focus widget, asked for anew each time, because the focus moves between the
  // grid and its editors. This needs the active window ensured above.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(line);
  line->selectAll();
  QTest::keyClicks(QApplication::focusWidget(), "Fox");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  // The Tab before moved from column 0 to 1; four more lead to column 5, the memo.
  for (int column = 1; column < 5; ++column) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  auto* memo = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(memo);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), "typed memo");
  press(*w, "nbPost");
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('\n').toStdString();
  const QJsonObject first = dbfread(path)["live"].toArray()[0].toObject();
  EXPECT_EQ(first["NAME"].toString(), "Fox");
  EXPECT_EQ(first["NOTES"].toString(), "typed memo");

  // Beside a structural index it opens read-only, and says why.
  QTemporaryDir indexed;
  const QString withIndex = writeFoxSample(indexed.path());
  // As with the .mdx file, an index of zero bytes is enough to make the table read-only.
  writeFile(indexed.filePath(QStringLiteral("FOX.CDX")), QByteArray(512, '\0'));
  prompter.files << withIndex;
  press(*w, "TOpenBtn");
  EXPECT_TRUE(panel(*w, 2).contains("structural index (.cdx)")) << panel(*w, 2).toStdString();
  EXPECT_FALSE(w->findChild<QToolButton*>(QStringLiteral("nbInsert"))->isEnabled());
}

// A Visual FoxPro date and time with milliseconds: its editor shows them, so changing only the
// day from the keyboard writes the same time to the millisecond, as dbfread reads it.
TEST_F(Viewer, ChangingTheDayOfADateAndTimeKeepsItsMilliseconds) {
  TableSpec s;
  s.version = 0x30;
  s.language = 0x03;
  s.fields = {{"NAME", 'C', 10}, {"STAMP", 'T', 8}};
  const QDateTime stamp(QDate(2001, 2, 3), QTime(4, 5, 6, 789));
  // The field is two 32-bit little-endian numbers: the Julian day and the milliseconds since
  // midnight. For 04:05:06.789 the second is 14,400,000 + 300,000 + 6,000 + 789 = 14,706,789.
  s.records = {record(s, {"Ann", le32Bytes(quint32(stamp.date().toJulianDay())) +
                                     le32Bytes(quint32(stamp.time().msecsSinceStartOfDay()))})};
  const QString path = dir.filePath(QStringLiteral("stamps.dbf"));
  writeFile(path, buildTable(s));
  // Checks the handmade record before the viewer touches it, so a later mismatch can't come from
  // the test's own data.
  ASSERT_EQ(dbfread(path)["live"].toArray()[0].toObject()["STAMP"].toString(), "2001-02-03T04:05:06.789000");
  auto w = start({path});
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  QTableView* g = grid(*w);
  g->setFocus();
  g->setCurrentIndex(g->model()->index(0, 1));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(line);
  // Home also drops any selection, without which the first key could replace the whole text. Ten
  // steps right stand behind the day, where Backspace takes the 3 and 4 is typed.
  QTest::keyClick(line, Qt::Key_Home);
  for (int i = 0; i < 10; ++i) QTest::keyClick(line, Qt::Key_Right);  // after "2001-02-03"
  QTest::keyClick(line, Qt::Key_Backspace);
  QTest::keyClick(line, Qt::Key_4);
  QTest::keyClick(line, Qt::Key_Return);
  press(*w, "nbPost");
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('\n').toStdString();
  EXPECT_EQ(dbfread(path)["live"].toArray()[0].toObject()["STAMP"].toString().toStdString(),
            "2001-02-04T04:05:06.789000");
}

// A name holding a byte Windows-1252 leaves undefined (shown as U+FFFD): X typed at its end from
// the keyboard and posted is the one change; the byte stays, read back by dbfread and cmp.
TEST_F(Viewer, ATextWithAnUndefinedByteTakesATypedLetterAndKeepsTheByte) {
  TableSpec s;
  s.version = 0xF5;
  s.language = 0x03;
  s.fields = {{"NAME", 'C', 10}};
  // The literal is split because b is a hexadecimal digit: written in one piece, the escape would
  // run on and take it in.
  s.records = {record(s, {"a\x81" "b"})};
  const QString path = dir.filePath(QStringLiteral("stray.dbf"));
  writeFile(path, buildTable(s));
  // The expected file is the old one with two changes: the header's date and the name. The record
  // is 1 + 10 = 11 bytes and an end mark of 1 follows, so the name starts 11 bytes before the end,
  // which is just the record length.
  QByteArray expected = readFile(path);
  expected.replace(dbf::kOffDate, 3, dbf::headerDateBytes(fixedToday()));
  // The record's name: after its deletion flag, before the end mark.
  expected.replace(expected.size() - recordLength(s), 10, QByteArray("a\x81" "bX").leftJustified(10, ' '));
  auto w = start({path});
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  QTableView* g = grid(*w);
  ASSERT_TRUE(QTest::qWaitFor([&] { return g->model()->rowCount() == 1; }, testing_support::kPatientMs));
  g->setFocus();
  g->setCurrentIndex(g->model()->index(0, 0));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  ASSERT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  QTest::keyClicks(QApplication::focusWidget(), "X");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  press(*w, "nbPost");
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('\n').toStdString();
  w.reset();
  // Latin-1 maps each byte to the character of the same number, so converting the text back gives
  // the very bytes in the file, the undefined one included.
  EXPECT_EQ(dbfread(path, "latin-1")["live"].toArray()[0].toObject()["NAME"].toString().toLatin1().toHex(' ').toStdString(),
            QByteArray("a\x81" "bX").toHex(' ').toStdString());
  EXPECT_TRUE(readFile(path) == expected) << readFile(path).toHex(' ').toStdString();
}
