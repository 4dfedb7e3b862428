#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>

#include "brontel/share/CloudTab.h"
#include "brontel/share/mail/MailAccounts.h"
#include "brontel/share/mail/MailFiles.h"
#include "brontel/share/mail/MailPage.h"
#include "brontel/viewers/PhotosTab.h"
#include "platform/mail/Pop3Listing.h"
#include "platform/mail/Uuencode.h"
#include <QJsonArray>
#include "tests/brontel/app/StartedWindow.h"
#include "tests/platform/mail/MailServers.h"
#include "tests/platform/mail/StandInPop3.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

namespace {

using brontel::ComposeState;
using brontel::MailPage;

TEST(MailCompose, ModesOfTheSendButtonReplyAndForward) {
  // Sent stands for two steps: the click that asks for sending and the report that it went
  // through.
  enum Click { New, Sent, Reply, Forward };
  struct Case {
    const char* mode;
    const char* flag;
    Click click;
    const char* modeLine;  // nullptr: unchanged
    const char* caption;
    const char* newMode;
  };
  // Mode and flag together decide what a click does. After sending, a plain new message leaves
  // mode "S", where the next click goes back to reading, while a reply or forward goes to "R"
  // directly. Reply and Forward work from "R" alone; in "N" and "S" they leave mode and mode line
  // as they were.
  const Case cases[] = {
      {"R", "", New, " - Compose New - ", "Send", "N"},
      {"R", "R", New, " - Compose New - ", "Send", "N"},
      {"N", "", Sent, " - New Message Sent - ", "Send", "S"},
      {"N", "R", Sent, " - Reply Message Sent - ", "Send", "R"},
      {"N", "F", Sent, " - Forward Message Sent - ", "Send", "R"},
      {"S", "", New, " - Receive Mode - ", "New", "R"},
      {"R", "", Reply, " - Compose Reply - ", "Send", "N"},
      {"R", "", Forward, " - Forward Message - ", "Send", "N"},
      {"N", "", Reply, nullptr, "New", "N"},
      {"S", "", Forward, nullptr, "New", "S"},
  };
  for (const Case& c : cases) {
    ComposeState s;
    s.EMAIL_MODE = c.mode;
    s.REPLYFORWRD_FLG = c.flag;
    // Taken before the click, for the rows that expect the mode line to stay unchanged.
    const QString before = s.modeLine;
    switch (c.click) {
      case New:
        // sendClicked() only names the action and the caller carries it out. The second call, in
        // the else branch, is reached only when nothing has been changed yet, so it gives the same
        // answer.
        if (s.sendClicked() == ComposeState::SendAction::BeginNew) s.beginNew();
        else if (s.sendClicked() == ComposeState::SendAction::BackToReading) s.backToReading();
        break;
      case Sent: ASSERT_EQ(s.sendClicked(), ComposeState::SendAction::Send); s.sent(); break;
      case Reply: s.beginReply(); break;
      case Forward: s.beginForward(); break;
    }
    EXPECT_EQ(s.modeLine, c.modeLine ? QString(c.modeLine) : before) << c.mode << c.flag << c.click;
    EXPECT_EQ(s.buttonCaption, c.caption) << c.mode << c.flag << c.click;
    EXPECT_EQ(s.EMAIL_MODE, c.newMode) << c.mode << c.flag << c.click;
  }
  // After a reply is sent, the next click begins a new message.
  ComposeState s;
  s.beginReply();
  s.sent();
  // Sending the reply set the mode to "R", so no click is needed to go back to reading as it is
  // after a new message.
  EXPECT_EQ(s.sendClicked(), ComposeState::SendAction::BeginNew);
}

TEST(MailFiles, ReceivedNamesStayInsideTheAttachmentFolder) {
  QTemporaryDir root;
  const QString folder = root.filePath("EMailAttm");
  // saved is the name expected inside the folder, whatever path the sender put in front of it.
  struct Case {
    const char* name;
    const char* saved;  // nullptr: refused
  };
  // Only the last part of a name counts, with slash and backslash both dividing it. ".." itself, a
  // control character and a name with nothing after the slash are refused. Both e.jpg cases carry
  // the same bytes, so the second gets the same path and makes no copy. The literal "a\x01" "b" is
  // split because the hex escape would otherwise take in the b.
  for (const Case& c : {Case{"../../e.jpg", "e.jpg"}, Case{"C:\\x\\e.jpg", "e.jpg"},
                        Case{"plain.txt", "plain.txt"}, Case{"..", nullptr},
                        Case{"a\x01" "b", nullptr}, Case{"dir/", nullptr}}) {
    QString path;
    const QString error = brontel::saveAttachment(folder, {c.name, "data", "", true}, &path);
    if (c.saved) {
      EXPECT_TRUE(error.isEmpty()) << c.name << error.toStdString();
      EXPECT_EQ(path, folder + "/" + c.saved);
      EXPECT_EQ(testing_support::readFile(path), "data");
    } else {
      EXPECT_FALSE(error.isEmpty()) << c.name;
    }
  }
  // Directories are listed too, so this also shows that the refused names left nothing behind in
  // the folder.
  EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
            QStringList({"e.jpg", "plain.txt"}));
}

// Encodes a small picture in memory, which gives the tests a real JPEG without a file on disk.
QByteArray jpegBytes() {
  QImage image(16, 8, QImage::Format_RGB32);
  image.fill(Qt::darkCyan);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPG");
  return bytes;
}

// Builds a message with a text part and one picture, a.jpg, in base64. The date in the header is
// fixed because a test compares it with the date label.
QByteArray withAttachment(const QString& subject, const QByteArray& data) {
  return "From: Sender <sender@example.org>\nTo: me@example.org\nCc: cc@example.org\nSubject: " +
         subject.toUtf8() +
         "\nDate: Tue, 2 Jan 2024 12:30:45 +0000\nMIME-Version: 1.0\n"
         "Content-Type: multipart/mixed; boundary=B\n\n--B\nContent-Type: text/plain\n\n"
         "See the picture.\n--B\nContent-Type: image/jpeg\n"
         "Content-Disposition: attachment; filename=a.jpg\nContent-Transfer-Encoding: base64\n\n" +
         data.toBase64() + "\n--B--\n";
}

// Fixture for tests that need the mail servers. Its helpers click the real buttons and then wait
// for the transfer to end.
class MailPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp() leaves it at once and keeps the test body from running, so no window is
    // started without servers.
    if (!mail_servers::running()) GTEST_SKIP() << "the test mail servers are not running";
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_TRUE(w.start());
    // Set after the start, because the settings are reached through the window. It makes the page
    // accept the certificate of the test servers.
    ASSERT_TRUE(w.window->secrets().setValue(brontel::Secret::ExtraCAFile, mail_servers::caFile()));
    w.window->NUMEMAIL_READ = 10;
  }
  MailPage* page() { return w.window->cloud()->mail(); }
  // Writes the account in use directly, without the editor or the account file. The user name is
  // also the name of the mailbox on the server and the first part of the sender address.
  void useAccount(const QString& user, int popPort = 110, int smtpPort = 25, int signIn = 0) {
    auto& a = page()->accounts().active();
    a = {"localhost", popPort, user, "pw", "localhost", smtpPort, "u", "pw", signIn};
    w.window->FROM_EMAIL = user + "@example.org";
  }
  // Processes events while it waits, which lets the transfer go on and finish. A timeout fails the
  // test but returns only from this helper, so the caller still runs its next line.
  void waitIdle() { ASSERT_TRUE(QTest::qWaitFor([&] { return !page()->busy(); }, testing_support::kPatientMs)); }
  void receive() {
    w.find<QPushButton>("EMRecvBtn")->click();
    waitIdle();
  }
  // Selecting the row makes the page fetch and show its message, hence the wait.
  void show(int row) {
    w.find<QTableWidget>("StringGrid4")->selectRow(row);
    waitIdle();
  }
  QTableWidget* grid() { return w.find<QTableWidget>("StringGrid4"); }
  QString text(const char* name) { return w.find<QLineEdit>(name)->text(); }

  brontel_tests::StartedWindow w;
};

TEST_F(MailPageTest, ReceiveListsTheNewestAndShowsDeletesByRow) {
  QList<QByteArray> box;
  for (int i = 1; i <= 25; ++i) box << mail_servers::simpleMessage(QString("msg %1").arg(i));
  // The last message gets an encoded subject, which the list has to show decoded as "Grüße".
  box[24] = mail_servers::simpleMessage("=?utf-8?q?Gr=C3=BC=C3=9Fe?=");
  mail_servers::writeMailbox("page-read", box);
  useAccount("page-read");
  receive();
  EXPECT_EQ(page()->FMsgCount(), 25);
  // A count of 10 gives 11 rows: from 25 - 10 = 15 up to 25. Row 0 is therefore message 15 and row
  // 10 message 25.
  ASSERT_EQ(grid()->rowCount(), 11);
  EXPECT_EQ(grid()->item(0, 2)->text(), "msg 15");
  EXPECT_EQ(grid()->item(10, 2)->text(), QString::fromUtf8("Grüße"));
  EXPECT_EQ(grid()->item(0, 0)->text(), "01 Jan 2024 10:00:00");
  show(0);
  EXPECT_EQ(text("Edit17"), "msg 15");
  EXPECT_EQ(w.find<QPlainTextEdit>("Memo4")->toPlainText(), "text");
  // isVisibleTo() asks whether the label would show if the page did, so the window need not be on
  // screen.
  EXPECT_TRUE(w.find<QLabel>("Label24")->isVisibleTo(page()));

  // Delete row 3 (message 18), by the key of the grid; the next Receive ends the session.
  show(3);
  // Row 3 is message 15 + 3 = 18. The key event is sent to the grid itself, so no focus is needed.
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QCoreApplication::sendEvent(grid(), &del);
  waitIdle();
  EXPECT_EQ(grid()->rowCount(), 11) << "deleting does not refresh the list";
  // POP3 removes marked messages only when the session ends properly, so the smaller count can be
  // seen after this second Receive and not before.
  receive();
  // With 24 messages left the list starts at 24 - 10 = 14, so row 0 is now message 14.
  EXPECT_EQ(page()->FMsgCount(), 24);
  for (int r = 0; r < grid()->rowCount(); ++r) EXPECT_NE(grid()->item(r, 2)->text(), "msg 18");

  // A deletion is also applied when the program closes.
  show(0);  // message 14
  w.find<QPushButton>("DellMsgBtn")->click();
  waitIdle();
  w.window->close();
  w.window.reset();
  ASSERT_TRUE(w.start());
  // More than the 23 messages left, so the list is limited by the mailbox and not by the setting.
  w.window->NUMEMAIL_READ = 30;
  // Set again for the new window, before its first transfer.
  w.window->secrets().setValue(brontel::Secret::ExtraCAFile, mail_servers::caFile());
  useAccount("page-read");
  receive();
  EXPECT_EQ(page()->FMsgCount(), 23);
  ASSERT_EQ(grid()->rowCount(), 23) << "all rows when the mailbox holds fewer";
  for (int r = 0; r < grid()->rowCount(); ++r) EXPECT_NE(grid()->item(r, 2)->text(), "msg 14");
}

TEST_F(MailPageTest, FewMessagesAllListedAndAFailureKeepsTheRows) {
  QList<QByteArray> box;
  for (int i = 1; i <= 4; ++i) box << mail_servers::simpleMessage(QString("few %1").arg(i));
  mail_servers::writeMailbox("page-few", box);
  useAccount("page-few");
  receive();
  ASSERT_EQ(grid()->rowCount(), 4);
  show(3);
  EXPECT_EQ(text("Edit17"), "few 4");
  // Changes only the account in memory, so the next Receive fails at sign-in while the rows of the
  // last one are still there.
  page()->accounts().active().popPassword = "wrong";
  receive();
  EXPECT_EQ(grid()->rowCount(), 4);
  ASSERT_FALSE(w.prompter.messages.isEmpty());
  // The error text must not repeat the password that was tried.
  EXPECT_FALSE(w.prompter.messages.last().text.contains("wrong"));
  EXPECT_TRUE(w.find<QPushButton>("EMRecvBtn")->isEnabled()) << "busy state restored";
}

// Two different attachments of one name in one message: kept as report.pdf and report-2.pdf
// once; every later view finds each where it went and asks nothing.
TEST_F(MailPageTest, AttachmentsOfOneNameAreFoundAgainOnLaterViews) {
  // Gives one MIME part with its opening boundary line; the closing "--B--" is added once, after
  // the last part.
  const auto part = [](const QByteArray& data) {
    return "--B\nContent-Type: application/pdf\n"
           "Content-Disposition: attachment; filename=report.pdf\n"
           "Content-Transfer-Encoding: base64\n\n" + data.toBase64() + "\n";
  };
  // The contents differ, so the second one cannot be taken for a copy of the first that is already
  // saved.
  const QByteArray first = "%PDF-1.4 first", second = "%PDF-1.4 second";
  mail_servers::writeMailbox(
      "page-namesakes",
      {"From: a@x.org\nTo: me@example.org\nSubject: reports\nMIME-Version: 1.0\n"
       "Content-Type: multipart/mixed; boundary=B\n\n--B\nContent-Type: text/plain\n\nTwo.\n" +
           part(first) + part(second) + "--B--\n",
       mail_servers::simpleMessage("other")});
  useAccount("page-namesakes");
  receive();
  auto* list = w.find<QListWidget>("ListBox6");
  const auto save = [&](int row) {
    list->setCurrentRow(row);
    w.find<QPushButton>("SaveAttBtn")->click();
  };
  show(0);
  ASSERT_EQ(list->count(), 2);
  // One answer is enough: the first save finds no file in its way, and the second finds report.pdf
  // with other bytes and asks. No keeps that file and saves beside it.
  w.prompter.answers = {QMessageBox::No};
  save(0);
  save(1);
  // The two messages are the question and the notice that names report-2.pdf.
  ASSERT_EQ(w.prompter.messages.size(), 2) << "the second is asked about once";
  EXPECT_EQ(testing_support::readFile(w.path("EMailAttm/report.pdf")), first);
  EXPECT_EQ(testing_support::readFile(w.path("EMailAttm/report-2.pdf")), second);
  for (int view = 0; view < 2; ++view) {
    // Going to the other message and back makes the page load this one anew, so the saved files
    // have to be recognised from what is on disk.
    show(1);
    show(0);
    ASSERT_EQ(list->count(), 2);
    w.prompter.messages.clear();
    save(0);
    save(1);
    // The first attachment lies under its own name with the same bytes, so nothing is said. The
    // second is found under its other name, which the user is told again.
    EXPECT_EQ(w.prompter.texts(), QStringList{"The attachment was saved as \"report-2.pdf\"."})
        << "view " << view;
    EXPECT_EQ(QDir(w.path("EMailAttm")).entryList(QDir::Files, QDir::Name),
              (QStringList{"report-2.pdf", "report.pdf"}));
  }
}

TEST_F(MailPageTest, AttachmentsSaveOpenAndView) {
  const QByteArray jpeg = jpegBytes();
  // The second message has no MIME parts; its attachment is uuencoded inside the text and has to
  // be found there.
  mail_servers::writeMailbox("page-att", {withAttachment("pic", jpeg),
                                          "From: a@x.org\nSubject: uu\n\nHere:\n" +
                                              mail::uuencode("d.txt", "uu data")});
  useAccount("page-att");
  receive();
  show(0);
  auto* list = w.find<QListWidget>("ListBox6");
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "a.jpg");
  list->setCurrentRow(0);
  w.find<QPushButton>("SaveAttBtn")->click();
  EXPECT_EQ(testing_support::readFile(w.path("EMailAttm/a.jpg")), jpeg);
  // The same bytes again: nothing asked. An edited copy: No keeps it and saves beside it under
  // a name the user is told; Yes replaces it.
  w.prompter.messages.clear();
  w.find<QPushButton>("SaveAttBtn")->click();
  EXPECT_TRUE(w.prompter.messages.isEmpty());
  testing_support::writeFile(w.path("EMailAttm/a.jpg"), "edited");
  w.prompter.answers = {QMessageBox::No};
  w.find<QPushButton>("SaveAttBtn")->click();
  EXPECT_EQ(testing_support::readFile(w.path("EMailAttm/a.jpg")), "edited");
  EXPECT_EQ(testing_support::readFile(w.path("EMailAttm/a-2.jpg")), jpeg);
  // The question comes first and already names the file that No would create; the notice after the
  // save comes second.
  ASSERT_EQ(w.prompter.messages.size(), 2);
  EXPECT_TRUE(w.prompter.messages[0].text.contains("\"a-2.jpg\""));
  EXPECT_EQ(w.prompter.messages[1].text, "The attachment was saved as \"a-2.jpg\".");
  // Saved again: found under the name it was kept as, nothing asked and no further copy.
  w.prompter.messages.clear();
  w.find<QPushButton>("SaveAttBtn")->click();
  ASSERT_EQ(w.prompter.messages.size(), 1) << w.prompter.texts().join("\n").toStdString();
  EXPECT_EQ(w.prompter.messages[0].text, "The attachment was saved as \"a-2.jpg\".");
  EXPECT_EQ(QDir(w.path("EMailAttm")).entryList(QDir::Files, QDir::Name),
            (QStringList{"a-2.jpg", "a.jpg"}));
  // Both copies edited: asked again, and Yes replaces the one of its own name.
  testing_support::writeFile(w.path("EMailAttm/a-2.jpg"), "edited too");
  w.prompter.messages.clear();
  w.prompter.answers = {QMessageBox::Yes};
  w.find<QPushButton>("SaveAttBtn")->click();
  ASSERT_EQ(w.prompter.messages.size(), 1);
  // Neither a.jpg nor a-2.jpg holds the attachment's bytes now, so the next free name is a-3.jpg.
  // It is only offered: Yes writes a.jpg instead.
  EXPECT_TRUE(w.prompter.messages[0].text.contains("\"a-3.jpg\""));
  EXPECT_EQ(testing_support::readFile(w.path("EMailAttm/a.jpg")), jpeg);
  // A picture is opened in the Photos tab, from the file saved in the attachment folder.
  page()->ListBox6DblClick();
  EXPECT_EQ(w.window->activeTab(), w.window->photos());
  EXPECT_EQ(w.window->PICTFILEPATH, w.path("EMailAttm/a.jpg"));
  // Replace on a disk that takes no more: the edited copy stays as it was, nothing is left
  // beside it, and a box names the file.
  testing_support::writeFile(w.path("EMailAttm/a.jpg"), "edited again");
  // Hidden files are included in both listings, so a temporary file left by the failed write would
  // show up as a difference.
  const QStringList attachments = QDir(w.path("EMailAttm")).entryList(QDir::Files | QDir::Hidden);
  w.prompter.messages.clear();
  w.prompter.answers = {QMessageBox::Yes};
  {
    // The limit is meant for this one save and lasts as long as the block, so that later writes
    // such as a.htm go through again.
    testing_support::FileSizeLimit full(512);
    ASSERT_TRUE(full.ok());
    w.find<QPushButton>("SaveAttBtn")->click();
  }
  EXPECT_EQ(testing_support::readFile(w.path("EMailAttm/a.jpg")), "edited again");
  EXPECT_EQ(QDir(w.path("EMailAttm")).entryList(QDir::Files | QDir::Hidden), attachments);
  // The question and then the error. Yes was answered, but since the new bytes could not be
  // written the old file must survive.
  ASSERT_EQ(w.prompter.messages.size(), 2);
  EXPECT_EQ(w.prompter.messages[1].text,
            w.path("EMailAttm/a.jpg") +
                " could not be written: the file would be larger than this system allows.");

  show(1);
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "d.txt");
  list->setCurrentRow(0);
  w.prompter.messages.clear();
  page()->ListBox6DblClick();
  // A text file opens no tab; the double click gives one message instead.
  ASSERT_EQ(w.prompter.messages.size(), 1) << "not a picture";

  // View of an empty message writes the safety line alone and hands "a.htm" over.
  w.find<QPlainTextEdit>("Memo4")->clear();
  w.find<QPushButton>("ViewBtn")->click();
  const QByteArray page = testing_support::readFile(w.path("a.htm"));
  // The file starts with the UTF-8 byte order mark, then comes the safety line and a Windows line
  // end, and nothing else for an empty message.
  EXPECT_EQ(page, "\xEF\xBB\xBF" + brontel::safetyLine().toUtf8() + "\r\n");
  ASSERT_FALSE(w.prompter.openedUrls.isEmpty());
  EXPECT_EQ(w.prompter.openedUrls.last().toLocalFile(), w.path("a.htm"));
}

// A saved attachment with one byte changed keeps its size: saving it again from the message
// viewed again still asks, and Yes puts the attachment's own bytes back.
TEST_F(MailPageTest, ReplaceAfterAnEditOfTheSameSizeGivesTheAttachmentBack) {
  // The message comes with a second one, so that the test can leave it and view it again.
  const QByteArray jpeg = jpegBytes();
  mail_servers::writeMailbox("page-same-size",
                             {withAttachment("pic", jpeg), mail_servers::simpleMessage("other")});
  useAccount("page-same-size");
  // The program on screen; the user opens the Cloud/EMail tab and works it with the mouse.
  w.window->show();
  // The clicks below are aimed at positions, so the window has to be on screen with its layout
  // done.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
  QTabWidget* tabs = w.window->TabControl1();
  // Looks the tab up instead of relying on a fixed position.
  const int at = tabs->indexOf(w.window->cloud());
  ASSERT_GE(at, 0);
  QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(at).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return page()->isVisible(); }, testing_support::kPatientMs)) << "the e-mail page is shown";
  QTest::mouseClick(w.find<QPushButton>("EMRecvBtn"), Qt::LeftButton);
  waitIdle();
  // visualRect() gives the cell's place in viewport coordinates, so the click goes to the viewport
  // and not to the grid around it. A failed assertion returns only from the lambda.
  const auto clickRow = [&](int row) {
    ASSERT_GT(grid()->rowCount(), row);
    const QRect place = grid()->visualRect(grid()->model()->index(row, 0));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, place.center());
    waitIdle();
  };
  auto* list = w.find<QListWidget>("ListBox6");
  // Clicks the entry to make it the current one before Save, since the button works on the current
  // row.
  const auto saveFirstAttachment = [&] {
    ASSERT_EQ(list->count(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ASSERT_EQ(list->currentRow(), 0);
    QTest::mouseClick(w.find<QPushButton>("SaveAttBtn"), Qt::LeftButton);
  };
  const QString saved = w.path("EMailAttm/a.jpg");
  clickRow(0);
  saveFirstAttachment();
  ASSERT_EQ(testing_support::readFile(saved), jpeg);

  QByteArray edited = jpeg;
  // XOR with a value other than zero always changes the byte, so the copy differs in one place and
  // keeps its length.
  edited[edited.size() / 2] = char(edited[edited.size() / 2] ^ 0x5a);
  testing_support::writeFile(saved, edited);
  // Guards what the test is about: with another size the change could be noticed without comparing
  // the contents.
  ASSERT_EQ(QFileInfo(saved).size(), jpeg.size());
  // Away to the other message and back, so that the save below starts from a message loaded again.
  clickRow(1);
  clickRow(0);
  w.prompter.messages.clear();
  w.prompter.answers = {QMessageBox::Yes};
  saveFirstAttachment();
  // Only the question appears. With Yes the attachment goes under its own name, so there is no
  // other name to tell.
  ASSERT_EQ(w.prompter.messages.size(), 1) << "the edited copy is asked about";
  EXPECT_TRUE(w.prompter.messages[0].text.contains("\"a.jpg\"")) << w.prompter.texts().join("\n").toStdString();
  EXPECT_EQ(testing_support::readFile(saved), jpeg);
  EXPECT_EQ(QDir(w.path("EMailAttm")).entryList(QDir::Files, QDir::Name), QStringList{"a.jpg"});
}

TEST_F(MailPageTest, NewReplyAndForwardAreSentThroughTheActiveAccount) {
  const QByteArray jpeg = jpegBytes();
  mail_servers::writeMailbox("page-send", {withAttachment("original", jpeg)});
  // This account signs in to the SMTP server on port 587; the TLS flag and the user name stored by
  // the server are checked below.
  useAccount("page-send", 110, 587, 1);
  w.window->USETOEMAIL_FLG = true;
  w.window->TOEMAIL[0] = "opt-a@example.org";
  w.window->TOEMAIL[1] = "opt-b@example.org";
  auto* send = w.find<QPushButton>("EMSendBtn");
  auto* label = w.find<QLabel>("Label25");

  // New: the To list of the options; an added then removed file is left out. The date of the
  // message read before goes with it.
  receive();
  show(0);
  ASSERT_EQ(w.find<QLabel>("Label24")->text(), "02 Jan 2024 12:30:45");
  // The send button has three uses in turn: this click begins a message, the next one sends it,
  // and the one after that goes back to reading.
  send->click();
  EXPECT_FALSE(w.find<QLabel>("Label24")->isVisibleTo(page()));
  EXPECT_TRUE(w.find<QLabel>("Label24")->text().isEmpty());
  // Each address from the options is followed by a semicolon, the last one too.
  EXPECT_EQ(text("Edit18"), "opt-a@example.org;opt-b@example.org;");
  EXPECT_EQ(text("Edit15"), "page-send@example.org");
  EXPECT_EQ(label->text(), " - Compose New - ");
  QTemporaryDir files;
  testing_support::writeFile(files.filePath("keep.txt"), "keep me");
  testing_support::writeFile(files.filePath("drop.txt"), "drop me");
  // The prompter stands in for the file dialog. The two files are handed out over the two clicks
  // on Attach, which gives keep.txt row 0 and drop.txt row 1.
  w.prompter.files = QStringList{files.filePath("keep.txt"), files.filePath("drop.txt")};
  w.find<QPushButton>("AttachBtn")->click();
  w.find<QPushButton>("AttachBtn")->click();
  auto* list = w.find<QListWidget>("ListBox6");
  ASSERT_EQ(list->count(), 2);
  list->setCurrentRow(1);
  w.find<QPushButton>("DellAttBtn")->click();
  w.find<QLineEdit>("Edit17")->setText("new one");
  w.find<QPlainTextEdit>("Memo4")->setPlainText("Hello");
  send->click();
  waitIdle();
  EXPECT_EQ(label->text(), " - New Message Sent - ");
  const auto a = mail_servers::storedFor("opt-a@example.org");
  ASSERT_EQ(a.size(), 1);
  // Two recipients, although the field ends in a semicolon: the empty piece behind it must not
  // become a third.
  EXPECT_EQ(a[0].record["rcpt_tos"].toArray().size(), 2);
  EXPECT_TRUE(a[0].record["tls"].toBool());
  EXPECT_EQ(a[0].record["auth_user"].toString(), "u");
  // Parses what the server received, so the checks cover the message as sent and not as shown on
  // the page.
  const mail::Message sent = mail::parseMessage(a[0].message);
  EXPECT_EQ(sent.replyTo, "page-send@example.org");
  ASSERT_EQ(sent.attachments.size(), 1);
  EXPECT_EQ(sent.attachments[0].name, "keep.txt");
  send->click();
  EXPECT_EQ(label->text(), " - Receive Mode - ");
  EXPECT_EQ(send->text(), "New");

  // Forward carries the read message's attachment; a reply carries none.
  w.window->USETOEMAIL_FLG = false;
  receive();
  show(0);
  w.find<QPushButton>("EMFrwdBtn")->click();
  EXPECT_EQ(label->text(), " - Forward Message - ");
  w.find<QLineEdit>("Edit18")->setText("fwd@example.org");
  send->click();
  waitIdle();
  EXPECT_EQ(label->text(), " - Forward Message Sent - ");
  const auto fwd = mail_servers::storedFor("fwd@example.org");
  ASSERT_EQ(fwd.size(), 1);
  const mail::Message forwarded = mail::parseMessage(fwd[0].message);
  ASSERT_EQ(forwarded.attachments.size(), 1);
  // The picture went from the read message into the forwarded one and through base64 twice, and
  // has to come out with the same bytes.
  EXPECT_EQ(forwarded.attachments[0].data, jpeg);

  // A sent forward leaves the page in mode "R", so a message can be shown without another click on
  // the button.
  show(0);
  w.find<QPushButton>("EMReplyBtn")->click();
  EXPECT_EQ(text("Edit18"), "Sender <sender@example.org>");
  EXPECT_EQ(w.find<QListWidget>("ListBox6")->count(), 0);
  w.find<QLineEdit>("Edit16")->clear();
  send->click();
  waitIdle();
  EXPECT_EQ(label->text(), " - Reply Message Sent - ");
  // Same as the reply row of the mode table: after sending, the page is in "R" and the button says
  // "Send".
  EXPECT_EQ(page()->compose().EMAIL_MODE, "R");
  EXPECT_EQ(send->text(), "Send");
  const auto reply = mail_servers::storedFor("sender@example.org");
  ASSERT_EQ(reply.size(), 1);
  EXPECT_TRUE(mail::parseMessage(reply[0].message).attachments.isEmpty());
}

TEST_F(MailPageTest, RefusedOrUnparsableRecipientsKeepTheMessage) {
  useAccount("page-refuse", 110, 465, 0);
  auto* send = w.find<QPushButton>("EMSendBtn");
  // Begins a new message; the click after the boxes are filled is the one that sends.
  send->click();
  // One address is fine and the other is not. Nothing may be sent then, not even to the good one.
  w.find<QLineEdit>("Edit18")->setText("fine@example.org; not an address");
  w.find<QPlainTextEdit>("Memo4")->setPlainText("kept text");
  w.prompter.messages.clear();
  send->click();
  // Checked without waiting: the address is rejected before a transfer starts.
  ASSERT_EQ(w.prompter.messages.size(), 1);
  EXPECT_TRUE(w.prompter.messages[0].text.contains("\"not an address\""));
  EXPECT_TRUE(mail_servers::storedFor("fine@example.org").isEmpty());

  w.find<QLineEdit>("Edit18")->setText("reject@example.org");
  send->click();
  waitIdle();
  // The messages were not cleared, so this is the earlier one plus the refusal from the server.
  ASSERT_EQ(w.prompter.messages.size(), 2);
  EXPECT_TRUE(w.prompter.messages[1].text.contains("refused by the test server"));
  // Still composing, with text and recipient in place, so the user can correct the address and
  // click again.
  EXPECT_EQ(page()->compose().EMAIL_MODE, "N");
  EXPECT_EQ(w.find<QPlainTextEdit>("Memo4")->toPlainText(), "kept text");
  EXPECT_EQ(text("Edit18"), "reject@example.org");
  EXPECT_TRUE(send->isEnabled());
}

// Rows name messages by their uid: after the session ended (a send) and the server renumbered,
// a row still shows and deletes its own message, and one gone from the server says so.
TEST_F(MailPageTest, RowsKeepTheirMessageAcrossAReconnect) {
  QList<QByteArray> box;
  for (int i = 1; i <= 5; ++i) box << mail_servers::simpleMessage(QString("d%1").arg(i));
  mail_servers::writeMailbox("page-uid", box);
  useAccount("page-uid");
  receive();
  ASSERT_EQ(grid()->rowCount(), 5);
  show(1);
  EXPECT_EQ(text("Edit17"), "d2");
  w.find<QPushButton>("DellMsgBtn")->click();
  waitIdle();
  // The row stays in its place and is only marked, so the rows below keep their index.
  EXPECT_TRUE(grid()->item(1, 2)->text().startsWith("(deleted)"));

  // A send ends the POP3 session: d2 goes, and d3 to d5 move up by one.
  auto* send = w.find<QPushButton>("EMSendBtn");
  send->click();
  w.find<QLineEdit>("Edit18")->setText("uid-reader@example.org");
  w.find<QPlainTextEdit>("Memo4")->setPlainText("between");
  send->click();
  waitIdle();
  ASSERT_EQ(mail_servers::storedFor("uid-reader@example.org").size(), 1);
  send->click();  // back to reading

  // Another program takes d5 off the server meanwhile.
  net::Session other(QStringLiteral("test other client"));
  other.setTls({mail_servers::caFile()});
  const mail::ServerAccount account{"localhost", 110, "page-uid", "pw"};
  ASSERT_TRUE(mail_servers::run(other, [&](net::Transfer& t) {
                QByteArray uid;
                // Goes through the list only to learn the uid of d5, since messages are deleted by
                // uid and not by number.
                mail::listMailbox(t, account, {}, 0, [&](const mail::ListedMessage& m) {
                  if (m.headers.subject == "d5") uid = m.uid;
                });
                mail::deleteMessage(t, account, uid);
                // Ends the session so that the server really removes the message; until then it is
                // only marked.
                t.close();
              }).ok);

  // With d2 and d5 gone the server holds d1, d3 and d4 as numbers 1 to 3, while d4 is still in row
  // 3 of the old list. Only the uid leads from the row to the right message.
  show(3);
  EXPECT_EQ(text("Edit17"), "d4") << "the row's own message, not the one now numbered 4";
  w.find<QPushButton>("DellMsgBtn")->click();
  waitIdle();
  EXPECT_TRUE(grid()->item(3, 2)->text().startsWith("(deleted)"));
  w.prompter.messages.clear();
  // The uid of d5 is no longer on the server. This is shown in the row itself and brings up no
  // message box.
  show(4);
  EXPECT_TRUE(grid()->item(4, 2)->text().startsWith("(gone from the server) d5"))
      << grid()->item(4, 2)->text().toStdString();
  EXPECT_TRUE(w.prompter.messages.isEmpty());

  receive();
  QStringList left;
  for (int r = 0; r < grid()->rowCount(); ++r) left << grid()->item(r, 2)->text();
  // d2 and d4 were deleted on the page and d5 by the other client.
  EXPECT_EQ(left, QStringList({"d1", "d3"}));
}

// A mailbox with an endless message, a refused one and one over the limit among good ones.
TEST_F(MailPageTest, BadMessagesAreMarkedAndTheGoodOnesListed) {
  using mail_servers::StandInPop3;
  using Kind = StandInPop3::Kind;
  StandInPop3 server({{Kind::Good, mail_servers::standInMessage("good one")},
                      {Kind::Endless, "Subject: endless\r\n"},
                      {Kind::Refused, {}},
                      {Kind::Good, mail_servers::standInMessage("huge"), qint64(80) << 20},
                      {Kind::Good, mail_servers::standInMessage("good two")}});
  page()->accounts().active() = {"127.0.0.1", server.port(), "u", "pw", "127.0.0.1", 25, "", "", 0};
  w.prompter.messages.clear();
  receive();
  // The trouble with single messages is reported in their rows, and the list goes on to the end.
  EXPECT_TRUE(w.prompter.messages.isEmpty()) << "one bad message fails nothing else";
  ASSERT_EQ(grid()->rowCount(), 5);
  EXPECT_EQ(grid()->item(0, 2)->text(), "good one");
  EXPECT_TRUE(grid()->item(1, 2)->text().startsWith("(damaged) Mail server \"127.0.0.1\""));
  EXPECT_TRUE(grid()->item(1, 2)->text().contains("never ends"));
  EXPECT_TRUE(grid()->item(2, 2)->text().contains("this message is damaged on the server"));
  EXPECT_EQ(grid()->item(3, 2)->text(),
            "huge (83.9 MB, larger than the message limit: not fetched)");
  EXPECT_EQ(grid()->item(4, 2)->text(), "good two");
  // Endless message or not, the page has to give up: fewer than 24 MiB may have been sent by then.
  EXPECT_LT(server.endlessBytesSent(), qint64(24) << 20);
  show(4);
  // Shows that the connection is still usable after the bad messages.
  EXPECT_EQ(text("Edit17"), "good two");
  // The large one is fetched only within the limit the settings give.
  const int before = server.connections();
  show(3);
  ASSERT_EQ(w.prompter.messages.size(), 1);
  EXPECT_TRUE(w.prompter.messages[0].text.contains("Mail/MessageLimitMiB"));
  // The size is known from the list, so the message is turned down without contacting the server,
  // and the one shown before stays.
  EXPECT_EQ(server.connections(), before);
  EXPECT_EQ(text("Edit17"), "good two");
  // 100 MiB is above the 80 MiB of the message, so it may be fetched now.
  ASSERT_TRUE(w.window->secrets().setValue(brontel::Secret::MailMessageLimitMiB, "100"));
  // Moves off row 3 first, because selecting a row that is already selected changes nothing and
  // would fetch nothing.
  show(4);
  show(3);
  EXPECT_EQ(text("Edit17"), "huge");
}

}  // namespace
