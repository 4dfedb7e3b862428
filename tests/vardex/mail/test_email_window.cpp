#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTextCursor>
#include <QTreeWidget>
#include <QTimeZone>

#include "tests/platform/mail/MailServers.h"
#include "tests/platform/mail/StandInPop3.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/vardex/mail/MailFixtures.h"
#include "vardex/app/Globals.h"
#include "vardex/transfer/mail/AccountStore.h"
#include "vardex/transfer/mail/TEMail2.h"

using namespace vardex;
using namespace vardex::mail;
using namespace mail_fixtures;
using testing_support::ScriptedPrompter;

namespace {

QStringList folderNames(const QString& folder) {
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

struct EMailWindow : ::testing::Test {
  void SetUp() override {
    if (!mail_servers::running()) GTEST_SKIP() << "the test mail servers are not running";
    Globals1 = TGlobals{};
    Globals1.ROOTPATH = dir.path();
    currentAccount() = CurrentAccount{};
  }
  void TearDown() override { delete window.data(); }

  qint64 addAccount(const QString& name, const QString& host, const QString& user, int port = 110) {
    AccountStore store;
    EXPECT_TRUE(store.open(dir.path(), nullptr)) << store.error().toStdString();
    EMailAccount a;
    a.AccountName = name;
    a.POPServerName = host;
    a.POPServerPort = port;
    a.POPServerUser = user;
    a.POPServerPassword = "pw";
    a.SMTPServerName = "localhost";
    a.SMTPPort = 587;
    a.SMTPServerUser = "u";
    a.SMTPServerPassword = "pw";
    a.SMTPUserEMail = user + "@example.org";
    a.SMTPAuth = 1;
    EXPECT_TRUE(store.save(a));
    return a.ID;
  }

  // Opens the window in a mode and waits until the first listing has ended.
  TEMail2& open(const char* mode) {
    Globals1.EMAIL_MODE = mode;
    window = new TEMail2;
    window->setExtraCaFile(mail_servers::caFile());
    window->setLinks({.showAccounts = [this] { ++accountsShown; }});
    QSignalSpy done(window.data(), &TEMail2::workDone);
    window->show();
    if (!done.wait(testing_support::kPatientMs)) ADD_FAILURE() << "the listing did not end";
    return *window;
  }
  // Opens the InBox and waits while its listing runs until the account's InBox lists `listed`
  // messages (the server holds the rest back).
  bool openWhileListing(int listed) {
    Globals1.EMAIL_MODE = "R";
    window = new TEMail2;
    window->setExtraCaFile(mail_servers::caFile());
    window->show();
    window->activateWindow();
    return QTest::qWaitFor([&] {
      return window->loading() && tree()->topLevelItemCount() == 1 &&
             tree()->topLevelItem(0)->child(0)->childCount() == listed;
    }, testing_support::kPatientMs);
  }
  // A click on the first message while the listing runs: the status says that it waits.
  void clickFirstMessageWhileListing() {
    tree()->expandAll();
    const QRect place = tree()->visualItemRect(messageNode(0, 0));
    ASSERT_FALSE(place.isEmpty());
    // On the line's start: the long lines reach past the pane's right edge.
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {},
                      QPoint(place.left() + 10, place.center().y()));
    ASSERT_EQ(tree()->currentItem(), messageNode(0, 0));
    ASSERT_EQ(get<QLabel>("Label7")->text(),
              " Waiting - the message is shown when the listing has ended.");
  }
  // Runs a command that starts work and waits for it to end.
  template <typename F>
  void andWait(F&& start) {
    QSignalSpy done(window.data(), &TEMail2::workDone);
    start();
    ASSERT_TRUE(done.wait(testing_support::kPatientMs)) << "the work did not end";
  }

  template <typename W>
  W* get(const char* name) {
    W* w = window->findChild<W*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
  }
  QTreeWidget* tree() { return get<QTreeWidget>("TreeView1"); }
  QStringList texts(QTreeWidgetItem* parent) {
    QStringList out;
    for (int i = 0; i < parent->childCount(); ++i) out << parent->child(i)->text(0);
    return out;
  }
  QTreeWidgetItem* messageNode(int account, int row) {
    return tree()->topLevelItem(account)->child(0)->child(row);
  }
  void select(QTreeWidgetItem* node) {
    andWait([&] { tree()->setCurrentItem(node); });
  }
  int logins(const QString& user) {
    return int(mail_servers::dovecotLog().count("Login: user=<" + user.toUtf8() + ">"));
  }

  QTemporaryDir dir;
  ScriptedPrompter prompter;
  QPointer<TEMail2> window;
  int accountsShown = 0;
};

TEST_F(EMailWindow, ListsEveryAccountAndReadsDeletesByTheRightAccountAndUid) {
  const QString first = "vx-first", second = "vx-mary-jane";
  QList<QByteArray> a, b;
  for (int i = 1; i <= 5; ++i) a << mail_servers::simpleMessage(QString("a%1").arg(i));
  b << mail_servers::simpleMessage("b1");
  mail_servers::writeMailbox(first, a);
  mail_servers::writeMailbox(second, b);
  // One name twice: the rows order by POP server, and each node keeps its own account.
  addAccount("Home", "localhost", second);
  addAccount("Home", "127.0.0.1", first);

  open("R");
  ASSERT_EQ(tree()->topLevelItemCount(), 2);
  EXPECT_EQ(tree()->topLevelItem(0)->text(0), "Home - vx-first");
  EXPECT_EQ(tree()->topLevelItem(1)->text(0), "Home - vx-mary-jane");
  EXPECT_EQ(texts(tree()->topLevelItem(0)), (QStringList{"InBox", "UnRead", "Sent Messages"}));
  EXPECT_EQ(texts(tree()->topLevelItem(0)->child(0)).first(),
            "Sender <sender@example.org> | a1 | 1");
  EXPECT_EQ(tree()->topLevelItem(1)->child(0)->childCount(), 1);
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join("\n").toStdString();
  // The listing ends on the last account's last message, shown.
  EXPECT_TRUE(tree()->topLevelItem(0)->isExpanded());
  EXPECT_EQ(tree()->currentItem(), messageNode(1, 0));
  EXPECT_EQ(get<QLineEdit>("Text3")->text(), "b1");

  // The last account listed is the current one; a message of the first signs in as its user.
  const int before = logins(first);
  select(messageNode(0, 1));
  EXPECT_EQ(get<QLineEdit>("Text3")->text(), "a2");
  EXPECT_TRUE(QTest::qWaitFor([&] { return logins(first) == before + 1; }, testing_support::kPatientMs));
  EXPECT_EQ(get<QLabel>("Label7")->text(),
            ::mail::listDate(QDateTime(QDate(2024, 1, 1), QTime(10, 0), Qt::UTC)));

  // Delete acts only on the message on display, and only when it is the one selected.
  tree()->blockSignals(true);
  tree()->setCurrentItem(messageNode(0, 2));
  tree()->blockSignals(false);
  QTest::keyClick(tree(), Qt::Key_Delete);
  EXPECT_TRUE(prompter.messages.isEmpty());
  tree()->blockSignals(true);
  tree()->setCurrentItem(messageNode(0, 1));
  tree()->blockSignals(false);
  prompter.answers = {QMessageBox::Yes};
  andWait([&] { QTest::keyClick(tree(), Qt::Key_Delete); });
  ASSERT_EQ(prompter.messages.size(), 1);
  EXPECT_EQ(prompter.messages[0].text,
            "Do You want to Delete the Message - a2 From: Sender <sender@example.org>?");
  EXPECT_EQ(tree()->topLevelItem(0)->child(0)->childCount(), 4);

  // Another account's message ends the connection (the deletion takes effect, numbers move);
  // the node of the fourth message still shows the fourth.
  select(messageNode(1, 0));
  EXPECT_EQ(get<QLineEdit>("Text3")->text(), "b1");
  select(messageNode(0, 2));
  EXPECT_EQ(get<QLineEdit>("Text3")->text(), "a4");

  // Deleted, then the window closes: the server has it no more.
  prompter.answers = {QMessageBox::Yes};
  andWait([&] { QTest::keyClick(tree(), Qt::Key_Delete); });
  window->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, testing_support::kPatientMs)) << "awaited: window.isNull()";
  net::Session check{QStringLiteral("check")};
  check.setTls({mail_servers::caFile()});
  QStringList left;
  ASSERT_TRUE(mail_servers::run(check, [&](net::Transfer& t) {
                listMailbox(t, {"localhost", 110, first, "pw"},
                            [&](const ListedMessage& m) { left << m.text.section(" | ", 1, 1); });
              }).ok);
  EXPECT_EQ(left, (QStringList{"a1", "a3", "a5"}));
}

TEST_F(EMailWindow, AttachmentsSavedAndReplySendLeavesThemAlone) {
  const QString user = "vx-reader";
  mail_servers::writeMailbox(user, {messageWith("photo", "look", {{"photo.jpg", photoBytes()}})});
  addAccount("Reader", "localhost", user);
  open("R");  // the last message of the last account: the listing ends showing it
  ASSERT_EQ(tree()->currentItem(), messageNode(0, 0));
  const QString saved = dir.filePath("EMailAttachments/photo.jpg");
  EXPECT_EQ(get<QListWidget>("ListBox1")->item(0)->text(), saved);
  EXPECT_EQ(get<QLineEdit>("Text5")->text(), saved);
  EXPECT_EQ(get<QPlainTextEdit>("Text4")->toPlainText().trimmed(), "look");

  // Reply keeps the files and the zip field naming one of them: the zip takes the derived
  // name, the received photo stays as it was.
  get<QToolButton>("ReplyBtn")->click();
  EXPECT_EQ(get<QToolButton>("SRModeBtn")->text(), "Send Mode");
  EXPECT_FALSE(get<QToolButton>("SRModeBtn")->isChecked());
  EXPECT_EQ(get<QComboBox>("CMBTOADR")->currentText(), "Sender <sender@example.org>");
  get<QComboBox>("CMBTOADR")->setEditText("vx-reply@example.org");
  andWait([&] { get<QToolButton>("SendBtn")->click(); });
  EXPECT_EQ(readFile(saved), photoBytes());
  EXPECT_TRUE(QFile::exists(dir.filePath("EMailAttachments/photo.Zip")));
  ASSERT_EQ(mail_servers::storedFor("vx-reply@example.org").size(), 1);
}

TEST_F(EMailWindow, SendZipsLogsAndListsTheSentMessage) {
  addAccount("Sender", "localhost", "vx-sender-box");
  mail_servers::writeMailbox("vx-sender-box", {});
  const QString a = dir.filePath("pics/a.jpg"), b = dir.filePath("pics/b.jpg");
  writeFile(a, "A");
  writeFile(b, "BB");
  writeFile(dir.filePath("pics/a.Zip"), "old zip");
  open("S");
  EXPECT_EQ(get<QToolButton>("SRModeBtn")->text(), "Send Mode");
  EXPECT_TRUE(get<QToolButton>("OpenAttBtn")->isEnabled());
  get<QListWidget>("ListBox1")->addItems({a, b});
  get<QComboBox>("CMBTOADR")->setEditText("vx-z1@example.org;vx-z2@example.org;vx-z3@example.org");
  get<QLineEdit>("Text3")->setText("zipped");
  andWait([&] { get<QToolButton>("SendBtn")->click(); });

  ASSERT_EQ(prompter.messages.size(), 1) << prompter.texts().join("\n").toStdString();
  EXPECT_EQ(prompter.messages[0].title, "Brontel Information");
  EXPECT_EQ(prompter.messages[0].text, "         Message Successfully Sent");
  EXPECT_EQ(get<QLabel>("Label7")->text(),
            " EMail Sent To - vx-z1@example.org;vx-z2@example.org;vx-z3@example.org");
  EXPECT_EQ(get<QLineEdit>("Text5")->text(), dir.filePath("pics/a.Zip"));
  // The older a.Zip is replaced by one holding both files without folders.
  QProcess unzip;
  unzip.start("unzip", {"-Z1", dir.filePath("pics/a.Zip")});
  unzip.waitForFinished();
  EXPECT_EQ(unzip.readAllStandardOutput(), "a.jpg\nb.jpg\n");
  const auto stored = mail_servers::storedFor("vx-z2@example.org");
  ASSERT_EQ(stored.size(), 1);
  const auto back = ::mail::parseMessage(stored[0].message);
  ASSERT_EQ(back.attachments.size(), 1);
  EXPECT_EQ(back.attachments[0].name, "a.Zip");
  const int sent = window->FindTreeNode("Sent Messages");
  ASSERT_GE(sent, 0);
  EXPECT_EQ(tree()->topLevelItem(0)->child(2)->child(0)->text(0), " | zipped | ");

  // Refused by the server: no notice, log or node; the server's words on the status line.
  get<QComboBox>("CMBTOADR")->setEditText("reject@example.org");
  andWait([&] { get<QToolButton>("SendBtn")->click(); });
  EXPECT_EQ(prompter.messages.size(), 1);
  EXPECT_TRUE(get<QLabel>("Label7")->text().startsWith(" EMail Not Sent - "));
  EXPECT_TRUE(get<QLabel>("Label7")->text().contains("refused by the test server"));
  EXPECT_EQ(tree()->topLevelItem(0)->child(2)->childCount(), 1);

  // Two files, three addresses: six log lines, written when the window closes.
  window->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, testing_support::kPatientMs)) << "awaited: window.isNull()";
  const QStringList log = GetEMailLog(dir.path());
  ASSERT_EQ(log.size(), 6);
  EXPECT_TRUE(log[0].startsWith(a + " - vx-z1@example.org - "));
  EXPECT_TRUE(log[5].startsWith(b + " - vx-z3@example.org - "));
}

TEST_F(EMailWindow, NoAccountAndAClosedPortGiveTheirNotices) {
  open("R");
  ASSERT_EQ(prompter.messages.size(), 1);
  EXPECT_EQ(prompter.messages[0].title, "Brontel Information");
  EXPECT_EQ(prompter.messages[0].text, "         You must Setup Incoming and Outgoing Mail Data.");
  EXPECT_EQ(accountsShown, 1);
  delete window.data();

  addAccount("Closed", "localhost", "vx-closed", 1);
  prompter.messages.clear();
  open("R");
  ASSERT_EQ(prompter.messages.size(), 1);
  // The notice, then the reason in plain words naming the server.
  EXPECT_TRUE(prompter.messages[0].text.startsWith(
      "         Unable to Connect to POP3 Server. Please Check Account Configuration\n\n"
      "Mail server \"localhost\" (port 1): listing the messages failed: the server did not "
      "accept a connection"))
      << prompter.messages[0].text.toStdString();
  EXPECT_EQ(tree()->topLevelItem(0)->child(0)->childCount(), 0);
  // No message: the listing ends on the InBox, and nothing is fetched.
  EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(0)->child(0));
  EXPECT_TRUE(get<QLineEdit>("Text3")->text().isEmpty());
  EXPECT_FALSE(window->loading());
  EXPECT_TRUE(get<QToolButton>("RecvBtn")->isEnabled());
}

// A mailbox with an endless message, a refused one and one over the limit among good ones: the
// good ones are listed and readable, the bad ones marked, and nothing large is fetched unasked.
TEST_F(EMailWindow, BadMessagesAreMarkedAndTheGoodOnesListed) {
  using mail_servers::StandInPop3;
  using Kind = StandInPop3::Kind;
  StandInPop3 server({{Kind::Good, mail_servers::standInMessage("good one")},
                      {Kind::Endless, "Subject: endless\r\n"},
                      {Kind::Refused, {}},
                      {Kind::Good, mail_servers::standInMessage("good two")},
                      {Kind::Good, mail_servers::standInMessage("huge"), qint64(80) << 20}});
  addAccount("Odd", "127.0.0.1", "vx-odd", server.port());
  open("R");
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join("\n").toStdString();
  const QStringList nodes = texts(tree()->topLevelItem(0)->child(0));
  ASSERT_EQ(nodes.size(), 5);
  EXPECT_EQ(nodes[0], "Stand In <in@example.org> | good one | 1");
  EXPECT_TRUE(nodes[1].startsWith("(damaged) Mail server \"127.0.0.1\"")) << nodes[1].toStdString();
  EXPECT_TRUE(nodes[1].contains("never ends"));
  EXPECT_TRUE(nodes[2].contains("this message is damaged on the server"));
  EXPECT_EQ(nodes[4],
            "Stand In <in@example.org> | huge | 5 (83.9 MB, larger than the message limit: not "
            "fetched)");
  EXPECT_LT(server.endlessBytesSent(), qint64(24) << 20);
  // The listing ends on the large message and leaves it unfetched.
  EXPECT_TRUE(get<QLineEdit>("Text3")->text().isEmpty());
  select(messageNode(0, 3));
  EXPECT_EQ(get<QLineEdit>("Text3")->text(), "good two");
  tree()->setCurrentItem(messageNode(0, 4));
  ASSERT_EQ(prompter.messages.size(), 1);
  EXPECT_TRUE(prompter.messages[0].text.contains("Mail/MessageLimitMiB"));
  EXPECT_EQ(get<QLineEdit>("Text3")->text(), "good two");
}

// Attachments of one name, from two messages or edited since they were saved, never replace
// each other unasked: the same bytes need nothing, other bytes ask Replace / keep both / Cancel.
TEST_F(EMailWindow, AnAttachmentNeverReplacesOtherBytesUnasked) {
  const QString user = "vx-clash";
  const QByteArray first = photoBytes(), second = "second photo " + photoBytes();
  mail_servers::writeMailbox(user, {messageWith("one", "a", {{"photo.jpg", first}}),
                                    messageWith("two", "b", {{"photo.jpg", second}})});
  addAccount("Clash", "localhost", user);
  open("R");  // the listing ends showing the last message: its photo is saved
  const QString photo = dir.filePath("EMailAttachments/photo.jpg");
  const QString kept = dir.filePath("EMailAttachments/photo-2.jpg");
  ASSERT_EQ(readFile(photo), second);
  ASSERT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join("\n").toStdString();

  // The other message's photo of the same name: asked, and kept beside it.
  prompter.answers = {QMessageBox::No};
  select(messageNode(0, 0));
  ASSERT_EQ(prompter.messages.size(), 1);
  EXPECT_EQ(prompter.messages[0].text,
            "\"photo.jpg\" in \"EMailAttachments\" differs from this attachment (it may have "
            "been edited). Replace it?\n\nYes replaces it; No saves the attachment as "
            "\"photo-2.jpg\". Cancel leaves it unsaved.");
  EXPECT_EQ(readFile(photo), second);
  EXPECT_EQ(readFile(kept), first);
  EXPECT_EQ(get<QListWidget>("ListBox1")->item(0)->text(), kept);
  EXPECT_EQ(get<QLineEdit>("Text3")->text(), "one");

  // The same bytes again: nothing to ask.
  select(messageNode(0, 1));
  EXPECT_EQ(prompter.messages.size(), 1);
  EXPECT_EQ(get<QListWidget>("ListBox1")->item(0)->text(), photo);

  // The first message again: its photo is known under the name it was kept as.
  select(messageNode(0, 0));
  EXPECT_EQ(prompter.messages.size(), 1);
  EXPECT_EQ(get<QListWidget>("ListBox1")->item(0)->text(), kept);

  // Edited by the user: Cancel keeps the edit and lists nothing; Yes replaces it.
  writeFile(photo, "my edit");
  prompter.answers = {QMessageBox::Cancel};
  select(messageNode(0, 1));
  ASSERT_EQ(prompter.messages.size(), 2);
  EXPECT_TRUE(prompter.messages[1].text.contains("\"photo-3.jpg\"")) << "photo-2.jpg is taken";
  EXPECT_EQ(readFile(photo), "my edit");
  EXPECT_EQ(get<QListWidget>("ListBox1")->count(), 0);
  EXPECT_EQ(get<QLineEdit>("Text3")->text(), "two");
  select(messageNode(0, 0));
  EXPECT_EQ(prompter.messages.size(), 2);
  prompter.answers = {QMessageBox::Yes};
  select(messageNode(0, 1));
  EXPECT_EQ(prompter.messages.size(), 3);
  EXPECT_EQ(readFile(photo), second);
  EXPECT_EQ(get<QLineEdit>("Text3")->text(), "two");
  EXPECT_EQ(folderNames(dir.filePath("EMailAttachments")),
            (QStringList{"photo-2.jpg", "photo.jpg"}));
}

// Two different attachments of one name in one message: the first view keeps both, every later
// view finds them where it put them, asks nothing and makes no further copy.
TEST_F(EMailWindow, AttachmentsOfOneNameAreFoundAgainOnEveryLaterView) {
  const QString user = "vx-namesakes";
  const QByteArray first = "%PDF-1.4 first report", second = "%PDF-1.4 second report";
  mail_servers::writeMailbox(user, {messageWith("reports", "a", {{"report.pdf", first},
                                                                  {"report.pdf", second}}),
                                    messageWith("other", "b", {})});
  addAccount("Namesakes", "localhost", user);
  open("R");
  const QString folder = dir.filePath("EMailAttachments");
  for (int view = 0; view < 3; ++view) {
    select(messageNode(0, 0));
    EXPECT_TRUE(prompter.messages.isEmpty())
        << "view " << view << ": " << prompter.texts().join("\n").toStdString();
    EXPECT_EQ(folderNames(folder), (QStringList{"report-2.pdf", "report.pdf"})) << view;
    EXPECT_EQ(readFile(folder + "/report.pdf"), first);
    EXPECT_EQ(readFile(folder + "/report-2.pdf"), second);
    QListWidget* list = get<QListWidget>("ListBox1");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), folder + "/report.pdf");
    EXPECT_EQ(list->item(1)->text(), folder + "/report-2.pdf");
    select(messageNode(0, 1));
  }
}

// A saved attachment edited in place keeps its size when one byte changes: viewing its message
// again still asks, and Yes puts the attachment's own bytes back.
TEST_F(EMailWindow, ReplaceAfterAnEditOfTheSameSizeGivesTheAttachmentBack) {
  const QString user = "vx-same-size";
  mail_servers::writeMailbox(user, {messageWith("note", "plain", {}),
                                    messageWith("photo", "look", {{"photo.jpg", photoBytes()}})});
  addAccount("SameSize", "localhost", user);
  open("R");  // the listing ends showing the photo's message: the photo is saved
  const QString photo = dir.filePath("EMailAttachments/photo.jpg");
  ASSERT_EQ(readFile(photo), photoBytes());
  QByteArray edited = photoBytes();
  edited[100] = char(edited[100] ^ 0x5a);
  writeFile(photo, edited);
  ASSERT_EQ(QFileInfo(photo).size(), photoBytes().size());

  // The user clicks the other message, then the photo's message again, and answers Yes.
  const auto clickMessage = [&](int row) {
    const QRect place = tree()->visualItemRect(messageNode(0, row));
    ASSERT_FALSE(place.isEmpty()) << "message " << row << " is on screen";
    andWait([&] {
      QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {},
                        QPoint(place.left() + 10, place.center().y()));
    });
    ASSERT_EQ(tree()->currentItem(), messageNode(0, row));
  };
  clickMessage(0);
  ASSERT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join("\n").toStdString();
  prompter.answers = {QMessageBox::Yes};
  clickMessage(1);
  ASSERT_EQ(prompter.messages.size(), 1) << "the edited photo is asked about";
  EXPECT_TRUE(prompter.messages[0].text.startsWith("\"photo.jpg\" in \"EMailAttachments\" differs"))
      << prompter.messages[0].text.toStdString();
  EXPECT_EQ(readFile(photo), photoBytes());
  EXPECT_EQ(get<QListWidget>("ListBox1")->item(0)->text(), photo);
  EXPECT_EQ(folderNames(dir.filePath("EMailAttachments")), QStringList{"photo.jpg"});
}

// While a listing runs (one message's headers held back by the server): what the user types is
// never replaced when it ends, and Send says that it waits and sends after the listing.
TEST_F(EMailWindow, AListingNeverOverwritesTypingAndSendWaitsForIt) {
  using mail_servers::StandInPop3;
  using Kind = StandInPop3::Kind;
  StandInPop3 server({{Kind::Good, mail_servers::standInMessage("first")},
                      {Kind::Held, mail_servers::standInMessage("held")},
                      {Kind::Good, mail_servers::standInMessage("last")}});
  addAccount("Slow", "127.0.0.1", "vx-slow", server.port());
  ASSERT_TRUE(openWhileListing(1));
  auto typeInto = [&](QWidget* field, const QString& text) {
    field->setFocus();
    ASSERT_TRUE(QApplication::focusWidget());
    QTest::keyClicks(QApplication::focusWidget(), text);
  };
  typeInto(get<QComboBox>("CMBTOADR"), "vx-typed@example.org");
  typeInto(get<QLineEdit>("Text3"), "typed subject");
  typeInto(get<QPlainTextEdit>("Text4"), "typed text");
  auto* send = get<QToolButton>("SendBtn");
  ASSERT_TRUE(send->isEnabled()) << "Send is not refused while a listing runs";
  QTest::mouseClick(send, Qt::LeftButton);
  EXPECT_EQ(get<QLabel>("Label7")->text(),
            " Waiting - the message is sent when the listing or fetch that runs has ended.");
  EXPECT_FALSE(send->isEnabled()) << "one send at a time";
  QSignalSpy done(window.data(), &TEMail2::workDone);
  server.release();
  ASSERT_TRUE(done.wait(testing_support::kPatientMs));
  EXPECT_FALSE(window->loading());
  EXPECT_EQ(tree()->topLevelItem(0)->child(0)->childCount(), 3);
  const auto stored = mail_servers::storedFor("vx-typed@example.org");
  ASSERT_EQ(stored.size(), 1);
  EXPECT_EQ(::mail::parseMessage(stored[0].message).subject, "typed subject");
  EXPECT_EQ(get<QLineEdit>("Text3")->text(), "typed subject");
  EXPECT_EQ(get<QPlainTextEdit>("Text4")->toPlainText(), "typed text");
  EXPECT_EQ(get<QLabel>("Label7")->text(), " EMail Sent To - vx-typed@example.org");
  EXPECT_TRUE(send->isEnabled());
}

// A message the server lists with an unreadable size is marked like the other bad ones, and a
// click while the listing runs says that it waits, then shows that message, not the last one.
TEST_F(EMailWindow, OddSizesAreMarkedAndAClickDuringAListingWaits) {
  using mail_servers::StandInPop3;
  using Kind = StandInPop3::Kind;
  StandInPop3 server({{Kind::Good, mail_servers::standInMessage("first")},
                      {Kind::Good, mail_servers::standInMessage("minus"), 0, "-1", {}},
                      {Kind::Held, mail_servers::standInMessage("held")},
                      {Kind::Good, mail_servers::standInMessage("last")}});
  addAccount("Odd", "127.0.0.1", "vx-odd-size", server.port());
  ASSERT_TRUE(openWhileListing(2));
  ASSERT_NO_FATAL_FAILURE(clickFirstMessageWhileListing());
  EXPECT_TRUE(get<QLabel>("Label7")->isVisible());
  QSignalSpy done(window.data(), &TEMail2::workDone);
  server.release();
  ASSERT_TRUE(done.wait(testing_support::kPatientMs));
  const QStringList nodes = texts(tree()->topLevelItem(0)->child(0));
  ASSERT_EQ(nodes.size(), 4);
  EXPECT_EQ(nodes[1],
            "(damaged) Mail server \"127.0.0.1\" lists message 2 with a size that cannot be read, "
            "so it may be damaged on the server. | 2");
  EXPECT_EQ(get<QLineEdit>("Text3")->text(), "first");
  EXPECT_EQ(tree()->currentItem(), messageNode(0, 0));
}

// Escape after such a click: the listing and the wait end, and the status line no longer
// promises the message.
TEST_F(EMailWindow, EscapeAfterAClickDuringAListingTakesBackThePromise) {
  using mail_servers::StandInPop3;
  using Kind = StandInPop3::Kind;
  StandInPop3 server({{Kind::Good, mail_servers::standInMessage("first")},
                      {Kind::Good, mail_servers::standInMessage("second")},
                      {Kind::Held, mail_servers::standInMessage("held")}});
  addAccount("Stop", "127.0.0.1", "vx-stop-wait", server.port());
  ASSERT_TRUE(openWhileListing(2));
  ASSERT_NO_FATAL_FAILURE(clickFirstMessageWhileListing());
  ASSERT_EQ(QApplication::focusWidget(), tree()) << "the click gave the tree the keyboard";
  QSignalSpy done(window.data(), &TEMail2::workDone);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  server.release();
  ASSERT_TRUE(done.wait(testing_support::kPatientMs)) << "the stopped listing ends";
  EXPECT_EQ(get<QLabel>("Label7")->text(), " Stopped - the message was not shown.");
  EXPECT_TRUE(get<QLineEdit>("Text3")->text().isEmpty());
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join("\n").toStdString();
}

// The tree shares what the window gains with the fields, and shows its lines whole.
TEST_F(EMailWindow, TheTreeGrowsWithTheWindowAndShowsLongLinesWhole) {
  mail_servers::writeMailbox(
      "vx-wide", {"From: Hostile Sender <sender@example.org>\nTo: me@example.org\n"
                  "Subject: A subject long enough to need more than one line of the tree\n\ntext\n"});
  addAccount("Wide", "localhost", "vx-wide");
  open("R");
  QTreeWidgetItem* line = messageNode(0, 0);
  ASSERT_TRUE(line);
  ASSERT_TRUE(line->text(0).startsWith("Hostile Sender <sender@example.org> | A subject"));
  // Every word of the line is inside the pane: wrapped, not cut at its edge, and the row is as
  // tall as the wrapped text.
  const auto shownWhole = [&] {
    const QRect row = tree()->visualItemRect(line);
    const QRect text = tree()->fontMetrics().boundingRect(
        QRect(0, 0, row.width(), 10000), Qt::TextWordWrap, line->text(0));
    return row.right() <= tree()->viewport()->width() && row.height() >= text.height() &&
           text.height() > tree()->fontMetrics().height();
  };
  EXPECT_TRUE(shownWhole()) << tree()->visualItemRect(line).height();
  const int before = tree()->width();
  window->resize(window->width() + 300, window->height());
  ASSERT_TRUE(QTest::qWaitFor([&] { return tree()->width() > before + 50; }, testing_support::kPatientMs));
  EXPECT_TRUE(QTest::qWaitFor([&] { return tree()->visualItemRect(line).width() > before; }, testing_support::kPatientMs))
      << "the lines take the new width";
}

// "Go": the selected text, else the product's web page from the settings, else the shipped
// contents page standing in for it.
TEST_F(EMailWindow, GoOpensTheSelectionOrTheProductPage) {
  open("R");  // no account: its notice
  struct Case {
    const char* page;
    const char* typed;
    const char* opened;  // nullptr: the contents page
  };
  const Case cases[] = {
      {"", "", nullptr},
      {"https://example.org/product", "", "https://example.org/product"},
      {"file:///etc/passwd", "", nullptr},
      {"https://example.org/product", "  http://x.org/a  ", "http://x.org/a"},
  };
  for (const Case& c : cases) {
    QStringList opened, help;
    window->setLinks({.processFile = [&](const QString& f) { opened << f; },
                      .showHelp = [&](const QString& p) { help << p; }});
    window->setProductPage(c.page);
    auto* text = get<QPlainTextEdit>("Text4");
    text->clear();
    QTest::keyClicks(text, c.typed);
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    get<QToolButton>("GoBtn")->click();
    if (c.opened) {
      EXPECT_EQ(opened, QStringList{c.opened}) << c.page << c.typed;
      EXPECT_TRUE(help.isEmpty());
    } else {
      EXPECT_TRUE(opened.isEmpty()) << c.page;
      EXPECT_EQ(help, QStringList{"Index.htm"}) << c.page;
    }
  }
}

TEST_F(EMailWindow, EscapeStopsAListingAndTheWindowIsUsableAgain) {
  QList<QByteArray> many;
  for (int i = 1; i <= 300; ++i) many << mail_servers::simpleMessage(QString("s%1").arg(i));
  mail_servers::writeMailbox("vx-stop-a", many);
  mail_servers::writeMailbox("vx-stop-b", many);
  addAccount("A", "localhost", "vx-stop-a");
  addAccount("B", "localhost", "vx-stop-b");
  Globals1.EMAIL_MODE = "R";
  window = new TEMail2;
  window->setExtraCaFile(mail_servers::caFile());
  QSignalSpy done(window.data(), &TEMail2::workDone);
  window->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->loading(); }, testing_support::kPatientMs)) << "the listing starts";
  EXPECT_FALSE(get<QToolButton>("RecvBtn")->isEnabled());
  QTest::keyClick(window.data(), Qt::Key_Escape);
  ASSERT_TRUE(done.wait(testing_support::kPatientMs));
  // Whatever was listed stays; the commands and the cursor are back, no notice for a stop.
  EXPECT_FALSE(window->loading());
  EXPECT_TRUE(get<QToolButton>("RecvBtn")->isEnabled());
  EXPECT_EQ(tree()->topLevelItemCount(), 2);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join("\n").toStdString();
  // Receive lists both accounts whole.
  andWait([&] { get<QToolButton>("RecvBtn")->click(); });
  EXPECT_EQ(tree()->topLevelItem(0)->child(0)->childCount(), 300);
  EXPECT_EQ(tree()->topLevelItem(1)->child(0)->childCount(), 300);
}

TEST_F(EMailWindow, ToFieldEnterAddAllAndAttachmentSiblings) {
  Globals1.TOEMAIL1 = "one@x.org";
  Globals1.TOEMAIL3 = "three@x.org";
  addAccount("A", "localhost", "vx-tofield");
  mail_servers::writeMailbox("vx-tofield", {});
  open("S");
  auto* to = get<QComboBox>("CMBTOADR");
  EXPECT_EQ(window->toList(), (QStringList{"one@x.org", "three@x.org"}));
  to->setEditText("ONE@x.org");
  QTest::keyClick(to->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(window->toList().size(), 2) << "a listed text in other case adds nothing";
  to->setEditText("THREE@X.ORG");
  get<QToolButton>("AllToBtn")->click();
  EXPECT_EQ(to->currentText(), "THREE@X.ORG;one@x.org");

  writeFile(dir.filePath("p/photo.jpg"), "j");
  writeFile(dir.filePath("p/photo.png"), "p");
  writeFile(dir.filePath("p/other.jpg"), "o");
  prompter.files = {dir.filePath("p/photo.jpg")};
  get<QToolButton>("OpenAttBtn")->click();
  auto* list = get<QListWidget>("ListBox1");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(1)->text(), dir.filePath("p/photo.png"));

  // The zip dialog adds ".Zip" to a name without it.
  prompter.files = {dir.filePath("p/bundle")};
  QTest::mouseDClick(get<QLineEdit>("Text5"), Qt::LeftButton);
  EXPECT_EQ(get<QLineEdit>("Text5")->text(), dir.filePath("p/bundle.Zip"));
}

}  // namespace

// ---- opened from the main window, with the address book as the real receiver ----

#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/transfer/mail/TMailAddr1.h"

namespace {

TEST(EMailWindowOpened, StandsAloneAndTakesAddressesFromTheBookWhileOpen) {
  testing_support::VardexSession session;
  TTamsel1& main = session.start();
  const auto childrenBefore = session.children();
  main.SendPicturesandFiles1Click();
  TEMail2* mailWindow = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<TEMail2*>(w)) mailWindow = m;
  ASSERT_TRUE(mailWindow);
  QPointer<TEMail2> guard(mailWindow);
  EXPECT_TRUE(Globals1.FRMEMAIL_FLG);
  EXPECT_TRUE(mailWindow->isWindow()) << "not inside the main window's area";
  EXPECT_EQ(session.children(), childrenBefore);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !session.prompter.messages.isEmpty(); }, testing_support::kPatientMs))
      << "awaited: !session.prompter.messages.isEmpty()";  // no account yet: the notice
  EXPECT_TRUE(main.tools().EMailCfg1->isVisible()) << "the account window opens";

  // Showing again brings the same window forward.
  main.ReceiveEMail1Click();
  int count = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) count += qobject_cast<TEMail2*>(w) ? 1 : 0;
  EXPECT_EQ(count, 1);

  auto* book = qobject_cast<vardex::mail::TMailAddr1*>(main.tools().MailAddr1);
  ASSERT_TRUE(book);
  mailWindow->setToText("first@x.org");
  book->setAddress("Second@X.org");
  book->SelectBtn_Click();
  EXPECT_EQ(mailWindow->toText(), "first@x.org;Second@X.org");
  EXPECT_TRUE(mailWindow->toList().contains("Second@X.org"));
  book->SelectBtn_Click();
  EXPECT_EQ(mailWindow->toText(), "first@x.org;Second@X.org") << "already there";

  // "Add" hands the From field to the book.
  mailWindow->findChild<QLineEdit*>("Text2")->setText("me@x.org");
  mailWindow->AddrAddBtnClick();
  EXPECT_TRUE(book->isVisible());

  // The fields' pop-up acts on the focused field; while the book is the active window the
  // e-mail window's items are off, so that the keys reach the book.
  auto* message = mailWindow->findChild<QPlainTextEdit*>("Text4");
  message->setPlainText("hello world");
  QTextCursor cursor = message->textCursor();
  cursor.setPosition(0);
  cursor.setPosition(5, QTextCursor::KeepAnchor);
  message->setTextCursor(cursor);
  message->setFocus();
  QTest::keyClick(message, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "hello");
  EXPECT_EQ(message->toPlainText(), " world");
  mailWindow->findChild<QLineEdit*>("Text3")->setFocus();
  mailWindow->Paste1Click();
  EXPECT_EQ(mailWindow->findChild<QLineEdit*>("Text3")->text(), "hello");
  auto* copy = mailWindow->findChild<QAction*>("Copy1");
  ASSERT_TRUE(copy);
  book->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !copy->isEnabled(); }, testing_support::kPatientMs))
      << "awaited: !copy->isEnabled()";
  EXPECT_FALSE(mailWindow->findChild<QAction*>("Paste1")->isEnabled());
  mailWindow->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return copy->isEnabled(); }, testing_support::kPatientMs))
      << "awaited: copy->isEnabled()";

  mailWindow->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return guard.isNull(); }, testing_support::kPatientMs)) << "awaited: guard.isNull()";
  EXPECT_FALSE(Globals1.FRMEMAIL_FLG);
  book->setAddress("third@x.org");
  book->SelectBtn_Click();  // no e-mail window: nothing to change, nothing breaks
  book->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == book; }, testing_support::kPatientMs))
      << "awaited: QApplication::activeWindow() == book";
}

}  // namespace

// ---- closing while a server has stopped answering ----

#include <QElapsedTimer>
#include "tests/support/Waits.h"

namespace {

// A POP3 server that answers as far as one command and is silent from then on (the connection
// stays open), writing every command it reads, and "EOF" when the client goes, to a log.
constexpr const char* kSilentPop3 = R"(
import socket, sys, threading
silent_on, log_path = sys.argv[1].encode(), sys.argv[2]
lock = threading.Lock()
def log(text):
    with lock, open(log_path, 'ab') as f:
        f.write(text + b'\n')
head = b'From: Sender <s@example.org>\r\nSubject: still here\r\nDate: Mon, 1 Jan 2024 10:00:00 +0000\r\n\r\n'
answers = {b'CAPA': b'+OK\r\nUSER\r\nUIDL\r\nTOP\r\n.\r\n', b'STAT': b'+OK 1 100\r\n',
           b'UIDL': b'+OK\r\n1 u1\r\n.\r\n', b'LIST': b'+OK\r\n1 100\r\n.\r\n',
           b'TOP': b'+OK\r\n' + head + b'.\r\n', b'RETR': b'+OK\r\n' + head + b'body\r\n.\r\n'}
def serve(c):
    f = c.makefile('rwb', buffering=0)
    f.write(b'+OK ready\r\n')
    quiet = False
    for line in f:
        word = line.strip().split(b' ')[0].upper()
        log(word)
        quiet = quiet or word == silent_on
        if quiet:
            continue
        f.write(answers.get(word, b'+OK\r\n'))
        if word == b'QUIT':
            break
    log(b'EOF')
s = socket.socket()
s.bind(('127.0.0.1', 0))
s.listen(5)
print(s.getsockname()[1], flush=True)
while True:
    threading.Thread(target=serve, args=(s.accept()[0],), daemon=True).start()
)";

struct SilentServer {
  explicit SilentServer(const QString& silentOn, const QString& folder) : log(folder + "/pop3.log") {
    process.start("python3", {"-c", kSilentPop3, silentOn, log});
    if (process.waitForReadyRead(testing_support::kPatientMs)) port = process.readLine().trimmed().toInt();
  }
  ~SilentServer() {
    process.kill();
    process.waitForFinished();
  }
  QByteArrayList commands() const { return mail_fixtures::readFile(log).split('\n'); }
  QString log;
  QProcess process;
  int port = 0;
};

// Closing the window ends its work at once and waits only a few seconds for a goodbye the
// server never answers. libcurl's own wait is two minutes, so the generous bound below only
// tells a hang from a close; it measures no speed.
TEST(EMailWindowClosing, EndsSoonWhenTheServerStopsAnswering) {
  struct Case {
    const char* silentOn;
    bool afterListing;  // closed once the listing ended, or while it waits for the server
  };
  for (const Case c : {Case{"QUIT", true}, Case{"TOP", false}}) {
    SCOPED_TRACE(c.silentOn);
    QTemporaryDir dir;
    Globals1 = TGlobals{};
    Globals1.ROOTPATH = dir.path();
    Globals1.EMAIL_MODE = "R";
    currentAccount() = CurrentAccount{};
    ScriptedPrompter prompter;
    SilentServer server(c.silentOn, dir.path());
    ASSERT_GT(server.port, 0) << "the silent server did not start";
    {
      AccountStore store;
      ASSERT_TRUE(store.open(dir.path(), nullptr)) << store.error().toStdString();
      EMailAccount a;
      a.AccountName = "Silent";
      a.POPServerName = "127.0.0.1";
      a.POPServerPort = server.port;
      a.POPServerUser = "u";
      a.POPServerPassword = "pw";
      a.SMTPServerName = "127.0.0.1";
      a.SMTPPort = 1;
      a.SMTPAuth = 0;
      ASSERT_TRUE(store.save(a));
    }
    QPointer<TEMail2> window = new TEMail2;
    QSignalSpy done(window.data(), &TEMail2::workDone);
    window->show();
    if (c.afterListing) {
      ASSERT_TRUE(done.wait(testing_support::kPatientMs)) << "the listing did not end";
      ASSERT_EQ(window->findChild<QTreeWidget*>("TreeView1")->topLevelItem(0)->child(0)->childCount(), 1);
    } else {
      ASSERT_TRUE(QTest::qWaitFor([&] { return server.commands().contains(c.silentOn); }, testing_support::kPatientMs))
          << "awaited: server.commands().contains(c.silentOn)";
      EXPECT_TRUE(window->busy());
    }
    QElapsedTimer closing;
    closing.start();
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, testing_support::kPatientMs))
        << "awaited: window.isNull()";
    EXPECT_LT(closing.elapsed(), 30000) << "the close waited for the server";
    if (c.afterListing) {
      EXPECT_TRUE(server.commands().contains("QUIT")) << "no goodbye was said";
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.commands().contains("EOF"); }, testing_support::kPatientMs))
        << "awaited: server.commands().contains(\"EOF\")";
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.texts().join("\n").toStdString();
  }
}

}  // namespace
