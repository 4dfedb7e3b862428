// The Catalog page's tree over real catalog files: its orders against sqlite3's own ordered
// read, the folder level, icons, opening a catalog, and what the tree's keys and clicks do.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollBar>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "tests/vardex/catalog/CatalogFixture.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/catalog/CatalogKeys.h"
#include "vardex/catalog/CatalogModels.h"
#include "vardex/catalog/CatalogSort.h"
#include "vardex/catalog/CatalogTree.h"
#include "vardex/catalog/TCatlBack1.h"
#include "vardex/catalog/TCatlMerg1.h"
#include "vardex/organizer/OrganizerImages.h"
#include "tests/support/Waits.h"

using namespace vardex;
using namespace vardex::catalog;
using namespace testing_support;

namespace {

QStringList sqlite(const QString& file, const QString& sql) {
  QProcess p;
  p.start("sqlite3", {file, sql});
  EXPECT_TRUE(p.waitForFinished(20000));
  QString out = QString::fromUtf8(p.readAllStandardOutput());
  if (out.endsWith('\n')) out.chop(1);
  return out.isEmpty() ? QStringList() : out.split('\n');
}

// The tree as lines: "G text", "F text" and "E location", depth first.
QStringList flatten(const QAbstractItemModel& m, const QModelIndex& parent = {}) {
  QStringList out;
  for (int r = 0; r < m.rowCount(parent); ++r) {
    const QModelIndex at = m.index(r, 0, parent);
    EXPECT_EQ(at.parent(), parent);
    const QVariant rec = at.data(NodeDataRole);
    if (rec.isValid()) {
      out << "E " + rec.value<TCTRec>().location;
    } else {
      out << (m.rowCount(at) > 0 && m.index(0, 0, at).data(NodeDataRole).isValid() &&
                      parent.isValid()
                  ? "F "
                  : (parent.isValid() ? "F " : "G ")) +
                 at.data().toString();
      out += flatten(m, at);
    }
  }
  return out;
}

// The same tree made from sqlite3's ordered read of (key, location).
QStringList expected(const QString& file, int entry, bool folders) {
  const SortEntry& e = sortEntries()[entry];
  QStringList cols;
  for (const QString& c : (folders ? e.orderWithFolders : e.order).split(';')) cols << '"' + c + '"';
  const QStringList rows = sqlite(
      file, QString("SELECT \"%1\" || char(9) || FileLocation FROM FileTable ORDER BY %2")
                .arg(e.keyColumn, cols.join(", ")));
  QStringList out;
  QString group, folder;
  bool first = true;
  for (const QString& row : rows) {
    const QString key = row.section('\t', 0, 0), location = row.section('\t', 1);
    if (first || key != group) {
      out << "G " + (entry == 6 ? KeyToDate(key) : key);
      group = key;
      folder = QString();
      first = false;
      if (folders) {
        folder = folderOfLocation(location);
        out << "F " + folder;
      }
    } else if (folders && folderOfLocation(location) != folder) {
      folder = folderOfLocation(location);
      out << "F " + folder;
    }
    out << "E " + location;
  }
  return out;
}

struct TreeSession : VardexSession {
  TTamsel1* w = nullptr;
  CatalogPage* page = nullptr;
  QString file;
  TreeSession() {
    w = &start();
    page = w->CatalogPage1;
    file = path("Catalogs/Fixture.sdb");
  }
  QModelIndex at(std::initializer_list<int> rows) {
    QModelIndex i;
    for (int r : rows) i = page->treeModel()->index(r, 0, i);
    return i;
  }
};

// A varied catalog: more rows than the worker's first chunk, so groups and folders run on
// across the hand-overs; sizes with leading blanks, several days, files catalogued twice.
QList<CatalogRow> variedRows() {
  QList<CatalogRow> rows;
  const char* exts[] = {"jpg", "mp3", "txt", "zip", "avi"};
  for (int i = 0; i < 700; ++i) {
    const QString dir = QString("/root/d%1%2").arg(i % 7).arg(i % 3 == 0 ? "/sub" : "");
    rows << catalogRow(QString("%1/f%2.%3").arg(dir).arg(i % 90).arg(exts[i % 5]), (i % 11) * 1000,
                       QString("202403%1").arg(1 + i % 4, 2, 10, QChar('0')),
                       QString("1%1:00:00").arg(i % 10));
  }
  return rows;
}

}  // namespace

TEST(CatalogTree, EveryOrderEqualsTheDatabasesOwnOrderedRead) {
  TreeSession s;
  makeCatalog(s.file, variedRows());
  for (bool folders : {false, true}) {
    Globals1.CATLFOLDER_FLG = folders;
    for (int entry = 0; entry < sortEntries().size(); ++entry) {
      showCatalog(s.page, s.file, entry);
      SCOPED_TRACE(QString("entry %1 folders %2").arg(entry).arg(folders).toStdString());
      EXPECT_EQ(flatten(*s.page->treeModel()), expected(s.file, entry, folders));
      EXPECT_EQ(Globals1.CATLSORT_ORDER, sortOrderOf(entry, folders));
    }
  }
  // Each order read through an index of its own, made by the tree build.
  const QStringList indexes = sqlite(s.file, "SELECT name FROM sqlite_master WHERE type='index'");
  EXPECT_TRUE(indexes.contains("Order_FileType_FileName_FileLocation"));
  EXPECT_TRUE(indexes.contains("Order_Date_Time_FileLocation"));
}

// The top level shown in blocks: groups and folders that arrive past the shown ones, or whose
// entries run on in the worker's next chunk while hidden, come out the same once shown, and the
// model's signals stay consistent with what it shows all along.
TEST(CatalogTree, GroupsShownInBlocksGiveTheSameTree) {
  TreeSession s;
  makeCatalog(s.file, variedRows());
  // The worker's first chunk ends at row 256: inside the second type group, inside name group 33.
  const struct {
    int entry;
    bool folders;
    int block;
  } cases[] = {{1, false, 1}, {1, true, 1}, {1, true, 2}, {0, true, 3}, {0, false, 40}, {6, true, 1}};
  CatalogTreeModel* model = s.page->treeModel();
  QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  for (const auto& c : cases) {
    SCOPED_TRACE(QString("entry %1 folders %2 block %3").arg(c.entry).arg(c.folders).arg(c.block).toStdString());
    Globals1.CATLFOLDER_FLG = c.folders;
    model->setGroupBlock(c.block);
    showCatalog(s.page, s.file, c.entry);
    const QStringList all = expected(s.file, c.entry, c.folders);
    ASSERT_EQ(model->groupCount(), all.filter(QRegularExpression("^G ")).size());
    EXPECT_EQ(model->entryCount(), 700);
    EXPECT_EQ(model->fileLocationsInOrder().size(), 700);
    EXPECT_TRUE(model->hasHiddenGroups());  // the page is not shown: nothing asked for more
    EXPECT_EQ(model->rowCount(), c.block);
    model->showMoreGroups();
    EXPECT_EQ(model->rowCount(), std::min(2 * c.block, model->groupCount()));
    model->showAllGroups();
    EXPECT_FALSE(model->hasHiddenGroups());
    EXPECT_EQ(flatten(*model), all);
  }
  model->setGroupBlock(CatalogTreeModel::kGroupBlock);
}

// Hidden groups stay within the user's reach: scrolling to the end, End, typing a name and
// select all reach them.
TEST(CatalogTree, TheViewReachesGroupsNotYetShown) {
  TreeSession s;
  QList<CatalogRow> rows;
  for (int i = 0; i < 300; ++i) rows << catalogRow(QString("/n/f%1.jpg").arg(i, 4, 10, QChar('0')));
  makeCatalog(s.file, rows);
  s.w->PageControl1->setCurrentWidget(s.page);
  CatalogTreeModel* model = s.page->treeModel();
  model->setGroupBlock(5);
  QTreeView* view = s.page->TreeView1;
  const auto rebuild = [&] {
    showCatalog(s.page, s.file, 0);  // by name: one group per file
    // A viewport taller than the rows shown asks for more until it is full, and no further.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->verticalScrollBar()->maximum() > 0; }, testing_support::kPatientMs)) << "awaited: view->verticalScrollBar()->maximum() > 0";
    ASSERT_TRUE(model->hasHiddenGroups());
  };

  rebuild();
  const int shown = model->rowCount();
  QScrollBar* bar = view->verticalScrollBar();
  bar->setValue(bar->maximum());
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount() > shown; }, testing_support::kPatientMs)) << "awaited: model->rowCount() > shown";

  rebuild();
  view->setFocus();
  QTest::keyClick(view, Qt::Key_End);
  EXPECT_FALSE(model->hasHiddenGroups());
  EXPECT_EQ(view->currentIndex(), s.at({299}));
  EXPECT_EQ(view->currentIndex().data().toString(), "f0299.jpg");

  rebuild();
  view->keyboardSearch("f0250");
  EXPECT_EQ(view->currentIndex().data().toString(), "f0250.jpg");

  rebuild();
  view->selectAll();  // Ctrl+A is the main window's "open with"
  EXPECT_EQ(view->selectionModel()->selectedRows().size(), 300);
  model->setGroupBlock(CatalogTreeModel::kGroupBlock);
}

TEST(CatalogTree, GroupTextsFoldersAndDescriptions) {
  TreeSession s;
  CatalogRow described = catalogRow("/ROOT/A/two.jpg", 5);
  described.UseDescription = true;
  described.FileDescription = "Holiday";
  makeCatalog(s.file, {catalogRow("/ROOT/A/one.jpg", 5), described, catalogRow("/ROOT/A/B/three.jpg", 12345),
                       catalogRow("/top.jpg", 5)});
  Globals1.CATLFOLDER_FLG = true;
  showCatalog(s.page, s.file, 1);
  EXPECT_EQ(flatten(*s.page->treeModel()),
            (QStringList{"G Picture", "F /ROOT/A/B", "E /ROOT/A/B/three.jpg", "F /ROOT/A",
                         "E /ROOT/A/one.jpg", "E /ROOT/A/two.jpg", "F /", "E /top.jpg"}));
  EXPECT_EQ(s.at({0, 1, 1}).data().toString(), "two.jpg - Holiday - 20240305 10:00:00");
  EXPECT_EQ(s.at({0, 1, 0}).data().toString(), "one.jpg - /ROOT/A/one.jpg - 20240305 10:00:00");

  Globals1.CATLFOLDER_FLG = false;
  showCatalog(s.page, s.file, 6);
  EXPECT_EQ(s.at({0}).data().toString(), "03/05/2024");
  showCatalog(s.page, s.file, 3);
  EXPECT_EQ(s.at({0}).data().toString(), sizeText(5));
  EXPECT_TRUE(s.at({0}).data().toString().startsWith("                   5"));
  EXPECT_EQ(s.at({1}).data().toString(), sizeText(12345));
  // The progress label is gone and the stop picture is back.
  EXPECT_FALSE(s.page->Label2->isVisible());
  EXPECT_EQ(s.page->CatNewBtn->property("picture").toString(), "New16_h.Bmp");
}

TEST(CatalogTree, IconsByExtensionAndUserIconFiles) {
  TreeSession s;
  QImage icon(16, 16, QImage::Format_ARGB32);
  icon.fill(Qt::red);
  ASSERT_TRUE(icon.save(s.path("mine.ico"), "ICO"));
  const struct {
    const char* ext;
    int slot;
  } cases[] = {{"JPG", 1}, {"WAV", 4}, {"MP3", 3}, {"AVI", 2}, {"TXT", 5},
               {"DBF", 6}, {"HTM", 7}, {"ZIP", 8}, {"XYZ", 9}};
  QList<CatalogRow> rows;
  for (const auto& c : cases) rows << catalogRow(QString("/f/a.%1").arg(c.ext));
  CatalogRow own = catalogRow("/f/b.JPG");
  own.FileIcon = s.path("mine.ico") + "  ";
  rows << own;
  makeCatalog(s.file, rows);
  showCatalog(s.page, s.file, 0);  // by name: a.AVI ... a.XYZ, then b.JPG
  QMap<QString, int> iconSlots;
  for (int g = 0; g < s.page->treeModel()->rowCount(); ++g) {
    const QModelIndex e = s.at({g, 0});
    iconSlots[e.data(NodeDataRole).value<TCTRec>().location] = e.data(IconSlotRole).toInt();
    EXPECT_FALSE(e.data(Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(s.at({g}).data(IconSlotRole).toInt(), 11);
  }
  for (const auto& c : cases) EXPECT_EQ(iconSlots.value(QString("/f/a.%1").arg(c.ext)), c.slot) << c.ext;
  EXPECT_GE(iconSlots.value("/f/b.JPG"), organizer::OrganizerImages::kBuiltIn);
}

TEST(CatalogTree, OpenTakesOnlyCatalogs) {
  TreeSession s;
  makeCatalog(s.file, {catalogRow("/x/a.jpg")}, "Named");
  s.prompter.files = {s.path("Catalogs/Fixture")};  // no extension: the default one is added
  QSignalSpy sorted(s.page, &CatalogPage::sortFinished);
  s.page->CMBSORT->setCurrentIndex(0);
  s.page->CatOpnBtn->click();
  ASSERT_TRUE(sorted.count() > 0 || sorted.wait(testing_support::kPatientMs));
  EXPECT_EQ(Globals1.CATALOG_FILE, s.file);
  EXPECT_EQ(s.page->CMBSORT->currentText(), "File Type");
  EXPECT_EQ(Globals1.CATALOG_NAME, "Named");
  EXPECT_EQ(s.prompter.lastOpenFolder, s.path("Catalogs"));
  EXPECT_TRUE(s.prompter.lastOpenFilter.startsWith("Catalog Database (*.sdb"));

  // An SQLite file of another layout is refused, naming it.
  const QString foreign = s.path("Catalogs/other.sdb");
  QProcess::execute("sqlite3", {foreign, "CREATE TABLE FileTable (x)"});
  s.prompter.files = {foreign};
  s.page->CatOpnBtn->click();
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages[0].text.contains(foreign));
  EXPECT_EQ(Globals1.CATALOG_FILE, s.file);
  EXPECT_FALSE(s.page->busy());
}

TEST(CatalogTree, DoubleClickOpensEntriesOnly) {
  TreeSession s;
  writeFile(s.path("docs/read.txt"), "hello");
  makeCatalog(s.file, {catalogRow(s.path("docs/read.txt"))});
  showCatalog(s.page, s.file, 1);
  Globals1.CURRENT_FILE.clear();
  s.page->TreeView1->setCurrentIndex(s.at({0}));
  s.page->TreeView1DblClick();
  EXPECT_TRUE(Globals1.CURRENT_FILE.isEmpty());
  s.page->TreeView1->setCurrentIndex(s.at({0, 0}));
  s.page->TreeView1DblClick();
  EXPECT_EQ(Globals1.CURRENT_FILE, s.path("docs/read.txt"));
}

TEST(CatalogTree, DeleteRemovesTheNodesOwnRow) {
  TreeSession s;
  // The same file catalogued twice: the second node must delete the second row.
  CatalogRow first = catalogRow("/d/twice.jpg");
  first.FileDescription = "first";
  CatalogRow second = catalogRow("/d/twice.jpg", 1, "20240306");
  second.FileDescription = "second";
  makeCatalog(s.file, {first, second, catalogRow("/d/other.jpg", 1, "20240307")}, "Disk");
  showCatalog(s.page, s.file, 6);  // by date: one group per row
  QTreeView* view = s.page->TreeView1;

  // A group node: nothing asked, nothing deleted.
  view->setCurrentIndex(s.at({1}));
  QTest::keyClick(view, Qt::Key_Delete);
  EXPECT_TRUE(s.prompter.messages.isEmpty());

  s.prompter.answers = {QMessageBox::No, QMessageBox::Yes};
  view->setCurrentIndex(s.at({1, 0}));
  QTest::keyClick(view, Qt::Key_Delete);
  EXPECT_EQ(sqlite(s.file, "SELECT COUNT(*) FROM FileTable"), QStringList{"3"});
  view->setCurrentIndex(s.at({1, 0}));
  QTest::keyClick(view, Qt::Key_Delete);
  ASSERT_EQ(s.prompter.messages.size(), 2);
  EXPECT_EQ(s.prompter.messages[1].text, "Do You want to Delete - /d/twice.jpg from Disk ? ");
  EXPECT_EQ(sqlite(s.file, "SELECT FileDescription FROM FileTable ORDER BY ID"),
            (QStringList{"first", ""}));
  // The node went; the nodes after it still name their own rows.
  EXPECT_EQ(flatten(*s.page->treeModel()),
            (QStringList{"G 03/05/2024", "E /d/twice.jpg", "G 03/06/2024", "G 03/07/2024",
                         "E /d/other.jpg"}));
  EXPECT_EQ(s.at({2, 0}).data(IdRole).toLongLong(), 3);
  EXPECT_EQ(s.at({2, 0}).data().toString().left(9), "other.jpg");
}

TEST(CatalogTree, DeleteDoesNothingInTheFlatList) {
  TreeSession s;
  makeCatalog(s.file, {catalogRow("/d/a.jpg")});
  s.page->flatModel()->reset(s.file);
  s.page->flatModel()->setCommitted(1);
  s.page->TreeView1->setModel(s.page->flatModel());
  s.page->TreeView1->setCurrentIndex(s.page->flatModel()->index(0, 0));
  QTest::keyClick(s.page->TreeView1, Qt::Key_Delete);
  EXPECT_TRUE(s.prompter.messages.isEmpty());
  EXPECT_EQ(sqlite(s.file, "SELECT COUNT(*) FROM FileTable"), QStringList{"1"});
}

TEST(CatalogTree, WhileATreeBuildRunsEveryOtherCatalogJobIsRefused) {
  // Declared first: the build's hook uses them until the session has ended it.
  QSemaphore go;
  std::atomic<int> seen{0};
  TreeSession s;
  QList<CatalogRow> rows;
  for (int i = 0; i < 600; ++i) rows << catalogRow(QString("/s/f%1.jpg").arg(i));
  makeCatalog(s.file, rows, "Slow");
  makeCatalog(s.path("Catalogs/Other.sdb"), {catalogRow("/s/x.jpg")});
  // The build waits after its first rows until the test lets it go.
  // A check that fails before the test lets the build go must not leave it waiting for ever.
  const auto letGo = qScopeGuard([&] { go.release(1000); });
  s.page->sortRowHook = [&] {
    if (++seen == 300) go.acquire();
  };
  Globals1.CATALOG_FILE = s.file;
  s.page->CMBSORT->setCurrentIndex(1);
  QSignalSpy sorted(s.page, &CatalogPage::sortFinished);
  s.page->CatSortBtnClick();
  ASSERT_TRUE(s.page->busy());
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.page->treeModel()->rowCount() > 0; }, testing_support::kPatientMs)) << "awaited: s.page->treeModel()->rowCount() > 0";
  int refusals = 0;
  const auto refusedOnce = [&](const char* what) {
    ++refusals;
    ASSERT_EQ(s.prompter.messages.size(), refusals) << what;
    EXPECT_TRUE(s.prompter.messages.last().text.startsWith("A Catalog job is running")) << what;
  };
  s.prompter.files = {s.file};
  s.page->CatOpnBtnClick();
  refusedOnce("open");
  s.page->CMBSORT->setCurrentIndex(0);
  s.page->CatSortBtnClick();
  refusedOnce("sort");
  EXPECT_FALSE(s.page->startBuild(BuildRequest{}));
  refusedOnce("build");
  auto* merge = qobject_cast<TCatlMerg1*>(s.w->tools().CatlMerg1);
  merge->show();
  merge->Text1->setText("Other.sdb");
  merge->Text2->setText("Fixture.sdb");
  merge->OKBtn1Click();
  refusedOnce("merge");
  merge->close();
  s.page->TreeView1->setCurrentIndex(s.at({0, 0}));
  QTest::keyClick(s.page->TreeView1, Qt::Key_Delete);
  refusedOnce("delete");
  auto* back = qobject_cast<TCatlBack1*>(s.w->tools().CatlBack1);
  back->RDOPT2->setChecked(true);
  back->RestoreCatalogs();
  refusedOnce("restore");
  go.release();
  ASSERT_TRUE(sorted.wait(testing_support::kPatientMs));
  EXPECT_FALSE(s.page->busy());
  EXPECT_EQ(sqlite(s.file, "SELECT COUNT(*) FROM FileTable"), QStringList{"600"});
  EXPECT_EQ(s.page->treeModel()->rowCount(s.at({0})), 600);
}

TEST(CatalogTree, AStoppedTreeBuildKeepsWhatItMade) {
  TreeSession s;
  QList<CatalogRow> rows;
  for (int i = 0; i < 600; ++i) rows << catalogRow(QString("/s/f%1.jpg").arg(i));
  makeCatalog(s.file, rows);
  std::atomic<int> seen{0};
  s.page->sortRowHook = [&] {
    if (++seen == 400) Globals1.CANCEL_FLG = true;
  };
  showCatalog(s.page, s.file, 1);
  const int kept = s.page->treeModel()->rowCount(s.at({0}));
  EXPECT_GE(kept, 256);
  EXPECT_LT(kept, 600);
  EXPECT_FALSE(Globals1.CATLSORT_FLG);
  EXPECT_TRUE(s.page->CatSortBtn->isEnabled());
}

TEST(CatalogTree, BrowseListsThePicturesInTreeOrder) {
  TreeSession s;
  makeCatalog(s.file, {catalogRow("/p/b.jpg"), catalogRow("/p/n.txt"), catalogRow("/p/a.png")});
  showCatalog(s.page, s.file, 0);
  EXPECT_EQ(s.page->treeModel()->fileLocationsInOrder(),
            (QStringList{"/p/a.png", "/p/b.jpg", "/p/n.txt"}));
}
