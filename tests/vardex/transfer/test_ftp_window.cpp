// The FTP window against the test FTP server: sign-on, the tree, walking folders, transfers,
// deleting, new folders and the kept server addresses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ftp/Listing.h"
#include "tests/support/AbortingFtpServer.h"
#include "tests/support/OtherFtpServer.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/vardex/transfer/FtpSession.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/KindImages.h"
#include "vardex/browse/TNewFolder1.h"
#include "vardex/browse/TShellList.h"
#include "tests/support/Waits.h"

namespace {

using testing_support::FtpSession;
using testing_support::ftpServerRunning;
using testing_support::readFile;
using testing_support::writeFile;
using vardex::Globals1;

class FtpWindow : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(f.open()); }
  QString addressFile() const { return f.s.path("IPAddresses.Ini"); }
  // The main file list shows a folder of the data folder, read.
  QString showLocalFolder(const QString& name) {
    const QString folder = f.s.path(name);
    QDir().mkpath(folder);
    f.s.window->PTxShList1->setMask("*.*");
    f.s.window->PTxShList1->setFolder(folder);
    return folder;
  }
  FtpSession f;
};

TEST_F(FtpWindow, OpensForASignOnAndRefusesBlankFieldsWithTheirMessageAndFocus) {
  EXPECT_TRUE(Globals1.FTPWIN_FLG);
  EXPECT_EQ(f.ftp->Text2->text(), "Administrator");
  EXPECT_EQ(f.ftp->Text3->echoMode(), QLineEdit::Password);
  EXPECT_EQ(f.ftp->OKBtn1->text(), "Connect");
  struct Case {
    const char* address;
    const char* user;
    const char* password;
    const char* message;
    QWidget* focus;
  };
  const Case cases[] = {
      {"  ", "u", "p", "You must Enter a URL or IP Address.", f.ftp->CMBIPLIST},
      {"127.0.0.1", " ", "p", "You must Enter a User ID.", f.ftp->Text2},
      {"127.0.0.1", "u", "   ", "You must Enter a Password.", f.ftp->Text3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    f.s.prompter.messages.clear();
    f.fill(c.address, c.user, c.password);
    f.ftp->OKBtn1->click();
    ASSERT_EQ(f.s.prompter.messages.size(), 1);
    EXPECT_EQ(f.s.prompter.messages[0].text, c.message);
    EXPECT_EQ(f.s.prompter.messages[0].title, "Vardex");
    QWidget* focused = f.ftp->focusWidget();
    EXPECT_TRUE(focused == c.focus || c.focus->isAncestorOf(focused));
    EXPECT_EQ(f.ftp->OKBtn1->text(), "Connect");
    EXPECT_FALSE(f.ftp->busy());
  }
  // A sign-on inside the address is refused before anything is sent, and never kept.
  f.s.prompter.messages.clear();
  f.fill("u:secret@127.0.0.1", "u", "p");
  f.ftp->OKBtn1->click();
  EXPECT_EQ(f.s.prompter.messages.size(), 1);
  EXPECT_EQ(f.ftp->CMBIPLIST->count(), 0);
  EXPECT_FALSE(f.ftp->busy());
}

TEST_F(FtpWindow, SignOnListsTheServersLinesAndKeepsEachAddressSpellingOnce) {
  if (!ftpServerRunning()) GTEST_SKIP() << "the test FTP server is not running";
  f.putOnServer("my file.txt", "text");
  writeFile(f.home() + "/photos/a.jpg", "x");

  writeFile(f.home() + "/README", "a file without extension");
  writeFile(f.home() + "/two\nlines.txt", "a name with a line break");

  ASSERT_TRUE(f.connectAs("127.0.0.1"));
  EXPECT_EQ(f.ftp->CMBIPLIST->count(), 1);
  // One node per entry in the server's order, each showing its name on one line.
  QByteArray listing;
  ASSERT_EQ(testing_support::runProgram("curl", {"-s", "--user", f.user + ": pw", "ftp://127.0.0.1/"},
                                        &listing),
            0);
  QStringList expected;
  for (const ftp::Entry& e : ftp::parseListing(listing)) expected << e.name;
  EXPECT_EQ(f.nodeTexts(), expected);
  // This server ends its lines with LF alone, so a name's own line break cannot be told from
  // a line end: the listing shows two entries, each a line of its own.
  EXPECT_EQ(expected.size(), 5);
  EXPECT_TRUE(f.nodeTexts().contains("two"));
  EXPECT_TRUE(f.nodeTexts().contains("lines.txt"));
  const struct {
    const char* name;
    int image;
  } kinds[] = {{"my file.txt", vardex::kindimages::kText},
               {"photos", vardex::kindimages::kFolder},
               {"README", vardex::kindimages::kUnknown},
               {"lines.txt", vardex::kindimages::kText}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(f.node(QString::fromUtf8(k.name)));
    EXPECT_EQ(f.node(QString::fromUtf8(k.name))->data(0, vardex::TFTPForm1::kImageRole).toInt(), k.image);
  }

  ASSERT_TRUE(f.disconnect());
  EXPECT_EQ(f.ftp->OKBtn1->text(), "Connect");
  ASSERT_TRUE(f.connectAs("127.0.0.1"));
  ASSERT_TRUE(f.disconnect());
  ASSERT_TRUE(f.connectAs("LOCALHOST"));
  ASSERT_TRUE(f.disconnect());
  ASSERT_TRUE(f.connectAs("localhost"));
  QStringList kept;
  for (int i = 0; i < f.ftp->CMBIPLIST->count(); ++i) kept << f.ftp->CMBIPLIST->itemText(i);
  EXPECT_EQ(kept, QStringList({"127.0.0.1", "LOCALHOST", "localhost"}));
  EXPECT_TRUE(f.s.prompter.messages.isEmpty());

  // The main window's close writes the list while the window exists.
  f.s.window->close();
  EXPECT_EQ(readFile(addressFile()), "127.0.0.1\r\nLOCALHOST\r\nlocalhost\r\n");
}

// A failed sign-on says why, naming the server; the window stays as it was and keeps nothing.
TEST_F(FtpWindow, AFailedSignOnSaysWhy) {
  if (!ftpServerRunning()) GTEST_SKIP() << "the test FTP server is not running";
  const struct {
    const char* address;
    const char* password;
    const char* words;
  } cases[] = {
      {"127.0.0.1", "pw", "127.0.0.1 refused the user ID or password."},
      {"127.0.0.1:9", " pw", "No FTP server answers at 127.0.0.1 port 9"},
      {"no-such-server.invalid", " pw", "No server named no-such-server.invalid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    f.s.prompter.messages.clear();
    ASSERT_FALSE(f.connectAs(QString::fromUtf8(c.address), QString::fromUtf8(c.password)));
    ASSERT_EQ(f.s.prompter.messages.size(), 1);
    EXPECT_TRUE(f.s.prompter.messages[0].text.contains(QString::fromUtf8(c.words)))
        << f.s.prompter.messages[0].text.toStdString();
    EXPECT_EQ(f.ftp->OKBtn1->text(), "Connect");
    EXPECT_EQ(f.ftp->CMBIPLIST->count(), 0);
    EXPECT_FALSE(f.ftp->busy());
  }
}

// A server on another port is reached as "host:port" and "ftp://host:port", and each spelling
// is kept.
TEST_F(FtpWindow, ASignOnReachesAServerOnAnotherPort) {
  QTemporaryDir home;
  writeFile(home.filePath("elsewhere.jpg"), "x");
  testing_support::OtherFtpServer server(home.path());
  ASSERT_NE(server.port(), 0);
  const QStringList typed = {QStringLiteral("127.0.0.1:%1").arg(server.port()),
                             QStringLiteral("ftp://127.0.0.1:%1").arg(server.port())};
  for (const QString& address : typed) {
    SCOPED_TRACE(address.toStdString());
    f.fill(address, "other", "secret");
    ASSERT_TRUE(f.run([&] { f.ftp->OKBtn1->click(); }));
    ASSERT_EQ(f.ftp->OKBtn1->text(), "DisConnect");
    EXPECT_EQ(f.nodeTexts(), QStringList{"elsewhere.jpg"});
    ASSERT_TRUE(f.disconnect());
  }
  QStringList kept;
  for (int i = 0; i < f.ftp->CMBIPLIST->count(); ++i) kept << f.ftp->CMBIPLIST->itemText(i);
  EXPECT_EQ(kept, typed);
  EXPECT_TRUE(f.s.prompter.messages.isEmpty());
}

TEST_F(FtpWindow, ClosingWritesTheAddressesOnlyWhileConnected) {
  if (!ftpServerRunning()) GTEST_SKIP() << "the test FTP server is not running";
  ASSERT_TRUE(f.connectAs("127.0.0.1"));
  ASSERT_TRUE(f.disconnect());
  f.ftp->CancelBtn->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.ftp.isNull(); }, testing_support::kPatientMs));
  EXPECT_FALSE(QFile::exists(addressFile()));
  EXPECT_FALSE(Globals1.FTPWIN_FLG);

  ASSERT_TRUE(f.attach());
  ASSERT_TRUE(f.connectAs("127.0.0.1"));
  f.ftp->CancelBtn->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.ftp.isNull(); }, testing_support::kPatientMs));
  EXPECT_EQ(readFile(addressFile()), "127.0.0.1\r\n");
  EXPECT_TRUE(QTest::qWaitFor([&] { return FtpSession::serverLog().contains(f.sent("QUIT")); }, testing_support::kPatientMs));
}

TEST_F(FtpWindow, WalksIntoFoldersAndShowsTheServersRefusal) {
  if (!ftpServerRunning()) GTEST_SKIP() << "the test FTP server is not running";
  writeFile(f.home() + "/pics/inner.jpg", "x");
  writeFile(f.home() + "/photos.old/old.jpg", "x");
  f.putOnServer("README", "read me");
  ASSERT_TRUE(f.connectAs("127.0.0.1"));
  const QStringList root = f.nodeTexts();

  // Up at the server's root: the listing as the server answers, the same.
  ASSERT_TRUE(f.run([&] { f.ftp->UpFldrBtn->click(); }));
  EXPECT_EQ(f.nodeTexts(), root);

  ASSERT_TRUE(f.doubleClick("pics"));
  EXPECT_TRUE(f.node("inner.jpg"));
  EXPECT_EQ(f.ftp->client().currentFolder(), "/pics");
  ASSERT_TRUE(f.run([&] { f.ftp->UpFldrBtn->click(); }));
  EXPECT_EQ(f.nodeTexts(), root);

  ASSERT_TRUE(f.doubleClick("photos.old"));
  EXPECT_TRUE(f.node("old.jpg"));
  ASSERT_TRUE(f.run([&] { f.ftp->UpFldrBtn->click(); }));

  // "README" is a file: a double click sends nothing.
  ASSERT_EQ(f.node("README")->data(0, vardex::TFTPForm1::kImageRole).toInt(),
            vardex::kindimages::kUnknown);
  f.s.prompter.messages.clear();
  f.ftp->TreeView1->setCurrentItem(f.node("README"));
  emit f.ftp->TreeView1->itemDoubleClicked(f.node("README"), 0);
  EXPECT_FALSE(f.ftp->busy());
  EXPECT_TRUE(f.s.prompter.messages.isEmpty());

  // A folder gone since the listing: entering it gets the server's refusal and the tree stays.
  ASSERT_TRUE(QDir(f.home() + "/pics").removeRecursively());
  ASSERT_TRUE(f.doubleClick("pics"));
  ASSERT_EQ(f.s.prompter.messages.size(), 1);
  EXPECT_EQ(f.s.prompter.messages[0].title, "Vardex");
  EXPECT_FALSE(f.s.prompter.messages[0].text.isEmpty());
  EXPECT_EQ(f.nodeTexts(), root);
  EXPECT_EQ(f.ftp->client().currentFolder(), "/");
}

TEST_F(FtpWindow, DownloadsIntoTheListsFolderNeverOverAFileNorOutsideIt) {
  if (!ftpServerRunning()) GTEST_SKIP() << "the test FTP server is not running";
  QByteArray big(1024 * 1024, '\0');
  for (int i = 0; i < big.size(); ++i) big[i] = char((i * 7 + i / 1000) & 0xff);
  f.putOnServer("big file.bin", big);
  const QString local = showLocalFolder("Local");
  ASSERT_TRUE(f.connectAs("127.0.0.1"));

  f.click("big file.bin");
  EXPECT_EQ(f.ftp->lastClickedName(), "big file.bin");
  ASSERT_TRUE(f.run([&] { f.ftp->FileTrLocalBtn->click(); }));
  EXPECT_TRUE(f.s.prompter.messages.isEmpty());
  EXPECT_EQ(readFile(local + "/big file.bin"), big);

  // Onto an existing file: the message, and the file as it was.
  writeFile(local + "/big file.bin", "mine");
  f.click("big file.bin");
  f.ftp->FileTrLocalBtn->click();
  ASSERT_EQ(f.s.prompter.messages.size(), 1);
  EXPECT_EQ(f.s.prompter.messages[0].text,
            "Destination file already exists: \"big file.bin\" in \"" + local + "\".");
  EXPECT_EQ(readFile(local + "/big file.bin"), "mine");

  // Names from a listing that would leave the folder are refused before anything is sent.
  const QStringList evil = {"../evil", "a/b", ".."};
  QList<ftp::Entry> entries;
  for (const QString& name : evil)
    entries << ftp::parseLine("-rw-r--r--   1 owner group       10 Jan 02  2023 " + name);
  f.ftp->BuildFTPTreeList(entries);
  for (const QString& name : evil) {
    SCOPED_TRACE(name.toStdString());
    f.s.prompter.messages.clear();
    f.click(name);
    f.ftp->FileTrLocalBtn->click();
    ASSERT_EQ(f.s.prompter.messages.size(), 1);
    EXPECT_TRUE(f.s.prompter.messages[0].text.contains(name));
    EXPECT_FALSE(f.ftp->busy());
  }
  EXPECT_FALSE(QFile::exists(f.s.path("evil")));
  EXPECT_FALSE(FtpSession::serverLog().contains(f.sent("RETR /../evil")));
  EXPECT_FALSE(FtpSession::serverLog().contains(f.sent("RETR /a/b")));
}

// A download the server breaks off after the last byte: the message says so in plain words
// naming the server and the file, and the bar no longer stands full while it is shown.
TEST_F(FtpWindow, AFailedDownloadSaysWhyAndLeavesNoFullBar) {
  testing_support::AbortingFtpServer server;
  ASSERT_GT(server.port(), 0) << "the stand-in server did not start";
  struct BarWatch : testing_support::ScriptedPrompter {
    QProgressBar* bar = nullptr;
    QList<bool> fullBar;
    QMessageBox::StandardButton message(QWidget* parent, QMessageBox::Icon icon,
                                        const QString& title, const QString& text,
                                        QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton) override {
      fullBar << (bar->isVisible() && bar->value() == bar->maximum());
      return ScriptedPrompter::message(parent, icon, title, text, buttons, defaultButton);
    }
  } watch;
  watch.bar = f.ftp->findChild<QProgressBar*>("FTPProgress");
  ASSERT_TRUE(watch.bar);
  const QString local = showLocalFolder("Broken");
  ASSERT_TRUE(f.connectAs(server.address()));
  f.click("photo.jpg");
  ASSERT_TRUE(f.run([&] { f.ftp->FileTrLocalBtn->click(); }));
  ASSERT_EQ(watch.messages.size(), 1);
  EXPECT_TRUE(watch.messages[0].text.startsWith(
      "The download of \"photo.jpg\" from 127.0.0.1 port " + QString::number(server.port()) +
      " broke off before the end"))
      << watch.messages[0].text.toStdString();
  EXPECT_EQ(watch.fullBar, QList<bool>{false});
  EXPECT_TRUE(QDir(local).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(FtpWindow, AStoppedDownloadLeavesNothing) {
  if (!ftpServerRunning()) GTEST_SKIP() << "the test FTP server is not running";
  QFile big(f.home() + "/huge.bin");
  QDir().mkpath(f.home());
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  ASSERT_TRUE(big.resize(256LL * 1024 * 1024));  // sparse on the server's disk
  big.close();
  const QString local = showLocalFolder("Stopped");
  ASSERT_TRUE(f.connectAs("127.0.0.1"));
  f.click("huge.bin");
  ASSERT_TRUE(f.run([&] {
    f.ftp->FileTrLocalBtn->click();
    EXPECT_TRUE(f.ftp->busy());
    EXPECT_FALSE(f.ftp->FileTrLocalBtn->isEnabled());
    QTest::keyClick(f.ftp.data(), Qt::Key_Escape);
  }));
  EXPECT_FALSE(f.ftp->busy());
  EXPECT_TRUE(f.ftp->FileTrLocalBtn->isEnabled());
  EXPECT_TRUE(QDir(local).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
  EXPECT_TRUE(f.s.prompter.messages.isEmpty());  // a stop is no error
}

TEST_F(FtpWindow, UploadsTheListsSelectedRegularFileOnly) {
  if (!ftpServerRunning()) GTEST_SKIP() << "the test FTP server is not running";
  const QString local = showLocalFolder("Up");
  writeFile(local + "/up load.txt", "going up");
  QDir().mkpath(local + "/sub");
  ASSERT_TRUE(f.connectAs("127.0.0.1"));

  // Nothing selected in the file list: nothing sent.
  f.ftp->FileTrRemoteBtn->click();
  EXPECT_FALSE(f.ftp->busy());
  // A folder selected: nothing sent either.
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.s.window->PTxShList1->selectName("sub"); }, testing_support::kPatientMs));
  f.ftp->FileTrRemoteBtn->click();
  EXPECT_FALSE(f.ftp->busy());
  EXPECT_FALSE(FtpSession::serverLog().contains(f.sent("STOR")));

  ASSERT_TRUE(QTest::qWaitFor([&] { return f.s.window->PTxShList1->selectName("up load.txt"); }, testing_support::kPatientMs))
      << f.s.window->PTxShList1->shownNames().join('|').toStdString();
  ASSERT_TRUE(f.run([&] { f.ftp->FileTrRemoteBtn->click(); }));
  EXPECT_EQ(readFile(f.home() + "/up load.txt"), "going up");
  EXPECT_TRUE(f.node("up load.txt"));  // listed again after the store
}

TEST_F(FtpWindow, NewFolderAndDeleteActOnTheCurrentFolderAndTheSelectedNode) {
  if (!ftpServerRunning()) GTEST_SKIP() << "the test FTP server is not running";
  f.putOnServer("my file.txt", "bye");
  f.putOnServer("file.txt", "stays");
  QDir().mkpath(f.home() + "/emptydir");
  writeFile(f.home() + "/pics/inner.jpg", "x");
  ASSERT_TRUE(f.connectAs("127.0.0.1"));

  // The New Folder dialog in its FTP form: "/" first, the local disk not looked at.
  auto answerNewFolder = [&](const QString& typed, bool ok) {
    f.s.prompter.onExec = [typed, ok](QDialog* d) {
      EXPECT_EQ(d->objectName(), "TNewFolder1");
      d->show();
      auto* text = d->findChild<QLineEdit*>("Text1");
      EXPECT_EQ(text->text(), "/");
      text->setText(typed);
      d->findChild<QPushButton*>(ok ? "OKBtn1" : "CancelBtn")->click();
      return d->result();
    };
  };
  const QByteArray before = FtpSession::serverLog();
  answerNewFolder("/newdir", false);
  f.ftp->MakeDirBtn->click();
  EXPECT_FALSE(f.ftp->busy());
  EXPECT_EQ(FtpSession::serverLog().count(f.sent("MKD")), before.count(f.sent("MKD")));

  ASSERT_TRUE(f.doubleClick("pics"));
  answerNewFolder("/newdir", true);
  ASSERT_TRUE(f.run([&] { f.ftp->MakeDirBtn->click(); }));
  EXPECT_TRUE(QFileInfo(f.home() + "/pics/newdir").isDir());
  EXPECT_TRUE(f.node("newdir"));
  EXPECT_FALSE(Globals1.FTPDIR_FLG);
  // A name that happens to be a folder on this disk ("/tmp") is still made on the server.
  answerNewFolder("/tmp", true);
  ASSERT_TRUE(f.run([&] { f.ftp->MakeDirBtn->click(); }));
  EXPECT_TRUE(QFileInfo(f.home() + "/pics/tmp").isDir());

  // A name with a folder in it is refused by the window; nothing sent.
  f.s.prompter.messages.clear();
  answerNewFolder("/x/y", true);
  f.ftp->MakeDirBtn->click();
  EXPECT_EQ(f.s.prompter.messages.size(), 1);
  EXPECT_FALSE(f.ftp->busy());
  ASSERT_TRUE(f.run([&] { f.ftp->UpFldrBtn->click(); }));

  // Delete: nothing without a click; then the question, and DELE or RMD by the node.
  f.s.prompter.messages.clear();
  f.ftp->DeleteBtn->click();
  EXPECT_TRUE(f.s.prompter.messages.isEmpty());
  f.click("my file.txt");
  f.s.prompter.answers = {QMessageBox::No};
  f.ftp->DeleteBtn->click();
  ASSERT_EQ(f.s.prompter.messages.size(), 1);
  EXPECT_EQ(f.s.prompter.messages[0].text, "Do Your want to Delete - my file.txt From 127.0.0.1 ?");
  EXPECT_FALSE(f.ftp->busy());
  EXPECT_TRUE(QFile::exists(f.home() + "/my file.txt"));

  f.s.prompter.answers = {QMessageBox::Yes};
  ASSERT_TRUE(f.run([&] { f.ftp->DeleteBtn->click(); }));
  EXPECT_FALSE(QFile::exists(f.home() + "/my file.txt"));
  EXPECT_TRUE(QFile::exists(f.home() + "/file.txt"));  // not the last word's file
  EXPECT_TRUE(FtpSession::serverLog().contains(f.sent("DELE /my file.txt")));
  EXPECT_TRUE(f.ftp->lastClickedName().isEmpty());  // the refill forgets the click

  f.click("emptydir");
  f.s.prompter.answers = {QMessageBox::Yes};
  ASSERT_TRUE(f.run([&] { f.ftp->DeleteBtn->click(); }));
  EXPECT_FALSE(QFileInfo::exists(f.home() + "/emptydir"));
  EXPECT_TRUE(FtpSession::serverLog().contains(f.sent("RMD /emptydir")));
  EXPECT_FALSE(f.node("emptydir"));
}

}  // namespace
