/*
 * Tests the address book window against a file in a temporary folder. Entries typed into the two
 * fields go through OK to the list and to MailAddr.MLS, one "name | address" line each. From the
 * list or the address field they go on to the e-mail window's To field, which the fixture replaces
 * with two plain members reached through callbacks.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/ScriptedPrompter.h"
#include "vardex/transfer/mail/TMailAddr1.h"

using namespace vardex::mail;
using testing_support::ScriptedPrompter;

namespace {

struct Book : ::testing::Test {
  void SetUp() override { book.setFolder(dir.path()); }
  QLineEdit* edit(const char* name) { return book.findChild<QLineEdit*>(name); }
  QListWidget* list() { return book.findChild<QListWidget*>("ListBox1"); }
  void ok(const QString& name, const QString& address) {
    edit("Text1")->setText(name);
    edit("Text2")->setText(address);
    book.findChild<QPushButton*>("OKBtn1")->click();
  }
  // A missing file reads as empty, the same as a file with no entries.
  QByteArray file() {
    QFile f(dir.filePath("MailAddr.MLS"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A stand-in for the e-mail window's To field and its list.
  void attachToField() {
    book.setToField({[this] { return to; }, [this](const QString& t) { to = t; },
                     [this] { return toList; }, [this](const QString& a) { toList << a; }});
  }
  QTemporaryDir dir;
  ScriptedPrompter prompter;
  TMailAddr1 book;
  QString to;
  QStringList toList;
};

TEST_F(Book, OkAddsOnceWritesEveryTimeAndRefusesABar) {
  book.show();
  ok("Mary", "m@x.org");
  // With the file gone, the next OK shows that a duplicate, found without regard to case, still
  // writes the file though it adds no line. The first spelling is kept.
  ASSERT_TRUE(QFile::remove(dir.filePath("MailAddr.MLS")));
  ok("MARY", "M@X.org");
  EXPECT_EQ(file(), QByteArray("Mary | m@x.org\r\n"));
  ok("", "");
  EXPECT_EQ(list()->count(), 2);
  EXPECT_EQ(list()->item(1)->text(), " | ");
  // The bar parts name from address in a line, so a name holding one could not be split back; it
  // is refused with a message.
  ok("a|b", "c@x.org");
  EXPECT_EQ(prompter.messages.size(), 1);
  EXPECT_EQ(list()->count(), 2);

  // Clicking a line splits it back into the fields.
  list()->setCurrentRow(0);
  book.ListBox1Click();
  EXPECT_EQ(edit("Text1")->text(), "Mary");
  EXPECT_EQ(edit("Text2")->text(), "m@x.org");
}

// On a disk that takes no more the new entry stays on the list, the file keeps what it held, and
// a box names the file.
TEST_F(Book, AnEntryThatCannotBeSavedIsSaidSo) {
  book.show();
  ok("Mary", "m@x.org");
  const QByteArray before = file();
  {
    testing_support::FileSizeLimit full(16);
    ASSERT_TRUE(full.ok());
    ok("John Longname", "john.longname@example.org");
  }
  EXPECT_EQ(file(), before);
  EXPECT_EQ(list()->count(), 2);
  ASSERT_EQ(prompter.messages.size(), 1);
  EXPECT_EQ(prompter.messages[0].text,
            "The address book was not saved: " + dir.filePath("MailAddr.MLS") +
                " could not be written: the file would be larger than this system allows.");
  // Hidden files are listed too, so a partly written file left beside the book would show up here.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"MailAddr.MLS"});
}

TEST_F(Book, DeleteThenCancelComesBackAtTheNextShowing) {
  book.show();
  ok("Mary", "m@x.org");
  list()->setCurrentRow(0);
  list()->setFocus();
  // The answer is queued first because the question is asked while sendEvent() is still running.
  prompter.answers << QMessageBox::Yes;
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(list(), &del);
  EXPECT_EQ(list()->count(), 0);
  EXPECT_TRUE(prompter.messages.last().text.startsWith("Do You want to Delete the EMail Address - "));
  book.findChild<QPushButton*>("CancelBtn")->click();
  book.show();
  EXPECT_EQ(list()->count(), 1);
}

TEST_F(Book, SelectAndDoubleClickFillTheToField) {
  book.show();
  ok("Mary", "m@x.org");
  ok("Bob", "b@y.org");
  // No e-mail window: nothing happens.
  book.SelectBtn_Click();
  list()->setCurrentRow(0);
  book.ListBox1DblClick();
  EXPECT_EQ(to, "");

  attachToField();
  to = "M@X.ORG";
  edit("Text2")->setText("m@x.org");
  book.SelectBtn_Click();  // already there in other case
  edit("Text2")->setText("");
  book.SelectBtn_Click();  // empty counts as found
  EXPECT_EQ(to, "M@X.ORG");
  edit("Text2")->setText("b@y.org");
  book.SelectBtn_Click();
  // Addresses are joined with a semicolon, and only the one really added reaches the field's list.
  EXPECT_EQ(to, "M@X.ORG;b@y.org");
  EXPECT_EQ(toList, QStringList{"b@y.org"});

  to.clear();
  list()->setCurrentRow(1);
  // Unlike SelectBtn_Click, a double click does not look for the address in the field first, so
  // two of them add it twice. An empty field gets no leading semicolon.
  book.ListBox1DblClick();
  book.ListBox1DblClick();
  EXPECT_EQ(to, "b@y.org;b@y.org");
}

}  // namespace
