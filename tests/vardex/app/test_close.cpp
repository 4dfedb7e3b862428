// Closing Vardex while windows hold work not yet written: File > Exit asks each such window in
// one pass (Yes, No or Cancel) before anything closes, and Cancel keeps the program open with the
// work as it was; a window closed on its own (its close box, Ctrl+F4, its tab) asks the same.
// The files are checked on disk: the picture read back, the table with dbfread, the organizer
// files' bytes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTabBar>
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
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "tests/vardex/organizer/OrganizerFixture.h"
#include "vardex/database/RecordGrid.h"
#include "vardex/database/TMDIChild4.h"
#include "vardex/organizer/TMDIChild6.h"
#include "vardex/viewers/picture/TMDIChild1.h"
#include "tests/support/Waits.h"

namespace {

using testing_support::VardexSession;
using vardex::TMDIChild1;
using vardex::TMDIChild4;
using vardex::TMDIChild6;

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

// The ways a user closes one child window, and Exit, which closes them all.
enum class Way { CloseBox, CtrlF4, Tab, Exit };

const char* wayName(Way way) {
  switch (way) {
    case Way::CloseBox: return "close box";
    case Way::CtrlF4: return "Ctrl+F4";
    case Way::Tab: return "tab's close button";
    case Way::Exit: return "File > Exit";
  }
  return "";
}

void activate(VardexSession& s, QMdiSubWindow* sub) {
  s.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(s.window.get()));
  s.window->mdiArea()->setActiveSubWindow(sub);
}

void closeBy(Way way, VardexSession& s, QWidget* child) {
  auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
  ASSERT_TRUE(sub);
  switch (way) {
    case Way::CloseBox: {
      // The button where the style draws it on the window's title bar.
      QStyleOptionTitleBar option;
      option.initFrom(sub);
      option.subControls = QStyle::SC_All;
      option.titleBarFlags = sub->windowFlags();
      option.titleBarState = int(sub->windowState());
      option.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, sub));
      const QPoint at = sub->style()
                            ->subControlRect(QStyle::CC_TitleBar, &option, QStyle::SC_TitleBarCloseButton, sub)
                            .center();
      // The title bar takes the button under the pointer once the pointer has moved there.
      QTest::mouseMove(sub, at - QPoint(3, 0));
      QTest::mouseMove(sub, at);
      ASSERT_TRUE(QTest::qWaitFor([&] { return sub->underMouse(); }, testing_support::kPatientMs)) << "awaited: the pointer on the window";
      QTest::mouseClick(sub, Qt::LeftButton, {}, at);
      break;
    }
    case Way::CtrlF4:
      activate(s, sub);
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() && sub->isAncestorOf(QApplication::focusWidget()); }, testing_support::kPatientMs))
          << "awaited: the focus in the window";
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
      break;
    case Way::Tab: {
      QTabBar* tabs = s.window->AdvOfficeMDITabSet1;
      int tab = -1;
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabData(i).value<QMdiSubWindow*>() == sub) tab = i;
      ASSERT_GE(tab, 0);
      QWidget* button = tabs->tabButton(tab, QTabBar::RightSide);
      if (!button) button = tabs->tabButton(tab, QTabBar::LeftSide);
      ASSERT_TRUE(button);
      QTest::mouseClick(button, Qt::LeftButton);
      break;
    }
    case Way::Exit:
      exitByMenu(*s.window);
      break;
  }
}

// The organizer files with one album.
void writeHoliday(const VardexSession& s) {
  testing_support::writeOrganizer(s, {"Holiday|@| |@|Summer|@|A"}, {});
}

// The album editor opened from its menu item, New pressed and a name typed, not saved.
TMDIChild6* typeAnAlbum(VardexSession& s, const QString& name) {
  QAction* item = s.window->findChild<QAction*>("CreateAlbumsandPlayLists1");
  if (!item) return nullptr;
  item->trigger();
  TMDIChild6* editor = newest<TMDIChild6>(*s.window);
  if (!editor) return nullptr;
  activate(s, qobject_cast<QMdiSubWindow*>(editor->parentWidget()));
  QTest::mouseClick(editor->ORAdd, Qt::LeftButton);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == editor->ORText1; }, testing_support::kPatientMs))
      << "awaited: the name field focused by New";
  QTest::keyClicks(QApplication::focusWidget(), name);
  return editor;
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

// Each window with work, closed each way: Cancel keeps the window and its work, asked once; the
// next close asks again and Yes writes the file, No leaves it as it was. (In the picture window
// Ctrl+F4 is its own Deinterlace Image.)
TEST(ClosingWithUnsavedWork, EachWayOfClosingAsksAndCancelKeepsTheWindow) {
  struct Work {
    const char* name;
    std::function<QWidget*(VardexSession&)> open;
    std::function<QString(VardexSession&)> question;
    std::function<bool(QWidget*)> held;  // the edit is still in the window
    std::function<QByteArray(VardexSession&)> onDisk;
    std::function<bool(VardexSession&)> saved;  // the file holds the edit
    QList<QMessageBox::StandardButton> afterYes;  // what the save asks besides
  };
  const Work picture{
      "picture",
      [](VardexSession& s) -> QWidget* {
        s.prompter.files = {s.path("photo.bmp")};
        return openAndInvert(s, s.path("photo.bmp"));
      },
      [](VardexSession& s) { return "Do You want to Save File - " + s.path("photo.bmp") + "?"; },
      [](QWidget* w) {
        return static_cast<TMDIChild1*>(w)->picture().convertToFormat(QImage::Format_RGB32) == inverted(stripes());
      },
      [](VardexSession& s) { return testing_support::readFile(s.path("photo.bmp")); },
      [](VardexSession& s) {
        return picture::read(s.path("photo.bmp")).convertToFormat(QImage::Format_RGB32) == inverted(stripes());
      },
      {QMessageBox::Yes}};  // replacing photo.bmp
  const Work table{
      "table record",
      [](VardexSession& s) -> QWidget* {
        return typeIntoTable(s, writeTowns(s.path("TOWNS.DBF")), "Bergen", true);
      },
      [](VardexSession& s) {
        return "The record 1 of " + s.path("TOWNS.DBF") + " has changes that are not saved. Do You want to Save them?";
      },
      [](QWidget* w) {
        auto* t = static_cast<TMDIChild4*>(w);
        return t->grid()->hasChanges() && t->grid()->fieldValue(0, 0).toString().trimmed() == "Bergen";
      },
      [](VardexSession& s) { return testing_support::readFile(s.path("TOWNS.DBF")); },
      [](VardexSession& s) { return firstName(s.path("TOWNS.DBF")) == "Bergen"; },
      {}};
  const Work album{
      "album typed in the editor",
      [](VardexSession& s) -> QWidget* {
        writeHoliday(s);
        return typeAnAlbum(s, "Trip");
      },
      [](VardexSession&) { return QString("Do You want to Save the Album or Play List - Trip?"); },
      [](QWidget* w) {
        auto* e = static_cast<TMDIChild6*>(w);
        return e->ORText1->text() == "Trip" && e->hasUnsavedWork();
      },
      [](VardexSession& s) { return testing_support::readFile(s.path("Organizer.Ini")); },
      [](VardexSession& s) {
        return testing_support::readFile(s.path("Organizer.Ini")) ==
               testing_support::crlfLines({"Holiday|@| |@|Summer|@|A", "Trip|@| |@||@|A"});
      },
      {}};
  const struct {
    const Work& work;
    Way way;
    QMessageBox::StandardButton last;
  } cases[] = {
      {picture, Way::CloseBox, QMessageBox::Yes}, {picture, Way::Tab, QMessageBox::No},
      {picture, Way::Exit, QMessageBox::Yes},     {table, Way::CloseBox, QMessageBox::No},
      {table, Way::CtrlF4, QMessageBox::Yes},     {table, Way::Tab, QMessageBox::Yes},
      {table, Way::Exit, QMessageBox::No},        {album, Way::CloseBox, QMessageBox::Yes},
      {album, Way::CtrlF4, QMessageBox::No},      {album, Way::Tab, QMessageBox::Yes},
      {album, Way::Exit, QMessageBox::Yes},       {album, Way::Exit, QMessageBox::No},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.work.name) + ", " + wayName(c.way) + (c.last == QMessageBox::Yes ? ", Yes" : ", No"));
    VardexSession s;
    s.start();
    QPointer<QWidget> w = c.work.open(s);
    ASSERT_TRUE(w);
    const QByteArray before = c.work.onDisk(s);
    const QString question = c.work.question(s);

    s.prompter.answers = {QMessageBox::Cancel};
    closeBy(c.way, s, w);
    EXPECT_EQ(s.prompter.texts(), QStringList{question});
    if (!s.prompter.messages.isEmpty()) EXPECT_EQ(s.prompter.messages.first().title, "Vardex");
    // A window that went is deleted once the events of its closing are done.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w && w->isVisible()) << "Cancel keeps the window";
    EXPECT_TRUE(s.window->isVisible());
    EXPECT_TRUE(c.work.held(w)) << "and its work";
    EXPECT_EQ(c.work.onDisk(s), before);

    s.prompter.messages.clear();
    s.prompter.answers = QList<QMessageBox::StandardButton>{c.last} + (c.last == QMessageBox::Yes ? c.work.afterYes : QList<QMessageBox::StandardButton>{});
    closeBy(c.way, s, w);
    ASSERT_FALSE(s.prompter.texts().isEmpty());
    EXPECT_EQ(s.prompter.texts().first(), question);
    EXPECT_EQ(s.prompter.texts().count(question), 1) << "asked once";
    if (c.way == Way::Exit) {
      EXPECT_FALSE(s.window->isVisible());
    } else {
      ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, testing_support::kPatientMs)) << "awaited: the window gone";
      EXPECT_TRUE(s.window->isVisible());
    }
    if (c.last == QMessageBox::Yes)
      EXPECT_TRUE(c.work.saved(s));
    else
      EXPECT_EQ(c.work.onDisk(s), before) << "No leaves the file as it was";
  }
}

// An album saved in the editor is written when the editor closes or the program exits; on a
// full disk that write fails with one box, and the editor and the program stay open with the
// album, written once there is room again. The same when the album was still being typed and
// Yes saves it.
TEST(ClosingWithUnsavedWork, AFailedAlbumWriteKeepsTheEditorAndTheProgramOpen) {
  const struct {
    Way way;
    bool typedOnly;  // the album still in the entry panel, not saved into the tree
  } cases[] = {{Way::CloseBox, false}, {Way::Exit, false}, {Way::Tab, true}, {Way::Exit, true}};
  const QByteArray written =
      testing_support::crlfLines({"Holiday|@| |@|Summer|@|A", "Trip|@| |@||@|A"});
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(wayName(c.way)) + (c.typedOnly ? ", typed" : ", saved into the tree"));
    VardexSession s;
    writeHoliday(s);
    s.start();
    const QByteArray before = testing_support::readFile(s.path("Organizer.Ini"));
    QPointer<TMDIChild6> editor = typeAnAlbum(s, "Trip");
    ASSERT_TRUE(editor);
    if (!c.typedOnly) QTest::mouseClick(editor->ORSaveBtn, Qt::LeftButton);
    ASSERT_EQ(editor->ORGNCHG_FLG, !c.typedOnly);

    s.prompter.answers = {QMessageBox::Yes};
    {
      testing_support::FileSizeLimit full(16);
      ASSERT_TRUE(full.ok());
      closeBy(c.way, s, editor);
    }
    QStringList boxes;
    for (const auto& m : s.prompter.messages)
      if (m.icon == QMessageBox::Warning) boxes << m.text;
    EXPECT_EQ(boxes.size(), 1) << boxes.join(" | ").toStdString();
    EXPECT_EQ(s.prompter.messages.size(), c.typedOnly ? 2 : 1);
    ASSERT_TRUE(editor) << "the editor stays";
    EXPECT_TRUE(vardex::Globals1.FRMORGN_FLG);
    EXPECT_TRUE(s.window->isVisible()) << "the program stays";
    EXPECT_TRUE(editor->ORGNCHG_FLG);
    EXPECT_TRUE(testing_support::itemNamed(editor->TreeView1, "Trip - ")) << "the album stays in the editor";
    EXPECT_EQ(testing_support::readFile(s.path("Organizer.Ini")), before);

    // With room again the same close writes it.
    s.prompter.messages.clear();
    closeBy(c.way, s, editor);
    EXPECT_TRUE(s.prompter.messages.isEmpty());
    EXPECT_EQ(testing_support::readFile(s.path("Organizer.Ini")), written);
  }
}

// An album typed with an icon path that does not exist, closed and Yes answered: the save is
// refused with its box, and the editor stays with what was typed, the organizer files as they
// were; for Exit the program stays as well. The next close asks again.
TEST(ClosingWithUnsavedWork, ARefusedTypedAlbumKeepsTheEditorWithItsText) {
  const QString question = QStringLiteral("Do You want to Save the Album or Play List - Trip?");
  const QString refusal = QStringLiteral("File does not Exist - Double Click Space to find File.");
  for (const Way way : {Way::CtrlF4, Way::Exit, Way::CloseBox, Way::Tab}) {
    SCOPED_TRACE(wayName(way));
    VardexSession s;
    writeHoliday(s);
    s.start();
    const QByteArray lists = testing_support::readFile(s.path("Organizer.Ini"));
    const QByteArray details = testing_support::readFile(s.path("OrganizerD.Ini"));
    QPointer<TMDIChild6> editor = typeAnAlbum(s, "Trip");
    ASSERT_TRUE(editor);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), editor->ORText2) << "Tab goes on to the icon path";
    const QString missing = s.path("no such folder/trip.bmp");
    QTest::keyClicks(QApplication::focusWidget(), missing);

    s.prompter.answers = {QMessageBox::Yes};
    closeBy(way, s, editor);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.prompter.texts(), QStringList({question, refusal}));
    ASSERT_TRUE(editor && editor->isVisible()) << "the editor stays";
    EXPECT_TRUE(s.window->isVisible()) << "the program stays";
    EXPECT_EQ(editor->ORText1->text(), "Trip");
    EXPECT_EQ(editor->ORText2->text(), missing);
    EXPECT_TRUE(editor->hasUnsavedWork());
    EXPECT_EQ(testing_support::readFile(s.path("Organizer.Ini")), lists);
    EXPECT_EQ(testing_support::readFile(s.path("OrganizerD.Ini")), details);

    s.prompter.messages.clear();
    s.prompter.answers = {QMessageBox::No};
    closeBy(way, s, editor);
    EXPECT_EQ(s.prompter.texts(), QStringList{question}) << "the next close asks again";
    if (way == Way::Exit) {
      EXPECT_FALSE(s.window->isVisible());
    } else {
      ASSERT_TRUE(QTest::qWaitFor([&] { return editor.isNull(); }, testing_support::kPatientMs)) << "awaited: the editor gone";
    }
    EXPECT_EQ(testing_support::readFile(s.path("Organizer.Ini")), lists);
  }
}
