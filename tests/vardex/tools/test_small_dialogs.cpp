/*
 * These tests drive the small tool windows (tips, about, system information and database login)
 * inside a started VardexSession. Each test starts the program first, then takes its window from
 * the main window's tools() and works its real buttons and fields. Results are read back from the
 * widgets, from the shared Globals1 and from the files under the session's folder. The tips test
 * replaces the random source and the login test scripts the prompter, so neither needs chance or a
 * waiting user.
 */
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "common/textfile.h"
#include "tests/support/TestFiles.h"
#include "tests/support/QtPrinting.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/tools/TAbout1.h"
#include "vardex/tools/TDBLogin1.h"
#include "vardex/tools/TQuikTips1.h"
#include "vardex/tools/TSysInfo1.h"

using namespace vardex;
using namespace testing_support;

namespace {

// Empty lines survive the split, so blank lines in the memo count as "" entries in the expected
// lists.
QStringList memoLines(TQuikTips1* t) { return t->Memo1->toPlainText().split(u'\n'); }

// The bar parts a row into pieces that the window shows as separate lines: row 2 with "start " is
// "start 2|second" and gives "start 2" and "second".
QByteArray tipRows(int count, const char* prefix) {
  QByteArray out;
  for (int i = 1; i <= count; ++i) out += prefix + QByteArray::number(i) + "|second\r\n";
  return out;
}

}  // namespace

TEST(Tips, StartTipsOfATopicAndRandomQuickTips) {
  VardexSession s;
  TTamsel1& w = s.start();
  // Both files are written after start() and before the first show, so the rows expected below can
  // only come from a read made after this point.
  writeFile(s.path("StartTip.Txt"), tipRows(27, "start "));
  writeFile(s.path("TipHelp.Txt"), tipRows(12, "quick "));
  auto* tips = qobject_cast<TQuikTips1*>(w.tools().QuikTips1);
  ASSERT_TRUE(tips);
  EXPECT_TRUE(tips->windowFlags() & Qt::WindowStaysOnTopHint);
  QList<int> highest;
  tips->random = [&](int h) {
    highest << h;
    return 5;
  };

  Globals1.TIPS_TOPIC = "C";
  tips->show();
  EXPECT_EQ(tips->Label1->text(), "Getting Started with Distibuting Pictures and Multimedia Files.");
  EXPECT_EQ(memoLines(tips), (QStringList{"start 21", "second"}));
  EXPECT_FALSE(tips->CHKSTART->isHidden());
  auto* next = tips->findChild<QPushButton*>("OKBtn1");
  // Topic C covers rows 21 to 27. Six presses go from 21 to 27, and the seventh wraps to 21, not
  // to row 1.
  for (int i = 0; i < 6; ++i) next->click();
  EXPECT_EQ(memoLines(tips).first(), "start 27");
  next->click();
  EXPECT_EQ(memoLines(tips).first(), "start 21");
  tips->hide();

  // The main window's "Getting Started" asks for quick tips: a row from 1 to the rows read.
  w.GettingStartedwithBrontel1Click();
  EXPECT_TRUE(tips->isVisible());
  // A quick tip puts two empty lines before each piece, so "quick 5|second" becomes six lines.
  EXPECT_EQ(memoLines(tips), (QStringList{"", "", "quick 5", "", "", "second"}));
  EXPECT_TRUE(tips->CHKSTART->isHidden());
  // Quick tips set no title of their own; the one from topic C stays.
  EXPECT_EQ(tips->Label1->text(), "Getting Started with Distibuting Pictures and Multimedia Files.");
  next->click();
  // One draw came from opening the quick tips and one from the Next press, each bounded by the 12
  // rows of TipHelp.Txt, not the 27 of the start file.
  EXPECT_EQ(highest, (QList<int>{12, 12}));

  // Ticking the box turns the start tips off; unticking turns them on again.
  Globals1.STARTTIPS_FLG = true;
  // The box is still hidden here, but click() works on any enabled button, shown or not.
  tips->CHKSTART->click();
  EXPECT_FALSE(Globals1.STARTTIPS_FLG);
  tips->CHKSTART->click();
  EXPECT_TRUE(Globals1.STARTTIPS_FLG);

  tips->findChild<QPushButton*>("HelpBtn")->click();
  EXPECT_TRUE(Globals1.HELPPATH.endsWith("Help/introduction.htm"));
  tips->findChild<QPushButton*>("CancelBtn")->click();
  EXPECT_FALSE(tips->isVisible());
}

TEST(Tips, TheShippedFilesCoverEveryTopic) {
  VardexSession s;
  s.start();
  QStringList start, quick;
  ASSERT_TRUE(common::readTextLines(s.path("StartTip.Txt"), &start));
  ASSERT_TRUE(common::readTextLines(s.path("TipHelp.Txt"), &quick));
  // Topic C ends at row 27, so a shorter start file would leave the last topic without its own
  // rows.
  EXPECT_EQ(start.size(), 27);
  EXPECT_FALSE(quick.isEmpty());
  for (const QString& line : start + quick) EXPECT_FALSE(line.trimmed().isEmpty());
  // The lines read above no longer show how they ended, so the raw bytes are checked for CR LF.
  EXPECT_TRUE(readFile(s.path("StartTip.Txt")).contains("\r\n"));
}

TEST(AboutWindow, ShowsTodayAndOpensTheShippedContents) {
  VardexSession s;
  TTamsel1& w = s.start();
  w.HelpAboutBrontelClick();
  auto* about = qobject_cast<TAbout1*>(w.tools().About1);
  ASSERT_TRUE(about && about->isVisible());
  EXPECT_EQ(about->windowTitle(), "About Brontel");
  EXPECT_EQ(about->MonthCalendar1->selectedDate(), QDate::currentDate());
  EXPECT_TRUE(about->Label2->text().startsWith("Vardex "));
  // Another date is picked and the window hidden, so the next opening must set today again and not
  // keep the old selection.
  about->MonthCalendar1->setSelectedDate(QDate(2001, 2, 3));
  about->hide();
  w.HelpAboutBrontelClick();
  EXPECT_EQ(about->MonthCalendar1->selectedDate(), QDate::currentDate());

  // A click on the description opens the contents page in a text window.
  QTest::mouseClick(about->Label1, Qt::LeftButton);
  ASSERT_TRUE(w.mdiArea()->activeSubWindow());
  EXPECT_EQ(w.mdiArea()->activeSubWindow()->widget()->objectName(), "TMDIChild2");
  EXPECT_EQ(Globals1.CURRENT_FILE, s.path("Help/Index.htm"));
  about->findChild<QPushButton*>("OKBtn1")->click();
  EXPECT_FALSE(about->isVisible());
}

TEST(SystemInformation, FifteenRowsReadAgainOnOk) {
  VardexSession s;
  TTamsel1& w = s.start();
  w.TSystemBtnClick();
  auto* info = qobject_cast<TSysInfo1*>(w.tools().SysInfo1);
  ASSERT_TRUE(info && info->isVisible());
  ASSERT_EQ(info->values.size(), 15);
  EXPECT_EQ(info->findChild<QLabel*>("Label12")->text(), "System Version:");
  EXPECT_FALSE(info->findChild<QLabel*>("Label800")->text().isEmpty());
  EXPECT_EQ(info->findChild<QLabel*>("Label1500")->text().toInt(), QGuiApplication::primaryScreen()->size().width());
  // A planted text shows that OK refills the label, while the readings() counter shows that the
  // values were really read again and not just painted from the old list.
  info->findChild<QLabel*>("Label100")->setText("stale");
  const int before = info->readings();
  info->findChild<QPushButton*>("OKBtn1")->click();
  EXPECT_TRUE(info->isVisible());
  EXPECT_GT(info->readings(), before);
  EXPECT_NE(info->findChild<QLabel*>("Label100")->text(), "stale");
  info->findChild<QPushButton*>("CancelBtn")->click();
  EXPECT_FALSE(info->isVisible());
}

TEST(DatabaseLogin, OkStoresCancelFlagsAndNothingIsWritten) {
  VardexSession s;
  TTamsel1& w = s.start();
  auto* login = qobject_cast<TDBLogin1*>(w.tools().DBLogin1);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->Password->echoMode(), QLineEdit::Password);
  // Shows the login once with the given answers. The script only runs inside exec(), and it
  // captures by value because the prompter still holds it after this helper returns. An empty
  // button name stands for the close box.
  const auto answer = [&](const QString& user, const QString& password, const char* button) {
    s.prompter.onExec = [=](QDialog* d) {
      d->show();
      auto* l = qobject_cast<TDBLogin1*>(d);
      l->UserID->setText(user);
      l->Password->setText(password);
      if (*button)
        d->findChild<QPushButton*>(button)->click();
      else
        d->close();  // the close box
      d->hide();
      return d->result();
    };
    s.prompter.exec(login);
  };
  // The flag starts out true, so OK has to clear it for the next check to pass.
  Globals1.CANCEL_FLG = true;
  answer("scott", "Secret-Value-42", "OKBtn1");
  EXPECT_FALSE(Globals1.CANCEL_FLG);
  EXPECT_EQ(Globals1.USER_ID, "scott");
  EXPECT_EQ(Globals1.PASSWORD, "Secret-Value-42");

  // The close box changes nothing: the flag stays false and the typed "other" and "changed" are
  // dropped. Only the Cancel button below raises the flag.
  answer("other", "changed", "");
  EXPECT_FALSE(Globals1.CANCEL_FLG);
  EXPECT_EQ(Globals1.USER_ID, "scott");
  EXPECT_EQ(Globals1.PASSWORD, "Secret-Value-42");

  answer("x", "y", "CancelBtn");
  EXPECT_TRUE(Globals1.CANCEL_FLG);
  EXPECT_EQ(Globals1.USER_ID, "scott");

  // A caller that hides the user-id row keeps it hidden for later showings.
  login->hideUserId();
  // The script returns 1 when the row is hidden, so exec() itself carries the answer. It runs
  // twice because a single showing would not prove that the row stays hidden.
  s.prompter.onExec = [](QDialog* d) {
    d->show();
    const bool hidden = d->findChild<QLineEdit*>("UserID")->isHidden();
    d->hide();
    return hidden ? 1 : 0;
  };
  EXPECT_EQ(s.prompter.exec(login), 1);
  EXPECT_EQ(s.prompter.exec(login), 1);

  // The password reaches no file of the data folder, not even at close.
  w.close();
  // Hidden files and subfolders are included, and the search comes after close() so that files
  // written on the way out are read too.
  QDirIterator it(s.root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    EXPECT_FALSE(readFile(file).contains("Secret-Value-42")) << file.toStdString();
  }
}
