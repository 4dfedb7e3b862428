// The FTP window offscreen, inside a started main window, against the test FTP server
// (scripts/servers/ftp.start: any user, password " pw").
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "brontel/share/ftp/TFTPFM1.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/OtherFtpServer.h"
#include "tests/support/Waits.h"

namespace {

QString serversDir() { return qEnvironmentVariable("SUITE_SERVERS_DIR"); }
// The ready file in the servers folder is the sign that the server is up. With the variable unset
// the folder name is empty, which counts as not running, so the tests that need this server skip.
bool serverRunning() {
  return !serversDir().isEmpty() && QFile::exists(serversDir() + "/ftp.ready");
}
QByteArray serverLog() {
  QFile f(serversDir() + "/ftp/ftp.log");
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Starts a main window for each test and works on the FTP window found inside it. The random user
// name gives each test its own home folder on the shared server and its own mark in the server
// log, so files and log lines of other tests do not disturb the checks.
class FtpWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    w.start();
    // The window is looked up by object name among the main window's children, so the main window
    // owns it and the fixture must not delete it.
    ftpWin = w.window->findChild<brontel::TFTPFM1*>("TFTPFM1");
    ASSERT_NE(ftpWin, nullptr);
    ftpWin->show();
    user = QStringLiteral("w%1").arg(QRandomGenerator::global()->generate());
  }
  // Gives null when no child has both this object name and type T. Most callers use the result at
  // once, so a renamed widget crashes the test instead of failing an assertion.
  template <typename T>
  T* find(const char* name) {
    return ftpWin->findChild<T*>(QString::fromLatin1(name));
  }
  void fill(const QString& host, const QString& u, const QString& password) {
    find<QComboBox>("CMBIPLIST")->setEditText(host);
    find<QLineEdit>("EdtUserID")->setText(u);
    find<QLineEdit>("EdtPasswrd")->setText(password);
  }
  // Signs on as the fixture's user and waits for the button caption to change, since the click
  // returns before the server has answered. Messages held by the prompter are then reported as
  // failures, including older ones, so clear expected messages before calling this.
  bool connectTo(const QString& host) {
    fill(host, user, QStringLiteral(" pw"));
    find<QPushButton>("ConnectBtn")->click();
    const bool ok = QTest::qWaitFor(
        [&] { return find<QPushButton>("ConnectBtn")->text() == "DisConnect"; }, testing_support::kPatientMs);
    for (const auto& m : w.prompter.messages) ADD_FAILURE() << m.text.toStdString();
    return ok;
  }
  // The caption is back to Connect as soon as the click returns, but the client may still be
  // finishing. Waiting until it is idle lets the next sign-on start from a settled state.
  void disconnect() {
    find<QPushButton>("ConnectBtn")->click();
    ASSERT_EQ(find<QPushButton>("ConnectBtn")->text(), "Connect");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ftpWin->client().busy(); }, testing_support::kPatientMs));
  }
  QStringList hosts() {
    QStringList out;
    auto* box = find<QComboBox>("CMBIPLIST");
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
  }
  QString home() const { return serversDir() + "/ftp/home/" + user; }
  // Writes straight into the user's home folder on disk, without FTP. Call it before connecting so
  // that the first listing already holds the file; mkpath is needed because the user name is new
  // for each test.
  void put(const QString& name, const QByteArray& data = "x") {
    QDir().mkpath(home());
    QFile f(home() + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  // Searches the top level only, by the text of column 0. The item belongs to the tree and dies
  // when the tree is refilled, so look it up again instead of keeping the pointer.
  QTreeWidgetItem* node(const QString& name) {
    const auto found = find<QTreeWidget>("TreeView1")->findItems(name, Qt::MatchExactly, 0);
    return found.isEmpty() ? nullptr : found.first();
  }

  brontel_tests::StartedWindow w;
  brontel::TFTPFM1* ftpWin = nullptr;
  QString user;
};

TEST_F(FtpWindow, BlankEntriesAreRefusedWithTheirMessageAndFocus) {
  struct Case {
    const char* host;
    const char* user;
    const char* password;
    const char* message;
    const char* focus;
  };
  // Each row leaves just one box blank, so the message can only come from that box. Spaces alone
  // count as blank, even in the password, where a leading space is otherwise significant.
  const Case cases[] = {
      {"  ", "u", "p", "You must Enter a URL or IP Address.", "CMBIPLIST"},
      {"127.0.0.1", " ", "p", "You must Enter a User ID.", "EdtUserID"},
      {"127.0.0.1", "u", "   ", "You must Enter a Password.", "EdtPasswrd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    w.prompter.messages.clear();
    fill(c.host, c.user, c.password);
    find<QPushButton>("ConnectBtn")->click();
    ASSERT_EQ(w.prompter.messages.size(), 1);
    EXPECT_EQ(w.prompter.messages[0].text, c.message);
    QWidget* box = find<QWidget>(c.focus);
    // This asks the window for its own focus widget, which needs no active window. The ancestor
    // test below is for the combo box, whose inner line edit may hold the focus in its place.
    QWidget* focused = ftpWin->focusWidget();
    EXPECT_TRUE(focused == box || box->isAncestorOf(focused));
    EXPECT_EQ(find<QPushButton>("ConnectBtn")->text(), "Connect");
  }
}

TEST_F(FtpWindow, EachBoxHasALabelWhoseLetterTakesTheKeyboardToIt) {
  ftpWin->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(ftpWin));
  // Focus starts outside the three boxes, so the first shortcut has to move it. Each later case
  // starts from the box reached before it.
  find<QTreeWidget>("TreeView1")->setFocus(Qt::TabFocusReason);
  struct Case {
    const char* box;
    const char* label;
    Qt::Key letter;
  };
  const Case cases[] = {{"CMBIPLIST", "Server:", Qt::Key_S},
                        {"EdtUserID", "User ID:", Qt::Key_U},
                        {"EdtPasswrd", "Password:", Qt::Key_P}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    QWidget* box = find<QWidget>(c.box);
    QLabel* label = nullptr;
    for (QLabel* l : ftpWin->findChildren<QLabel*>())
      if (l->buddy() == box) label = l;
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->isVisible());
    // The label text carries the & that marks its shortcut letter; it is removed before comparing.
    EXPECT_EQ(label->text().remove(u'&'), c.label);
    // Just before its box, on the same row.
    EXPECT_LE(label->mapTo(ftpWin, QPoint(label->width(), 0)).x(), box->mapTo(ftpWin, QPoint(0, 0)).x());
    QTest::keyClick(QApplication::focusWidget(), c.letter, Qt::AltModifier);
    QWidget* focused = QApplication::focusWidget();
    EXPECT_TRUE(focused == box || box->isAncestorOf(focused));
  }
}

TEST_F(FtpWindow, ServerListKeepsEachSpellingOnceAndIsWrittenOnClose) {
  if (!serverRunning()) GTEST_SKIP() << "the test FTP server is not running";
  const QString file = ftpWin->hostsFile();
  // Closing writes the list even when nothing was connected, and the same window object is shown
  // again afterwards.
  ftpWin->close();
  EXPECT_EQ(QFileInfo(file).size(), 0);  // an empty list: an empty file
  ftpWin->show();

  ASSERT_TRUE(connectTo("127.0.0.1"));
  disconnect();
  ASSERT_TRUE(connectTo("127.0.0.1"));
  disconnect();
  ASSERT_TRUE(connectTo("LOCALHOST"));
  disconnect();
  ASSERT_TRUE(connectTo("localhost"));
  EXPECT_EQ(hosts(), QStringList({"127.0.0.1", "LOCALHOST", "localhost"}));

  // A failed sign-on says why; nothing is added and the window stays disconnected.
  disconnect();
  // The first case drops only the leading space of the password, so it also shows that the space
  // is sent as typed. The second shows that the part after the colon is used as the port.
  const struct {
    const char* host;
    const char* password;
    const char* words;
  } failures[] = {
      {"127.0.0.1", "pw", "127.0.0.1 refused the user ID or password."},
      {"127.0.0.1:9", " pw", "No FTP server answers at 127.0.0.1 port 9"},
  };
  for (const auto& c : failures) {
    SCOPED_TRACE(c.host);
    w.prompter.messages.clear();
    fill(c.host, user, c.password);
    find<QPushButton>("ConnectBtn")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.prompter.messages.isEmpty(); }, testing_support::kPatientMs));
    EXPECT_TRUE(w.prompter.messages[0].text.contains(c.words)) << w.prompter.messages[0].text.toStdString();
    // The message can appear before the client has finished, so the next case must not start until
    // it is idle.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ftpWin->client().busy(); }, testing_support::kPatientMs));
    EXPECT_EQ(find<QPushButton>("ConnectBtn")->text(), "Connect");
    EXPECT_EQ(hosts().size(), 3);
  }
  w.prompter.messages.clear();

  ftpWin->close();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "127.0.0.1\r\nLOCALHOST\r\nlocalhost\r\n");
}

// A server on another port is reached as "host:port"; the listing's kinds decide folder or file.
// This server ends its lines with LF alone, so a name's own line break cannot be told from a
// line end there: each line is a row of its own.
TEST_F(FtpWindow, AnotherPortAndTheListingsKinds) {
  QTemporaryDir other;
  QDir(other.path()).mkdir("album.old");
  for (const char* name : {"README", "two\nlines.txt"}) {
    QFile f(other.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  testing_support::OtherFtpServer server(other.path());
  ASSERT_NE(server.port(), 0);
  // connectTo() is not used here because this server has its own user and password. It is started
  // by the test itself, so no check for the shared server is needed either.
  fill(QStringLiteral("127.0.0.1:%1").arg(server.port()), "other", "secret");
  find<QPushButton>("ConnectBtn")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return find<QPushButton>("ConnectBtn")->text() == "DisConnect"; }, testing_support::kPatientMs));
  EXPECT_TRUE(w.prompter.messages.isEmpty());
  auto* tree = find<QTreeWidget>("TreeView1");
  // Three entries on disk give four rows: album.old, README, and the two halves "two" and
  // "lines.txt".
  ASSERT_EQ(tree->topLevelItemCount(), 4);
  EXPECT_NE(node("lines.txt"), nullptr);
  const struct {
    const char* shown;
    const char* name;
    int tag;
  } rows[] = {{"album.old", "album.old", 1}, {"README", "README", 0}, {"two", "two", 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.shown);
    QTreeWidgetItem* item = node(QString::fromUtf8(r.shown));
    ASSERT_TRUE(item);
    // The real name is kept under its own role, apart from the text shown in the column, and the
    // folder or file tag is under Qt::UserRole.
    EXPECT_EQ(item->data(0, brontel::TFTPFM1::kNameRole).toString(), QString::fromUtf8(r.name));
    EXPECT_EQ(item->data(0, Qt::UserRole).toInt(), r.tag);
  }
  disconnect();
}

TEST_F(FtpWindow, ClicksSelectAndDeleteActsOnTheNamedNode) {
  if (!serverRunning()) GTEST_SKIP() << "the test FTP server is not running";
  put("keep me.txt");
  put("gone.txt");
  ASSERT_TRUE(connectTo("127.0.0.1"));
  auto* tree = find<QTreeWidget>("TreeView1");
  ASSERT_NE(node("keep me.txt"), nullptr);  // the whole name, not its last word
  ASSERT_NE(node("gone.txt"), nullptr);

  // Setting the current item moves the focus but sends no click, so the click handler is called by
  // hand afterwards.
  tree->setCurrentItem(node("gone.txt"));
  ftpWin->TreeView1Click();
  EXPECT_TRUE(ftpWin->SELECTED_FILE.isEmpty());  // the first click after showing selects nothing
  ftpWin->TreeView1Click();
  EXPECT_EQ(ftpWin->SELECTED_FILE, "gone.txt");

  // Focus moved by keyboard, no click: the question and the deletion follow the focused node.
  tree->setCurrentItem(node("keep me.txt"));
  tree->setCurrentItem(node("gone.txt"));
  // The answer has to be in place before the click, because the question is asked while click() is
  // still running; that is also why the message can be checked without waiting.
  w.prompter.answers = {QMessageBox::Yes};
  w.prompter.messages.clear();
  find<QPushButton>("DeleteBtn")->click();
  ASSERT_FALSE(w.prompter.messages.isEmpty());
  EXPECT_EQ(w.prompter.messages[0].text, "Do Your want to Delete - gone.txt From 127.0.0.1 ?");
  // Deletion runs after the click returns. The node's disappearance is the sign that it is done,
  // and only then is the disk checked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return node("gone.txt") == nullptr; }, testing_support::kPatientMs));
  EXPECT_FALSE(QFile::exists(home() + "/gone.txt"));
  EXPECT_TRUE(QFile::exists(home() + "/keep me.txt"));
  EXPECT_TRUE(ftpWin->SELECTED_FILE.isEmpty());  // the refill forgets the old selection

  // Answer No: nothing deleted.
  tree->setCurrentItem(node("keep me.txt"));
  ftpWin->TreeView1Click();
  w.prompter.answers = {QMessageBox::No};
  find<QPushButton>("DeleteBtn")->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !ftpWin->client().busy(); }, testing_support::kPatientMs));
  EXPECT_TRUE(QFile::exists(home() + "/keep me.txt"));
}

TEST_F(FtpWindow, DownloadLandsInTheDownloadFolderAndUploadNeedsACurrentFile) {
  if (!serverRunning()) GTEST_SKIP() << "the test FTP server is not running";
  put("photo one.jpg", "picture bytes");
  // The download folder comes from the main window's path, so it is pointed into the test's own
  // folder before the download starts.
  w.window->WKDWNLD_PATH = w.path("Downloads");
  QDir().mkpath(w.window->WKDWNLD_PATH);
  ASSERT_TRUE(connectTo("127.0.0.1"));
  auto* tree = find<QTreeWidget>("TreeView1");
  tree->setCurrentItem(node("photo one.jpg"));
  ftpWin->TreeView1Click();
  ftpWin->TreeView1Click();
  find<QPushButton>("DownLoadBtn")->click();
  // The file may exist before all its bytes are written, so the wait also needs the client to be
  // idle before the content is read.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return QFile::exists(w.path("Downloads/photo one.jpg")) && !ftpWin->client().busy(); }, testing_support::kPatientMs));
  QFile got(w.path("Downloads/photo one.jpg"));
  ASSERT_TRUE(got.open(QIODevice::ReadOnly));
  EXPECT_EQ(got.readAll(), "picture bytes");

  // A second download onto the same file: the server's copy is not written over ours.
  w.prompter.messages.clear();
  find<QPushButton>("DownLoadBtn")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.prompter.messages.isEmpty(); }, testing_support::kPatientMs));
  EXPECT_TRUE(w.prompter.messages[0].text.contains("exists already"));

  // No current file: UpLoad sends nothing.
  w.window->Label1()->setText(QString());
  find<QPushButton>("UpLoadBtn")->click();
  // Lets events already queued run once, so that an upload started by the click would have a
  // chance to show itself.
  QTest::qWait(0);
  EXPECT_FALSE(ftpWin->client().busy());
  // The log is shared, so the search includes this test's user name; a STOR from another user does
  // not match.
  EXPECT_FALSE(serverLog().contains("[" + user.toUtf8() + "] <- STOR"));

  // With one: the file goes to the current server folder and the tree shows it.
  QFile src(w.path("up.txt"));
  ASSERT_TRUE(src.open(QIODevice::WriteOnly));
  src.write("up");
  // Closing flushes the two bytes to disk before the upload reads the file.
  src.close();
  // The label holds the full path of the current file; on the server and in the tree only its last
  // part, up.txt, is used.
  w.window->Label1()->setText(src.fileName());
  find<QPushButton>("UpLoadBtn")->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return node("up.txt") != nullptr; }, testing_support::kPatientMs));
  EXPECT_TRUE(QFile::exists(home() + "/up.txt"));
}

}  // namespace
