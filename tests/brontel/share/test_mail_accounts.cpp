/*
 * Drives the mail account editor, the account file, the password storage and the address book
 * through a started main window: it clicks buttons and fills boxes, then checks what reached the
 * page, the datasets or the disk. The fixture starts a new window for each test, and its helpers
 * find widgets by object name, so the editor or the address book has to be opened before its boxes
 * can be reached. One environment variable splits the tests into two runs: with it set the keyring
 * test does its work, without it the others do. The check that saving one account leaves the
 * passwords of another alone is shared by both runs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "brontel/share/CloudTab.h"
#include "brontel/share/mail/MailAccounts.h"
#include "brontel/share/mail/MailPage.h"
#include "brontel/share/mail/TEMailAddr1.h"
#include "brontel/share/mail/TEMailSet1.h"
#include "platform/cds/Dataset.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/TestFiles.h"

namespace {

using brontel::MailPage;
using brontel::TEMailSet1;

// Tests for presence and not for content, so the variable counts as set even when its value is
// empty.
bool withKeyring() { return qEnvironmentVariableIsSet("MAIL_TEST_KEYRING"); }

// Fixture for both runs. A test states at its top which run it belongs to and skips itself in the
// other one.
class MailAccounts : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without a session bus the keyring is absent; the keyring runs bring their own bus.
    if (!withKeyring()) qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Comes after the bus address is removed, so the window starts up without a session bus in the
    // plain run. A failed start is fatal, and the test body is then not run.
    ASSERT_TRUE(w.start());
  }
  // Asks the window each time instead of keeping a pointer, because a test may destroy the window
  // and start another one.
  MailPage* page() { return w.window->cloud()->mail(); }
  // Opens the editor the way a user does and then takes it from the page. The result may be null,
  // so a test that depends on it checks it first.
  TEMailSet1* openSetup() {
    w.find<QPushButton>("EMSetupBtn")->click();
    return page()->EMailSet1();
  }
  // Looks for a descendant of parent at any depth, by type and object name. A missing widget is
  // reported but null is still returned, because a fatal assertion cannot be used in a function
  // with a result; a caller that goes on to use the pointer would crash after the report.
  template <typename T>
  T* in(QWidget* parent, const char* name) {
    auto* found = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // Fills every box of the editor for an account named name.
  void fill(TEMailSet1* s, const QString& name, const QString& popPass, const QString& smtpPass) {
    in<QLineEdit>(s, "AccountName")->setText(name);
    in<QLineEdit>(s, "POPServer")->setText("pop." + name + ".org");
    in<QLineEdit>(s, "Email")->setText(name + "@x.org");
    in<QLineEdit>(s, "POPAccount")->setText(name + "-pop");
    in<QLineEdit>(s, "POPPassword")->setText(popPass);
    in<QLineEdit>(s, "SMTPServer")->setText("smtp." + name + ".org");
    in<QLineEdit>(s, "SMTPAccount")->setText(name + "-smtp");
    in<QLineEdit>(s, "SMTPPassword")->setText(smtpPass);
  }
  // Owns the window under test and the prompter that records its messages and dialogs; path()
  // names files in the folder the program works in.
  brontel_tests::StartedWindow w;
};

TEST_F(MailAccounts, EmptyRootGivesBothFilesAndANewRecordToSetUp) {
  if (withKeyring()) GTEST_SKIP();
  for (auto [file, fields] : {std::pair{"EMailCfg.cds", 12}, std::pair{"EMailAddr.cds", 5}}) {
    QByteArray out;
    // cdsdump reads the files as a separate program, so this checks what start-up wrote to disk
    // and not what the window holds in memory.
    ASSERT_EQ(testing_support::runProgram(testing_support::binPath("cdsdump"), {w.path(file)}, &out), 0);
    EXPECT_TRUE(out.contains("fields " + QByteArray::number(fields))) << file << out.constData();
  }
  // The mask covers the permission bits of group (0x0070) and others (0x0007); one bit set in
  // either makes the check fail.
  EXPECT_EQ(QFile::permissions(w.path("EMailCfg.cds")) & 0x0077, 0) << "owner only";
  EXPECT_EQ(w.find<QComboBox>("CMBEMADDR")->count(), 0);

  TEMailSet1* s = openSetup();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(in<QLineEdit>(s, "POPPort")->text(), "110");
  EXPECT_EQ(in<QLineEdit>(s, "SMTPPort")->text(), "25");
  EXPECT_EQ(in<QComboBox>(s, "cboAuthType")->currentText(), "Simple Login");
  auto* secure = in<QCheckBox>(s, "CHKSECURE");
  // Each click toggles the box, and both ports have to follow: 110 and 25 become 995 and 465, and
  // the second click brings the first pair back.
  secure->click();
  EXPECT_EQ(in<QLineEdit>(s, "POPPort")->text(), "995");
  EXPECT_EQ(in<QLineEdit>(s, "SMTPPort")->text(), "465");
  secure->click();
  EXPECT_EQ(in<QLineEdit>(s, "POPPort")->text(), "110");
  EXPECT_EQ(in<QLineEdit>(s, "SMTPPort")->text(), "25");
}

TEST_F(MailAccounts, BoxRulesOfTheEditorAndTheToField) {
  if (withKeyring()) GTEST_SKIP();
  struct Exit {
    const char* pop;
    const char* smtpBefore;
    const char* smtpAfter;
  };
  TEMailSet1* s = openSetup();
  // Leaving the POP box suggests an SMTP server by putting "smtp" where "pop" stands, also inside
  // a word: "mypop3.x" gives "mysmtp3.x". Capital "POP" gives no suggestion, and an SMTP server
  // already entered is kept.
  for (const Exit& e : {Exit{"pop.x.org", "", "smtp.x.org"}, Exit{"mypop3.x", "", "mysmtp3.x"},
                        Exit{"POP.x", "", ""}, Exit{"pop.x.org", "mine.org", "mine.org"}}) {
    in<QLineEdit>(s, "POPServer")->setText(e.pop);
    in<QLineEdit>(s, "SMTPServer")->setText(e.smtpBefore);
    // Called directly, since setText() moves no focus and so no box is left.
    s->POPServerExit();
    EXPECT_EQ(in<QLineEdit>(s, "SMTPServer")->text(), e.smtpAfter) << e.pop;
  }

  struct Fill {
    QString to[10];
    const char* before;
    const char* after;
  };
  // A filled first entry starts the field afresh, so "old" becomes "a;c;" with the blank entry
  // skipped. With a blank first entry the old text stays and the later ones are added behind it.
  // Ten blank entries change nothing.
  const Fill fills[] = {
      {{"a", "", "c"}, "old", "a;c;"},
      {{"", "b"}, "old;", "old;b;"},
      {{}, "kept", "kept"},
  };
  auto* to = w.find<QLineEdit>("Edit18");
  for (const Fill& f : fills) {
    // Writes all ten entries, blank ones too, so that no address of the case before is left over.
    for (int i = 0; i < 10; ++i) w.window->TOEMAIL[i] = f.to[i];
    to->setText(f.before);
    page()->FillToAddresses();
    EXPECT_EQ(to->text(), f.after) << f.before;
  }
  // The separator goes between two addresses only: no leading one for an empty field and no
  // trailing one, unlike the list made by FillToAddresses().
  EXPECT_EQ(brontel::appendAddress("", "b@y"), "b@y");
  EXPECT_EQ(brontel::appendAddress("a@x", "b@y"), "a@x;b@y");
}

// Add, fill in and Save as a user does, on a fresh start: the file holds the one account set up,
// also after the program closed, and that account is the one in use.
TEST_F(MailAccounts, AddAndSaveStoreOneAccountAndNoEmptyOne) {
  if (withKeyring()) GTEST_SKIP();
  TEMailSet1* s = openSetup();
  ASSERT_NE(s, nullptr);
  s->show();
  in<QPushButton>(s, "AddBtn")->click();
  const std::pair<const char*, const char*> typed[] = {
      {"AccountName", "home"},     {"POPServer", "pop.home.org"},  {"Email", "me@home.org"},
      {"POPAccount", "me"},        {"POPPassword", "secret1"},     {"SMTPServer", "smtp.home.org"},
      {"SMTPAccount", "me-out"},   {"SMTPPassword", "secret2"}};
  // Key clicks make the boxes emit textEdited as real typing does, which the setText() calls of
  // fill() would not.
  for (const auto& [box, value] : typed) QTest::keyClicks(in<QLineEdit>(s, box), value);
  in<QPushButton>(s, "SaveBtn")->click();
  EXPECT_EQ(page()->accounts().accountNames(), QStringList{"home"});
  // Closed, the editor leaves the account in the box at once, to be chosen there; chosen, it
  // is the account in use and the box shows it.
  in<QPushButton>(s, "CancelBtn")->click();
  auto* box = w.find<QComboBox>("CMBEMADDR");
  ASSERT_EQ(box->count(), 1);
  EXPECT_EQ(box->itemText(0), "home");
  w.window->show();
  w.window->setActiveTab(w.window->cloud());
  w.window->activateWindow();
  // QApplication::focusWidget() is null as long as no window of the program is active, so the
  // window has to be active before the focus is used.
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
  box->setFocus();
  ASSERT_TRUE(QApplication::focusWidget());
  // The key goes to whichever widget took the focus for the box, which need not be the box itself.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  EXPECT_EQ(box->currentText(), "home");
  EXPECT_EQ(page()->accounts().active().smtpServer, "smtp.home.org");
  EXPECT_EQ(page()->accounts().activeAccountName(), "home");
  // Add again and leave the new record blank: closing drops it.
  in<QPushButton>(s, "AddBtn")->click();
  in<QPushButton>(s, "CancelBtn")->click();
  w.window->close();
  // The window is destroyed before the file is opened again, so the dataset below reads what the
  // program left on disk.
  w.window.reset();

  cds::Dataset file(brontel::accountFieldDefs());
  ASSERT_TRUE(file.open(w.path("EMailCfg.cds"), true)) << file.errorString().toStdString();
  // One record means that the record left blank was dropped and that the first Add left no empty
  // one beside "home".
  ASSERT_EQ(file.recordCount(), 1);
  file.first();
  EXPECT_EQ(file.asString(brontel::acct::AccountName), "home");
  EXPECT_EQ(file.asString(brontel::acct::SMTPServer), "smtp.home.org");
  file.close();

  // The second start reads the files of the first one; nothing is chosen here, so the account in
  // use must have been remembered.
  ASSERT_TRUE(w.start());
  EXPECT_EQ(page()->accounts().active().smtpServer, "smtp.home.org");
  EXPECT_EQ(page()->accounts().active().smtpUser, "me-out");
  // Save with every box blank stores nothing and says so.
  s = openSetup();
  in<QPushButton>(s, "AddBtn")->click();
  // The prompter collects messages over the whole test, so the list is emptied to count those of
  // this Save alone.
  w.prompter.messages.clear();
  in<QPushButton>(s, "SaveBtn")->click();
  ASSERT_EQ(w.prompter.messages.size(), 1);
  EXPECT_EQ(page()->accounts().accountNames(), QStringList{"home"});
}

TEST_F(MailAccounts, OkNamesTheFirstBlankBoxOfThePageShown) {
  if (withKeyring()) GTEST_SKIP();
  TEMailSet1* s = openSetup();
  fill(s, "acct", "pw1", "pw2");
  // page is the index of the tab shown when OK is clicked, and box is the one emptied for the
  // case.
  struct Case {
    int page;
    const char* box;
    const char* message;
  };
  const Case cases[] = {
      {0, "AccountName", "You must Enter a Name for the EMail Account."},
      {0, "POPServer", "You must Enter Enter POP3 Server Address for the EMail Account."},
      {0, "POPAccount", "You must Enter User Account Name - usually EMail Address for the EMail Account."},
      {0, "POPPassword", "You must Enter a Password for the POP User Account."},
      {0, "Email", "You must Enter a EMail Address for the EMail Account."},
      {1, "SMTPServer", "You must Enter SMTP Server Address for the EMail Account."},
      {1, "SMTPAccount", "You must Enter User Account for the EMail Account."},
      {1, "SMTPPassword", "You must Enter a Password for the EMail Account."},
  };
  // One box is emptied per case while the others keep the values from fill(), so the message can
  // come from that box alone. Its text is put back at the end for the next case.
  for (const Case& c : cases) {
    auto* box = in<QLineEdit>(s, c.box);
    const QString kept = box->text();
    // Three blanks, not an empty text: a box holding nothing but blanks has to count as empty.
    box->setText("   ");
    in<QTabWidget>(s, "TabControl1")->setCurrentIndex(c.page);
    w.prompter.dialogsShown.clear();
    w.window->FROM_EMAIL = "unchanged";
    s->OKBtnClick();
    // The message text is stored with eight blanks in front.
    EXPECT_EQ(w.window->MESSAGEWIN_MSG, QString(8, ' ') + c.message) << c.box;
    EXPECT_EQ(w.prompter.dialogsShown.size(), 1) << c.box;
    // QWidget::focusWidget() gives the child that last asked for the focus, so this works even
    // when the window is not active.
    EXPECT_EQ(s->focusWidget(), box) << c.box;
    EXPECT_EQ(w.window->FROM_EMAIL, "unchanged") << "a failed OK changes nothing";
    box->setText(kept);
  }
  // Passing: the boxes become the account in use; a port box without a number gives 110/25.
  in<QLineEdit>(s, "POPPort")->setText("");
  in<QLineEdit>(s, "SMTPPort")->setText("x");
  in<QComboBox>(s, "cboAuthType")->setCurrentIndex(0);
  s->OKBtnClick();
  const auto& a = page()->accounts().active();
  EXPECT_EQ(a.popPort, 110);
  EXPECT_EQ(a.smtpPort, 25);
  EXPECT_EQ(a.popPassword, "pw1");
  EXPECT_EQ(a.signIn, 0);
  EXPECT_EQ(w.window->FROM_EMAIL, "acct@x.org");
}

TEST_F(MailAccounts, PasswordTablesAndTheScrambledFallback) {
  if (withKeyring()) GTEST_SKIP();
  const brontel::PasswordTables& t = page()->accounts().tables();
  QString all;
  // Slots count from 1. The 92 slots adding up to 92 characters gives the whole set the tables can
  // scramble.
  for (int slot = 1; slot <= 92; ++slot) all += t.ALPHA_ARR[slot];
  EXPECT_EQ(all.size(), 92);
  // Converting there and back has to return each character of the set, while the next check makes
  // sure that the conversion does change the text.
  EXPECT_EQ(t.UnConvertPassword(t.ConvertPassword(all)), all);
  EXPECT_NE(t.ConvertPassword(all), all);
  // Two characters go in and one comes out, without any error. Save therefore has to look for such
  // characters before it converts, as the last part of this test checks.
  EXPECT_EQ(t.ConvertPassword(QString::fromUtf8("aé")).size(), 1) << "the tables alone drop it";

  TEMailSet1* s = openSetup();
  // Four characters ten times make 40. The stored form has to be 40 long as well, so scrambling
  // keeps the length and the field must hold all of it.
  const QString forty = QString("Ab3$").repeated(10);
  fill(s, "alpha", forty, "smtp-secret");
  in<QPushButton>(s, "SaveBtn")->click();
  cds::Dataset& d = page()->accounts().ClientDataSet6();
  EXPECT_EQ(d.recordCount(), 1);
  EXPECT_NE(d.asString(brontel::acct::POPPassword), forty);
  EXPECT_EQ(d.asString(brontel::acct::POPPassword).size(), 40);
  // With false the POP password is returned, in readable form again.
  EXPECT_EQ(page()->accounts().storedPassword(false), forty);

  // A character the tables lack is refused, named, and nothing is written.
  w.prompter.messages.clear();
  in<QLineEdit>(s, "POPPassword")->setText(QString::fromUtf8("péss"));
  // The name is changed along with the password, so an account list that still says "alpha" shows
  // that the whole record was refused, not just the password.
  in<QLineEdit>(s, "AccountName")->setText("renamed");
  in<QPushButton>(s, "SaveBtn")->click();
  ASSERT_EQ(w.prompter.messages.size(), 1);
  EXPECT_TRUE(w.prompter.messages[0].text.contains(QString::fromUtf8("\"é\"")));
  EXPECT_TRUE(w.prompter.messages[0].text.contains("except the blank, \" and `"));
  EXPECT_EQ(page()->accounts().accountNames(), QStringList{"alpha"});
  EXPECT_FALSE(w.prompter.messages[0].text.contains(forty));
}

// Saving another record never hands its passwords to the account in use, and an implicit post
// on Next stores the boxes of the record being left. Run without and with a keyring.
void checkSavingBKeepsA(brontel_tests::StartedWindow& w, MailPage* page,
                        const std::function<void(TEMailSet1*, QString, QString, QString)>& fill) {
  w.find<QPushButton>("EMSetupBtn")->click();
  TEMailSet1* s = page->EMailSet1();
  fill(s, "A", "apop", "asmtp");
  s->findChild<QPushButton*>("SaveBtn")->click();
  // Makes A the account in use, as choosing it in the box would, so that its passwords are loaded
  // before B is added.
  page->CMBEMADDRChange("A");
  // A failed assertion here leaves only this function; the calling test goes on with its next
  // line.
  ASSERT_EQ(page->accounts().active().popPassword, "apop");

  s->findChild<QPushButton*>("AddBtn")->click();
  fill(s, "B", "bpop", "bsmtp");
  s->findChild<QPushButton*>("SaveBtn")->click();
  EXPECT_EQ(page->accounts().active().popPassword, "apop");
  EXPECT_EQ(page->accounts().active().smtpPassword, "asmtp");

  // Edit B's password and move away without Save: B keeps the new one, A its own.
  s->findChild<QLineEdit*>("POPPassword")->setText("bpop2");
  // Emitted by hand because setText() does not do it; the editor has to take the new password for
  // a change made by the user.
  s->findChild<QLineEdit*>("POPPassword")->textEdited("bpop2");
  // Leaves B for the record before it, which is A. This step has to store the edit without Save.
  s->findChild<QPushButton*>("PriorBtn")->click();
  EXPECT_EQ(s->findChild<QLineEdit*>("AccountName")->text(), "A");
  EXPECT_EQ(s->findChild<QLineEdit*>("POPPassword")->text(), "apop");
  // Selecting B loads its stored password, so "bpop2" shows that the edit was kept. A is selected
  // again at the end, and the keyring test goes on from that state.
  ASSERT_TRUE(page->accounts().selectAccount("B"));
  EXPECT_EQ(page->accounts().active().popPassword, "bpop2");
  ASSERT_TRUE(page->accounts().selectAccount("A"));
  EXPECT_EQ(page->accounts().active().popPassword, "apop");
}

TEST_F(MailAccounts, SavingAnotherAccountKeepsThePasswordsInUse) {
  if (withKeyring()) GTEST_SKIP();
  // The lambda lends out fill(), a protected member of the fixture that a free function cannot
  // call.
  checkSavingBKeepsA(w, page(), [this](TEMailSet1* s, QString n, QString p, QString q) { fill(s, n, p, q); });
}

TEST_F(MailAccounts, KeyringHoldsPasswordsAndTheRecordNone) {
  if (!withKeyring()) GTEST_SKIP() << "runs under with-secret-service";
  ASSERT_TRUE(page()->accounts().usesKeyring());
  checkSavingBKeepsA(w, page(), [this](TEMailSet1* s, QString n, QString p, QString q) { fill(s, n, p, q); });
  cds::Dataset& d = page()->accounts().ClientDataSet6();
  // Covers the records of both A and B: with a keyring the password fields in the file stay empty.
  for (int i = 0; i < d.recordCount(); ++i) {
    EXPECT_TRUE(d.valueAt(i, brontel::acct::POPPassword).toString().isEmpty());
    EXPECT_TRUE(d.valueAt(i, brontel::acct::SMTPPassword).toString().isEmpty());
  }
  QProcess lookup;
  // Asks the keyring through another program, so the password is proven to be there and not just
  // in memory. The key is the account name followed by "/pop".
  lookup.start("secret-tool", {"lookup", "application", "brontel", "service", "mail", "key", "A/pop"});
  ASSERT_TRUE(lookup.waitForFinished(10000));
  EXPECT_EQ(lookup.readAllStandardOutput().trimmed(), "apop");
  // Characters the tables lack are fine in a keyring.
  TEMailSet1* s = page()->EMailSet1();
  // The account box moved the shared cursor; the editor edits again.
  s->findChild<QPushButton*>("EditBtn")->click();
  s->findChild<QLineEdit*>("POPPassword")->setText(QString::fromUtf8("pässwört"));
  s->findChild<QPushButton*>("SaveBtn")->click();
  ASSERT_TRUE(page()->accounts().selectAccount("A"));
  EXPECT_EQ(page()->accounts().active().popPassword, QString::fromUtf8("pässwört"));
  // Renaming moves them; deleting clears them.
  s->findChild<QPushButton*>("EditBtn")->click();
  s->findChild<QLineEdit*>("AccountName")->setText("A2");
  // The password box is emptied before the rename is saved, and the old password is still expected
  // under A2: an empty box keeps the stored password.
  s->findChild<QLineEdit*>("POPPassword")->clear();
  s->findChild<QPushButton*>("SaveBtn")->click();
  ASSERT_TRUE(page()->accounts().selectAccount("A2"));
  EXPECT_EQ(page()->accounts().active().popPassword, QString::fromUtf8("pässwört"));
  // Set before the click on Delete, since it answers the dialog which that click brings up: it
  // presses the dialog's own OK button and reports it as accepted.
  w.prompter.onExec = [](QDialog* d) { d->findChild<QPushButton*>("OKBtn")->click(); return 1; };
  s->findChild<QPushButton*>("DeleteBtn")->click();
  lookup.start("secret-tool", {"lookup", "application", "brontel", "service", "mail", "key", "A2/pop"});
  ASSERT_TRUE(lookup.waitForFinished(10000));
  // No output means that the keyring has no entry left under the new name.
  EXPECT_TRUE(lookup.readAllStandardOutput().isEmpty());
}

TEST_F(MailAccounts, AddressBookSelectAppendsToTheToField) {
  if (withKeyring()) GTEST_SKIP();
  auto* to = w.find<QLineEdit>("Edit18");
  // Two rounds, one with an empty field and one with an address in it. The second also shows that
  // the book can be opened again after it was closed.
  for (const char* before : {"", "a@x"}) {
    to->setText(before);
    w.find<QPushButton>("EMAddress")->click();
    auto* book = w.window->findChild<brontel::TEMailAddr1*>();
    ASSERT_NE(book, nullptr);
    EXPECT_TRUE(w.window->EMAILADDR_FLG);
    book->show();
    in<QLineEdit>(book, "Edit1")->setText("Bea");
    in<QLineEdit>(book, "Edit2")->setText("b@y");
    in<QPushButton>(book, "SaveBtn")->click();
    in<QPushButton>(book, "SelectBtn")->click();
    // Carries out waiting deleteLater() calls at once, since no event loop runs in between. A
    // closed book still waiting could otherwise be found by findChild() in the next round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w.window->EMAILADDR_FLG) << "made again after each close";
    EXPECT_EQ(to->text(), QString(before).isEmpty() ? "b@y" : "a@x;b@y");
  }
  // The same entry is saved in both rounds; whether that makes one record or two is left open.
  EXPECT_GE(page()->accounts().ClientDataSet8().recordCount(), 1);
}

}  // namespace
