// The database window on a real X server with both floating panels and the query builder
// beside it; the pictures are kept beside the test results for people to look at.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include "tests/vardex/database/DatabaseFixtures.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/database/RecordGrid.h"
#include "vardex/database/TDBQuery1.h"

using namespace testing_support;

TEST(DatabaseShot, TableWithPanelsAndTheBuilder) {
  VardexSession session;
  vardex::TTamsel1& main = session.start();
  main.resize(1280, 800);
  vardex::TMDIChild4* w = openDatabase(session, writePeople(session.path("data")));
  ASSERT_TRUE(w);
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  w->ViewTables1Click();
  w->ViewIndexes1Click();
  w->DBGrid1->setCurrentIndex(w->grid()->index(0, 5));
  w->DBGrid1ClickCell(5, 0);
  w->SetPanels();
  EXPECT_TRUE(w->Panel1->isVisible());
  EXPECT_TRUE(w->Panel2->isVisible());
  EXPECT_EQ(w->DBRichEdit1->toPlainText(), "likes tea");

  w->QueryTable1Click();
  auto* q = qobject_cast<vardex::TDBQuery1*>(main.tools().DBQuery1);
  ASSERT_TRUE(q);
  q->Text1->setText("CITY");
  q->CMBOPER->setCurrentIndex(0);
  q->Text2->setText("Oslo");
  q->AddLineBtn->click();
  q->ListBox1->setCurrentRow(2);
  q->OrderAscDec->click();
  q->AddOrder->click();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(q));

  const QString out = QDir::current().filePath("shots");
  QDir().mkpath(out);
  const QImage window = main.grab().toImage();
  const QImage builder = q->grab().toImage();
  ASSERT_FALSE(window.isNull());
  ASSERT_FALSE(builder.isNull());
  EXPECT_TRUE(window.save(out + "/database-window.png"));
  EXPECT_TRUE(builder.save(out + "/query-builder.png"));
}

// A workbook under an ".XLS" name after Save with nothing changed, the main window at its
// default size: the caption names the file itself, kept beside the test results.
TEST(DatabaseShot, WorkbookCaptionAfterSaveWithNothingChanged) {
  VardexSession session;
  vardex::TTamsel1& main = session.start();
  const QString file = writeWorkbook(session.path("data"));
  vardex::TMDIChild4* w = openDatabase(session, file);
  ASSERT_TRUE(w);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  w->EditSelectModeBtn->click();
  w->TSaveBtn->click();
  EXPECT_EQ(w->windowTitle(), file);
  const QString out = QDir::current().filePath("shots");
  QDir().mkpath(out);
  const QImage window = main.grab().toImage();
  ASSERT_FALSE(window.isNull());
  EXPECT_TRUE(window.save(out + "/workbook-caption-after-save.png"));
}
