// The Firebird client library named in the options dialog is the one the Database tab's
// Firebird connection loads. A process keeps the first client library it maps, so this runs in
// a test program of its own, where no Firebird connection came before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "brontel/app/TSetOptn1.h"
#include "brontel/viewers/DatabaseTab.h"
#include "platform/db/Table.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/TestFiles.h"

using namespace brontel;
using brontel_tests::StartedWindow;
using testing_support::runProgram;

namespace {

// The shared libraries the process has mapped, by file.
QString mappedFiles() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
  return QString::fromUtf8(maps.readAll());
}

struct FirebirdClient : ::testing::Test {
  StartedWindow w;
  QString systemClient;

  void SetUp() override {
    ASSERT_TRUE(w.start());
    w.window->resize(1000, 700);
    w.window->show();
    systemClient = QFileInfo(w.window->FBCLNT_PATH).canonicalFilePath();
    ASSERT_FALSE(systemClient.isEmpty()) << "the default names the system's client library";
    const QString lock = w.path("fblock");
    QDir().mkpath(lock);
    qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
  }

  QString database() {
    const QString file = w.path("parts.fdb");
    const QString script = w.path("make.sql");
    testing_support::writeFile(script, QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' PASSWORD 'x';\n"
                                                      "CREATE TABLE PARTS (NAME VARCHAR(10));\n"
                                                      "INSERT INTO PARTS VALUES ('gear');\nCOMMIT;\n")
                                           .arg(file)
                                           .toUtf8());
    QByteArray out, err;
    EXPECT_EQ(runProgram("isql-fb", {"-q", "-i", script}, &out, &err), 0) << err.toStdString();
    return file;
  }

  // The options dialog as a user fills it: the "Options" page, the client library typed into
  // Edit17 where the keyboard is, then OK.
  void chooseClient(const QString& library) {
    w.prompter.onExec = [&](QDialog* d) {
      d->setResult(QDialog::Rejected);
      d->show();
      d->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(d));
      auto* tabs = d->findChild<QTabWidget*>("PageControl1");
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == "Options")
          QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
      auto* field = d->findChild<QLineEdit*>("Edit17");
      QTest::mouseClick(field, Qt::LeftButton);
      EXPECT_EQ(QApplication::focusWidget(), field);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(QApplication::focusWidget(), library);
      d->findChild<QPushButton*>("OKBtn")->click();
      const int result = d->result();
      d->hide();
      return result;
    };
    w.find<QPushButton>("OptionsBtn")->click();
    EXPECT_EQ(w.window->FBCLNT_PATH, library);
  }
};

TEST_F(FirebirdClient, TheLibraryNamedInTheOptionsIsTheOneLoaded) {
  const QString file = database();
  QDir().mkpath(w.path("client"));
  // A file that is no library: a plain message naming it, and no client is mapped.
  const QString notLibrary = w.path("client/notes.so");
  testing_support::writeFile(notLibrary, "not a library");
  chooseClient(notLibrary);
  w.window->ProcessFile(file);
  ASSERT_FALSE(w.prompter.messages.isEmpty());
  EXPECT_TRUE(w.prompter.texts().last().contains(
      QStringLiteral("The Firebird client library \"%1\" named in the Options cannot be loaded").arg(notLibrary)))
      << w.prompter.texts().last().toStdString();
  EXPECT_EQ(w.window->database()->FDTable1(), nullptr);
  EXPECT_FALSE(mappedFiles().contains("libfbclient"));

  // A real library that loads but is no Firebird client: the same refusal, nothing opened.
  const QString otherLibrary = w.path("client/compression.so");
  ASSERT_TRUE(QFile::copy(QFileInfo(QStringLiteral("/usr/lib/x86_64-linux-gnu/libz.so.1")).canonicalFilePath(),
                          otherLibrary));
  chooseClient(otherLibrary);
  w.window->ProcessFile(file);
  EXPECT_TRUE(w.prompter.texts().last().contains(
      QStringLiteral("The Firebird client library \"%1\" named in the Options cannot be loaded: it is not a "
                     "Firebird client library")
          .arg(otherLibrary)))
      << w.prompter.texts().last().toStdString();
  EXPECT_EQ(w.window->database()->FDTable1(), nullptr);
  EXPECT_FALSE(mappedFiles().contains(otherLibrary));

  // A copy of the client under a name of its own is the one mapped, and the file opens.
  const QString copy = w.path("client/firebird-client-of-the-test.so");
  ASSERT_TRUE(QFile::copy(systemClient, copy));
  chooseClient(copy);
  const qsizetype told = w.prompter.messages.size();
  w.window->ProcessFile(file);
  EXPECT_EQ(w.prompter.messages.size(), told);
  ASSERT_NE(w.window->database()->FDTable1(), nullptr);
  EXPECT_EQ(w.window->database()->FDTable1()->value(0, 0).toString(), "gear");
  const QString maps = mappedFiles();
  EXPECT_TRUE(maps.contains(copy)) << maps.toStdString();
  EXPECT_FALSE(maps.contains("libfbclient")) << maps.toStdString();

  // Another one chosen now takes effect at the next start, and the dialog says so.
  chooseClient(systemClient);
  EXPECT_EQ(w.prompter.texts().last(),
            QStringLiteral("The Firebird client library \"%1\" is used from the next start of Brontel on.")
                .arg(systemClient));
}

}  // namespace
