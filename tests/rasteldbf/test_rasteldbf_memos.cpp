// Memos opened in the grid's text box as a user does (double-click, click elsewhere; or Ctrl+End,
// a key or two, Post), in a dBase III and a FoxPro table whose memos hold CR LF, lone CR and LF
// line ends, no-break spaces and tabs: a memo only looked at leaves both files byte for byte as
// they were, and an edit changes only what was typed (a line typed takes the memo's own line
// end). dbfread reads what was posted.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "platform/dbf/MemoFile.h"
#include "rasteldbf/TRastel1.h"
#include "tests/platform/dbf/DbfTestHelpers.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

using namespace dbf_testing;
using rasteldbf::TRastel1;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

const QList<MemoEdit>& memos() { return memoEdits(); }

QString writeMemoTable(const QString& folder, const QString& name, bool fox) {
  QList<QByteArray> texts;
  for (const MemoEdit& m : memos()) texts << m.stored;
  return dbf_testing::writeMemoTable(folder, name, fox, texts);
}

class RastelMemos : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  testing_support::ScriptedPrompter prompter;
  std::unique_ptr<TRastel1> w;
  QTableView* g = nullptr;

  void open(const QString& path) {
    w = std::make_unique<TRastel1>(QStringList{path});
    w->setOpenOptions(fixedClock());
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    g = w->findChild<QTableView*>(QStringLiteral("DBGrid1"));
    ASSERT_TRUE(g);
    ASSERT_TRUE(QTest::qWaitFor([&] { return g->model()->rowCount() == memos().size(); }, testing_support::kPatientMs))
        << "awaited: a row a memo";
  }
  QPoint cell(int row, int column) const {
    const QModelIndex at = g->model()->index(row, column);
    g->scrollTo(at);
    return g->visualRect(at).center();
  }
  // A double-click on the memo cell: its text box, with the keyboard in it.
  QPlainTextEdit* openMemo(int row) {
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell(row, 1));
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell(row, 1));
    QPlainTextEdit* box = nullptr;
    [&] {
      ASSERT_TRUE(QTest::qWaitFor([&] { return (box = qobject_cast<QPlainTextEdit*>(QApplication::focusWidget())); },
                                  testing_support::kPatientMs))
          << "awaited: the memo's text box";
    }();
    return box;
  }
  // A click on the record's name: the text box closes.
  void clickElsewhere(int row) {
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell(row, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == g; }, testing_support::kPatientMs))
        << "awaited: the text box closed";
  }
  void post() {
    auto* button = w->findChild<QAbstractButton*>(QStringLiteral("nbPost"));
    ASSERT_TRUE(button);
    if (button->isEnabled()) button->click();
  }
};

}  // namespace

TEST_F(RastelMemos, AMemoLookedAtIsNotWrittenAndAnEditChangesOnlyWhatWasTyped) {
  for (const bool fox : {false, true}) {
    SCOPED_TRACE(fox ? "FoxPro" : "dBase III");
    const QString path = writeMemoTable(dir.path(), fox ? QStringLiteral("fox") : QStringLiteral("dbase"), fox);
    const QString memoPath = dbf::MemoFile::findBeside(path, fox ? dbf::MemoKind::FoxPro : dbf::MemoKind::Dbase3);
    const QByteArray table = readFile(path), memoFile = readFile(memoPath);
    open(path);
    for (int row = 0; row < memos().size(); ++row) {
      SCOPED_TRACE(memos()[row].what);
      ASSERT_TRUE(openMemo(row));
      clickElsewhere(row);
      post();
      EXPECT_TRUE(readFile(path) == table) << "the table was written";
      EXPECT_EQ(readFile(memoPath).size(), memoFile.size()) << "the memo was written again";
      EXPECT_TRUE(readFile(memoPath) == memoFile) << "the memo file changed";
    }
    for (int row = 0; row < memos().size(); ++row) {
      SCOPED_TRACE(memos()[row].what);
      ASSERT_TRUE(openMemo(row));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
      if (memos()[row].newLine) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QTest::keyClicks(QApplication::focusWidget(), "X");
      clickElsewhere(row);
      post();
      EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join('\n').toStdString();
    }
    w.reset();
    const QJsonArray live = dbfread(path, "latin-1")["live"].toArray();
    ASSERT_EQ(live.size(), memos().size());
    for (int row = 0; row < memos().size(); ++row) {
      const QString read = live[row].toObject()["NOTES"].toString();
      // As bytes in hex: line ends and no-break spaces are to be seen in a failure.
      EXPECT_EQ(read.toLatin1().toHex(' ').toStdString(), memos()[row].expected.toHex(' ').toStdString())
          << memos()[row].what << ": dbfread reads something else";
    }
  }
}
