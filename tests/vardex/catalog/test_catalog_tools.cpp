// The catalog windows over real catalog files: maintenance, merge, backup and restore, and
// their menu entries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "platform/picture/Picture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "tests/vardex/catalog/CatalogFixture.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/catalog/CatalogMerge.h"
#include "vardex/catalog/TCatlBack1.h"
#include "vardex/catalog/TCatlMain1.h"
#include "vardex/catalog/TCatlMerg1.h"
#include "tests/support/Waits.h"

using namespace vardex;
using namespace vardex::catalog;
using namespace testing_support;

namespace {

// Runs the sqlite3 command line tool on the file and gives back its output as lines, with columns
// joined by "|". A separate process sees what was really written to the file, not what the program
// holds in memory. No output gives an empty list, so a single empty value looks the same as no
// rows at all. The tool has to be on the PATH.
QStringList sqlite(const QString& file, const QString& sql) {
  QProcess p;
  p.start("sqlite3", {file, sql});
  EXPECT_TRUE(p.waitForFinished(20000));
  QString out = QString::fromUtf8(p.readAllStandardOutput());
  if (out.endsWith('\n')) out.chop(1);
  return out.isEmpty() ? QStringList() : out.split('\n');
}

// A file that cannot be opened gives a marker text instead of an empty array, so that a vanished
// catalog is not taken for an empty one.
QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A started program with its catalog page and a default catalog path at hand. The constructor sets
// just the path, so a test has to make the catalog there before it opens a window on it. The
// getters go through the main window and give null if the tool window is not of the expected
// class.
struct ToolSession : VardexSession {
  TTamsel1* w = nullptr;
  CatalogPage* page = nullptr;
  QString file;
  ToolSession() {
    w = &start();
    page = w->CatalogPage1;
    file = path("Catalogs/Disk.sdb");
  }
  TCatlMain1* maintenance() { return qobject_cast<TCatlMain1*>(w->tools().CatlMain1); }
  TCatlMerg1* merge() { return qobject_cast<TCatlMerg1*>(w->tools().CatlMerg1); }
  TCatlBack1* backup() { return qobject_cast<TCatlBack1*>(w->tools().CatlBack1); }
  QString catalog(const QString& name) { return path("Catalogs/" + name); }
};

// The description is what tells the rows of two catalogs apart in the merge tests, where the same
// location stands in both.
CatalogRow described(const QString& location, const QString& description) {
  CatalogRow r = catalogRow(location);
  r.FileDescription = description;
  return r;
}

}  // namespace

// Maintenance.

TEST(CatalogMaintenance, OpensOnTheLastClickedEntryOrTheFirstRow) {
  const struct {
    QString location;
    QString shown;
  } cases[] = {{"", "/d/a.jpg"}, {"/d/none.jpg", "/d/a.jpg"}, {"/d/b.jpg", "/d/b.jpg"}, {"/D/B.JPG", "/d/a.jpg"}};
  // An empty location and one that is not in the catalog both fall back to the first row. The
  // match respects case: /D/B.JPG does not find /d/b.jpg and so also ends on /d/a.jpg. Each case
  // gets a new session, so the window opens with nothing left from the case before.
  for (const auto& c : cases) {
    ToolSession s;
    makeCatalog(s.file, {catalogRow("/d/a.jpg"), catalogRow("/d/b.jpg")});
    Globals1.CATALOG_FILE = s.file;
    Globals1.CATLSEL_LOCATION = c.location;
    s.page->CatNewBtn->click();
    TCatlMain1* m = s.maintenance();
    ASSERT_TRUE(m->isVisible());
    EXPECT_EQ(m->Text2->text(), c.shown) << c.location.toStdString();
    EXPECT_TRUE(Globals1.FRMCATLMAIN_FLG);
    EXPECT_TRUE(m->Text2->isReadOnly());
    EXPECT_EQ(m->CMBPRIORITY->count(), 10);
    // The leading space belongs to the list text, so the comparison has to carry it too.
    EXPECT_EQ(m->CMBPRIORITY->currentText(), " 7 - Valuable");
    EXPECT_FALSE(m->autoMode());
    EXPECT_EQ(m->AutoGoBtn->property("picture").toString(), "BulbOff.bmp");
    m->CancelBtn->click();
    EXPECT_FALSE(Globals1.FRMCATLMAIN_FLG);
  }
}

TEST(CatalogMaintenance, SavesMovesAddsAndDeletes) {
  ToolSession s;
  makeCatalog(s.file, {catalogRow("/d/a.jpg"), catalogRow("/d/b.jpg"), catalogRow("/d/c.jpg")});
  Globals1.CATALOG_FILE = s.file;
  s.page->CatNewBtn->click();
  TCatlMain1* m = s.maintenance();
  m->Text3->setText("first file");
  m->CHKUSEDESC->setChecked(true);
  m->TSaveBtn->click();
  EXPECT_EQ(sqlite(s.file, "SELECT FileDescription, UseDescription FROM FileTable WHERE ID=1"),
            QStringList{"first file|1"});
  // A move saves the pending typing first; moves go by row number.
  m->TNextBtn->click();
  // No Save follows this typing. Leaving row 2 through TLastBtn has to write it, and the query on
  // ID 2 shows that it landed in the row being left and not in the one arrived at.
  m->Memo1->setPlainText("line one\nline two");
  m->TLastBtn->click();
  EXPECT_EQ(m->Text2->text(), "/d/c.jpg");
  // The line break is stored as it was typed, so sqlite3 prints this one value over two lines and
  // the helper returns two strings.
  EXPECT_EQ(sqlite(s.file, "SELECT Comments FROM FileTable WHERE ID=2"),
            (QStringList{"line one", "line two"}));
  m->TFirstBtn->click();
  EXPECT_EQ(m->Text2->text(), "/d/a.jpg");
  // The switch was saved with row 1 earlier and two other rows have been shown since, so this
  // value must have come back from the catalog.
  EXPECT_TRUE(m->CHKUSEDESC->isChecked());
  // Cancel drops the typing.
  m->Text1->setText("typed");
  m->TCancelBtn->click();
  EXPECT_EQ(m->Text1->text(), "a.jpg");
  // Add, Save: one more row, with what was typed.
  m->TAddBtn->click();
  EXPECT_EQ(m->Text1->text(), "");
  m->Text1->setText("new.txt");
  m->TSaveBtn->click();
  // Four rows with 4 as the highest ID mean that the new row was appended and did not overwrite
  // one of the first three.
  EXPECT_EQ(sqlite(s.file, "SELECT COUNT(*), MAX(ID) FROM FileTable"), QStringList{"4|4"});
  // The name was the one thing typed, so the location column is empty and nothing follows the bar.
  EXPECT_EQ(sqlite(s.file, "SELECT FileName, FileLocation FROM FileTable WHERE ID=4"),
            QStringList{"new.txt|"});
  // Delete asks by name; No keeps, Yes deletes.
  m->TFirstBtn->click();
  // The prompter gives these answers in order, one to a question: the first click on Delete meets
  // No and the second meets Yes.
  s.prompter.answers = {QMessageBox::No, QMessageBox::Yes};
  m->TDeleteBtn->click();
  EXPECT_EQ(sqlite(s.file, "SELECT COUNT(*) FROM FileTable"), QStringList{"4"});
  m->TDeleteBtn->click();
  ASSERT_EQ(s.prompter.messages.size(), 2);
  EXPECT_EQ(s.prompter.messages[1].text, "Do You want to Delete Record - a.jpg ?");
  // The inner query sorts the rows before group_concat joins them. The remaining rows keep their
  // IDs after row 1 is gone, so a row number and an ID no longer agree from here on: the first row
  // now has ID 2.
  EXPECT_EQ(sqlite(s.file, "SELECT group_concat(ID) FROM (SELECT ID FROM FileTable ORDER BY ID)"), QStringList{"2,3,4"});
  EXPECT_EQ(m->Text2->text(), "/d/b.jpg");
  // OK saves and closes.
  m->Text5->setText("word");
  m->OKBtn1->click();
  EXPECT_FALSE(m->isVisible());
  EXPECT_EQ(sqlite(s.file, "SELECT FileKeyword FROM FileTable WHERE ID=2"), QStringList{"word"});
}

TEST(CatalogMaintenance, AnIconNamingNoFileIsRefusedAndTheTypingKept) {
  ToolSession s;
  makeCatalog(s.file, {catalogRow("/d/a.jpg")});
  // The content is a single letter and no real icon. The later save accepts it, because what
  // counts is that the file is there.
  writeFile(s.path("icons/ok.ico"), "x");
  Globals1.CATALOG_FILE = s.file;
  s.page->CatNewBtn->click();
  TCatlMain1* m = s.maintenance();
  // Comparing the bytes of the whole file is stricter than a query: it would also notice a write
  // that touched other columns or rows.
  const QByteArray before = bytesOf(s.file);
  m->Text3->setText("kept");
  m->Text4->setText(s.path("icons/gone.ico"));
  m->TSaveBtn->click();
  ASSERT_EQ(s.prompter.texts(),
            QStringList{"Cannot use Icon File - Invalid File Name - File Not Present."});
  EXPECT_EQ(bytesOf(s.file), before);
  EXPECT_EQ(m->Text3->text(), "kept");
  // The cursor is put into the icon box, the one that has to be corrected.
  EXPECT_EQ(m->focusWidget(), m->Text4);
  // A move is refused the same way; an existing icon or an empty box is accepted.
  m->TNextBtn->click();
  EXPECT_EQ(s.prompter.messages.size(), 2);
  EXPECT_EQ(bytesOf(s.file), before);
  // A box holding just blanks passes the check as if it were empty, yet the blanks are stored as
  // typed: the row reads back as two spaces, the bar and "kept".
  for (const QString& icon : {s.path("icons/ok.ico"), QString("  ")}) {
    m->Text4->setText(icon);
    m->TSaveBtn->click();
    EXPECT_EQ(sqlite(s.file, "SELECT FileIcon, FileDescription FROM FileTable"),
              QStringList{icon + "|kept"});
  }
  EXPECT_EQ(s.prompter.messages.size(), 2);
}

// A write the disk refuses (the file may not grow): Save and OK say so, the window stays with the
// typing, and the catalog is as it was.
TEST(CatalogMaintenance, AFailedSaveSaysWhyAndKeepsTheTyping) {
  ToolSession s;
  makeCatalog(s.file, {catalogRow("/d/a.jpg"), catalogRow("/d/b.jpg")});
  Globals1.CATALOG_FILE = s.file;
  s.page->CatNewBtn->click();
  TCatlMain1* m = s.maintenance();
  const QByteArray before = bytesOf(s.file);
  m->Text3->setText("typed");
  {
    // The limit lasts as long as this block. Both clicks have to fail under it, while the checks
    // below and the last OK need it gone.
    FileSizeLimit limit(1024);
    ASSERT_TRUE(limit.ok());
    m->TSaveBtn->click();
    m->OKBtn1->click();
  }
  const QString said = "The Record was not saved in the Catalog " + s.file +
                       ": the file would be larger than this system allows. What you typed is "
                       "still in the window.";
  // Save and OK report the failure in the same words, once for each click, so OK does not skip the
  // message or close the window with the typing lost.
  EXPECT_EQ(s.prompter.texts(), (QStringList{said, said}));
  EXPECT_EQ(s.prompter.messages[0].icon, QMessageBox::Warning);
  EXPECT_TRUE(m->isVisible());
  EXPECT_EQ(m->Text3->text(), "typed");
  EXPECT_EQ(bytesOf(s.file), before);
  // With room again OK saves and closes.
  m->OKBtn1->click();
  EXPECT_FALSE(m->isVisible());
  EXPECT_EQ(sqlite(s.file, "SELECT FileDescription FROM FileTable WHERE ID=1"),
            QStringList{"typed"});
}

TEST(CatalogMaintenance, PickersAndTheLocationBox) {
  ToolSession s;
  makeCatalog(s.file, {catalogRow("/d/a.jpg")});
  Globals1.CATALOG_FILE = s.file;
  s.page->CatNewBtn->click();
  TCatlMain1* m = s.maintenance();
  // The two double clicks take these paths in order, the icon box first and the location box
  // second.
  s.prompter.files = {s.path("pick/icon.ico"), s.path("pick/moved.jpg")};
  QTest::mouseDClick(m->Text4, Qt::LeftButton);
  EXPECT_EQ(m->Text4->text(), s.path("pick/icon.ico"));
  EXPECT_TRUE(s.prompter.lastOpenFilter.startsWith("All Files"));
  // The picked icon.ico was never created, so leaving its name here would make the save below fail
  // with the message about a missing icon file.
  m->Text4->clear();
  QTest::mouseDClick(m->Text2, Qt::LeftButton);
  EXPECT_EQ(m->Text2->text(), s.path("pick/moved.jpg"));
  // The location is normally locked. Picking another file opens the box for typing, and a
  // successful save locks it again.
  EXPECT_FALSE(m->Text2->isReadOnly());
  m->TSaveBtn->click();
  EXPECT_TRUE(m->Text2->isReadOnly());
  EXPECT_EQ(sqlite(s.file, "SELECT FileLocation FROM FileTable"), QStringList{s.path("pick/moved.jpg")});
}

TEST(CatalogMaintenance, AutomaticModeFollowsTreeClicksAndSavedTextsShowInTheTree) {
  ToolSession s;
  makeCatalog(s.file, {catalogRow("/d/a.jpg"), catalogRow("/d/b.jpg")});
  showCatalog(s.page, s.file, 1);
  s.page->CatNewBtn->click();
  TCatlMain1* m = s.maintenance();
  QTreeView* tree = s.page->TreeView1;
  QAbstractItemModel* model = tree->model();
  // The second child of the first top-level entry is b.jpg. The same index is read again after the
  // saves, so a save has to change the text in place; a rebuilt tree would leave this index
  // without a valid row.
  const QModelIndex b = model->index(1, 0, model->index(0, 0));
  // Off: a click only remembers the entry.
  tree->setCurrentIndex(b);
  // Setting the current index does not count as a click, so the click handler is called directly.
  s.page->TreeView1Click();
  EXPECT_EQ(Globals1.CATLSEL_LOCATION, "/d/b.jpg");
  EXPECT_EQ(m->Text2->text(), "/d/a.jpg");
  m->AutoGoBtn->click();
  EXPECT_EQ(m->AutoGoBtn->property("picture").toString(), "BulbOn.bmp");
  // The click is the same one on the same entry as before; the mode alone makes the difference,
  // and the window now loads row b.
  s.page->TreeView1Click();
  EXPECT_EQ(m->Text2->text(), "/d/b.jpg");
  m->Text3->setText("shown at once");
  m->TSaveBtn->click();
  // The nine characters are "b.jpg", " - " and the "/" that begins a path. The description is
  // already saved but not shown, because the row's switch for using it is still off.
  EXPECT_EQ(b.data().toString().left(9), "b.jpg - /");
  // The description is used once the switch is on.
  m->CHKUSEDESC->setChecked(true);
  m->TSaveBtn->click();
  EXPECT_TRUE(b.data().toString().startsWith("b.jpg - shown at once - ")) << b.data().toString().toStdString();
}

TEST(CatalogMaintenance, ARebuiltCatalogGetsThePendingRowAndLaterSaves) {
  ToolSession s;
  makeCatalog(s.file, {catalogRow("/d/a.jpg"), catalogRow("/d/b.jpg")});
  Globals1.CATALOG_FILE = s.file;
  Globals1.CATLSEL_LOCATION = "/d/b.jpg";
  s.page->CatNewBtn->click();
  TCatlMain1* m = s.maintenance();
  m->Text3->setText("typed before the rebuild");
  // The file is made again under the same name (as a build does), in another row order.
  makeCatalog(s.file, {catalogRow("/d/b.jpg"), catalogRow("/d/a.jpg")});
  // This call alone makes the window write its pending row to the new file: no button is pressed
  // before the query, which looks the row up by location.
  s.page->announceReplaced(s.file);
  EXPECT_EQ(sqlite(s.file, "SELECT FileDescription FROM FileTable WHERE FileLocation='/d/b.jpg'"),
            QStringList{"typed before the rebuild"});
  // The window also has to know the new place of the row, otherwise this later save would reach
  // the wrong row.
  m->Text5->setText("after");
  m->TSaveBtn->click();
  EXPECT_EQ(sqlite(s.file, "SELECT FileKeyword FROM FileTable WHERE FileLocation='/d/b.jpg'"),
            QStringList{"after"});
}

TEST(CatalogMaintenance, APictureRowShowsItsPicture) {
  ToolSession s;
  QImage img(400, 300, QImage::Format_RGB32);
  img.fill(Qt::blue);
  QDir().mkpath(s.path("p"));
  ASSERT_TRUE(picture::write(img, s.path("p/big.jpg")));
  makeCatalog(s.file, {catalogRow(s.path("p/big.jpg")), catalogRow("/d/notes.txt")});
  Globals1.CATALOG_FILE = s.file;
  // The spy is set up before the window opens so that an early signal is not missed.
  // QSignalSpy::wait sees just the signals that come after it is called, which is why the count is
  // looked at first below.
  QSignalSpy loaded(s.maintenance(), &TCatlMain1::pictureLoaded);
  s.page->CatNewBtn->click();
  TCatlMain1* m = s.maintenance();
  ASSERT_TRUE(loaded.count() > 0 || loaded.wait(testing_support::kPatientMs));
  EXPECT_TRUE(m->Image1->isVisible());
  // The picture may be shrunk to fit, but it is not blown up beyond its own width of 400 pixels.
  EXPECT_LE(m->Image1->pixmap().width(), 400);
  m->TNextBtn->click();
  EXPECT_FALSE(m->Image1->isVisible());
}

// Merge.

TEST(CatalogMergeTest, UpdateCopiesOntoCommonRowsOnlyAndAddAddsOnce) {
  QTemporaryDir dir;
  const QString from = dir.filePath("from.sdb"), to = dir.filePath("to.sdb");
  // Both catalogs hold one common location and one of their own, plus a pair that differs in case
  // alone. /m/Case.jpg and /m/case.jpg have to count as two different files.
  makeCatalog(from, {described("/m/both.jpg", "from source"), described("/m/only-source.jpg", "new"),
                     described("/m/Case.jpg", "upper")});
  makeCatalog(to, {described("/m/both.jpg", "old"), described("/m/only-target.jpg", "untouched"),
                   described("/m/case.jpg", "lower")});
  CatalogMerger merger;
  // The first flag asks for the update and the second for adding. With update alone, the one
  // common row takes the description from the source; the two rows that exist just in the source
  // are left out.
  MergeResult r = merger.run({from, to, true, false});
  EXPECT_TRUE(r.failures.isEmpty());
  EXPECT_EQ(r.updated, 1);
  EXPECT_EQ(sqlite(to, "SELECT FileLocation, FileDescription FROM FileTable ORDER BY ID"),
            (QStringList{"/m/both.jpg|from source", "/m/only-target.jpg|untouched", "/m/case.jpg|lower"}));
  // The first run adds /m/only-source.jpg and /m/Case.jpg. The second run finds them in the target
  // and adds nothing, so repeating a merge makes no duplicates.
  for (int run = 0; run < 2; ++run) {
    r = merger.run({from, to, false, true});
    EXPECT_EQ(r.added, run == 0 ? 2 : 0);
  }
  // The added rows do not follow the source's order of IDs: Case.jpg is third there but comes
  // before only-source.jpg here, as plain character order puts "C" before "o".
  EXPECT_EQ(sqlite(to, "SELECT FileLocation FROM FileTable ORDER BY ID"),
            (QStringList{"/m/both.jpg", "/m/only-target.jpg", "/m/case.jpg", "/m/Case.jpg",
                         "/m/only-source.jpg"}));
  // The source is never changed.
  EXPECT_EQ(sqlite(from, "SELECT COUNT(*) FROM FileTable"), QStringList{"3"});
}

TEST(CatalogMergeDialog, ChecksInOrder) {
  const struct {
    QString from, to;
    // Add stands before update here, the other way round from the flags passed to
    // CatalogMerger::run above.
    bool add, update;
    int catalogs;
    QString message;
    const char* focus;
  } cases[] = {
      {" ", "b.sdb", false, true, 2, "You must Select a Catalog from which to copy Files.", "Text1"},
      {"a.sdb", "", false, true, 2, "You must Select a Catalog to which to copy Files.", "Text2"},
      {" a.sdb", "a.sdb ", false, true, 2,
       "The Catalog to copy from and the Catalog to copy to must be different.", "Text2"},
      {"a.sdb", "b.sdb", false, false, 2,
       "You must Select to Add Files to the Catalog, Merge Files common to both from and to "
       "Catalogs using the from Catalog Descriptions, or Both",
       "CHKADD"},
      {"a.sdb", "b.sdb", false, true, 1,
       "You must first create Catalogs of Files using the Catalog Part or Entire Disk Option.", nullptr},
      {"../a.sdb", "b.sdb", false, true, 2, "The name ../a.sdb cannot be used as a Catalog file name.",
       "Text1"},
  };
  // Each case breaks one rule, so its message shows which check stopped the run. Blanks around a
  // name are ignored: " " counts as no name, and " a.sdb" and "a.sdb " are the same catalog. The
  // case with a null focus concerns the number of catalogs, for which there is no box to correct.
  for (const auto& c : cases) {
    ToolSession s;
    makeCatalog(s.catalog("a.sdb"), {catalogRow("/x")});
    if (c.catalogs > 1) makeCatalog(s.catalog("b.sdb"), {catalogRow("/y")});
    s.page->MergeUpdateCatalogDatabases1->trigger();
    TCatlMerg1* d = s.merge();
    ASSERT_TRUE(d->isVisible());
    EXPECT_EQ(d->FileListBox1->count(), c.catalogs);
    d->Text1->setText(c.from);
    d->Text2->setText(c.to);
    // Both boxes are set, because the dialog opens with the update box ticked and the case that
    // chooses neither needs it cleared.
    d->CHKADD->setChecked(c.add);
    d->CHKMERGE->setChecked(c.update);
    // The focus starts in Text1, so a case that expects it in Text2 or CHKADD proves that the
    // failed check moved it there.
    d->Text1->setFocus();
    d->OKBtn1->click();
    ASSERT_EQ(s.prompter.texts(), QStringList{c.message});
    EXPECT_EQ(s.prompter.messages[0].title, applicationTitle());
    if (c.focus) {
      EXPECT_EQ(d->focusWidget()->objectName(), c.focus) << c.message.toStdString();
    }
    EXPECT_FALSE(d->merging());
    d->close();
  }
}

TEST(CatalogMergeDialog, ModesExcludeEachOtherAndAMissingTargetIsReported) {
  ToolSession s;
  makeCatalog(s.catalog("a.sdb"), {catalogRow("/x")});
  makeCatalog(s.catalog("b.sdb"), {catalogRow("/y")});
  s.page->MergeUpdateCatalogDatabases1->trigger();
  TCatlMerg1* d = s.merge();
  EXPECT_TRUE(d->CHKMERGE->isChecked());
  d->CHKADD->click();
  EXPECT_FALSE(d->CHKMERGE->isChecked());
  d->CHKMERGE->click();
  EXPECT_FALSE(d->CHKADD->isChecked());
  d->FileListBox1->setCurrentRow(0);
  d->SelFrBtn->click();
  EXPECT_EQ(d->Text1->text(), "a.sdb");
  // The name is well formed and two catalogs exist, so the checks of the dialog let it pass and it
  // is the merge itself that fails.
  d->Text2->setText("gone.sdb");
  QSignalSpy done(d, &TCatlMerg1::mergeFinished);
  d->OKBtn1->click();
  // The click returns while the merge is still under way, so the buttons are found disabled here.
  // The end is announced through the event loop that wait runs, and after it both are enabled
  // again.
  EXPECT_FALSE(d->OKBtn1->isEnabled());
  EXPECT_FALSE(s.page->CatSortBtn->isEnabled());
  ASSERT_TRUE(done.wait(testing_support::kPatientMs));
  EXPECT_TRUE(d->OKBtn1->isEnabled());
  EXPECT_TRUE(s.page->CatSortBtn->isEnabled());
  EXPECT_FALSE(s.page->busy());
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages[0].text.contains("gone.sdb")) << s.prompter.messages[0].text.toStdString();
  // SQLite can create a database file when it opens a name that does not exist, so a failed merge
  // is also checked for leaving no new catalog behind.
  EXPECT_FALSE(QFileInfo::exists(s.catalog("gone.sdb")));
  // The run leaves its source name and its mode in the globals even though it failed.
  EXPECT_EQ(Globals1.MERGE_FROM, "a.sdb");
  EXPECT_TRUE(Globals1.MERGEUPD_FLG);
  // A clean run says that it is done, with its counts.
  d->Text2->setText("b.sdb");
  // Ticking Add clears Update, and adding replaces no descriptions, so no question is asked: the
  // done message is the second message in all, after the one about gone.sdb.
  d->CHKADD->click();
  d->OKBtn1->click();
  ASSERT_TRUE(done.wait(testing_support::kPatientMs));
  ASSERT_EQ(s.prompter.messages.size(), 2);
  EXPECT_EQ(s.prompter.messages[1].text,
            "The Merge of a.sdb into b.sdb is done: 0 File(s) updated and 1 File(s) added in the "
            "Catalog - b.sdb.");
  EXPECT_EQ(sqlite(s.catalog("b.sdb"), "SELECT COUNT(*) FROM FileTable"), QStringList{"2"});
}

// An update replaces the target's own descriptions: it asks first, naming the target and how
// many of its files change; No leaves the target as it was, Yes updates and says so.
TEST(CatalogMergeDialog, UpdateAsksBeforeReplacingAndSaysWhenDone) {
  ToolSession s;
  makeCatalog(s.catalog("from.sdb"), {described("/m/a.jpg", "new a"), described("/m/b.jpg", "same"),
                                      described("/m/c.jpg", "new c"), described("/m/only.jpg", "x")});
  makeCatalog(s.catalog("to.sdb"), {described("/m/a.jpg", "mine a"), described("/m/b.jpg", "same"),
                                    described("/m/c.jpg", "mine c")});
  s.page->MergeUpdateCatalogDatabases1->trigger();
  TCatlMerg1* d = s.merge();
  d->activateWindow();
  // QApplication::focusWidget gives nothing until a window of the program is active, and the
  // typing below is sent to that widget.
  ASSERT_TRUE(QTest::qWaitForWindowActive(d));
  // The names are typed into the two boxes, each clicked first.
  for (const auto& [box, name] : {std::pair{d->Text1, "from.sdb"}, std::pair{d->Text2, "to.sdb"}}) {
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), box);
    QTest::keyClicks(QApplication::focusWidget(), name);
  }
  ASSERT_TRUE(d->CHKMERGE->isChecked());
  // The 2 stands for a.jpg and c.jpg. b.jpg has the same description on both sides and only.jpg is
  // not in the target, so neither of them counts as a change.
  const QString question =
      "Updating replaces the Descriptions, Search Words, Priorities and Comments of 2 File(s) in "
      "the Catalog - to.sdb - with those of from.sdb. Do You want to Update to.sdb ?";
  const QStringList before = sqlite(s.catalog("to.sdb"), "SELECT FileDescription FROM FileTable ORDER BY ID");
  QSignalSpy done(d, &TCatlMerg1::mergeFinished);
  s.prompter.answers = {QMessageBox::No};
  d->OKBtn1->click();
  // The finished signal also comes after No, so the same wait works for a refused update, and the
  // button and page are free again afterwards.
  ASSERT_TRUE(done.wait(testing_support::kPatientMs));
  EXPECT_EQ(s.prompter.texts(), QStringList{question});
  EXPECT_EQ(sqlite(s.catalog("to.sdb"), "SELECT FileDescription FROM FileTable ORDER BY ID"), before);
  EXPECT_TRUE(d->OKBtn1->isEnabled());
  EXPECT_FALSE(s.page->busy());

  s.prompter.messages.clear();
  s.prompter.answers = {QMessageBox::Yes};
  d->OKBtn1->click();
  ASSERT_TRUE(done.wait(testing_support::kPatientMs));
  EXPECT_EQ(s.prompter.texts(),
            (QStringList{question, "The Merge of from.sdb into to.sdb is done: 2 File(s) updated and "
                                   "0 File(s) added in the Catalog - to.sdb."}));
  EXPECT_EQ(sqlite(s.catalog("to.sdb"), "SELECT FileDescription FROM FileTable ORDER BY ID"),
            (QStringList{"new a", "same", "new c"}));
  EXPECT_TRUE(s.page->CatSortBtn->isEnabled());
  // Nothing left to change: no question, only the end.
  s.prompter.messages.clear();
  d->OKBtn1->click();
  ASSERT_TRUE(done.wait(testing_support::kPatientMs));
  EXPECT_EQ(s.prompter.texts(), QStringList{"The Merge of from.sdb into to.sdb is done: 0 File(s) updated "
                                            "and 0 File(s) added in the Catalog - to.sdb."});
}

// Backup and restore of catalogs.

TEST(CatalogBackup, ListButtons) {
  ToolSession s;
  // Catalogs without rows are enough, as the two lists deal in file names alone.
  for (const char* name : {"a.sdb", "b.sdb", "c.sdb"}) makeCatalog(s.catalog(name), {});
  TCatlBack1* d = s.backup();
  d->show();
  d->FileListBox1->setCurrentRow(1);
  d->SeloneBtn->click();
  // The second click on the same name changes nothing: a catalog can be chosen once, which the
  // count of 1 shows.
  d->SeloneBtn->click();
  EXPECT_EQ(d->ListBox1->count(), 1);
  EXPECT_TRUE(d->ChkListBox("b.sdb"));
  // Names are compared with their case, so B.sdb is a different catalog from b.sdb.
  EXPECT_FALSE(d->ChkListBox("B.sdb"));
  // b.sdb was chosen already and is not entered twice, so the count is 3 and not 4.
  d->SelAllBtn->click();
  EXPECT_EQ(d->ListBox1->count(), 3);
  d->ListBox1->setCurrentRow(1);
  d->DeleteBtn->click();
  // Removing the middle entry makes the one after it current, so Delete can be pressed again
  // without a new selection.
  EXPECT_EQ(d->ListBox1->currentItem()->text(), "c.sdb");
  d->hide();
  d->show();  // the chosen list is kept between showings
  EXPECT_EQ(d->ListBox1->count(), 2);
  d->DelAllBtn->click();
  EXPECT_EQ(d->ListBox1->count(), 0);
  d->RDOPT2->click();
  EXPECT_FALSE(d->RDOPT1->isChecked());
}

TEST(CatalogBackup, BacksUpWholeAndAsksBeforeReplacing) {
  ToolSession s;
  makeCatalog(s.catalog("a.sdb"), {described("/a/1.jpg", "one"), catalogRow("/a/2.jpg")});
  makeCatalog(s.catalog("b.sdb"), {catalogRow("/b/1.jpg")});
  QTemporaryDir out;
  TCatlBack1* d = s.backup();
  // The callback stands in for the modal run of the dialog. It must be in place before the menu
  // entry is triggered, since choosing the files and pressing OK happen inside that call.
  s.prompter.onExec = [&](QDialog* dialog) {
    EXPECT_EQ(dialog, d);
    d->show();  // as a modal run shows it
    d->SelAllBtn->click();
    // The folder is given with a slash at its end, while the message expected below names it
    // without one.
    s.prompter.files = {out.path() + "/"};
    d->OKBtn1->click();
    d->hide();
    return int(QDialog::Accepted);
  };
  s.page->SaveResoreFileCatalogDatabases1->trigger();
  EXPECT_EQ(s.prompter.dialogsShown, QStringList{"TCatlBack1"});
  // A backup that worked says so.
  EXPECT_EQ(s.prompter.texts(), QStringList{"2 Catalog(s) copied to " + out.path() + "."});
  s.prompter.messages.clear();
  for (const char* name : {"a.sdb", "b.sdb"})
    EXPECT_EQ(sqlite(out.filePath(name), ".dump"), sqlite(s.catalog(name), ".dump")) << name;
  // No to the first question stops the run: b is not copied either.
  makeCatalog(s.catalog("a.sdb"), {catalogRow("/a/new.jpg")});
  makeCatalog(s.catalog("b.sdb"), {catalogRow("/b/new.jpg")});
  const QByteArray oldA = bytesOf(out.filePath("a.sdb")), oldB = bytesOf(out.filePath("b.sdb"));
  s.prompter.files = {out.path()};
  s.prompter.answers = {QMessageBox::No};
  // The list still holds both catalogs from the first run. One answer is enough, because after No
  // for a.sdb there is no question about b.sdb.
  d->BackupCatalogs();
  ASSERT_EQ(s.prompter.texts(),
            (QStringList{"Do You want to Replace the File - " + out.filePath("a.sdb") + "?",
                         "0 Catalog(s) copied to " + out.path() +
                             ".\nThe rest were not copied: a File was not to be replaced."}));
  EXPECT_EQ(bytesOf(out.filePath("a.sdb")), oldA);
  EXPECT_EQ(bytesOf(out.filePath("b.sdb")), oldB);
}

TEST(CatalogBackup, AFailedCopyLeavesTheOldFileWholeAndIsListed) {
  ToolSession s;
  makeCatalog(s.catalog("a.sdb"), {catalogRow("/a/1.jpg")});
  makeCatalog(s.catalog("b.sdb"), {catalogRow("/b/1.jpg")});
  QTemporaryDir out;
  // A damaged copy of b and a good copy of a, to be restored over the catalogs.
  QByteArray damaged = bytesOf(s.catalog("b.sdb"));
  // These 2000 bytes near the end are overwritten without changing the length. SQLite's file
  // header takes up the first 100 bytes and stays as it was, so the file still looks like a
  // database and the fault has to be found further in.
  damaged.replace(damaged.size() - 3000, 2000, QByteArray(2000, '\xff'));
  damaged[100] = 'x';
  writeFile(out.filePath("b.sdb"), damaged);
  makeCatalog(out.filePath("a.sdb"), {catalogRow("/a/restored.jpg")});
  TCatlBack1* d = s.backup();
  d->show();
  d->SelAllBtn->click();
  d->RDOPT2->click();
  const QByteArray beforeA = bytesOf(s.catalog("a.sdb")), beforeB = bytesOf(s.catalog("b.sdb"));
  // The write of a fails at its last step.
  d->copier().beforeRename = [](const QString&) { return false; };
  s.prompter.files = {out.path()};
  s.prompter.answers = {QMessageBox::Yes, QMessageBox::Yes};
  d->OKBtn1->click();
  // Two questions and one closing message make three. Unlike a No, a failed copy does not end the
  // run: b.sdb is still tried after a.sdb has failed, and both are listed in the one message.
  ASSERT_EQ(s.prompter.messages.size(), 3);
  const QString box = s.prompter.messages[2].text;
  EXPECT_TRUE(box.contains(out.filePath("a.sdb"))) << box.toStdString();
  EXPECT_TRUE(box.contains(out.filePath("b.sdb"))) << box.toStdString();
  EXPECT_EQ(bytesOf(s.catalog("a.sdb")), beforeA);
  EXPECT_EQ(bytesOf(s.catalog("b.sdb")), beforeB);
  // Hidden files are counted as well, so a half-written copy left beside the two catalogs would be
  // noticed.
  EXPECT_EQ(QDir(s.path("Catalogs")).entryList(QDir::Files | QDir::Hidden).size(), 2);
  // Without the failure a restores, b (damaged) still does not.
  d->copier().beforeRename = {};
  s.prompter.files = {out.path()};
  s.prompter.answers = {QMessageBox::Yes, QMessageBox::Yes};
  d->RestoreCatalogs();
  EXPECT_EQ(sqlite(s.catalog("a.sdb"), "SELECT FileLocation FROM FileTable"), QStringList{"/a/restored.jpg"});
  EXPECT_EQ(bytesOf(s.catalog("b.sdb")), beforeB);
  // The three messages from before are still in the list. Two questions and the result follow,
  // which puts the result at index 5.
  ASSERT_EQ(s.prompter.messages.size(), 6);
  // One sentence per file, naming it and what is wrong with it.
  EXPECT_EQ(s.prompter.messages[5].text,
            "1 Catalog(s) restored from " + out.path() + ".\nThese Catalogs were not copied:\n" +
                out.filePath("b.sdb") +
                " is damaged (parts of it cannot be read), so it was not copied.");
}

// What a restore says of a backup that is no catalog: a file of other bytes, or another
// program's database.
TEST(CatalogBackup, ABackupThatIsNoCatalogIsNamedAsSuch) {
  ToolSession s;
  makeCatalog(s.catalog("a.sdb"), {catalogRow("/a/1.jpg")});
  QTemporaryDir out;
  const struct {
    const char* what;
    std::function<void(const QString&)> make;
  } cases[] = {
      {"bytes", [](const QString& p) { writeFile(p, QByteArray(5000, 'r')); }},
      {"other database", [](const QString& p) { sqlite(p, "CREATE TABLE t(x); INSERT INTO t VALUES(1);"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The file has to go first: in the second case sqlite3 would otherwise open the bytes written
    // by the first one and could not create its table.
    QFile::remove(out.filePath("a.sdb"));
    c.make(out.filePath("a.sdb"));
    const QByteArray before = bytesOf(s.catalog("a.sdb"));
    TCatlBack1* d = s.backup();
    d->show();
    // One session serves both cases and the dialog keeps its chosen list, so each pass starts by
    // emptying it.
    d->DelAllBtn->click();
    d->SelAllBtn->click();
    d->RDOPT2->click();
    s.prompter.messages.clear();
    s.prompter.files = {out.path()};
    s.prompter.answers = {QMessageBox::Yes};
    d->OKBtn1->click();
    // Message 0 is the question about replacing a.sdb and message 1 the result. QStringList::value
    // gives an empty text when there is no second message, so the check fails without reading past
    // the end.
    EXPECT_EQ(s.prompter.texts().value(1),
              "0 Catalog(s) restored from " + out.path() + ".\nThese Catalogs were not copied:\n" +
                  out.filePath("a.sdb") +
                  " is not a Catalog, so it was not copied.");
    EXPECT_EQ(bytesOf(s.catalog("a.sdb")), before);
  }
}

// Menus.

TEST(CatalogMenus, SixEntriesInTheOrganizeMenuTheTreeAndTheCatalogButton) {
  ToolSession s;
  const struct {
    const char* name;
    const char* caption;
    QKeySequence key;
    bool visible;
  } entries[] = {
      {"CatalogPartorEntireDisk1", "Catalog Part or Entire Disk/Device", QKeySequence(Qt::Key_F8), true},
      {"EditCatalogFileDescriptions1", "Edit Catalog File Descriptions", QKeySequence(Qt::Key_F10), true},
      {"MergeUpdateCatalogDatabases1", "Merge/Update Catalog Databases", QKeySequence(Qt::Key_F9), true},
      {"PrintFileCatalogDatabases1", "Print File Catalog Databases", QKeySequence(Qt::Key_F11), true},
      {"SaveResoreFileCatalogDatabases1", "Save/Resore File Catalog Databases",
       QKeySequence(Qt::CTRL | Qt::Key_F7), true},
      {"CompactorRepairCatalogDatabase1", "Compact or Repair Catalog Database",
       QKeySequence(Qt::CTRL | Qt::Key_F8), false},
  };
  auto* organize = s.w->menuBar()->findChild<QMenu*>("Organize1");
  ASSERT_NE(organize, nullptr);
  QList<QAction*> inMenu;
  // Entries are picked by "Catalog" in their object names, so another action with that word in its
  // name would also land in this list and change the count.
  for (QAction* a : organize->actions())
    if (!a->isSeparator() && a->objectName().contains("Catalog")) inMenu << a;
  // The loop below indexes six entries, so a different count has to stop the test here.
  ASSERT_EQ(inMenu.size(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(inMenu[i]->objectName(), entries[i].name);
    EXPECT_EQ(inMenu[i]->text(), entries[i].caption);
    EXPECT_EQ(inMenu[i]->shortcut(), entries[i].key);
    EXPECT_EQ(inMenu[i]->isVisible(), entries[i].visible);
  }
  // The lists are compared as pointers: the tree and the button must carry the very same actions
  // as the menu, not copies, so that a change to one entry shows in all three places.
  EXPECT_EQ(s.page->TreeView1->actions(), inMenu);
  EXPECT_EQ(s.w->TCatlBtn->menu()->actions(), inMenu);
  // The hidden entry does nothing; the print entry shows the print window.
  inMenu[5]->trigger();
  EXPECT_TRUE(s.prompter.messages.isEmpty());
  inMenu[3]->trigger();
  EXPECT_TRUE(s.w->tools().CatlPrnt1->isVisible());
  s.w->tools().CatlPrnt1->hide();
}
