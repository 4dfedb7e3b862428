// The Database tab in a started main window over files the test makes: SQLite through the
// sqlite3 program, Firebird attached embedded, record files, Access files from the test
// writer; the memo window, the sign-on window, and the designer of new record files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QProcess>
#include <QTabWidget>
#include <QTcpServer>
#include <QTest>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWindow>
#include <QTest>
#include <atomic>
#include <optional>
#include <signal.h>
#include <unistd.h>
#include <thread>

#include "brontel/browse/FoldersTab.h"
#include "brontel/viewers/DatabaseTab.h"
#include "brontel/viewers/TDbMemo1.h"
#include "brontel/viewers/TRastel1.h"
#include "platform/cds/Dataset.h"
#include "platform/db/Connection.h"
#include "platform/db/Table.h"
#include "platform/foreign/Reader.h"
#include "platform/ui/ForeignWait.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/EndlessViews.h"
#include "tests/support/MakeMdb.h"
#include "tests/support/MakeParadox.h"
#include "tests/support/MakeZip.h"
#include "tests/support/Sqlite3.h"
#include "tests/support/TestFiles.h"
#include "tests/support/RunningHelpers.h"
#include "tests/support/Waits.h"

using namespace brontel;
using brontel_tests::StartedWindow;
using testing_support::readFile;
using testing_support::runProgram;

namespace {

using testing_support::runningHelpers;

using testing_support::sqlite;

QByteArray pngBytes(QRgb colour) {
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(colour);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "PNG");
  return bytes;
}

// As a user chooses a table: the combo's list opened by a click, the entry chosen by keys.
void chooseTable(QComboBox* combo, const QString& name) {
  QTest::mouseClick(combo, Qt::LeftButton);
  QWidget* list = QApplication::focusWidget();
  ASSERT_TRUE(list && list != combo);
  const int to = combo->findText(name);
  ASSERT_GE(to, 0) << name.toStdString();
  for (int i = combo->currentIndex(); i < to; ++i) QTest::keyClick(list, Qt::Key_Down);
  for (int i = combo->currentIndex(); i > to; --i) QTest::keyClick(list, Qt::Key_Up);
  QTest::keyClick(list, Qt::Key_Return);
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
  EXPECT_TRUE(find<QPushButton>("DBNewBtn")->isEnabled());  // a new file can be designed any time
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

// A Paradox table is read and written by the helper program; an edit typed into the grid is in
// the file when the editor closes, and a second open reads it back.
TEST_F(DatabaseFixture, ParadoxTableTakesAnEditTypedIntoTheGrid) {
  const QString file = path("parts.db");
  testing_support::makeParadox(file, "Name", "Qty", {"bolt", "nut"});
  // Opened by the tab's own entry, as its Open opens it.
  ASSERT_TRUE(tab->OpenDatabaseFile(file)) << tab->lastError().toStdString();
  auto* grid = find<QTableView>("Grid1");
  ASSERT_TRUE(tab->FDTable1());
  ASSERT_EQ(grid->model()->rowCount(), 2);
  EXPECT_EQ(grid->model()->data(grid->model()->index(1, 0)).toString(), "nut");

  const QModelIndex cell = grid->model()->index(1, 0);
  // A slow helper run may have shown the wait window: the user comes back to the main window.
  w.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
  grid->setFocus();
  grid->setCurrentIndex(cell);
  QTest::keyClick(grid, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(editor);
  editor->selectAll();
  QTest::keyClicks(editor, "washer");
  QTest::keyClick(editor, Qt::Key_Return);
  // Leaving the row posts it.
  QTest::keyClick(grid, Qt::Key_Up);
  EXPECT_EQ(grid->model()->data(cell).toString(), "washer");

  db::Refusal why;
  auto again = db::connect({"DriverID=ODBC", "Database=" + QFileInfo(file).path()}, &why);
  ASSERT_TRUE(again) << why.message.toStdString();
  QString error;
  auto table = again->open("parts.db", &error);
  ASSERT_TRUE(table) << error.toStdString();
  EXPECT_EQ(table->value(0, 0).toString(), "bolt");
  EXPECT_EQ(table->value(1, 0).toString(), "washer");
  EXPECT_EQ(table->value(1, 1).toInt(), 6);
}

// A wait screen that counts how often it came up.
struct CountingScreen : foreign::WaitScreen {
  static inline std::atomic<int> shown{0};
  void show(const QString&, const std::function<void()>&, bool) override { ++shown; }
};

// An edit confirmed with Enter and at once the row left, as a quick user does, while the helper
// that writes the table takes long: the grid's editor is committed and closed once, and lives
// until its own handling has ended (the wait lets other events run, the editor's queued commit
// among them).
TEST_F(DatabaseFixture, AnEditLeftAtOnceWhileTheHelperIsSlowWritesOnceAndKeepsTheEditorAlive) {
  const QString file = path("parts.db");
  testing_support::makeParadox(file, "Name", "Qty", {"bolt", "nut"});
  ASSERT_TRUE(tab->OpenDatabaseFile(file)) << tab->lastError().toStdString();
  auto* grid = find<QTableView>("Grid1");
  const QModelIndex cell = grid->model()->index(1, 0);
  w.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
  grid->setFocus();
  grid->setCurrentIndex(cell);
  QTest::keyClick(grid, Qt::Key_F2);
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(editor);
  editor->selectAll();
  QTest::keyClicks(editor, "washer");
  // Every helper started is held stopped until the wait screen is up, as a busy machine holds
  // it back: the edit's helper takes longer than the moment the grid waits without events.
  CountingScreen::shown = 0;
  foreign::setWaitScreenFactory([] { return std::make_unique<CountingScreen>(); });
  std::atomic<bool> ended{false};
  std::thread holder([&] {
    while (!ended && CountingScreen::shown == 0)
      for (const QString& pid : runningHelpers()) ::kill(pid.toInt(), SIGSTOP);
    for (const QString& pid : runningHelpers()) ::kill(pid.toInt(), SIGCONT);
  });
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::keyClick(grid, Qt::Key_Up);
  ended = true;
  holder.join();
  ui::installForeignWaitScreen();
  EXPECT_GE(CountingScreen::shown, 1) << "the helper never waited, so this shows nothing";
  EXPECT_TRUE(w.prompter.messages.isEmpty()) << w.prompter.texts().join(" / ").toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->model()->data(cell).toString() == "washer"; },
                              testing_support::kPatientMs))
      << "the grid shows " << grid->model()->data(cell).toString().toStdString() << "; said: "
      << w.prompter.texts().join(" / ").toStdString();
  EXPECT_FALSE(grid->indexWidget(cell)) << "the editor stayed open";

  db::Refusal why;
  auto again = db::connect({"DriverID=ODBC", "Database=" + QFileInfo(file).path()}, &why);
  ASSERT_TRUE(again) << why.message.toStdString();
  QString error;
  auto table = again->open("parts.db", &error);
  ASSERT_TRUE(table) << error.toStdString();
  EXPECT_EQ(table->value(1, 0).toString(), "washer");
  EXPECT_EQ(table->value(0, 0).toString(), "bolt");
}

// A view whose pages take seconds shows its rows after the wait window; one that never ends
// shows its first rows, or, sorted, stops with its message when the user presses the wait
// window's Stop; the tab goes on.
TEST_F(DatabaseFixture, SlowViewsShowAfterTheWaitAndThoseThatNeverEndStopWithAMessage) {
  const QString file = path("forever.sdb");
  sqlite(file, QString::fromLatin1(kEndlessViewsSql) + QString::fromLatin1(kSlowViewSql));
  w.window->ProcessFile(file);
  w.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
  auto* combo = find<QComboBox>("CMBDATATBL");
  auto* grid = find<QTableView>("Grid1");
  ASSERT_EQ(combo->count(), 5);
  const auto waitWindow = [] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->objectName() == "ForeignWait" && top->isVisible()) return top;
    return static_cast<QWidget*>(nullptr);
  };
  const auto choose = [&](const QString& name) {
    chooseTable(combo, name);
    ASSERT_EQ(combo->currentText(), name);
  };

  const qsizetype before = w.prompter.messages.size();
  choose("slow");
  ASSERT_TRUE(QTest::qWaitFor([&] { return waitWindow() != nullptr; }, testing_support::kPatientMs));
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->model()->data(grid->model()->index(2, 1)).toInt() == 4000003; }, testing_support::kPatientMs));
  EXPECT_EQ(grid->model()->data(grid->model()->index(0, 1)).toInt(), 4000001);
  EXPECT_EQ(waitWindow(), nullptr);
  EXPECT_EQ(w.prompter.messages.size(), before);
  // The user is back in the main window, where the keyboard was.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w.window.get(); }, testing_support::kPatientMs));

  // A view of rows without end shows its first ones at once, in its own order, with no wait.
  choose("endless");
  ASSERT_TRUE(QTest::qWaitFor([&] { return grid->model()->data(grid->model()->index(0, 0)).toInt() == 1; }, testing_support::kPatientMs))
      << "awaited: the endless view's first row";
  for (int r : {1, 2, 10}) EXPECT_EQ(grid->model()->data(grid->model()->index(r, 0)).toInt(), r + 1) << r;
  QTest::qWait(300);
  EXPECT_EQ(waitWindow(), nullptr);
  EXPECT_EQ(w.prompter.messages.size(), before);

  // One sorted as a whole never gives its first row: it stops while it is counted.
  for (const char* name : {"sorted"}) {
    SCOPED_TRACE(name);
    const qsizetype told = w.prompter.messages.size();
    choose(name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return waitWindow() && QApplication::activeWindow() == waitWindow(); }, testing_support::kPatientMs));
    auto* stop = qobject_cast<QPushButton*>(QApplication::focusWidget());
    ASSERT_TRUE(stop);
    EXPECT_EQ(stop->text(), "Stop");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.prompter.messages.size() > told; }, testing_support::kPatientMs));
    EXPECT_EQ(w.prompter.messages.size(), told + 1);
    EXPECT_EQ(w.prompter.texts().last(), QStringLiteral("Reading the view \"%1\" was stopped.").arg(name));
    EXPECT_EQ(waitWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w.window.get(); }, testing_support::kPatientMs));
  }
  choose("kept");
  EXPECT_EQ(grid->model()->data(grid->model()->index(0, 0)).toString(), "still here");
}

TEST_F(DatabaseFixture, FailuresThroughTheDispatcherShowWhyAndCreateNothing) {
  w.window->TabControl1()->setCurrentIndex(0);
  w.window->ProcessFile(path("missing.sdb"));
  EXPECT_NE(w.window->activeTab(), tab);
  EXPECT_TRUE(w.window->Label1()->text().contains("does not exist")) << w.window->Label1()->text().toStdString();
  EXPECT_FALSE(QFileInfo::exists(path("missing.sdb")));
}

// Files that are not readable databases are each named with why, from the dispatcher and
// from the Open button, and are left exactly as they were.
TEST_F(DatabaseFixture, AnUnreadableDatabaseFileIsNamedWithWhy) {
  const QString damaged = path("header.sdb");
  sqlite(damaged, "CREATE TABLE t (x); INSERT INTO t VALUES (1);");
  {
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write("not the header!!");
  }
  QByteArray noise(4096, '\0');
  for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
  testing_support::writeFile(path("random.sdb"), noise);
  const QString schema = path("schema.sdb");
  sqlite(schema, "CREATE TABLE t (x); INSERT INTO t VALUES (1); PRAGMA writable_schema=ON; "
                 "UPDATE sqlite_master SET sql='CREATE TABLE t(x' WHERE name='t';");
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"header.sdb", "It is not a SQLite database."},
      {"random.sdb", "It is not a SQLite database."},
      {"schema.sdb", "It is damaged: its table list cannot be read."},
  };
  for (const auto& c : cases) {
    for (const bool fromOpenButton : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (fromOpenButton ? " (Open)" : " (dispatcher)"));
      const QString file = path(c.name);
      const QByteArray before = readFile(file);
      const int messages = w.prompter.messages.size();
      if (fromOpenButton) {
        w.window->setActiveTab(tab);
        w.prompter.files << file;
        find<QPushButton>("DBOpenBtn")->click();
      } else {
        w.window->TabControl1()->setCurrentIndex(0);
        w.window->ProcessFile(file);
        EXPECT_NE(w.window->activeTab(), tab);
      }
      const QString expected = "The database file " + file + " could not be opened. " + c.why;
      ASSERT_EQ(w.prompter.messages.size(), messages + 1);
      EXPECT_EQ(w.prompter.messages.last().text, expected);
      EXPECT_EQ(readFile(file), before);
      EXPECT_EQ(QDir(w.root.path()).entryList({QString(c.name) + "-*"}, QDir::Files), QStringList());
    }
  }
}

// A database with a write-ahead log left beside it (as after a crash) is only read by a view:
// neither the file nor its log changes when another file is opened after it. The first edit
// opens it for writing, and the edit lands.
TEST_F(DatabaseFixture, ViewingASqliteFileLeavesItAndItsLogAsTheyWere) {
  const QString source = path("live.sdb");
  const QString file = path("left.sdb");
  {
    QSqlDatabase writer = QSqlDatabase::addDatabase("QSQLITE", "wal-writer");
    writer.setDatabaseName(source);
    ASSERT_TRUE(writer.open());
    QSqlQuery q(writer);
    ASSERT_TRUE(q.exec("PRAGMA journal_mode=WAL"));
    ASSERT_TRUE(q.exec("PRAGMA wal_autocheckpoint=0"));
    ASSERT_TRUE(q.exec("CREATE TABLE items (name TEXT)"));
    ASSERT_TRUE(q.exec("INSERT INTO items VALUES ('kept in the log')"));
    // The log is copied while the writer still holds it: what a crash leaves behind.
    ASSERT_TRUE(QFile::copy(source, file));
    ASSERT_TRUE(QFile::copy(source + "-wal", file + "-wal"));
    q.finish();
    writer.close();
  }
  QSqlDatabase::removeDatabase("wal-writer");
  const QByteArray fileBefore = readFile(file);
  const QByteArray logBefore = readFile(file + "-wal");
  ASSERT_FALSE(logBefore.isEmpty());
  const QString other = path("other.sdb");
  sqlite(other, "CREATE TABLE t (v TEXT); INSERT INTO t VALUES ('x');");

  w.window->ProcessFile(file);
  auto* grid = find<QTableView>("Grid1");
  ASSERT_EQ(w.window->activeTab(), tab);
  EXPECT_EQ(grid->model()->data(grid->model()->index(0, 0)).toString(), "kept in the log");
  w.window->ProcessFile(other);
  EXPECT_EQ(tab->FDTable1()->name(), "t");
  EXPECT_EQ(readFile(file), fileBefore);
  EXPECT_EQ(readFile(file + "-wal"), logBefore);

  // Back to it, and a value typed: now the file is written.
  w.window->ProcessFile(file);
  grid->setCurrentIndex(grid->model()->index(0, 0));
  ASSERT_TRUE(grid->model()->setData(grid->model()->index(0, 0), "edited"));
  grid->setCurrentIndex(grid->model()->index(0, 0));
  w.window->ProcessFile(other);
  EXPECT_EQ(sqlite(file, "SELECT name FROM items;"), "edited");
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
  grid->setCurrentIndex(grid->model()->index(1, 1));  // the memo cell of the second row
  EXPECT_TRUE(memo->isVisible());
  EXPECT_EQ(memo->Memo2()->toPlainText(), "second memo");

  const QString picture = path("pic.png");
  testing_support::writeFile(picture, pngBytes(qRgb(200, 10, 10)));
  w.prompter.files << picture;
  emit memo->Image6()->doubleClicked();
  EXPECT_FALSE(memo->Image6()->isHidden());
  EXPECT_EQ(sqlite(file, "SELECT count(*) FROM photos WHERE pic IS NOT NULL;"), "0");  // not yet
  grid->setCurrentIndex(grid->model()->index(2, 1));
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
  // From a fresh start the designer's "Save" is there to be pressed.
  EXPECT_TRUE(find<QPushButton>("DBSaveBtn")->isEnabled());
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
  find<QPushButton>("DBSaveBtn")->click();
  const QString made = QDir(databaseFolder()).filePath("Stock.cds");
  ASSERT_TRUE(QFileInfo::exists(made));
  QByteArray dump;
  ASSERT_EQ(runProgram(testing_support::binPath("cdsdump"), {made}, &dump), 0);
  EXPECT_TRUE(dump.startsWith("fields 3\n0\tTitle\tString\t10\n1\tCount\tInteger\t0\n2\tPrice\tFloat\t0\n"))
      << dump.toStdString();
  EXPECT_TRUE(tab->ClientDataSet3()->isOpen());

  // A name typed with its extension gets one more; replacing an existing file needs an OK.
  find<QLineEdit>("Edit5")->setText("Stock.cds");
  find<QPushButton>("DBSaveBtn")->click();
  EXPECT_TRUE(QFileInfo::exists(QDir(databaseFolder()).filePath("Stock.cds.cds")));
  const QByteArray before = readFile(made);
  confirmations.clear();
  confirmAnswer = false;
  find<QLineEdit>("Edit5")->setText("Stock");
  find<QPushButton>("DBSaveBtn")->click();
  EXPECT_EQ(confirmations.size(), 1);
  EXPECT_EQ(readFile(made), before);

  // Two rows of one name typed straight into the list: refused, no file.
  list->item(1, 0)->setText("title");
  find<QLineEdit>("Edit5")->setText("Twice");
  find<QPushButton>("DBSaveBtn")->click();
  EXPECT_FALSE(QFileInfo::exists(QDir(databaseFolder()).filePath("Twice.cds")));
  EXPECT_TRUE(w.prompter.texts().join("\n").contains("used twice"));

  // A name that would leave the folder is refused.
  find<QLineEdit>("Edit5")->setText("../Out");
  find<QPushButton>("DBSaveBtn")->click();
  EXPECT_FALSE(QFileInfo::exists(QDir(databaseFolder()).filePath("../Out.cds")));

  find<QPushButton>("DBNewBtn")->click();
  EXPECT_EQ(find<QPushButton>("DBNewBtn")->text(), "New");
  EXPECT_TRUE(find<QLineEdit>("Edit5")->isHidden());
}

// What a user meets: a database of another kind is open when the designer is wanted; the
// empty entry row is deleted before the last field is added.
TEST_F(DatabaseFixture, DesignerWorksAfterAnyFileAndKeepsFieldsWhenTheEntryRowIsDeleted) {
  const QString other = path("shop.sdb");
  sqlite(other, "CREATE TABLE items (name TEXT);");
  w.window->ProcessFile(other);
  ASSERT_EQ(w.window->activeTab(), tab);
  auto* newButton = find<QPushButton>("DBNewBtn");
  auto* save = find<QPushButton>("DBSaveBtn");
  EXPECT_TRUE(newButton->isEnabled());
  EXPECT_FALSE(save->isEnabled());
  newButton->click();
  ASSERT_EQ(newButton->text(), "Old");
  EXPECT_TRUE(save->isEnabled());

  auto* name = find<QLineEdit>("Edit6");
  auto* type = find<QComboBox>("CMBFIELDTYP");
  auto* list = find<QTableWidget>("StringGrid1");
  const auto addField = [&](const QString& n, const QString& t) {
    name->selectAll();
    QTest::keyClicks(name, n);
    type->setCurrentIndex(type->findText(t));
    find<QPushButton>("DBSave2Btn")->click();
  };
  const auto clickRow = [&](int r) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(r, 0)).center());
  };
  addField("Title", "String");
  addField("Count", "Integer");
  ASSERT_EQ(list->rowCount(), 3);
  clickRow(2);  // the empty entry row
  ASSERT_EQ(list->currentRow(), 2);
  find<QPushButton>("DBDelt2Btn")->click();
  ASSERT_EQ(list->rowCount(), 2);
  addField("Price", "Float");
  QStringList names;
  for (int r = 0; r < list->rowCount(); ++r) names << list->item(r, 0)->text();
  EXPECT_EQ(names, (QStringList{"Title", "Count", "Price", ""}));

  // Deleting the entry row again: the file still gets every field.
  clickRow(3);
  find<QPushButton>("DBDelt2Btn")->click();
  QTest::keyClicks(find<QLineEdit>("Edit5"), "Stock");
  save->click();
  const QString made = QDir(databaseFolder()).filePath("Stock.cds");
  ASSERT_TRUE(QFileInfo::exists(made));
  QByteArray dump;
  ASSERT_EQ(runProgram(testing_support::binPath("cdsdump"), {made}, &dump), 0);
  EXPECT_TRUE(dump.startsWith("fields 3\n0\tTitle\tString\t10\n1\tCount\tInteger\t0\n2\tPrice\tFloat\t0\n"))
      << dump.toStdString();

  // Off again: "Save" posts to the file just made; after a file of another kind it is off.
  newButton->click();
  EXPECT_EQ(newButton->text(), "New");
  EXPECT_TRUE(save->isEnabled());
  w.window->ProcessFile(other);
  EXPECT_FALSE(save->isEnabled());
  EXPECT_TRUE(newButton->isEnabled());
}

}  // namespace


// The table box names the table or view the grid shows, from the first open on; a click on a
// text shows that cell in the memo window, a memo whole; a click on a number the row's memo.
TEST_F(DatabaseFixture, TheBoxNamesWhatTheGridShowsAndTheMemoWindowTheClickedCell) {
  const QString file = path("prices.sdb");
  const QString longNote = QString("long note ").repeated(2000);
  sqlite(file, "CREATE VIEW cheap AS SELECT name, price, notes FROM stock WHERE price < 5;"
               "CREATE TABLE stock (name TEXT, price REAL, notes TEXT, pic IMAGE);"
               "INSERT INTO stock VALUES ('bolt', 1.25, 'steel', NULL);"
               "INSERT INTO stock VALUES ('nut', 2.5, '" + longNote + "', NULL);"
               "INSERT INTO stock VALUES ('gear', 9.75, 'big', NULL);");
  w.window->ProcessFile(file);
  w.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
  auto* combo = find<QComboBox>("CMBDATATBL");
  auto* grid = find<QTableView>("Grid1");
  ASSERT_EQ(combo->count(), 2);
  ASSERT_TRUE(tab->FDTable1());
  EXPECT_EQ(combo->currentText(), tab->FDTable1()->name());

  for (const QString name : {"cheap", "stock"}) {
    SCOPED_TRACE(name.toStdString());
    chooseTable(combo, name);
    ASSERT_EQ(tab->FDTable1()->name(), name);
    EXPECT_EQ(combo->currentText(), name);
    const struct {
      int row, column;
      QString shown;
    } clicks[] = {{1, 1, longNote}, {1, 0, "nut"}, {0, 1, "steel"}, {1, 2, longNote}, {0, 2, "steel"}};
    for (const auto& c : clicks) {
      const QModelIndex cell = grid->model()->index(c.row, c.column);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
      ASSERT_EQ(grid->currentIndex(), cell);
      EXPECT_TRUE(tab->DbMemo1()->isVisible());
      EXPECT_EQ(tab->DbMemo1()->Memo2()->toPlainText(), c.shown)
          << "clicked row " << c.row << " column " << c.column;
    }
  }
}

// A workbook too large to read is refused in one box (the workbook window's) and the status line
// names it, not the file refused before it; from the dispatcher and from the Open button.
TEST_F(DatabaseFixture, AWorkbookTooLargeToReadIsRefusedOnceAndNamedInTheStatus) {
  const QString damaged = path("damaged.sdb");
  testing_support::writeFile(damaged, QByteArray(4096, 'x'));
  const QString big = path("big.xlsx");
  testing_support::makeZip(
      big, {{"xl/workbook.xml",
             "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
             "<sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>"},
            {"xl/worksheets/sheet1.xml",
             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/></worksheet>"}});
  testing_support::writeFile(
      big, testing_support::withDeclaredSize(readFile(big), "xl/worksheets/sheet1.xml", 0xFFFFFF00u));
  for (const bool fromOpenButton : {false, true}) {
    SCOPED_TRACE(fromOpenButton ? "Open" : "dispatcher");
    w.window->ProcessFile(damaged);  // the file refused before
    ASSERT_TRUE(w.window->Label1()->text().contains(damaged)) << w.window->Label1()->text().toStdString();
    const qsizetype before = w.prompter.messages.size();
    if (fromOpenButton) {
      w.window->setActiveTab(tab);
      w.prompter.files << big;
      QTest::mouseClick(find<QPushButton>("DBOpenBtn"), Qt::LeftButton);
    } else {
      w.window->ProcessFile(big);
    }
    ASSERT_EQ(w.prompter.messages.size(), before + 1) << w.prompter.texts().join("\n---\n").toStdString();
    EXPECT_TRUE(w.prompter.messages.last().text.contains(big)) << w.prompter.messages.last().text.toStdString();
    EXPECT_TRUE(w.prompter.messages.last().text.contains("more than")) << w.prompter.messages.last().text.toStdString();
    const QString now = w.window->Label1()->text();
    EXPECT_TRUE(now.contains(big)) << now.toStdString();
    EXPECT_FALSE(now.contains(damaged)) << now.toStdString();
    EXPECT_FALSE(tab->Rastel1()->isVisible());
  }
}

// Right after another table is chosen, the first click on a cell brings up the memo window beside
// the grid; what is typed next goes into the clicked cell, as the keyboard sends it to the window
// in front, and reaches the file.
TEST_F(DatabaseFixture, KeysTypedAfterTheFirstClickOnAnotherTableGoIntoTheClickedCell) {
  const QString file = path("two.sdb");
  sqlite(file, "CREATE TABLE first (name TEXT); INSERT INTO first VALUES ('a');"
               "CREATE TABLE second (name TEXT, qty INTEGER);"
               "INSERT INTO second VALUES ('bolt', 5), (NULL, 7);");
  w.window->ProcessFile(file);
  w.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
  auto* grid = find<QTableView>("Grid1");
  chooseTable(find<QComboBox>("CMBDATATBL"), "second");
  ASSERT_EQ(tab->FDTable1()->name(), "second");
  ASSERT_FALSE(tab->DbMemo1()->isVisible());
  const QModelIndex cell = grid->model()->index(1, 0);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
  ASSERT_EQ(grid->currentIndex(), cell);
  EXPECT_TRUE(tab->DbMemo1()->isVisible());
  QCoreApplication::processEvents();  // the window system has its say about which window is in front
  EXPECT_EQ(QApplication::activeWindow(), w.window.get())
      << "the keys go to " << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "nothing");
  // Each key to whatever holds the keyboard when it is pressed, as a keyboard sends it.
  for (const QChar key : QString("washer")) {
    QWidget* to = QApplication::focusWidget();
    ASSERT_TRUE(to) << "no control takes the keys";
    QTest::keyClick(to, key.toLatin1());
  }
  ASSERT_TRUE(QApplication::focusWidget());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; }, testing_support::kPatientMs))
      << "awaited: the cell's editor closed";
  EXPECT_EQ(sqlite(file, "SELECT ifnull(name, '<null>') FROM second ORDER BY rowid;").toStdString(), "bolt\nwasher");
}

// A database named on the command line opens on the Database tab, as the tab's Open opens it: a
// Paradox table, a SQLite file, and a SQLite file named like a Paradox table. A file that cannot
// be opened is said in a box over the window, which is on the screen by then.
TEST(DatabaseCommandLine, OpensOnTheDatabaseTabAndSaysAFailureOverTheShownWindow) {
  const struct {
    const char* name;
    const char* kind;  // how the test makes it
    const char* firstName;  // the first row's first cell; empty: the file is refused
  } cases[] = {
      {"stock.db", "paradox", "bolt"},
      {"shop.sdb", "sqlite", "gear"},
      {"shop.db", "sqlite", "gear"},
      {"broken.db", "text", ""},
      // Named from a folder that does not hold it: the message names the whole path.
      {"work/texts.db", "missing", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StartedWindow s;
    const bool missing = QString(c.kind) == "missing";
    const QString file = missing ? QString(c.name) : s.path(c.name);
    if (missing) {
      ASSERT_FALSE(QFileInfo::exists(file));
    }
    if (QString(c.kind) == "paradox") testing_support::makeParadox(file, "Name", "Qty", {"bolt", "nut"});
    else if (QString(c.kind) == "sqlite") sqlite(file, "CREATE TABLE parts (name TEXT); INSERT INTO parts VALUES ('gear');");
    else if (!missing) testing_support::writeFile(file, "not a table at all\n");
    QStringList onScreen;  // for each box: whether the main window was on the screen under it
    s.prompter.onMessage = [&](const testing_support::ScriptedPrompter::Message&) {
      onScreen << (s.window->windowHandle() && s.window->windowHandle()->isVisible() ? "shown" : "not on the screen");
    };
    s.startAndShow({file});
    ASSERT_TRUE(s.window->singleFileMode());
    DatabaseTab* tab = s.window->database();
    EXPECT_EQ(s.window->DATABASE_FILE.toStdString(), file.toStdString());
    if (*c.firstName) {
      EXPECT_EQ(s.window->activeTab(), tab) << s.window->activeTab()->objectName().toStdString();
      auto* grid = tab->findChild<QTableView*>("Grid1");
      ASSERT_TRUE(grid && grid->model());
      EXPECT_TRUE(grid->isVisible());
      EXPECT_EQ(grid->model()->data(grid->model()->index(0, 0)).toString().toStdString(), c.firstName);
      EXPECT_EQ(s.window->Label1()->text().toStdString(), file.toStdString());
      EXPECT_TRUE(s.prompter.messages.isEmpty()) << s.prompter.texts().join("\n").toStdString();
    } else {
      ASSERT_EQ(s.prompter.messages.size(), 1) << s.prompter.texts().join("\n").toStdString();
      EXPECT_TRUE(s.prompter.messages[0].text.startsWith("The database file " + file + " could not be opened."))
          << s.prompter.messages[0].text.toStdString();
      if (missing) {
        EXPECT_TRUE(s.prompter.messages[0].text.endsWith(
            " The file \"" + QDir::current().absoluteFilePath(file) + "\" does not exist."))
            << s.prompter.messages[0].text.toStdString();
      }
      EXPECT_EQ(onScreen.join(", ").toStdString(), "shown") << "the main window under the box";
      EXPECT_NE(s.window->activeTab()->objectName(), "TabDocs");
    }
  }
}
