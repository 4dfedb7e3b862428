// The Database tab in a started main window over files the test makes: SQLite through the
// sqlite3 program, Firebird attached embedded, record files, Access files from the test
// writer; the memo window, the sign-on window, and the designer of new record files.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QProcess>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "brontel/browse/FoldersTab.h"
#include "brontel/viewers/DatabaseTab.h"
#include "brontel/viewers/TDbMemo1.h"
#include "platform/cds/Dataset.h"
#include "platform/db/Table.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/MakeMdb.h"
#include "tests/support/TestFiles.h"

using namespace brontel;
using brontel_tests::StartedWindow;
using testing_support::readFile;
using testing_support::runProgram;

namespace {

QString sqlite(const QString& path, const QString& sql) {
  QByteArray out, err;
  EXPECT_EQ(runProgram("sqlite3", {path, sql}, &out, &err), 0) << err.toStdString();
  return QString::fromUtf8(out).trimmed();
}

QByteArray pngBytes(QRgb colour) {
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(colour);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

struct DatabaseFixture : ::testing::Test {
  StartedWindow w;
  DatabaseTab* tab = nullptr;
  QStringList confirmations;   // texts the confirmation window showed
  bool confirmAnswer = false;  // OK or Cancel there
  // The sign-on window: what to type, or null to cancel it.
  std::optional<std::pair<QString, QString>> signOn;
  QStringList signOnUsers;  // the user name it showed when it opened

  void SetUp() override {
    ASSERT_TRUE(w.start());
    w.window->resize(1000, 700);
    w.window->show();
    tab = w.window->database();
    w.prompter.onExec = [this](QDialog* d) {
      if (d->objectName() == "TMessageWin1") {
        confirmations << w.window->MESSAGEWIN_MSG;
        d->findChild<QPushButton*>(confirmAnswer ? "OKBtn" : "CancelBtn")->click();
        return d->result();
      }
      if (d->objectName() == "TDBLogin1") {
        auto* user = d->findChild<QLineEdit*>("UserID");
        signOnUsers << (user->isHidden() ? QStringLiteral("<hidden>") : user->text());
        if (!signOn) {
          d->findChild<QPushButton*>("CancelBtn")->click();
          return d->result();
        }
        user->setText(signOn->first);
        d->findChild<QLineEdit*>("Password")->setText(signOn->second);
        // Enter in the password field is OK.
        emit d->findChild<QLineEdit*>("Password")->returnPressed();
        return d->result();
      }
      return int(QDialog::Rejected);
    };
  }
  template <typename W>
  W* find(const char* name) const {
    return tab->findChild<W*>(QString::fromLatin1(name));
  }
  QString path(const QString& name) const { return w.path(name); }
  QString databaseFolder() const { return w.window->DATABASE_FPATH; }
  bool recordButtonsEnabled() const {
    for (const char* n : {"DBAddBtn", "DBEditBtn", "DBSaveBtn", "DBDeleteBtn", "DBPriorBtn", "DBNextBtn"})
      if (!find<QPushButton>(n)->isEnabled()) return false;
    return true;
  }
  bool recordButtonsDisabled() const {
    for (const char* n : {"DBAddBtn", "DBEditBtn", "DBSaveBtn", "DBDeleteBtn", "DBPriorBtn", "DBNextBtn"})
      if (find<QPushButton>(n)->isEnabled()) return false;
    return true;
  }
};

TEST_F(DatabaseFixture, SqliteFileOpensIntoGrid1AndAnEditReachesTheFile) {
  const QString file = path("shop.sdb");
  sqlite(file,
         "CREATE TABLE items (name VARCHAR(20), notes TEXT, photo IMAGE, raw BLOB, qty INTEGER);"
         "INSERT INTO items VALUES ('bolt','steel',NULL,NULL,5);"
         "INSERT INTO items VALUES ('nut','brass',NULL,NULL,7);"
         "CREATE TABLE other (v TEXT);");
  w.window->ProcessFile(file);
  EXPECT_EQ(w.window->activeTab(), tab);
  auto* grid = find<QTableView>("Grid1");
  EXPECT_FALSE(grid->isHidden());
  EXPECT_TRUE(find<QTableView>("Grid2")->isHidden());
  EXPECT_EQ(find<QComboBox>("CMBDATATBL")->count(), 2);
  EXPECT_EQ(grid->model()->data(grid->model()->index(0, 0)).toString(), "bolt");
  EXPECT_EQ(grid->columnWidth(1), 150);  // memo
  EXPECT_EQ(grid->columnWidth(2), 0);    // graphic
  EXPECT_EQ(grid->columnWidth(3), 0);    // blob
  EXPECT_TRUE(recordButtonsDisabled());
  EXPECT_FALSE(find<QPushButton>("DBNewBtn")->isEnabled());
  EXPECT_EQ(w.window->DATABASE_FILE, file);

  // Typed into the grid, then the row is left.
  grid->setCurrentIndex(grid->model()->index(0, 0));
  ASSERT_TRUE(grid->model()->setData(grid->model()->index(0, 0), "'; \""));
  grid->setCurrentIndex(grid->model()->index(1, 0));
  EXPECT_EQ(sqlite(file, "SELECT name FROM items ORDER BY rowid LIMIT 1;"), "'; \"");
  EXPECT_EQ(sqlite(file, "SELECT count(*) FROM items;"), "2");

  // Another table of the file from the combo.
  auto* combo = find<QComboBox>("CMBDATATBL");
  combo->setCurrentIndex(1);
  emit combo->activated(1);
  EXPECT_EQ(tab->FDTable1()->name(), "other");
}

TEST_F(DatabaseFixture, ViewsThatNeverEndStopWithAMessageAndTheTabGoesOn) {
  const QString file = path("forever.sdb");
  sqlite(file,
         "CREATE TABLE kept (v TEXT); INSERT INTO kept VALUES ('still here');"
         "CREATE VIEW sorted AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
         "SELECT x FROM n ORDER BY x DESC;"
         "CREATE VIEW endless AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
         "SELECT x FROM n;");
  w.window->ProcessFile(file);
  auto* combo = find<QComboBox>("CMBDATATBL");
  auto* grid = find<QTableView>("Grid1");
  ASSERT_EQ(combo->count(), 3);
  // One stops while it is counted, the other while the grid paints its first rows.
  for (int i : {1, 2}) {
    const QString name = combo->itemText(i);
    SCOPED_TRACE(name.toStdString());
    const qsizetype before = w.prompter.messages.size();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
    grid->viewport()->grab();
    grid->viewport()->grab();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.prompter.messages.size() > before; }, 10000));
    EXPECT_EQ(w.prompter.messages.size(), before + 1);
    EXPECT_TRUE(w.prompter.texts().last().contains(
        QStringLiteral("The view \"%1\" takes too long to read").arg(name)))
        << w.prompter.texts().last().toStdString();
  }
  combo->setCurrentIndex(0);
  emit combo->activated(0);
  EXPECT_EQ(grid->model()->data(grid->model()->index(0, 0)).toString(), "still here");
}

TEST_F(DatabaseFixture, FailuresThroughTheDispatcherShowWhyAndCreateNothing) {
  w.window->TabControl1()->setCurrentIndex(0);
  w.window->ProcessFile(path("missing.sdb"));
  EXPECT_NE(w.window->activeTab(), tab);
  EXPECT_TRUE(w.window->Label1()->text().contains("does not exist")) << w.window->Label1()->text().toStdString();
  EXPECT_FALSE(QFileInfo::exists(path("missing.sdb")));
}

TEST_F(DatabaseFixture, RecordFileOpensIntoGrid2WithItsFieldList) {
  const QString file = path("Stock.cds");
  {
    cds::Dataset d({{"Title", cds::FieldType::String, 20}, {"Count", cds::FieldType::Integer, 0}});
    ASSERT_TRUE(d.open(file));
  }
  w.window->ProcessFile(file);
  EXPECT_EQ(w.window->activeTab(), tab);
  EXPECT_FALSE(find<QTableView>("Grid2")->isHidden());
  EXPECT_TRUE(find<QTableView>("Grid1")->isHidden());
  EXPECT_FALSE(find<QWidget>("Panel2")->isHidden());
  EXPECT_TRUE(recordButtonsEnabled());
  EXPECT_TRUE(find<QPushButton>("DBPrintBtn")->isEnabled());
  EXPECT_TRUE(find<QPushButton>("DBNewBtn")->isEnabled());
  auto* list = find<QTableWidget>("StringGrid1");
  ASSERT_EQ(list->rowCount(), 4);  // two fields and two empty rows
  EXPECT_EQ(list->item(0, 0)->text(), "Title");
  EXPECT_EQ(list->item(0, 1)->text(), "String");
  EXPECT_EQ(list->item(0, 2)->text(), "20");
  EXPECT_EQ(list->item(1, 1)->text(), "Integer");

  find<QPushButton>("DBAddBtn")->click();
  find<QPushButton>("DBAddBtn")->click();
  EXPECT_EQ(tab->ClientDataSet3()->recordCount(), 2);
  find<QPushButton>("DBPriorBtn")->click();
  EXPECT_EQ(tab->ClientDataSet3()->recNo(), 0);
  find<QPushButton>("DBDeleteBtn")->click();
  EXPECT_EQ(tab->ClientDataSet3()->recordCount(), 1);

  // The program's own open record file: shown read-only, the status says so.
  const QString own = path("Organize.cds");
  cds::Dataset held({{"Name", cds::FieldType::String, 10}});
  ASSERT_TRUE(held.open(own));
  w.window->ProcessFile(own);
  EXPECT_TRUE(tab->ClientDataSet3()->isReadOnly());
  EXPECT_FALSE(find<QPushButton>("DBAddBtn")->isEnabled());
  EXPECT_TRUE(w.window->Label1()->text().contains("read-only"));
}

TEST_F(DatabaseFixture, MemoFollowsTheSelectedRowAndAPictureGoesIntoThatRowOnly) {
  const QString file = path("album.sdb");
  sqlite(file,
         "CREATE TABLE photos (title VARCHAR(20), notes TEXT, pic IMAGE);"
         "INSERT INTO photos VALUES ('same','first memo',NULL);"
         "INSERT INTO photos VALUES ('same','second memo',NULL);"
         "INSERT INTO photos VALUES ('other','third memo',NULL);");
  w.window->ProcessFile(file);
  auto* grid = find<QTableView>("Grid1");
  auto* memo = tab->DbMemo1();
  grid->setCurrentIndex(grid->model()->index(1, 0));
  EXPECT_TRUE(memo->isVisible());
  EXPECT_EQ(memo->Memo2()->toPlainText(), "second memo");

  const QString picture = path("pic.png");
  testing_support::writeFile(picture, pngBytes(qRgb(200, 10, 10)));
  w.prompter.files << picture;
  emit memo->Image6()->doubleClicked();
  EXPECT_FALSE(memo->Image6()->isHidden());
  EXPECT_EQ(sqlite(file, "SELECT count(*) FROM photos WHERE pic IS NOT NULL;"), "0");  // not yet
  grid->setCurrentIndex(grid->model()->index(2, 0));
  EXPECT_EQ(sqlite(file, "SELECT group_concat(notes) FROM photos WHERE pic IS NOT NULL;"), "second memo");
  EXPECT_EQ(memo->Memo2()->toPlainText(), "third memo");
}

TEST_F(DatabaseFixture, FirebirdFileOpensEmbeddedWithoutSigningOn) {
  const QString lock = path("fblock");
  QDir().mkpath(lock);
  qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
  const QString file = path("parts.fdb");
  const QString script = path("make.sql");
  testing_support::writeFile(script, QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PASSWORD 'x';\n"
                                                    "CREATE TABLE PARTS (NAME VARCHAR(10));\n"
                                                    "INSERT INTO PARTS VALUES ('gear');\nCOMMIT;\n")
                                         .arg(file)
                                         .toUtf8());
  QByteArray out, err;
  ASSERT_EQ(runProgram("isql-fb", {"-q", "-i", script}, &out, &err), 0) << err.toStdString();
  w.window->ProcessFile(file);
  EXPECT_TRUE(signOnUsers.isEmpty());
  ASSERT_NE(tab->FDTable1(), nullptr);
  EXPECT_EQ(tab->FDTable1()->value(0, 0).toString(), "gear");
}


// An Access file asks for the password only when it holds one, once per opening, for the
// password alone; it opens read-only with the right one, and what was typed is never shown.
TEST_F(DatabaseFixture, AccessFileAsksOnceForItsPasswordAndOneWithoutNeverAsks) {
  using C = testing_support::JetColumn;
  const QList<testing_support::JetTable> tables = {
      {"Parts", {{"Name", C::Text, 10}, {"Qty", C::Long}}, {{"gear", 3}, {"cog", 4}}},
      {"Bins", {{"Label", C::Text, 10}}, {{"A1"}}}};
  const QString open = path("open.mdb");
  const QString locked = path("locked.mdb");
  const QString secret = QStringLiteral("T0p-s\u00e9cret");
  testing_support::makeMdb(open, tables);
  testing_support::makeMdb(locked, tables, secret);

  // Cancelled: nothing opens.
  signOn.reset();
  w.window->ProcessFile(locked);
  EXPECT_EQ(signOnUsers, QStringList{"<hidden>"});
  EXPECT_TRUE(w.window->CANCEL_FLG);
  EXPECT_EQ(tab->FDTable1(), nullptr);

  // A wrong password is asked for once and refused with the reason.
  signOn = std::make_pair(QString(), QStringLiteral("guess-one"));
  w.window->ProcessFile(locked);
  EXPECT_EQ(signOnUsers.size(), 2);
  EXPECT_EQ(tab->FDTable1(), nullptr);
  EXPECT_TRUE(w.window->Label1()->text().contains("Not a valid password.")) << w.window->Label1()->text().toStdString();

  signOn = std::make_pair(QString(), secret);
  w.window->ProcessFile(locked);
  EXPECT_EQ(signOnUsers.size(), 3);
  ASSERT_NE(tab->FDTable1(), nullptr);
  EXPECT_EQ(tab->FDTable1()->name(), "Parts");
  EXPECT_EQ(find<QComboBox>("CMBDATATBL")->count(), 2);
  auto* grid = find<QTableView>("Grid1");
  EXPECT_FALSE(grid->isHidden());
  EXPECT_EQ(grid->model()->data(grid->model()->index(1, 0)).toString(), "cog");
  EXPECT_TRUE(tab->FDTable1()->isReadOnly());
  for (const QString& shown : {w.window->Label1()->text(), w.prompter.texts().join("\n")}) {
    EXPECT_FALSE(shown.contains(secret));
    EXPECT_FALSE(shown.contains("guess-one"));
  }

  w.window->ProcessFile(open);
  EXPECT_EQ(signOnUsers.size(), 3);
  ASSERT_NE(tab->FDTable1(), nullptr);
  EXPECT_EQ(tab->FDTable1()->value(0, 0).toString(), "gear");
  EXPECT_TRUE(w.window->Label1()->text().contains("read-only")) << w.window->Label1()->text().toStdString();
}

// A Firebird server of its own on 127.0.0.1: a private root whose security database gives the
// administrator a password other than the shipped one.
struct FirebirdServer {
  static constexpr const char* kPassword = "Tiger7x";
  QTemporaryDir root;
  QProcess server;
  int port = 0;

  bool start() {
    const QString lib = "/usr/lib/x86_64-linux-gnu/firebird/3.0/";
    for (const char* part : {"firebird.msg", "intl", "plugins", "lib", "UDF", "plugins.conf"})
      QFile::link(lib + part, root.filePath(part));
    QDir(root.path()).mkpath("lock");
    const QString security = root.filePath("security3.fdb");
    if (!QFile::copy("/var/lib/firebird/3.0/system/security3.fdb", security)) {
      qWarning() << "no security database to copy";
      return false;
    }
    {
      QTcpServer probe;
      if (!probe.listen(QHostAddress::LocalHost, 0)) return false;
      port = probe.serverPort();
    }
    testing_support::writeFile(root.filePath("firebird.conf"),
                               QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\n"
                                              "SecurityDatabase = %2\n")
                                   .arg(port)
                                   .arg(security)
                                   .toUtf8());
    testing_support::writeFile(root.filePath("databases.conf"), ("security.db = " + security + "\n").toUtf8());
    testing_support::writeFile(root.filePath("user.sql"),
                               QStringLiteral("CREATE OR ALTER USER SYSDBA PASSWORD '%1' USING PLUGIN Srp;\n"
                                              "COMMIT;\n")
                                   .arg(kPassword)
                                   .toUtf8());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FIREBIRD", root.path());
    env.insert("FIREBIRD_LOCK", root.filePath("lock"));
    QProcess isql;
    isql.setProcessEnvironment(env);
    isql.start("isql-fb", {"-q", "-user", "SYSDBA", "-i", root.filePath("user.sql"), security});
    if (!isql.waitForFinished(60000) || isql.exitCode() != 0) {
      qWarning() << "isql-fb:" << isql.readAllStandardError() << isql.readAllStandardOutput();
      return false;
    }
    server.setProcessEnvironment(env);
    server.start("/usr/sbin/firebird", {});
    if (!server.waitForStarted()) return false;
    // Until the server listens: each refused try waits on the process, which returns at once
    // should the server end instead.
    for (int attempt = 0; attempt < 300; ++attempt) {
      QTcpSocket s;
      s.connectToHost(QHostAddress::LocalHost, quint16(port));
      if (s.waitForConnected(100)) return true;
      server.waitForFinished(100);
      if (server.state() != QProcess::Running) {
        qWarning() << "firebird:" << server.readAllStandardError();
        return false;
      }
    }
    qWarning() << "firebird never answered on" << port << server.readAllStandardError();
    return false;
  }
  QString address() const { return QStringLiteral("127.0.0.1/%1").arg(port); }
  ~FirebirdServer() {
    server.terminate();
    if (!server.waitForFinished(10000)) server.kill();
    server.waitForFinished();
  }
};

TEST_F(DatabaseFixture, FirebirdServerAsksForTheAccountOnceTheDefaultIsRefused) {
  FirebirdServer fb;
  ASSERT_TRUE(fb.start());
  const QString lock = path("clientlock");
  QDir().mkpath(lock);
  qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
  const QString file = path("remote.fdb");
  const QString script = path("make.sql");
  testing_support::writeFile(script, QStringLiteral("CREATE DATABASE '%1:%2' USER 'SYSDBA' PASSWORD '%3';\n"
                                                    "CREATE TABLE PARTS (NAME VARCHAR(10));\n"
                                                    "INSERT INTO PARTS VALUES ('cog');\nCOMMIT;\n")
                                         .arg(fb.address(), file, FirebirdServer::kPassword)
                                         .toUtf8());
  QByteArray out, err;
  ASSERT_EQ(runProgram("isql-fb", {"-q", "-i", script}, &out, &err), 0) << err.toStdString();
  ASSERT_TRUE(w.window->secrets().setValue(Secret::DatabaseServer, fb.address()));

  // Cancel: nothing opens and the cancel flag says so.
  signOn.reset();
  w.window->ProcessFile(file);
  EXPECT_EQ(signOnUsers, QStringList{"SYSDBA"});
  EXPECT_TRUE(w.window->CANCEL_FLG);
  EXPECT_EQ(tab->FDTable1(), nullptr);
  EXPECT_TRUE(find<QTableView>("Grid1")->isHidden());

  signOn = std::make_pair(QStringLiteral("SYSDBA"), QString::fromLatin1(FirebirdServer::kPassword));
  w.window->ProcessFile(file);
  EXPECT_EQ(signOnUsers.size(), 2);
  ASSERT_NE(tab->FDTable1(), nullptr);
  EXPECT_EQ(tab->FDTable1()->value(0, 0).toString(), "cog");
  EXPECT_FALSE(find<QTableView>("Grid1")->isHidden());
  for (const QString& shown : {w.window->Label1()->text(), w.prompter.texts().join("\n")}) {
    EXPECT_FALSE(shown.contains(FirebirdServer::kPassword));
    EXPECT_FALSE(shown.contains("masterkey"));
  }
}

// The designer: the field list's rules through its inputs, then the file it creates.
TEST_F(DatabaseFixture, DesignerAddsFieldsAndCreatesTheFile) {
  find<QPushButton>("DBNewBtn")->click();
  EXPECT_EQ(find<QPushButton>("DBNewBtn")->text(), "Old");
  EXPECT_FALSE(find<QLineEdit>("Edit5")->isHidden());
  auto* name = find<QLineEdit>("Edit6");
  auto* type = find<QComboBox>("CMBFIELDTYP");
  auto* size = find<QLineEdit>("Edit7");
  auto* add = find<QPushButton>("DBSave2Btn");
  auto* list = find<QTableWidget>("StringGrid1");
  const auto addField = [&](const QString& n, const QString& t, const QString& s) {
    name->setText(n);
    type->setCurrentIndex(type->findText(t));
    size->setText(s);
    add->click();
  };
  const auto row = [&](int r) {
    return QStringList{list->item(r, 0)->text(), list->item(r, 1)->text(), list->item(r, 2)->text()};
  };
  addField("Title", "String", "");
  addField("Count", "Integer", "20");
  EXPECT_EQ(row(0), (QStringList{"Title", "String", "10"}));
  EXPECT_EQ(row(1), (QStringList{"Count", "Integer", ""}));
  EXPECT_TRUE(confirmations.isEmpty());

  const struct {
    const char* name;
    const char* type;
    const char* size;
    QString message;
  } refused[] = {
      {"title", "String", "", " Field Name already present in this new Database File."},
      {"", "String", "", " Field Name already present in this new Database File."},
      {"Size0", "String", "0", " Field Size must be a Number between 1 and 255."},
      {"Size256", "String", "256", " Field Size must be a Number between 1 and 255."},
      {"SizeAbc", "String", "abc", " Field Size must be a Number between 1 and 255."},
      {"NoType", "", "", " Choose a Field Type for the new Field."},
  };
  for (const auto& r : refused) {
    confirmations.clear();
    addField(r.name, r.type, r.size);
    EXPECT_EQ(confirmations, QStringList{r.message}) << r.name;
    EXPECT_EQ(list->rowCount(), 3) << r.name;
  }
  addField("Price", "Float", "");
  ASSERT_EQ(list->rowCount(), 4);

  find<QLineEdit>("Edit5")->setText("Stock");
  find<QPushButton>("DBSaveBtn")->setEnabled(true);
  tab->DBSaveBtnClick();
  const QString made = QDir(databaseFolder()).filePath("Stock.cds");
  ASSERT_TRUE(QFileInfo::exists(made));
  QByteArray dump;
  ASSERT_EQ(runProgram(testing_support::binPath("cdsdump"), {made}, &dump), 0);
  EXPECT_TRUE(dump.startsWith("fields 3\n0\tTitle\tString\t10\n1\tCount\tInteger\t0\n2\tPrice\tFloat\t0\n"))
      << dump.toStdString();
  EXPECT_TRUE(tab->ClientDataSet3()->isOpen());

  // A name typed with its extension gets one more; replacing an existing file needs an OK.
  find<QLineEdit>("Edit5")->setText("Stock.cds");
  tab->DBSaveBtnClick();
  EXPECT_TRUE(QFileInfo::exists(QDir(databaseFolder()).filePath("Stock.cds.cds")));
  const QByteArray before = readFile(made);
  confirmations.clear();
  confirmAnswer = false;
  find<QLineEdit>("Edit5")->setText("Stock");
  tab->DBSaveBtnClick();
  EXPECT_EQ(confirmations.size(), 1);
  EXPECT_EQ(readFile(made), before);

  // Two rows of one name typed straight into the list: refused, no file.
  list->item(1, 0)->setText("title");
  find<QLineEdit>("Edit5")->setText("Twice");
  tab->DBSaveBtnClick();
  EXPECT_FALSE(QFileInfo::exists(QDir(databaseFolder()).filePath("Twice.cds")));
  EXPECT_TRUE(w.prompter.texts().join("\n").contains("used twice"));

  // A name that would leave the folder is refused.
  find<QLineEdit>("Edit5")->setText("../Out");
  tab->DBSaveBtnClick();
  EXPECT_FALSE(QFileInfo::exists(QDir(databaseFolder()).filePath("../Out.cds")));

  find<QPushButton>("DBNewBtn")->click();
  EXPECT_EQ(find<QPushButton>("DBNewBtn")->text(), "New");
  EXPECT_TRUE(find<QLineEdit>("Edit5")->isHidden());
}

}  // namespace
