/*
 * Drives Locate Files windows inside a started main window and checks what the two hand each
 * other. The main list gets its folder, and in places its filter, before the window opens, because
 * the window takes its start from there. From then on the window changes folder and filter by
 * itself, and SetExpBtn carries them back to the main list. Results are read from the widgets, the
 * window's history, the prompter's messages and the shared Globals1.
 */
#include <QAction>
#include <QListView>
#include <QMenu>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeView>

#include "tests/vardex/locate/LocateSession.h"
#include "vardex/browse/TShellList.h"
#include "tests/support/Waits.h"

using namespace vardex;
using namespace testing_support;

namespace {

// Finds the tab through the sub-window pointer stored as its data, so it relies on every tab
// carrying a live one. Without a match the result is an empty string, which fails a caption check
// rather than crashing.
QString tabOf(TTamsel1& w, QWidget* child) {
  for (int i = 0; i < w.AdvOfficeMDITabSet1->count(); ++i)
    if (w.AdvOfficeMDITabSet1->tabData(i).value<QMdiSubWindow*>()->widget() == child)
      return w.AdvOfficeMDITabSet1->tabText(i);
  return QString();
}

}  // namespace

TEST(Locate, SetsUpFromTheMainListAndKeepsItsOwnHistory) {
  LocateSession s;
  QTemporaryDir files;
  const QStringList f = makeFolders(files.path(), {"A", "B"});
  s.w.PTxShList1->setFolder(f[0]);
  // Row 29 is chosen before the window opens, so the checks below show that the row and its mask
  // were taken over from the main window.
  s.w.ButtonFilterClick(29);
  s.w.resize(1200, 800);
  TMDIChild8* l = s.open();
  ASSERT_TRUE(l);
  // 38 entries make rows 0 to 37 valid.
  EXPECT_EQ(l->CMBFILTER->count(), 38);
  EXPECT_EQ(l->CMBFILTER->currentIndex(), 29);
  EXPECT_EQ(l->PTShellList1->folder(), f[0]);
  EXPECT_EQ(l->PTShellList1->mask(), filetypes::filterMasks()[29]);
  EXPECT_EQ(l->PTSplitter1->sizes().value(0), 258);
  EXPECT_TRUE(l->ListBox1->isHidden());
  EXPECT_TRUE(l->ListBox2->isHidden());

  // A, B, then A again: the history stays A, B and its position on B.
  l->PTShellList1->setFolder(f[1]);
  EXPECT_EQ(l->windowTitle(), "Folder - " + f[1]);
  l->PTShellList1->setFolder(f[0]);
  EXPECT_EQ(l->history().folders(), f);
  // ListBox2 stays hidden, yet its rows mirror the history and its current row is the position.
  // Returning to A adds no row and does not move the position, so the folder shown (A) and the
  // position (row 1, B) can differ.
  EXPECT_EQ(l->ListBox2->currentRow(), 1);
  EXPECT_EQ(l->ListBox2->count(), 2);
  // The caption and the window's own tab follow the folder, other tabs do not.
  EXPECT_EQ(l->windowTitle(), "Folder - " + f[0]);
  EXPECT_EQ(tabOf(s.w, l), "Folder - " + f[0]);

  // Forward on the last entry shows its folder again, leaving the position there.
  LocateSession::click(l, "TFrwdBtn");
  EXPECT_EQ(l->PTShellList1->folder(), f[1]);
  EXPECT_EQ(l->ListBox2->currentRow(), 1);
  // Going to A first gives the menu's Forward something to change; with B still shown, the folder
  // check would pass without any step.
  l->PTShellList1->setFolder(f[0]);
  l->PopupMenu3->findChild<QAction*>("Forward1")->trigger();
  EXPECT_EQ(l->PTShellList1->folder(), f[1]);
  EXPECT_EQ(l->ListBox2->currentRow(), 1);
  l->PTShellList1->setFolder(f[0]);

  // Back and forward by button and by the list's menu; nothing past either end.
  l->TBackBtnClick();
  // A was already on show, so the row going from 1 to 0 is what proves the step back.
  EXPECT_EQ(l->PTShellList1->folder(), f[0]);
  EXPECT_EQ(l->ListBox2->currentRow(), 0);
  l->PopupMenu3->findChild<QAction*>("Back1")->trigger();
  EXPECT_EQ(l->ListBox2->currentRow(), 0);
  LocateSession::click(l, "TFrwdBtn");
  EXPECT_EQ(l->PTShellList1->folder(), f[1]);
  l->PopupMenu3->findChild<QAction*>("Forward1")->trigger();
  EXPECT_EQ(l->ListBox2->currentRow(), 1);
  EXPECT_EQ(l->PTShellList1->folder(), f[1]);
  // Stepping back and forward sets folders too, but must not add entries.
  EXPECT_EQ(l->history().folders(), f);

  // Closing frees the window and makes the next thumbnail request build a new window.
  Globals1.THMBCHG_FLG = false;
  // Both flags start opposite to the values expected after the close, so the checks hold only if
  // closing writes them.
  Globals1.THUMBWIN_FLG = true;
  // The QPointer turns null when the window is destroyed, which may need the event loop to run,
  // hence the wait. The plain pointer l must not be used after that.
  QPointer<TMDIChild8> gone = l;
  l->parentWidget()->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }, testing_support::kPatientMs));
  EXPECT_TRUE(Globals1.THMBCHG_FLG);
  EXPECT_FALSE(Globals1.THUMBWIN_FLG);
}

// Opens the window through openChild directly instead of the explorer button. The window's title
// already names folder A while its tab still reads "Locate Files"; the next folder change brings
// the two together.
TEST(Locate, TheTabKeepsItsCaptionWhileTheWindowIsSetUp) {
  LocateSession s;
  QTemporaryDir files;
  const QStringList f = makeFolders(files.path(), {"A", "B"});
  s.w.PTxShList1->setFolder(f[0]);
  auto* l = qobject_cast<TMDIChild8*>(s.w.openChild(ChildKind::LocateFiles));
  ASSERT_TRUE(l);
  EXPECT_EQ(l->windowTitle(), "Folder - " + f[0]);
  EXPECT_EQ(tabOf(s.w, l), "Locate Files");
  // Once set up, the tab follows the folder.
  l->PTShellList1->setFolder(f[1]);
  EXPECT_EQ(tabOf(s.w, l), "Folder - " + f[1]);
}

TEST(Locate, FiltersViewStylesAndTheHandOverToTheMainList) {
  LocateSession s;
  QTemporaryDir files;
  writeFile(files.filePath("a.jpg"), "x");
  writeFile(files.filePath("b.txt"), "x");
  s.w.PTxShList1->setFolder(files.path());
  TMDIChild8* l = s.open();
  ASSERT_TRUE(l);
  // Each button must select its row in the filter box and also apply that row's mask to the list.
  const struct {
    const char* button;
    int row;
  } buttons[] = {{"FPictBtn", 31}, {"FVideoBtn", 28}, {"FMusicBtn", 29}, {"FWaveBtn", 26},
                 {"FTextBtn", 34}, {"FDataBtn", 35},  {"FAllBtn", 37}};
  for (const auto& b : buttons) {
    LocateSession::click(l, b.button);
    EXPECT_EQ(l->CMBFILTER->currentIndex(), b.row) << b.button;
    EXPECT_EQ(l->PTShellList1->mask(), filetypes::filterMasks()[b.row]) << b.button;
  }
  l->CMBFILTER->setCurrentIndex(34);
  // setCurrentIndex does not emit activated, which Qt keeps for a user's choice, so the signal is
  // sent by hand to get the mask applied.
  emit l->CMBFILTER->activated(34);
  EXPECT_EQ(l->PTShellList1->mask(), filetypes::filterMasks()[34]);

  using V = TShellList::ViewStyle;
  const struct {
    const char* button;
    V style;
  } views[] = {{"IconsLargBtn", V::LargeIcons}, {"IconsSmallBtn", V::SmallIcons},
               {"IconListBtn", V::List},        {"TThumbBtn", V::Thumbnails},
               {"IconReportBtn", V::Details}};
  for (const auto& v : views) {
    LocateSession::click(l, v.button);
    EXPECT_EQ(l->PTShellList1->viewStyle(), v.style) << v.button;
    const bool details = v.style == V::Details;
    // Compared as two booleans, so it checks both ways: Details must show PTShellList1 itself, and
    // the other styles must show a different page.
    EXPECT_EQ(l->ListPages->currentWidget() == l->PTShellList1, details) << v.button;
  }
  // The loop ended on Details, so List is chosen again to bring its view to the front.
  LocateSession::click(l, "IconListBtn");
  EXPECT_EQ(qobject_cast<QListView*>(l->ListPages->currentWidget())->viewMode(), QListView::ListMode);

  // The hand-over: folder, selected entry and mask.
  QTemporaryDir other;
  // The main list still shows the first folder, so finding this one there proves the hand-over.
  l->PTShellList1->setFolder(other.path());
  LocateSession::click(l, "FPictBtn");
  LocateSession::click(l, "SetExpBtn");
  EXPECT_EQ(s.w.PTxShList1->folder(), other.path());
  EXPECT_EQ(s.w.CMBFILTER->currentIndex(), 31);
  EXPECT_EQ(s.w.PTxShList1->mask(), filetypes::filterMasks()[31]);
  EXPECT_EQ(s.w.CMBFILTER_INDEX, 31);
  // Typed text goes over as a typed mask.
  l->CMBFILTER->setEditText("*.txt");
  LocateSession::click(l, "SetExpBtn");
  EXPECT_EQ(s.w.PTxShList1->mask(), "*.txt");
  // -1 stands for a mask that belongs to no row; the index was 31 after the hand-over before.
  EXPECT_EQ(s.w.CMBFILTER_INDEX, -1);
}

TEST(Locate, DoubleClickOpensFilesInTheirWindowAndEntersFolders) {
  LocateSession s;
  QTemporaryDir files;
  writeFile(files.filePath("notes.txt"), "hello");
  QDir(files.path()).mkdir("inner");
  // The window copies this filter when it opens, so notes.txt is listed as well as the folder.
  s.w.FAllBtnClick();
  s.w.PTxShList1->setFolder(files.path());
  TMDIChild8* l = s.open();
  ASSERT_TRUE(l);
  // The list may fill after the window opens. Without the wait, indexOf could return an invalid
  // index and the double click would carry no entry.
  ASSERT_TRUE(QTest::qWaitFor([&] { return l->PTShellList1->shownNames().size() == 2; }, testing_support::kPatientMs));
  const auto indexOf = [&](const QString& name) {
    const QModelIndex root = l->PTShellList1->rootIndex();
    for (int r = 0; r < l->PTShellList1->model()->rowCount(root); ++r) {
      const QModelIndex i = l->PTShellList1->model()->index(r, 0, root);
      if (l->PTShellList1->captionOf(i) == name) return i;
    }
    return QModelIndex();
  };
  // The real receiver: the main window's dispatch opens the text window on the file.
  emit l->PTShellList1->doubleClicked(indexOf("notes.txt"));
  EXPECT_EQ(Globals1.CURRENT_FILE, files.filePath("notes.txt"));
  ASSERT_TRUE(s.w.mdiArea()->activeSubWindow());
  EXPECT_EQ(s.w.mdiArea()->activeSubWindow()->widget()->objectName(), "TMDIChild2");
  EXPECT_EQ(s.w.mdiArea()->activeSubWindow()->widget()->windowTitle(), files.filePath("notes.txt"));

  // The text window is now the active one, so the Locate window is reached through l. A folder is
  // entered in place, and the title follows.
  emit l->PTShellList1->doubleClicked(indexOf("inner"));
  EXPECT_EQ(l->PTShellList1->folder(), files.filePath("inner"));
  EXPECT_EQ(l->windowTitle(), "Folder - " + files.filePath("inner"));
}

TEST(Locate, NewFolderIsMadeOrItsFailureTold) {
  LocateSession s;
  QTemporaryDir files;
  s.w.PTxShList1->setFolder(files.path());
  TMDIChild8* l = s.open();
  ASSERT_TRUE(l);
  // Sets the script that answers the next dialogs. It adds to the text already in the box, so
  // "Holiday" ends up as a path under the current folder. The typed text is captured by value
  // because the script runs after typeIn has returned.
  const auto typeIn = [&](const QString& typed) {
    s.prompter.onExec = [typed](QDialog* d) {
      d->show();
      auto* edit = d->findChild<QLineEdit*>("Text1");
      edit->setText(edit->text() + typed);
      d->findChild<QPushButton*>("OKBtn1")->click();
      const int result = d->result();
      d->hide();
      return result;
    };
  };
  typeIn("Holiday");
  LocateSession::click(l, "TNewFldrBtn");
  EXPECT_TRUE(QFileInfo(files.filePath("Holiday")).isDir());
  EXPECT_TRUE(s.prompter.messages.isEmpty());
  EXPECT_FALSE(Globals1.CANCEL_FLG);

  // A folder inside one that does not exist cannot be made: the message says which and why.
  typeIn("missing/child");
  LocateSession::click(l, "TNewFldrBtn");
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_EQ(s.prompter.messages[0].text, "The folder " + files.filePath("missing/child") +
                                             " could not be created: No such file or directory.");
  // The main window's command tells it the same way.
  s.prompter.messages.clear();
  // The script from the last typeIn is still set, so this dialog also gets "missing/child".
  s.w.NewFldrBtnClick();
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages[0].text.startsWith("The folder " + files.filePath("missing/child")));
}

TEST(QuickFolderList, BothWindowsStepThroughTheListAlike) {
  LocateSession s;
  QTemporaryDir files;
  const QStringList f = makeFolders(files.path(), {"one", "two - parts", "three"});
  s.w.PTxShList1->setFolder(files.path());
  TMDIChild8* l = s.open();
  ASSERT_TRUE(l);
  // One set of actions per window, so the same checks run on both: press steps to the next line,
  // folder and filter read the result, and load rewrites the list file and has that window read it
  // again.
  struct Stepper {
    const char* name;
    std::function<void()> press;
    std::function<QString()> folder;
    std::function<int()> filter;
    std::function<void(const QStringList&)> load;
  };
  const QList<Stepper> steppers = {
      {"main window", [&] { s.w.FFolderListBtn->click(); }, [&] { return s.w.PTxShList1->folder(); },
       [&] { return s.w.CMBFILTER->currentIndex(); },
       [&](const QStringList& lines) {
         writeFile(s.path("FldrList.Ini"), crlfLines(lines));
         s.w.LoadFolderList();
       }},
      {"locate window", [&] { LocateSession::click(l, "FolderBtn"); },
       [&] { return l->PTShellList1->folder(); }, [&] { return l->CMBFILTER->currentIndex(); },
       [&](const QStringList& lines) {
         writeFile(s.path("FldrList.Ini"), crlfLines(lines));
         l->LoadFolderList();
       }},
  };
  for (const Stepper& st : steppers) {
    SCOPED_TRACE(st.name);
    // No list: the message, nothing else.
    QFile::remove(s.path("FldrList.Ini"));
    st.load({});
    s.prompter.messages.clear();
    const QString before = st.folder();
    st.press();
    ASSERT_EQ(s.prompter.messages.size(), 1);
    EXPECT_EQ(s.prompter.messages[0].text,
              "Folder List Empty - Use Set Folder List on the Utilities Menu.");
    EXPECT_EQ(st.folder(), before);

    // A line is folder, filter name and filter row, parted by " - ". The second folder has " - "
    // in its own name, so cutting at the first separator would give "two" instead of "two -
    // parts".
    st.load({f[0] + " - All Picture Files - 31", f[1] + " - Music Files (MP3) - 29",
             f[2] + " - All Files (*.*) - 99"});
    QStringList shown;
    QList<int> filters;
    // Four presses on three lines: the fourth wraps round to the first.
    for (int i = 0; i < 4; ++i) {
      st.press();
      shown << st.folder();
      filters << st.filter();
    }
    EXPECT_EQ(shown, (QStringList{f[0], f[1], f[2], f[0]}));
    // 99 is no entry: the folder changes, the filter stays.
    EXPECT_EQ(filters, (QList<int>{31, 29, 29, 31}));

    // A line without " - " stops the stepping on itself.
    st.load({"no separator", f[2] + " - All Files (*.*) - 37"});
    const QString at = st.folder();
    st.press();
    // The second press matters: had the first moved past the bad line, this one would show f[2].
    st.press();
    EXPECT_EQ(st.folder(), at);
  }
}
