/*
 * Drives the catalog dialog and the Catalog page of a started session, from typed fields and
 * folders to the finished catalog file and the tree that shows it. CatalogSession lays out a small
 * tree of files, and fill() and okAndWait() take the dialog through a build that reports back by
 * signal. The tests then compare what the page's models show with the rows and header read from
 * the .sdb file, while expectIdle() checks that flags and controls are back at rest. Questions are
 * answered from the prompter, so answers must be queued before the click that raises them, and its
 * messages add up until a test clears them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/KindImages.h"
#include "vardex/catalog/CatalogDB.h"
#include "vardex/catalog/CatalogFolders.h"
#include "vardex/catalog/CatalogModels.h"
#include "vardex/catalog/CatalogPage.h"
#include "vardex/catalog/CatalogTree.h"
#include "vardex/catalog/TCataLog1.h"
#include "tests/support/Waits.h"

using namespace vardex;
using namespace vardex::catalog;
using namespace testing_support;

namespace {

// A started session with the catalog dialog shown and a small tree of files to catalogue.
struct CatalogSession : VardexSession {
  // Must stay declared before the path below, whose initializer reads it; the directory and the
  // files in it go when the session ends.
  QTemporaryDir files;
  QString tree = files.path() + "/tree";
  TTamsel1* w = nullptr;
  TCataLog1* d = nullptr;
  CatalogPage* page = nullptr;

  CatalogSession() {
    w = &start();
    page = w->CatalogPage1;
    d = qobject_cast<TCataLog1*>(w->tools().CataLog1);
    // Later counts rest on these six files: three pictures (a.JPG, b.jpg, sub/f.png) and one each
    // of three other types, so a build of the whole tree has 6 rows. The mixed case of JPG and jpg
    // is part of the check.
    for (const char* name : {"a.JPG", "b.jpg", "c.mp3", "d.zip", "e.xyz", "sub/f.png"})
      writeFile(tree + "/" + name, "x");
    w->TCatlBtn->click();
  }
  // Runs before the base class is torn down, so the dialog is closed while its session still
  // exists.
  ~CatalogSession() { d->close(); }

  // Fills the dialog for a build of the tree.
  void fill(const QString& name, const QString& description = "my files", int filter = 37) {
    // The folder has to be shown before the add, which takes the folder currently in the box.
    // Filter 37, the default, is "All Files (*.*)".
    d->goToFolder(tree);
    d->AddBtn1Click();
    d->CMBFILTER->setCurrentIndex(filter);
    d->Text1->setText(name);
    d->Text2->setText(description);
  }
  BuildResult okAndWait() {
    // The spy exists before the click, so a build that ends inside the click is caught too;
    // waiting is needed just when nothing has been recorded yet. On a timeout the check fails and
    // a default BuildResult comes back, so the caller still runs on.
    QSignalSpy done(page, &CatalogPage::buildFinished);
    d->OKBtn1->click();
    if (done.isEmpty()) EXPECT_TRUE(done.wait(testing_support::kPatientMs));
    return done.isEmpty() ? BuildResult{} : done.first().first().value<BuildResult>();
  }
  QString catalog(const QString& name) const { return root + "/Catalogs/" + name + ".sdb"; }
  qint64 rows(const QString& name) {
    TCatalogDB db;
    // -1 keeps a catalog that cannot be opened apart from one that opens with 0 rows.
    return db.open(catalog(name)) ? db.rowCount() : -1;
  }
};

// The state expected once a job has ended, whether it finished, failed or was stopped. Checks are
// non-fatal, so one run reports every control or flag that was left behind.
void expectIdle(CatalogSession& s) {
  EXPECT_FALSE(s.page->busy());
  EXPECT_FALSE(Globals1.CATLBUILD_FLG);
  EXPECT_FALSE(Globals1.CATLPROGRESS_FLG);
  EXPECT_FALSE(Globals1.CATLSORT_FLG);
  EXPECT_FALSE(Globals1.CANCEL_FLG);
  // The casts give the list one element type, since the buttons are of different widget classes;
  // the object name then tells which of them stayed disabled.
  for (QWidget* b : {static_cast<QWidget*>(s.page->CatOpnBtn), static_cast<QWidget*>(s.page->CatBrowseBtn),
                     static_cast<QWidget*>(s.page->CatSortBtn), static_cast<QWidget*>(s.w->TCatlBtn),
                     static_cast<QWidget*>(s.d->OKBtn1)})
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  EXPECT_TRUE(s.page->CatalogPartorEntireDisk1->isEnabled());
  EXPECT_TRUE(s.page->MergeUpdateCatalogDatabases1->isEnabled());
  EXPECT_FALSE(s.page->Label2->isVisible());
  EXPECT_FALSE(s.page->Label4->isVisible());
  EXPECT_EQ(s.page->CatNewBtn->property("picture").toString(), "New16_h.Bmp");
}

}  // namespace

// QSignalSpy records signal arguments as QVariants, and the tests take the BuildResult back out of
// them, so the type is declared to Qt's meta-type system. The macro belongs at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(vardex::catalog::BuildResult)

TEST(CatalogDialog, ShowsItsControlsAndFilters) {
  CatalogSession s;
  EXPECT_TRUE(s.d->isVisible());
  EXPECT_EQ(s.d->windowTitle(), "Catalog Entire Disk or Select Folders to Catalog");
  // Indexes run from 0 to 38. The texts at 37 and 38 are pinned because the tests choose filters
  // by position.
  EXPECT_EQ(s.d->CMBFILTER->count(), 39);
  EXPECT_EQ(s.d->CMBFILTER->itemText(37), "All Files (*.*)");
  EXPECT_EQ(s.d->CMBFILTER->itemText(38), "All Picture, Multimedia, Documents, and Database Supported");
  EXPECT_TRUE(s.d->CHKSUBFOLDERS->isChecked());
  EXPECT_FALSE(s.d->CHKDSPNODES->isChecked());
  EXPECT_EQ(s.d->Text1->maxLength(), 50);
  EXPECT_EQ(s.d->Text2->maxLength(), 255);
  EXPECT_EQ(Globals1.TIPS_TOPIC, "G");
  EXPECT_EQ(s.d->listFolder(), "/");
}

TEST(CatalogDialog, EmptyFieldsAreNamedAndTheFocusGoesThere) {
  const struct {
    bool filter, name, description;
    QString message;
    const char* focus;
  } cases[] = {
      {false, true, true, "You must Select a Filter for Files to be listed in the Catalog.", "CMBFILTER"},
      {true, false, true, "You must Enter a Name for the Catalog to separate from other Catalogs.", "Text1"},
      {true, true, false, "You must Enter a Description for the Catalog.", "Text2"},
      {false, false, false, "You must Select a Filter for Files to be listed in the Catalog.", "CMBFILTER"},
  };
  for (const auto& c : cases) {
    // A new session for each case, so the message count and the focus come from this click alone.
    // In the last case all three fields are blank and still one message is expected, the filter's:
    // checking stops at the first empty field.
    CatalogSession s;
    // Blanks stand in for the missing values, so a field holding nothing but spaces has to count
    // as empty.
    s.fill(c.name ? "Disk 1" : "  ", c.description ? "d" : " ");
    // fill() has already chosen filter 37; overwriting the edit text leaves the box without a
    // usable filter.
    if (!c.filter) s.d->CMBFILTER->setEditText(" ");
    s.d->OKBtn1->click();
    ASSERT_EQ(s.prompter.messages.size(), 1);
    EXPECT_EQ(s.prompter.messages[0].text, c.message);
    EXPECT_EQ(s.prompter.messages[0].title, applicationTitle());
    ASSERT_TRUE(s.d->focusWidget());
    EXPECT_EQ(s.d->focusWidget()->objectName(), c.focus);
    EXPECT_FALSE(s.page->busy());
    EXPECT_EQ(QDir(s.root + "/Catalogs").entryList(QDir::Files | QDir::Hidden), QStringList());
  }
}

TEST(CatalogDialog, ANameThatIsNoSafeFileNameIsRefusedAndWritesNothing) {
  for (const char* name : {"../x", "a/b", ".hidden", ".."}) {
    CatalogSession s;
    s.fill(name);
    s.d->OKBtn1->click();
    ASSERT_EQ(s.prompter.messages.size(), 1) << name;
    EXPECT_TRUE(s.prompter.messages[0].text.contains("cannot be used as a file name"));
    EXPECT_EQ(s.d->focusWidget(), s.d->Text1);
    EXPECT_FALSE(s.page->busy());
    // Folders and hidden entries are listed as well, so a directory made for "a/b" or a file made
    // for ".hidden" would show up here.
    EXPECT_EQ(QDir(s.root + "/Catalogs").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
    // Where "../x" would land: Catalogs/../x.sdb is x.sdb in the session's root, outside the
    // folder checked above.
    EXPECT_FALSE(QFileInfo::exists(s.root + "/x.sdb"));
  }
}

// A folder typed into the folder box is the one Add puts on the list, and the one catalogued;
// a folder that does not exist is refused, and Enter goes to a typed folder.
TEST(CatalogDialog, AFolderTypedIntoTheFolderBoxIsTheOneAdded) {
  CatalogSession s;
  // QApplication::focusWidget() is null while no window of the application is active, and the
  // typing below goes to whatever it returns.
  s.d->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(s.d));
  // Types as a user does: the click puts the focus on the combo box or on the line edit inside it,
  // and Ctrl+A selects the old text so that the new text replaces it instead of being added to it.
  const auto typeIntoFolderBox = [&](const QString& text) {
    QTest::mouseClick(s.d->PTShellCombo1, Qt::LeftButton);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == s.d->PTShellCombo1 || focus->parentWidget() == s.d->PTShellCombo1);
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus, text);
  };
  EXPECT_EQ(s.d->PTShellCombo1->currentText(), "/");
  // The cases share one session, so the list grows: the two refused folders leave it empty, the
  // third case adds the tree with its trailing slash removed, and the fourth adds the sub-folder
  // after it. "tree" is refused because it is not a whole path.
  const struct {
    QString typed;
    QString message;
    QStringList listed;
  } cases[] = {
      {s.files.path() + "/none", "The Folder " + s.files.path() +
                                     "/none does not exist - Type the whole path of a Folder, beginning with /.",
       {}},
      {"tree", "The Folder tree does not exist - Type the whole path of a Folder, beginning with /.", {}},
      {s.tree + "/", "", {s.tree}},
      {s.tree + "/sub", "", {s.tree, s.tree + "/sub"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    s.prompter.messages.clear();
    typeIntoFolderBox(c.typed);
    s.d->AddBtn1->click();
    EXPECT_EQ(s.prompter.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    QStringList listed;
    for (int i = 0; i < s.d->TreeView1->topLevelItemCount(); ++i) listed << s.d->TreeView1->topLevelItem(i)->text(0);
    EXPECT_EQ(listed, c.listed);
  }
  // Adding a typed folder also moves the dialog to it.
  EXPECT_EQ(s.d->listFolder(), s.tree + "/sub");
  EXPECT_EQ(s.d->PTShellCombo1->currentText(), s.tree + "/sub");
  // Enter in the box goes to the typed folder and shows its sub-folders.
  typeIntoFolderBox(s.tree);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(s.d->listFolder(), s.tree);
  QStringList sub;
  for (int i = 0; i < s.d->PTShellList1->count(); ++i) sub << s.d->PTShellList1->item(i)->text();
  EXPECT_EQ(sub, QStringList{"sub"});
  // The catalog holds the typed folders' files only.
  s.d->DeleteAllBtn->click();
  // The list was emptied first, so the sub-folder is the one folder in this build and its f.png
  // the one row; the five files directly in the tree must not appear.
  typeIntoFolderBox(s.tree + "/sub");
  s.d->AddBtn1->click();
  s.d->CMBFILTER->setCurrentIndex(37);
  s.d->Text1->setText("Typed");
  s.d->Text2->setText("typed folder");
  s.prompter.messages.clear();
  s.okAndWait();
  EXPECT_TRUE(s.prompter.messages.isEmpty()) << s.prompter.texts().join('|').toStdString();
  TCatalogDB db;
  ASSERT_TRUE(db.open(s.catalog("Typed")));
  EXPECT_EQ(db.locationsFrom(1, 100), QStringList{s.tree + "/sub/f.png"});
}

TEST(CatalogDialog, AnExistingCatalogIsKeptWhenTheAnswerIsNo) {
  CatalogSession s;
  s.fill("Disk 1");
  s.okAndWait();
  ASSERT_EQ(s.rows("Disk 1"), 6);
  s.prompter.answers = {QMessageBox::No};
  // The fields still hold "Disk 1" from the first build, so this click meets the existing file.
  // There is no wait here: after No, no build starts and no buildFinished would come.
  s.d->OKBtn1->click();
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_EQ(s.prompter.messages[0].text,
            "Catalog File Already Exisits - Do You Want to Replace the Catalog ? ");
  EXPECT_EQ(s.d->focusWidget(), s.d->Text2);
  EXPECT_FALSE(s.page->busy());
  EXPECT_EQ(Globals1.CATALOG_FILE, s.catalog("Disk 1"));
  EXPECT_EQ(s.rows("Disk 1"), 6);
}

TEST(CatalogBuildWindow, FilesShowInTheFlatListWhileTheBuildRuns) {
  CatalogSession s;
  s.fill("Disk 1");
  QSignalSpy done(s.page, &CatalogPage::buildFinished);
  // The checks from here to done.wait() run without going back to the event loop, so they look at
  // the page while the job is still under way.
  s.d->OKBtn1->click();
  // While it runs: one job, its controls off, the stop picture and the progress label.
  EXPECT_TRUE(s.page->busy());
  EXPECT_FALSE(s.page->CatSortBtn->isEnabled());
  EXPECT_FALSE(s.page->CatOpnBtn->isEnabled());
  EXPECT_FALSE(s.page->CatBrowseBtn->isEnabled());
  EXPECT_FALSE(s.w->TCatlBtn->isEnabled());
  EXPECT_FALSE(s.d->OKBtn1->isEnabled());
  EXPECT_FALSE(s.page->CatalogPartorEntireDisk1->isEnabled());
  EXPECT_EQ(s.page->CatNewBtn->property("picture").toString(), "Stop.Bmp");
  EXPECT_TRUE(s.page->Label2->isVisible());
  EXPECT_EQ(s.page->Label2->text(), "Building Catalog - Disk 1");
  EXPECT_EQ(s.w->PageControl1->currentWidget(), s.page);
  EXPECT_EQ(s.w->StatusPanels[1]->text(), "Disk 1");
  // A second job is refused while this one runs, whatever starts it, and says why.
  EXPECT_FALSE(s.page->startBuild(BuildRequest{}));
  // Called directly, since the sort button is disabled during the build and a click on it would do
  // nothing. With the startBuild() above, that makes two refusals and two messages.
  s.page->CatSortBtnClick();
  ASSERT_EQ(s.prompter.messages.size(), 2);
  for (const auto& m : s.prompter.messages) EXPECT_TRUE(m.text.startsWith("A Catalog job is running"));
  s.prompter.messages.clear();
  // QSignalSpy::wait() needs a signal emitted after the call, so this relies on the end of the
  // build being delivered through the event loop, not inside click().
  ASSERT_TRUE(done.wait(testing_support::kPatientMs));
  EXPECT_EQ(done.size(), 1);

  expectIdle(s);
  EXPECT_TRUE(Globals1.CATLFLAT_FLG);
  EXPECT_EQ(s.page->TreeView1->model(), s.page->flatModel());
  QAbstractItemModel* m = s.page->TreeView1->model();
  ASSERT_EQ(m->rowCount(), 6);
  QStringList shown;
  for (int i = 0; i < 6; ++i) {
    const QModelIndex at = m->index(i, 0);
    shown << at.data().toString();
    EXPECT_EQ(at.data(NodeDataRole).value<TCTRec>().location, at.data().toString());
  }
  EXPECT_EQ(shown.first(), s.tree + "/a.JPG");
  {
    // Reads the file with the sqlite3 program rather than TCatalogDB, as an independent witness
    // that the flat list shows the rows in ID order.
    QProcess sqlite;
    sqlite.start("sqlite3", {s.catalog("Disk 1"), "select FileLocation from FileTable order by ID"});
    ASSERT_TRUE(sqlite.waitForFinished(20000));
    EXPECT_EQ(shown, QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed().split('\n'));
  }
  // Rows follow the catalogued order a.JPG, b.jpg, c.mp3, d.zip, e.xyz, sub/f.png, so row 0 is a
  // picture and row 2 the music file.
  EXPECT_EQ(m->index(0, 0).data(IconSlotRole).toInt(), 1);
  EXPECT_EQ(m->index(2, 0).data(IconSlotRole).toInt(), 3);  // c.mp3
  // Each file listed shows the picture of its kind, as the sorted tree does.
  const struct {
    int row;
    int picture;
  } pictures[] = {{0, kindimages::kPicture}, {2, kindimages::kMusic}, {3, kindimages::kUnknown},  // d.zip: no archive picture in this list
                  {4, kindimages::kUnknown}};
  for (const auto& p : pictures) {
    const QIcon shown = m->index(p.row, 0).data(Qt::DecorationRole).value<QIcon>();
    ASSERT_FALSE(shown.isNull()) << p.row;
    // QIcon has no equality operator, so both icons are drawn at 16 pixels and their images
    // compared.
    EXPECT_EQ(shown.pixmap(16).toImage(), kindimages::icon(p.picture).pixmap(16).toImage()) << p.row;
  }
  EXPECT_EQ(s.rows("Disk 1"), 6);
  TCatalogDB db;
  ASSERT_TRUE(db.open(s.catalog("Disk 1")));
  const auto header = db.readHeader();
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->name, "Disk 1");
  EXPECT_EQ(header->description, "my files");
  EXPECT_EQ(header->filter, "All Files (*.*)");
  EXPECT_EQ(Globals1.CATALOG_FILE, s.catalog("Disk 1"));
}

TEST(CatalogBuildWindow, WithoutFilesShownTheTreeComesByTypeAtTheEnd) {
  for (bool folders : {false, true}) {
    CatalogSession s;
    Globals1.CATLFOLDER_FLG = folders;
    s.fill("Typed");
    // Checked means that files are not listed while the build runs; the page then sorts the
    // finished catalog into the tree.
    s.d->CHKDSPNODES->setChecked(true);
    // Set up before the build, because the sort follows it without any further click. The wait
    // below expects the sort to end after okAndWait() has returned.
    QSignalSpy sorted(s.page, &CatalogPage::sortFinished);
    s.okAndWait();
    ASSERT_TRUE(sorted.wait(testing_support::kPatientMs));
    expectIdle(s);
    EXPECT_FALSE(Globals1.CATLFLAT_FLG);
    EXPECT_EQ(s.page->CMBSORT->currentIndex(), 1);
    EXPECT_EQ(Globals1.CATLSORT_ORDER,
              folders ? "FileType;FileLocation" : "FileType;FileName;FileLocation");
    QAbstractItemModel* m = s.page->treeModel();
    ASSERT_EQ(s.page->TreeView1->model(), m);
    QStringList groups;
    for (int i = 0; i < m->rowCount(); ++i) groups << m->index(i, 0).data().toString();
    // The groups come in order of type text. Picture, at index 3, holds the three picture files,
    // and Internet, at index 1, holds d.zip.
    EXPECT_EQ(groups, (QStringList{"Favorites", "Internet", "Music", "Picture"}));
    const QModelIndex pictures = m->index(3, 0);
    EXPECT_EQ(pictures.data(IconSlotRole).toInt(), 11);
    if (!folders) {
      ASSERT_EQ(m->rowCount(pictures), 3);
      const QModelIndex a = m->index(0, 0, pictures);
      EXPECT_TRUE(a.data().toString().startsWith("a.JPG - " + s.tree + "/a.JPG - "))
          << a.data().toString().toStdString();
      EXPECT_EQ(a.data(NodeDataRole).value<TCTRec>().location, s.tree + "/a.JPG");
      EXPECT_EQ(a.data(IconSlotRole).toInt(), 1);
      EXPECT_EQ(m->index(0, 0, m->index(1, 0)).data(IconSlotRole).toInt(), 8);  // d.zip
    } else {
      // Ordered by location within the type, a.JPG and b.jpg come before sub/f.png, so the tree's
      // own folder is first with 2 entries and the sub-folder second.
      ASSERT_EQ(m->rowCount(pictures), 2);  // the tree, then its sub-folder
      const QModelIndex top = m->index(0, 0, pictures);
      EXPECT_EQ(top.data().toString(), s.tree);
      EXPECT_EQ(m->rowCount(top), 2);
      EXPECT_EQ(m->index(1, 0, pictures).data().toString(), s.tree + "/sub");
      // A folder node carries no record, which is what tells it from an entry.
      EXPECT_FALSE(top.data(NodeDataRole).isValid());
    }
  }
}

TEST(CatalogBuildWindow, AStopLeavesAConsistentCatalogAndTheControlsBack) {
  enum class Way { Escape, StopButton };
  for (Way way : {Way::Escape, Way::StopButton}) {
    CatalogSession s;
    // Gives the stop something to interrupt: 3000 files over 30 folders, file 31 for instance at
    // many/d1/f31.txt. With the session's own 6 files a full build has 3006 rows.
    for (int i = 0; i < 3000; ++i)
      writeFile(QString("%1/many/d%2/f%3.txt").arg(s.tree).arg(i % 30).arg(i), "x");
    s.fill("Stopped");
    QSignalSpy done(s.page, &CatalogPage::buildFinished);
    s.d->OKBtn1->click();
    // Both ways in: Escape pressed in the tree, or the New button, which acts as the stop button
    // while a build runs.
    if (way == Way::Escape) QTest::keyClick(s.page->TreeView1, Qt::Key_Escape);
    else s.page->CatNewBtn->click();
    ASSERT_TRUE(done.wait(testing_support::kPatientMs));
    const BuildResult r = done.first().first().value<BuildResult>();
    expectIdle(s);
    EXPECT_TRUE(s.prompter.messages.isEmpty());
    TCatalogDB db;
    ASSERT_TRUE(db.open(s.catalog("Stopped")));
    EXPECT_TRUE(db.readHeader().has_value());
    // The count reported with the signal must match the rows really in the file, wherever the stop
    // fell.
    EXPECT_EQ(db.rowCount(), r.added);
    // A fast build may finish before the stop is noticed; a smaller count is expected just when
    // the result says it was stopped.
    if (r.stopped) EXPECT_LT(r.added, 3006);
    // The maintenance window is not opened by a stop.
    EXPECT_FALSE(s.w->tools().CatlMain1->isVisible());
  }
}

// A rebuild on a disk that takes no more, with the files shown as they come and without: the
// old catalog stays as it was until the end and after, and a box says what was not written.
TEST(CatalogBuildWindow, ARebuildThatCannotBeWrittenKeepsTheOldCatalog) {
  for (const bool showFiles : {true, false}) {
    SCOPED_TRACE(showFiles);
    CatalogSession s;
    s.fill("Disk 1");
    s.okAndWait();
    ASSERT_EQ(s.rows("Disk 1"), 6);
    // The exact bytes are kept, so that even a partial write to the old file would be noticed at
    // the end.
    const QByteArray old = readFile(s.catalog("Disk 1"));
    // The long names push the new catalog past the limit: each name has at least 126 characters,
    // so 300 of them come to 37800 or more, above 32 * 1024 = 32768.
    for (int i = 0; i < 300; ++i)
      writeFile(QString("%1/more/%2-%3.txt").arg(s.tree, QString(120, 'm')).arg(i), "x");
    // The box means the opposite of showFiles, so it is clicked exactly when the two are equal:
    // with showFiles true, a checked box has to be cleared.
    if (s.d->CHKDSPNODES->isChecked() == showFiles) QTest::mouseClick(s.d->CHKDSPNODES, Qt::LeftButton);
    s.prompter.messages.clear();
    s.prompter.answers = {QMessageBox::Yes};  // replace the catalog
    BuildResult result;
    {
      // The limit is confined to this block, so it covers the build and not the reads and checks
      // after it; result is declared outside to outlive it.
      FileSizeLimit full(32 * 1024);
      ASSERT_TRUE(full.ok());
      result = s.okAndWait();
    }
    EXPECT_FALSE(result.written);
    expectIdle(s);
    // The first message is the question about replacing the catalog, the second the report of the
    // failed write.
    ASSERT_EQ(s.prompter.messages.size(), 2) << s.prompter.texts().join('|').toStdString();
    const QString box = s.prompter.messages[1].text;
    EXPECT_TRUE(box.startsWith("The Catalog " + s.catalog("Disk 1") + " was not saved: " +
                               s.catalog("Disk 1") + " could not be written: "))
        << box.toStdString();
    EXPECT_TRUE(box.contains("The Catalog that was there before is kept as it was.")) << box.toStdString();
    EXPECT_EQ(readFile(s.catalog("Disk 1")), old);
    // The old catalog is the sole entry, hidden ones included, so the failed build left no
    // unfinished file beside it.
    EXPECT_EQ(QDir(s.root + "/Catalogs").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Disk 1.sdb"});
    // Nothing shows rows of the catalog that was dropped.
    EXPECT_EQ(s.page->TreeView1->model()->rowCount(), 0);
  }
}

TEST(CatalogBuildWindow, AnEmptyFolderListAnsweredNoBuildsTheHeaderOnly) {
  CatalogSession s;
  // The fields are set by hand because fill() would put a folder on the list, and the question
  // about the root volume comes up when the list is empty.
  s.d->CMBFILTER->setCurrentIndex(37);
  s.d->Text1->setText("Empty");
  s.d->Text2->setText("nothing");
  s.prompter.answers = {QMessageBox::No};
  s.okAndWait();
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_EQ(s.prompter.messages[0].text, "Do you want to Select All Files on your Root Volume (/) ? ");
  // 0 and not -1: the catalog file was made and opens, it just has no rows.
  EXPECT_EQ(s.rows("Empty"), 0);
  TCatalogDB db;
  ASSERT_TRUE(db.open(s.catalog("Empty")));
  EXPECT_TRUE(db.readHeader().has_value());
  expectIdle(s);
}

TEST(CatalogPageTest, SortNeedsAnOrder) {
  CatalogSession s;
  // -1 is Qt's index for no selection.
  s.page->CMBSORT->setCurrentIndex(-1);
  s.page->CatSortBtn->click();
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_EQ(s.prompter.messages[0].text,
            "You must Select Criteria for Sort on the Combo Box on the Right.");
  EXPECT_FALSE(s.page->busy());
}

TEST(CatalogPageTest, ACatalogThatCannotBeOpenedIsNamedNotShownEmpty) {
  CatalogSession s;
  Globals1.CATALOG_FILE = s.catalog("Broken");
  // A block of x characters lacks the header that every non-empty SQLite database begins with, so
  // opening it as a catalog has to fail.
  writeFile(Globals1.CATALOG_FILE, QByteArray(4096, 'x'));
  s.page->CMBSORT->setCurrentIndex(1);
  QSignalSpy sorted(s.page, &CatalogPage::sortFinished);
  s.page->CatSortBtn->click();
  // sortFinished is expected for a failed open as well, and it may come during the click, so the
  // count is looked at before waiting.
  ASSERT_TRUE(sorted.count() > 0 || sorted.wait(testing_support::kPatientMs));
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages[0].text.startsWith("The Catalog " + Globals1.CATALOG_FILE +
                                                     " could not be opened: "))
      << s.prompter.messages[0].text.toStdString();
  expectIdle(s);
}

TEST(CatalogPageTest, TheNewButtonOpensTheMaintenanceWindowWhenNoJobRuns) {
  CatalogSession s;
  // The same button stops a running build. With no job it must open the window and leave the
  // cancel flag alone.
  s.page->CatNewBtn->click();
  EXPECT_TRUE(s.w->tools().CatlMain1->isVisible());
  EXPECT_FALSE(Globals1.CANCEL_FLG);
}

TEST(CatalogDialog, FolderListEditing) {
  CatalogSession s;
  writeFile(s.tree + "/z.zip/inside", "x");  // a folder named like an archive is left out
  writeFile(s.tree + "/Also/x", "x");
  s.d->goToFolder(s.tree);
  s.d->AddAllBtnClick();
  s.d->AddAllBtnClick();  // nothing twice
  QStringList listed;
  for (int i = 0; i < s.d->TreeView1->topLevelItemCount(); ++i)
    listed << s.d->TreeView1->topLevelItem(i)->text(0);
  // Add All takes the sub-folders of the folder shown, not that folder itself, and the second call
  // finds both already listed.
  EXPECT_EQ(listed, (QStringList{s.tree + "/Also", s.tree + "/sub"}));
  EXPECT_TRUE(s.d->ChkDuplicateFolder(s.tree + "/sub"));
  // Folder names are compared with regard to case, so "SUB" is no duplicate of "sub".
  EXPECT_FALSE(s.d->ChkDuplicateFolder(s.tree + "/SUB"));
  s.d->TreeView1->setCurrentItem(s.d->TreeView1->topLevelItem(0));
  s.d->DeleteBtnClick();
  ASSERT_EQ(s.d->TreeView1->topLevelItemCount(), 1);
  // After a delete the remaining folder becomes the current one, so a further delete would have an
  // item to work on.
  EXPECT_EQ(s.d->TreeView1->currentItem()->text(0), s.tree + "/sub");
  s.d->DeleteAllBtnClick();
  EXPECT_EQ(s.d->TreeView1->topLevelItemCount(), 0);
}

TEST(CatalogDialog, TheRootListsOnlyFoldersOfItsOwnDevice) {
  // On Linux, proc and sys are normally file systems of their own mounted under /, so a listing
  // kept to the root's device leaves them out.
  const QStringList names = subFolderNames("/");
  for (const char* other : {"proc", "sys"}) EXPECT_FALSE(names.contains(other)) << other;
  // Guards against an empty list, which would pass the checks above without showing anything.
  EXPECT_TRUE(names.contains("usr") || names.contains("etc"));
}
