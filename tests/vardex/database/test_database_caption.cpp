// A database window whose caption says more than its file's path (an ".XLS" shown from the
// ".xlsx" copy Vardex saved its changes to): the window box, the window list and Organize all
// take the file the window shows, never the caption's text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "tests/vardex/database/DatabaseFixtures.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/organizer/TMDIChild6.h"
#include "tests/support/Waits.h"

using namespace testing_support;
using vardex::TMDIChild4;

namespace {

// STOCK.XLS, and beside it, newer, the ".xlsx" copy Vardex writes with its changes (marked in
// the workbook's own properties as made here from STOCK.XLS).
QString writeWorkbookWithOurCopy(VardexSession& session) {
  const QString file = writeWorkbook(session.path("data"));
  runPython(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
s = wb.active
s.title = 'My Sheet'
s.append(['Name', 'a"b', 'Qty'])
s.append(['bolt', 'x', 99])
wb.properties.creator = 'Vardex'
wb.properties.identifier = 'STOCK.XLS'
wb.save(sys.argv[1])
)",
            {session.path("data/STOCK.xlsx")});
  QFile xls(file);
  EXPECT_TRUE(xls.open(QIODevice::ReadWrite));
  EXPECT_TRUE(xls.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
  return file;
}

int windowsShowing(vardex::TTamsel1& main, const QString& file) {
  int n = 0;
  for (TMDIChild4* w : databaseWindows(main)) n += w->shownFile() == file ? 1 : 0;
  return n;
}

QMdiSubWindow* activeSub(vardex::TTamsel1& main) { return main.mdiArea()->activeSubWindow(); }

// The window box's entry chosen with the arrow keys, as a user steps through it.
void chooseInWindowBox(vardex::TTamsel1& main, const QString& entry) {
  QComboBox* box = main.TCMBWIN;
  const int wanted = box->findText(entry, Qt::MatchExactly | Qt::MatchCaseSensitive);
  ASSERT_GE(wanted, 0) << entry.toStdString();
  box->setFocus();
  // A step away first when the box shows the entry already: choosing it again chooses nothing.
  if (box->currentIndex() == wanted) QTest::keyClick(box, wanted > 0 ? Qt::Key_Up : Qt::Key_Down);
  while (box->currentIndex() != wanted)
    QTest::keyClick(box, box->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
}

}  // namespace

TEST(DatabaseCaption, TheWindowBoxTheWindowListAndOrganizeTakeTheFileNotTheCaption) {
  VardexSession session;
  writeFile(session.path("Organizer.Ini"), "Sales|@| |@|numbers|@|B\r\n");
  vardex::TTamsel1& main = session.start();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  const QString file = writeWorkbookWithOurCopy(session);
  TMDIChild4* w = openDatabase(session, file);
  ASSERT_TRUE(w);
  ASSERT_EQ(w->windowTitle(), file + " - shown from STOCK.xlsx, its copy with the changes saved here");
  QMdiSubWindow* own = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  main.mdiArea()->setActiveSubWindow(own);
  // Activation: the box shows the window's entry, the status its file's name.
  EXPECT_EQ(main.TCMBWIN->currentText(), file);
  EXPECT_EQ(main.StatusPanels[0]->text(), "STOCK.XLS");

  // Another window in front, then the box's entry of the workbook brings it back.
  const QString notes = session.path("notes.txt");
  writeFile(notes, "other");
  main.ProcessFile(notes);
  ASSERT_NE(activeSub(main), own);
  chooseInWindowBox(main, file);
  EXPECT_EQ(activeSub(main), own);

  // The window list's item of the workbook raises its window; it opens no second one.
  main.mdiArea()->activateNextSubWindow();
  ASSERT_NE(activeSub(main), own);
  auto* list = main.findChild<QMenu*>("PopupMenu1", Qt::FindDirectChildrenOnly);
  ASSERT_TRUE(list);
  QAction* item = nullptr;
  for (QAction* a : list->actions())
    if (a->text() == file) item = a;
  ASSERT_TRUE(item);
  item->trigger();
  EXPECT_EQ(windowsShowing(main, file), 1);
  EXPECT_EQ(activeSub(main), own);

  // Organize hands the editor the file: its name, its path and the description made from it.
  w->AddOrgnBtn->click();
  vardex::TMDIChild6* editor = vardex::organizerEditor(main);
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->ORText1->text(), "STOCK.XLS");
  EXPECT_EQ(editor->ORText2->text(), file);
  EXPECT_EQ(editor->ORText3->text(), "STOCK.XLS Description Entry");
  EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();

  // Closed, the window takes its entry out of the box.
  ASSERT_GE(main.TCMBWIN->findText(file), 0);
  own->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return windowsShowing(main, file) == 0; }, testing_support::kPatientMs)) << "awaited: the window closed";
  EXPECT_EQ(main.TCMBWIN->findText(file), -1);
}

// Save with nothing changed writes nothing: no ".xlsx" appears beside the ".XLS", no question is
// asked, and the caption still names the file itself, not a copy that does not exist. The same
// after an editor opened and closed unchanged.
TEST(DatabaseCaption, SaveWithNothingChangedKeepsTheCaptionAndWritesNothing) {
  VardexSession session;
  session.start();
  const QString file = writeWorkbook(session.path("data"));  // STOCK.XLS
  TMDIChild4* w = openDatabase(session, file);
  ASSERT_TRUE(w);
  bringForward(session, w);
  ASSERT_EQ(w->windowTitle(), file);
  w->EditSelectModeBtn->click();
  w->TSaveBtn->click();
  EXPECT_EQ(w->windowTitle(), file);
  EXPECT_EQ(w->sourceFile(), file);
  clickCell(w, 1, 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  ASSERT_NE(QApplication::focusWidget(), w->DBGrid1) << "no editor opened";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->DBGrid1; }, testing_support::kPatientMs))
      << "awaited: the editor closed";
  w->TSaveBtn->click();
  EXPECT_EQ(w->windowTitle(), file);
  EXPECT_TRUE(session.prompter.messages.isEmpty()) << session.prompter.texts().join('|').toStdString();
  EXPECT_EQ(QDir(session.path("data")).entryList(QDir::Files), QStringList{"STOCK.XLS"});
}
