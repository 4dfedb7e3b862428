/*
 * Drives the organizer editor inside a started main window and checks how files reach its current
 * album: by the Add and Add All buttons, by automatic mode and by a drop. These tests write the
 * organizer files, start the session, make a list current with editorOn, act, and then compare the
 * editor's tree through filesOf. Refusals are read from s.prompter, which records the message
 * boxes; it is cleared between steps so that a check sees only the boxes of its own step. The last
 * test follows the catalog's browse button to a thumbnail window instead.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QDropEvent>
#include <QFileSystemModel>
#include <QListWidget>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "platform/picture/Picture.h"
#include "tests/vardex/catalog/CatalogFixture.h"
#include "tests/vardex/organizer/OrganizerFixture.h"
#include "vardex/browse/TShellList.h"
#include "vardex/catalog/CatalogModels.h"
#include "vardex/catalog/CatalogPage.h"
#include "vardex/organizer/RadioGroup.h"
#include "vardex/transfer/distribute/TMDIChild7.h"
#include "vardex/viewers/thumbs/TMDIChild5.h"
#include "tests/support/Waits.h"

using namespace vardex;
using namespace testing_support;

namespace {

const QString kWrongKind =
    QStringLiteral("Cannot Add Picture to a PlayList or Media File to a Photo Album.");
// Shown when nothing is selected, and also when a file is selected but the current list is no
// longer in the tree.
const QString kSelectFile = QStringLiteral("Please Select File to Add to Organizer");

// The editor with a current list of a group choice.
TMDIChild6* editorOn(TTamsel1& w, int choice, const QString& group, const QString& list) {
  // The fields set below are what the adding code goes by. Mode 1 means an existing list is
  // current; with mode 0 the Add button refuses, as the first test shows.
  TMDIChild6* editor = ShowOrganizerEditor(w);
  editor->RDORGN->setItemIndex(choice);
  editor->ORGROUP_TEXT = group;
  editor->ORLIST_NAME = list;
  editor->ORGNEDIT_MODE = 1;
  return editor;
}

// A list that is not found reads as empty rather than failing, so only a result with files in it
// proves that the list is there.
QStringList filesOf(TMDIChild6* editor, const QString& listText) {
  QStringList out;
  QTreeWidgetItem* list = itemNamed(editor->TreeView1, listText);
  for (int i = 0; list && i < list->childCount(); ++i) out << list->child(i)->text(0);
  return out;
}

// Pictures are numbered with two digits, p00.jpg, p01.jpg and so on, so that name order is also
// number order; that holds for up to 100 of them. The other files contain just an "x", since their
// names are what matters.
QString pictureFolder(VardexSession& s, int pictures, const QStringList& others) {
  const QString folder = s.path("folder");
  QDir().mkpath(folder);
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(Qt::blue);
  for (int i = 0; i < pictures; ++i)
    EXPECT_TRUE(picture::write(img, folder + QStringLiteral("/p%1.jpg").arg(i, 2, 10, QChar('0'))));
  for (const QString& name : others) writeFile(folder + "/" + name, "x");
  return folder;
}

// Shows a folder in the main list (and its tree) and waits until both have read it.
void showFolder(TTamsel1& w, const QString& folder, int names) {
  // The mask has to let through files of all kinds because names counts them all: in the Add All
  // test 10 pictures and 3 other files make 13, the one without an extension included.
  w.PTxShList1->setMask("*.*");
  w.PTxShList1->setFolder(folder);
  // The model sorts a folder shortly after reading it; rows are in name order from then on.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        // The count alone would be reached before the sorting is done. The order is compared by
        // character code, so the test folders keep to lower-case names.
        const QStringList shown = w.PTxShList1->shownNames();
        QStringList sorted = shown;
        std::sort(sorted.begin(), sorted.end());
        return shown.size() == names && shown == sorted;
      }, testing_support::kPatientMs));
}

void setPage(TTamsel1& w, const char* name) {
  // The pages are found by object name. A name that does not exist gives a null widget, and the
  // tab control then stays on the page it had.
  w.PageControl1->setCurrentWidget(w.PageControl1->findChild<QWidget*>(name));
}

// A drop on the editor's tree, as from another control of the main window. (Qt delivers a drop
// only to the target of a drag under way, so the test calls the drop handler itself.)
void dropOnEditor(TMDIChild6* editor) { editor->TreeView1DragDrop(); }

}  // namespace

TEST(AddingFiles, AddTakesTheSelectedFilesOfTheListAndMovesToTheNext) {
  VardexSession s;
  // The fields of a list line are its name, one left blank here, its description and the letter of
  // its group. This one is shown under Photo Albums as "Holiday - h".
  writeOrganizer(s, {"Holiday|@| |@|h|@|A"}, {});
  TTamsel1& w = s.start();
  const QString folder = pictureFolder(s, 3, {});
  showFolder(w, folder, 3);
  setPage(w, "TabSheet1");
  TMDIChild6* editor = editorOn(w, 0, "Photo Albums", "Holiday");

  // Nothing selected.
  w.PTxShList1->clearSelection();
  editor->ORAddBtn->click();
  EXPECT_EQ(s.prompter.texts(), QStringList{kSelectFile});

  ASSERT_TRUE(w.PTxShList1->selectName("p01.jpg"));
  // The position counts rows from 0: p01.jpg is the second of p00, p01 and p02. Adding it moves
  // the position to 2 and the selection to p02.jpg, so repeated clicks on Add walk through the
  // folder.
  EXPECT_EQ(w.ADDALL_POS, 1);
  s.prompter.messages.clear();
  editor->ORAddBtn->click();
  EXPECT_EQ(s.prompter.texts(), QStringList{});
  // A file added this way gets its full path as its description, which is why the path follows the
  // name in the node text.
  EXPECT_EQ(filesOf(editor, "Holiday - h"), QStringList{"p01.jpg - " + folder + "/p01.jpg"});
  EXPECT_EQ(w.ADDALL_POS, 2);
  EXPECT_EQ(w.PTxShList1->selectedPaths(), QStringList{folder + "/p02.jpg"});

  // A new entry under way: the list has no current album to add to.
  editor->ORGNEDIT_MODE = 0;
  editor->ORAddBtn->click();
  EXPECT_EQ(s.prompter.texts().last(),
            "Please Select Photo Album or Play List, then Click Add to List button");

  // The current album is gone.
  editor->ORGNEDIT_MODE = 1;
  editor->ORLIST_NAME = "Gone";
  s.prompter.messages.clear();
  editor->ORAddBtn->click();
  // p02.jpg is still selected here, so this box comes from the missing album and not from an empty
  // selection.
  EXPECT_EQ(s.prompter.texts(), QStringList{kSelectFile});
  EXPECT_EQ(filesOf(editor, "Holiday - h").size(), 1);
}

TEST(AddingFiles, AddAllTakesEveryEntryOfTheShownFolder) {
  VardexSession s;
  writeOrganizer(s, {"Holiday|@| |@|h|@|A"}, {});
  TTamsel1& w = s.start();
  const QString folder = pictureFolder(s, 10, {"a.txt", "b.txt", "noext"});
  showFolder(w, folder, 13);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return w.FolderModel->filePath(w.PTxShTree1->currentIndex()) == folder; }, testing_support::kPatientMs));
  TMDIChild6* editor = editorOn(w, 0, "Photo Albums", "Holiday");
  // Cleared first, so that the check below proves that Add All itself marks the editor as changed.
  editor->ORGNCHG_FLG = false;
  editor->ORAddAll->click();
  EXPECT_EQ(filesOf(editor, "Holiday - h").size(), 10);
  // Of the 13 entries 10 are added and the two texts are refused with a box each. The file without
  // an extension is passed over without a word.
  EXPECT_EQ(s.prompter.texts(), (QStringList{kWrongKind, kWrongKind}));
  EXPECT_TRUE(editor->ORGNCHG_FLG);

  editor->ORLIST_NAME = "Gone";
  s.prompter.messages.clear();
  // The run ends at the first picture that finds no album: one box for it, not ten.
  editor->ORAddAll->click();
  // The texts come first in the list and are refused before the first picture finds no album.
  EXPECT_EQ(s.prompter.texts(),
            (QStringList{kWrongKind, kWrongKind, "Could not Add Files to Organizer"}));
  EXPECT_EQ(filesOf(editor, "Holiday - h").size(), 10);
}

TEST(AddingFiles, AutomaticModeAddsEachFileClickedInTheListOrTheTree) {
  VardexSession s;
  writeFile(s.path("m/x.jpg"), "x");
  // The fields of a detail line are the list, the file name, its path, its description and the
  // group letter. x.jpg belongs to "Other", so finding it under "Holiday" later means that it was
  // added there.
  writeOrganizer(s, {"Holiday|@| |@|h|@|A", "Other|@| |@|o|@|A"},
                 {"Other|@|x.jpg|@|" + s.path("m/x.jpg") + "|@|d|@|A"});
  TTamsel1& w = s.start();
  const QString folder = pictureFolder(s, 3, {});
  showFolder(w, folder, 3);
  TMDIChild6* editor = editorOn(w, 0, "Photo Albums", "Holiday");
  EXPECT_EQ(w.PTxShList1->selectionMode(), QAbstractItemView::ExtendedSelection);

  editor->ORAutoBtn->click();
  EXPECT_TRUE(Globals1.ORGNAUTO_FLG);
  EXPECT_EQ(editor->ORAutoBtn->property("picture").toString(), "BulbOn.Bmp");
  EXPECT_EQ(w.PTxShList1->selectionMode(), QAbstractItemView::ExtendedSelection);
  // Add is not clicked here: in automatic mode each selection adds its file at once, so three
  // selections give three entries.
  for (const char* name : {"p00.jpg", "p01.jpg", "p02.jpg"}) ASSERT_TRUE(w.PTxShList1->selectName(name));
  EXPECT_EQ(filesOf(editor, "Holiday - h"),
            (QStringList{"p00.jpg - " + folder + "/p00.jpg", "p01.jpg - " + folder + "/p01.jpg",
                         "p02.jpg - " + folder + "/p02.jpg"}));

  // A file clicked in the main organizer tree goes the same way.
  QTreeWidgetItem* file = itemNamed(w.TreeView2, "x.jpg - d");
  ASSERT_NE(file, nullptr);
  w.TreeView2->setCurrentItem(file);
  // Setting the current item does not emit itemClicked, so the test sends the signal itself.
  emit w.TreeView2->itemClicked(file, 0);
  EXPECT_EQ(filesOf(editor, "Holiday - h").size(), 4);

  editor->ORAutoBtn->click();
  EXPECT_FALSE(Globals1.ORGNAUTO_FLG);
  EXPECT_EQ(editor->ORAutoBtn->property("picture").toString(), "BulbOff.Bmp");
  // Switching automatic mode off leaves the list in single selection, not in the extended
  // selection it had before the first click.
  EXPECT_EQ(w.PTxShList1->selectionMode(), QAbstractItemView::SingleSelection);
}

// With both automatic modes on, a file clicked in the main organizer tree reaches both windows.
TEST(AddingFiles, ATreeClickReachesBothAutomaticWindows) {
  VardexSession s;
  writeFile(s.path("m/x.jpg"), "x");
  writeOrganizer(s, {"Holiday|@| |@|h|@|A", "Other|@| |@|o|@|A"},
                 {"Other|@|x.jpg|@|" + s.path("m/x.jpg") + "|@|d|@|A"});
  TTamsel1& w = s.start();
  TMDIChild6* editor = editorOn(w, 0, "Photo Albums", "Holiday");
  editor->ORAutoBtn->click();
  w.CopyaBatchofFiles1Click();
  TMDIChild7* distribution = distributionWindow(w);
  ASSERT_NE(distribution, nullptr);
  distribution->DSAutoBtn->click();
  // Both modes and both windows are preconditions. Without them an empty list below would say
  // nothing about where the click went.
  ASSERT_TRUE(Globals1.ORGNAUTO_FLG && Globals1.DISTAUTO_FLG);
  ASSERT_TRUE(editor->isVisible() && distribution->isVisible());

  QTreeWidgetItem* file = itemNamed(w.TreeView2, "x.jpg - d");
  ASSERT_NE(file, nullptr);
  w.TreeView2->setCurrentItem(file);
  emit w.TreeView2->itemClicked(file, 0);
  // The entry carries the path as its description, not the "d" it has in the main tree, and it is
  // there once: the second window does not make the click count twice.
  EXPECT_EQ(filesOf(editor, "Holiday - h"), QStringList{"x.jpg - " + s.path("m/x.jpg")});
  EXPECT_EQ(distribution->listedPaths(), QStringList{s.path("m/x.jpg")});
}

TEST(AddingFiles, ADropAddsWhatTheActivePageHasSelected) {
  VardexSession s;
  writeFile(s.path("p/x.jpg"), "x");
  writeFile(s.path("p/y.jpg"), "x");
  // "Holiday" starts with x.jpg and y.jpg. The drops append behind them, and a file already in the
  // album is added again, so the checks below skip 2 entries after the first drop on it and 4
  // after the second.
  writeOrganizer(s, {"Holiday|@| |@|h|@|A", "Songs|@| |@|s|@|M"},
                 {"Holiday|@|x.jpg|@|" + s.path("p/x.jpg") + "|@|d|@|A",
                  "Holiday|@|y.jpg|@|" + s.path("p/y.jpg") + "|@|d|@|A"});
  TTamsel1& w = s.start();

  // History: the path before the entry's last " - ", dashes in the name kept.
  w.AddHistoryEntry("/m/Artist - Title.mp3 - 16/12/2026 10:00:00", 2);
  // This entry has no " - " to cut at, so no path can be taken from it. It is selected with the
  // other one and must add nothing.
  w.AddHistoryEntry("no dash here", 2);
  TMDIChild6* editor = editorOn(w, 2, "Music Play Lists", "Songs");
  // The active page decides where a drop takes its files from, so it is set before each drop.
  setPage(w, "TabSheet4");
  w.TreeView3->clearSelection();
  // Only nodes with a parent are selected, because the top nodes are headings and not history
  // entries.
  for (QTreeWidgetItemIterator it(w.TreeView3); *it; ++it)
    if ((*it)->parent()) (*it)->setSelected(true);
  dropOnEditor(editor);
  EXPECT_EQ(filesOf(editor, "Songs - s"),
            QStringList{"Artist - Title.mp3 - /m/Artist - Title.mp3"});

  // Organize: the selected file nodes.
  editor = editorOn(w, 0, "Photo Albums", "Holiday");
  setPage(w, "TabSheet3");
  w.TreeView2->clearSelection();
  itemNamed(w.TreeView2, "x.jpg - d")->setSelected(true);
  itemNamed(w.TreeView2, "y.jpg - d")->setSelected(true);
  dropOnEditor(editor);
  EXPECT_EQ(filesOf(editor, "Holiday - h").mid(2),
            (QStringList{"x.jpg - " + s.path("p/x.jpg"), "y.jpg - " + s.path("p/y.jpg")}));

  // Catalog: the selected entries at the file level; a path the files cannot hold is refused.
  // One group (by date), its entries in location order: a|@|b, one, three, two.
  makeCatalog(s.path("Catalogs/c.sdb"),
              {catalogRow("/c/one.jpg"), catalogRow("/c/two.jpg"), catalogRow("/c/a|@|b.jpg"),
               catalogRow("/c/three.jpg")});
  showCatalog(w.CatalogPage1, s.path("Catalogs/c.sdb"), 6);
  auto* model = w.CatalogPage1->treeModel();
  const QModelIndex group = model->index(0, 0);
  setPage(w, "TabSheet2");
  QItemSelectionModel* selection = w.TreeView1->selectionModel();
  selection->clearSelection();
  // Rows 0 to 2 are a|@|b.jpg, one.jpg and three.jpg; two.jpg in row 3 stays unselected. The first
  // path contains the field separator and would break its line apart when read back. It is
  // refused, and the other two are still added.
  for (int row : {0, 1, 2})
    selection->select(model->index(row, 0, group), QItemSelectionModel::Select);
  s.prompter.messages.clear();
  dropOnEditor(editor);
  EXPECT_EQ(filesOf(editor, "Holiday - h").mid(4),
            (QStringList{"one.jpg - /c/one.jpg", "three.jpg - /c/three.jpg"}));
  EXPECT_EQ(s.prompter.texts(),
            QStringList{"Names, Paths and Descriptions cannot contain \"|@|\" or a line break."});
}

TEST(AddingFiles, CatalogBrowseShowsTheCataloguedPictures) {
  VardexSession s;
  TTamsel1& w = s.start();
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(Qt::green);
  QDir().mkpath(s.path("c"));
  ASSERT_TRUE(picture::write(img, s.path("c/one.jpg")));
  // The text file exists and is catalogued below, so its absence from ListBox2 is due to its kind
  // and not to a missing file.
  writeFile(s.path("c/notes.txt"), "x");
  // Nothing catalogued: no window.
  w.CatalogPage1->CatBrowseBtn->click();
  EXPECT_EQ(w.findChild<TMDIChild5*>(), nullptr);

  makeCatalog(s.path("Catalogs/c.sdb"), {catalogRow(s.path("c/one.jpg")), catalogRow(s.path("c/notes.txt"))});
  showCatalog(w.CatalogPage1, s.path("Catalogs/c.sdb"), 1);
  // Set beforehand to show that browsing clears it.
  Globals1.THMBCHG_FLG = true;
  w.CatalogPage1->CatBrowseBtn->click();
  EXPECT_EQ(Globals1.THUMB_SOURCE, "T");
  EXPECT_FALSE(Globals1.THMBCHG_FLG);
  ASSERT_EQ(w.ListBox2->count(), 1);
  EXPECT_EQ(w.ListBox2->item(0)->text(), s.path("c/one.jpg"));
  auto* window = w.findChild<TMDIChild5*>();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->windowTitle().startsWith("Organizer List - "));
}
