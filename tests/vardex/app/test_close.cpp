// Closing Vardex while windows hold work not yet written: File > Exit asks each such window in
// one pass (Yes, No or Cancel) before anything closes, and Cancel keeps the program open with the
// work as it was. The files are checked on disk: the picture read back, the table with dbfread.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "platform/picture/Picture.h"
#include "tests/platform/dbf/DbfBuilder.h"
#include "tests/platform/dbf/DbfTestHelpers.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/database/RecordGrid.h"
#include "vardex/database/TMDIChild4.h"
#include "vardex/viewers/picture/TMDIChild1.h"
#include "tests/support/Waits.h"

namespace {

using testing_support::VardexSession;
using vardex::TMDIChild1;
using vardex::TMDIChild4;

template <typename W>
W* newest(vardex::TTamsel1& main) {
  W* found = nullptr;
  for (QMdiSubWindow* sub : main.mdiArea()->subWindowList(QMdiArea::CreationOrder))
    if (auto* w = qobject_cast<W*>(sub->widget())) found = w;
  return found;
}

QImage stripes() {
  QImage img(24, 16, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) img.setPixel(x, y, qRgb(x * 10, y * 15, 60));
  return img;
}

QImage inverted(QImage img) {
  img.invertPixels();
  return img;
}

// photo.bmp opened through the dispatch and inverted with the window's Invert button.
TMDIChild1* openAndInvert(VardexSession& s, const QString& path) {
  EXPECT_TRUE(picture::write(stripes(), path));
  s.window->ProcessFile(path);
  TMDIChild1* w = newest<TMDIChild1>(*s.window);
  if (!w) return nullptr;
  QSignalSpy shown(w, &TMDIChild1::pictureShown);
  EXPECT_TRUE(w->loaded() || shown.wait(testing_support::kPatientMs)) << "awaited: the picture shown";
  w->AdvToolBar1->findChild<QToolButton*>("TInvertBtn")->click();
  EXPECT_EQ(w->picture().convertToFormat(QImage::Format_RGB32), inverted(stripes()));
  return w;
}

// TOWNS.DBF: NAME (C 12), QTY (N 6), two records.
QString writeTowns(const QString& path) {
  using namespace dbf_testing;
  TableSpec spec;
  spec.fields = {{"NAME", 'C', 12}, {"QTY", 'N', 6}};
  spec.records = {record(spec, {"Oslo", right("5", 6)}), record(spec, {"Cork", right("7", 6)})};
  testing_support::writeFile(path, buildTable(spec));
  return path;
}

// The table opened, its grid put in edit mode, and a new name typed over the first record's:
// with Enter (the value held by the record) or left in the cell's open editor.
TMDIChild4* typeIntoTable(VardexSession& s, const QString& path, const QString& text, bool enter) {
  s.window->ProcessFile(path);
  TMDIChild4* w = newest<TMDIChild4>(*s.window);
  if (!w) return nullptr;
  s.window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(s.window.get()));
  s.window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
  w->EditSelectModeBtn->click();
  const QModelIndex cell = w->grid()->index(0, 0);
  QTest::mouseClick(w->DBGrid1->viewport(), Qt::LeftButton, {}, w->DBGrid1->visualRect(cell).center());
  EXPECT_EQ(QApplication::focusWidget(), w->DBGrid1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), text);
  if (enter) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->DBGrid1; }, testing_support::kPatientMs))
        << "awaited: the cell editor closed";
    EXPECT_TRUE(w->grid()->hasChanges());
  } else {
    EXPECT_NE(QApplication::focusWidget(), w->DBGrid1) << "the cell editor stays open";
  }
  return w;
}

void exitByMenu(vardex::TTamsel1& main) {
  QAction* exit = main.findChild<QAction*>("Exit1");
  ASSERT_TRUE(exit);
  exit->trigger();
}

QString firstName(const QString& dbf) {
  return dbf_testing::dbfread(dbf)["live"].toArray()[0].toObject()["NAME"].toString();
}

}  // namespace

// Exit with an inverted picture asks as closing the picture window does, with Cancel besides:
// Cancel keeps the program and the edit, No closes and leaves the file as it was, Yes saves it.
TEST(ClosingWithUnsavedWork, ExitAsksAboutAnEditedPicture) {
  const struct {
    QMessageBox::StandardButton answer;
    bool staysOpen;
    bool saved;
  } cases[] = {{QMessageBox::Cancel, true, false}, {QMessageBox::No, false, false}, {QMessageBox::Yes, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.answer));
    VardexSession s;
    s.start();
    const QString path = s.path("photo.bmp");
    TMDIChild1* w = openAndInvert(s, path);
    ASSERT_TRUE(w);
    const QByteArray before = testing_support::readFile(path);
    s.prompter.answers = {c.answer, QMessageBox::Yes};  // then Yes to replacing photo.bmp
    s.prompter.files = {path};
    exitByMenu(*s.window);
    EXPECT_EQ(s.prompter.texts().value(0), "Do You want to Save File - " + path + "?");
    EXPECT_EQ(s.window->isVisible(), c.staysOpen);
    if (c.saved) {
      EXPECT_EQ(picture::read(path).convertToFormat(QImage::Format_RGB32), inverted(stripes()));
    } else {
      EXPECT_EQ(testing_support::readFile(path), before) << "the file is left as it was";
    }
    if (!c.staysOpen) continue;
    // The window and its edit are kept; the next Exit asks again.
    ASSERT_EQ(newest<TMDIChild1>(*s.window), w);
    EXPECT_EQ(w->picture().convertToFormat(QImage::Format_RGB32), inverted(stripes()));
    s.prompter.messages.clear();
    s.prompter.answers = {QMessageBox::No};
    exitByMenu(*s.window);
    EXPECT_EQ(s.prompter.texts(), QStringList{"Do You want to Save File - " + path + "?"});
    EXPECT_FALSE(s.window->isVisible());
  }
}

// One pass over every window with work, oldest first; a Cancel on a later one keeps everything,
// the earlier No included, and the next Exit asks both again. A table's change is asked about
// whether it is held by the record or still in the cell's open editor; Yes writes it.
TEST(ClosingWithUnsavedWork, OnePassAsksEveryWindowAndCancelKeepsThemAll) {
  for (const bool enter : {true, false}) {
    SCOPED_TRACE(enter ? "value entered" : "editor open");
    VardexSession s;
    s.start();
    const QString photo = s.path("photo.bmp");
    ASSERT_TRUE(openAndInvert(s, photo));
    const QString dbf = writeTowns(s.path("TOWNS.DBF"));
    TMDIChild4* table = typeIntoTable(s, dbf, "Bergen", enter);
    ASSERT_TRUE(table);
    const QStringList questions = {
        "Do You want to Save File - " + photo + "?",
        "The record 1 of " + dbf + " has changes that are not saved. Do You want to Save them?"};

    s.prompter.answers = {QMessageBox::No, QMessageBox::Cancel};
    exitByMenu(*s.window);
    EXPECT_EQ(s.prompter.texts(), questions);
    EXPECT_TRUE(s.window->isVisible());
    EXPECT_EQ(firstName(dbf), "Oslo");
    EXPECT_TRUE(table->grid()->hasChanges());
    EXPECT_EQ(table->grid()->fieldValue(0, 0).toString().trimmed(), "Bergen");

    s.prompter.messages.clear();
    s.prompter.answers = {QMessageBox::No, QMessageBox::Yes};
    exitByMenu(*s.window);
    EXPECT_EQ(s.prompter.texts(), questions);
    EXPECT_FALSE(s.window->isVisible());
    EXPECT_EQ(firstName(dbf), "Bergen");
  }
}
