#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTreeView>

#include "brontel/catalog/CatalogBuilder.h"
#include "brontel/catalog/CatalogFiles.h"
#include "brontel/catalog/CatalogTab.h"
#include "brontel/catalog/CatalogTree.h"
#include "brontel/catalog/TCatalog1.h"
#include "brontel/organizer/OrganizeTab.h"
#include "brontel/viewers/DocumentsTab.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using namespace brontel;
using brontel_tests::StartedWindow;
using testing_support::binPath;
using testing_support::runProgram;
using testing_support::writeFile;

namespace {

// Records of a file by cdsdump: field name -> values of every record.
QList<QMap<QString, QString>> records(const QString& path) {
  QByteArray out;
  EXPECT_EQ(runProgram(binPath("cdsdump"), {path}, &out), 0) << path.toStdString();
  const QStringList lines = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
  const int fields = lines.value(0).section(u' ', 1).toInt();
  QStringList names;
  for (int i = 1; i <= fields; ++i) names << lines.value(i).section(u'\t', 1, 1);
  QList<QMap<QString, QString>> rows;
  for (int i = fields + 2; i < lines.size(); ++i) {
    const QStringList cells = lines[i].split(u'\t');
    QMap<QString, QString> row;
    for (int k = 0; k < names.size(); ++k) row[names[k]] = cells.value(k);
    rows << row;
  }
  return rows;
}

// A started, shown main window on the Catalog tab. The files to catalogue are ab1.txt (100
// bytes), ab2.txt (20), Ab3.txt (5), odd.xyz (1) and pic.png; the catalog "Trip" of them is built
// before the start, beside a few files that are no catalogs. The confirmation window says OK
// and records what it was asked; the prompt runs `onPrompt`.
class CatalogTabTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files = s.path("files");
    writeFile(files + "/ab1.txt", QByteArray(100, 'a'));
    writeFile(files + "/ab2.txt", QByteArray(20, 'b'));
    writeFile(files + "/Ab3.txt", QByteArray(5, 'c'));
    writeFile(files + "/odd.xyz", "o");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(files + "/pic.png"));
    catalogs = s.path("Catalogs");
    ASSERT_TRUE(QDir().mkpath(catalogs));
    // The type icons as the program ships them.
    ASSERT_TRUE(QDir().mkpath(s.path("Bmps")));
    for (const char* icon : {"Picture4.ico", "Texte.ico"})
      ASSERT_TRUE(QFile::copy(qEnvironmentVariable("SUITE_BIN_DIR") + "/Bmps/" + icon, s.path("Bmps/") + icon)) << icon;
    seedCatalog("Trip", files);
    for (const char* other : {"tripdtl.cds", "Notes", "NotesDTL"}) writeFile(catalogs + "/" + other, "");
    s.prompter.onExec = [this](QDialog* d) {
      if (auto* prompt = qobject_cast<TCatalog1*>(d)) return onPrompt ? onPrompt(prompt) : int(QDialog::Rejected);
      if (d->objectName() == QLatin1String("TMessageWin1")) {
        asked << s.window->MESSAGEWIN_MSG;
        d->findChild<QPushButton*>("OKBtn")->click();
        return d->result();
      }
      return int(QDialog::Rejected);
    };
  }

  void seedCatalog(const QString& name, const QString& folder) {
    CatalogBuildRequest r;
    r.catalogsFolder = catalogs + u'/';
    r.typedName = name;
    r.description = QStringLiteral("seeded");
    r.startFolder = folder;
    InitFileTypeTables(r.tables, s.path("Bmps/"), QStringLiteral(".ico"));
    std::atomic<bool> stop{false};
    ASSERT_TRUE(CatalogBuilder().run(r, stop).ok);
  }

  void start() {
    s.startAndShow();
    s.window->setActiveTab(tab());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.window.get()));
  }

  CatalogTab* tab() { return s.window->catalog(); }
  QTreeView* tree() { return s.find<QTreeView>("TreeView2"); }
  CatalogTreeModel* model() { return tab()->treeModel(); }
  QComboBox* list() { return s.find<QComboBox>("CCMBCATLG"); }
  QLineEdit* edit(const char* name) { return s.find<QLineEdit>(name); }
  QString label(const char* name) { return s.find<QLabel>(name)->text(); }
  QPushButton* button(const char* name) { return s.find<QPushButton>(name); }
  QString status() { return s.window->Label1()->text(); }

  void choose(const QString& item) { emit list()->textActivated(item); }

  QStringList groups() {
    QStringList out;
    for (int i = 0; i < model()->groupCount(); ++i) out << model()->groupText(i);
    return out;
  }
  QModelIndex group(const QString& text) {
    for (int i = 0; i < model()->rowCount(); ++i)
      if (model()->groupText(i) == text) return model()->index(i, 0);
    return {};
  }
  QModelIndex entry(const QString& fileName) {
    for (int g = 0; g < model()->rowCount(); ++g) {
      const QModelIndex parent = model()->index(g, 0);
      for (int i = 0; i < model()->rowCount(parent); ++i) {
        const QModelIndex e = model()->index(i, 0, parent);
        if (e.data(CatalogTreeModel::TagStringRole).toString().endsWith(u'/' + fileName)) return e;
      }
    }
    return {};
  }
  // A freshly loaded tree is folded to a strip: the user taps the splitter to open it first.
  void unfold() {
    if (tree()->width() >= 100) return;
    QTest::mouseClick(s.find<QSplitter>("Splitter4")->handle(1), Qt::LeftButton);
    ASSERT_GE(tree()->width(), 100);
  }
  void click(const QModelIndex& index, Qt::KeyboardModifiers modifiers = {}) {
    ASSERT_TRUE(index.isValid());
    unfold();
    tree()->scrollTo(index);
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, modifiers, tree()->visualRect(index).center());
  }
  void doubleClick(const QModelIndex& index) {
    ASSERT_TRUE(index.isValid());
    unfold();
    tree()->scrollTo(index);
    const QPoint at = tree()->visualRect(index).center();
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {}, at);
  }
  QMap<QString, QString> recordOf(const QString& fileName) {
    for (const auto& r : records(catalogs + "/TripDTL.cds"))
      if (r.value("FileName") == fileName) return r;
    return {};
  }

  StartedWindow s;
  QString files, catalogs;
  QStringList asked;
  std::function<int(TCatalog1*)> onPrompt;
};

}  // namespace

TEST_F(CatalogTabTest, ThePromptChecksInOrderAndOnlyItsOKClearsCancel) {
  start();
  QStringList focus;
  onPrompt = [&](TCatalog1* d) {
    auto* name = d->findChild<QLineEdit*>("Edit1");
    auto* desc = d->findChild<QLineEdit*>("Edit2");
    auto* folder = d->findChild<QLineEdit*>("Edit3");
    auto* filter = d->findChild<QComboBox*>("CMBFILTER");
    EXPECT_EQ(filter->count(), 19);
    EXPECT_EQ(filter->itemText(18), "All Files");
    EXPECT_EQ(filter->currentIndex(), -1);
    EXPECT_TRUE(s.window->CANCEL_FLG);
    auto ok = [&] {
      d->findChild<QPushButton*>("OKBtn")->click();
      focus << (d->focusWidget() ? d->focusWidget()->objectName() : QString());
    };
    ok();
    for (const char* bad : {"../x", ".x", "TripDTL"}) {
      name->setText(bad);
      ok();
    }
    name->setText("Trip.2024");
    ok();
    desc->setText("Holiday");
    ok();
    EXPECT_EQ(folder->text(), "/");
    folder->setText(s.path("no-such-folder"));
    ok();
    EXPECT_EQ(folder->text(), "/");
    s.prompter.files << files;
    QTest::mouseDClick(folder, Qt::LeftButton);
    EXPECT_EQ(folder->text(), files);
    EXPECT_EQ(d->result(), QDialog::Rejected);
    d->findChild<QPushButton*>("OKBtn")->click();
    return d->result();
  };
  s.window->CANCEL_FLG = true;
  ASSERT_TRUE(tab()->Catalog1()->ask());
  EXPECT_FALSE(s.window->CANCEL_FLG);
  ASSERT_EQ(asked.size(), 7);
  EXPECT_EQ(asked[0], " You must Enter a Catalog Name.");
  for (int i : {1, 2, 3}) EXPECT_TRUE(asked[i].startsWith("The catalog name ")) << asked[i].toStdString();
  EXPECT_TRUE(asked[3].contains("DTL"));
  EXPECT_EQ(asked[4], " You must Enter a Catalog Description.");
  EXPECT_EQ(asked[5], " You must Select a Starting Path - Double Click for Dialog Selection.");
  EXPECT_EQ(asked[6], " Starting Path Invalid - Double Click for Dialog Selection.");
  EXPECT_EQ(focus, QStringList({"Edit1", "Edit1", "Edit1", "Edit1", "Edit2", "Edit3", "Edit3"}));

  // Cancel, even after a message's OK, leaves CANCEL_FLG set and starts nothing.
  onPrompt = [&](TCatalog1* d) {
    d->findChild<QLineEdit*>("Edit1")->clear();
    d->findChild<QPushButton*>("OKBtn")->click();
    d->findChild<QPushButton*>("CancelBtn")->click();
    return d->result();
  };
  button("CTNewBtn")->click();
  EXPECT_TRUE(s.window->CANCEL_FLG);
  EXPECT_FALSE(tab()->building());
}

TEST_F(CatalogTabTest, NewBuildsInTheBackgroundAndListsTheRealDetailFile) {
  start();
  writeFile(files + "/more/deep.txt", "d");
  onPrompt = [&](TCatalog1* d) {
    d->findChild<QLineEdit*>("Edit1")->setText("Walk.2024");
    d->findChild<QLineEdit*>("Edit2")->setText("Walk files");
    d->findChild<QLineEdit*>("Edit3")->setText(files);
    d->findChild<QPushButton*>("OKBtn")->click();
    return d->result();
  };
  choose("TripDTL.cds");
  ASSERT_GT(model()->rowCount(), 0);
  QSignalSpy finished(tab(), &CatalogTab::buildFinished);
  button("CTNewBtn")->click();
  ASSERT_TRUE(tab()->building());
  // While it runs only Stop and Help act, and the tree is empty.
  for (const char* name : {"CTNewBtn", "CTOpenBtn", "CTTypeBtn", "CTDateBtn", "CTPrintBtn", "CAddFavBtn"})
    EXPECT_FALSE(button(name)->isEnabled()) << name;
  EXPECT_FALSE(list()->isEnabled());
  EXPECT_TRUE(button("CTStopBtn")->isEnabled());
  EXPECT_TRUE(button("HelpBtn8")->isEnabled());
  EXPECT_EQ(model()->rowCount(), 0);
  // A prompt elsewhere sets CANCEL_FLG; that is no Stop.
  s.window->CANCEL_FLG = true;
  ASSERT_TRUE(finished.wait(testing_support::kPatientMs));
  EXPECT_EQ(status(), "Catalog Build Complete");
  EXPECT_TRUE(s.window->CATALOG_PATH.endsWith("/Catalogs/WalkDTL.cds"));
  QStringList items;
  for (int i = 0; i < list()->count(); ++i) items << list()->itemText(i);
  EXPECT_EQ(items, QStringList({"TripDTL.cds", "WalkDTL.cds"}));
  EXPECT_EQ(records(catalogs + "/WalkDTL.cds").size(), 6);
  EXPECT_EQ(records(catalogs + "/Walk.cds").value(0).value("CatalogName"), "Walk.2024");
  EXPECT_EQ(s.window->SETFOLDER, files);
  for (const char* name : {"CTNewBtn", "CTOpenBtn", "CTTypeBtn", "CTPrintBtn", "CAddFavBtn"})
    EXPECT_TRUE(button(name)->isEnabled()) << name;
  // The new catalog is the open one; a sort button shows it.
  button("CTTypeBtn")->click();
  EXPECT_EQ(model()->entryCount(), 6);
}

TEST_F(CatalogTabTest, ClosingDuringABuildEndsItWithASoundFile) {
  for (int f = 0; f < 40; ++f)
    for (int i = 0; i < 50; ++i) writeFile(QStringLiteral("%1/many/f%2/file%3.txt").arg(files).arg(f).arg(i), "x");
  start();
  onPrompt = [&](TCatalog1* d) {
    d->findChild<QLineEdit*>("Edit1")->setText("Many");
    d->findChild<QLineEdit*>("Edit2")->setText("Many files");
    d->findChild<QLineEdit*>("Edit3")->setText(files + "/many");
    d->findChild<QPushButton*>("OKBtn")->click();
    return d->result();
  };
  button("CTNewBtn")->click();
  ASSERT_TRUE(tab()->building());
  tab()->closeDataFiles();
  EXPECT_FALSE(tab()->building());
  EXPECT_TRUE(status().startsWith("Catalog Build Complete")) << status().toStdString();
  EXPECT_LE(records(catalogs + "/ManyDTL.cds").size(), 2000);
  QByteArray out;
  ASSERT_EQ(runProgram("sqlite3", {catalogs + "/ManyDTL.cds", "PRAGMA integrity_check;"}, &out), 0);
  EXPECT_EQ(out.trimmed(), "ok");
}

TEST_F(CatalogTabTest, TheListOpensCatalogsAndTheOrdersGroupByText) {
  ASSERT_TRUE(QDir().mkpath(s.path("nothing")));
  seedCatalog("Nothing", s.path("nothing"));
  start();
  QStringList items;
  for (int i = 0; i < list()->count(); ++i) items << list()->itemText(i);
  EXPECT_EQ(items, QStringList({"NothingDTL.cds", "TripDTL.cds"}));

  choose("TripDTL.cds");
  EXPECT_EQ(status(), "TripDTL.cds");
  EXPECT_EQ(s.window->CATALOG_PATH, "");
  // Opened in file-name order, grouped by type along it.
  EXPECT_EQ(groups(), QStringList({"Text", "Pictures"}));
  EXPECT_EQ(model()->entryCount(), 5);

  button("CTNameBtn")->click();
  EXPECT_EQ(groups(), QStringList({"Ab", "ab", "od", "pi"}));
  EXPECT_EQ(model()->rowCount(group("ab")), 2);

  button("CTSizeBtn")->click();
  EXPECT_LT(groups().indexOf("100"), groups().indexOf("20"));
  EXPECT_EQ(groups().size(), 5);

  button("CTTypeBtn")->click();
  EXPECT_EQ(groups(), QStringList({"Pictures", "Text"}));
  // The Pictures group starts with odd.xyz, of no kind: no picture; Text has the text icon.
  EXPECT_TRUE(group("Pictures").data(Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_FALSE(group("Text").data(Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_EQ(model()->groupIconFile(1), s.path("Bmps/Texte.ico"));

  // Open with the header file chosen shows its detail file.
  s.prompter.files << catalogs + "/Trip.cds";
  choose("NothingDTL.cds");
  EXPECT_EQ(model()->rowCount(), 0);
  EXPECT_FALSE(edit("Edit10")->isEnabled());
  EXPECT_EQ(records(catalogs + "/NothingDTL.cds").size(), 0);
  button("CTOpenBtn")->click();
  EXPECT_TRUE(s.window->CATALOG_PATH.endsWith("/Catalogs/Trip.cds"));
  EXPECT_EQ(model()->entryCount(), 5);
  EXPECT_EQ(status(), catalogs + "/TripDTL.cds");

  // Typed names: a path outside the folder, and the header file, are refused by name.
  s.prompter.messages.clear();
  choose("../Catalogs/TripDTL.cds");
  choose("Trip.cds");
  ASSERT_EQ(s.prompter.messages.size(), 2);
  EXPECT_TRUE(s.prompter.texts()[0].contains("../Catalogs/TripDTL.cds"));
  EXPECT_TRUE(s.prompter.texts()[1].contains(catalogs + "/Trip.cds")) << s.prompter.texts()[1].toStdString();
  // The catalog shown before stays.
  EXPECT_EQ(model()->entryCount(), 5);
  EXPECT_FALSE(QFile::exists(catalogs + "/Catalogs"));
}

TEST_F(CatalogTabTest, AClickShowsTheEntryAndEditsGoToThatEntryOnly) {
  start();
  choose("TripDTL.cds");
  button("CTTypeBtn")->click();
  EXPECT_FALSE(edit("Edit10")->isEnabled());
  click(entry("ab1.txt"));
  EXPECT_EQ(edit("Edit8")->text(), "ab1.txt");
  EXPECT_EQ(edit("Edit9")->text(), files + "/ab1.txt");
  EXPECT_EQ(label("Label13"), "TXT");
  EXPECT_EQ(label("Label14"), "100");
  EXPECT_EQ(label("Label15"), "files");
  EXPECT_FALSE(s.find<QLabel>("Image7")->isVisible());

  edit("Edit10")->setFocus();
  edit("Edit10")->selectAll();
  QTest::keyClicks(edit("Edit10"), "Changed");
  QTest::keyClick(edit("Edit10"), Qt::Key_Return);
  click(entry("ab2.txt"));
  EXPECT_EQ(edit("Edit10")->text(), "ab2.txt Description");
  EXPECT_EQ(recordOf("ab1.txt").value("FileDescription"), "Changed");
  EXPECT_EQ(recordOf("ab2.txt").value("FileDescription"), "ab2.txt Description");

  // Leaving a box writes it; arrow keys move the entry shown as a click does.
  edit("Edit12")->setFocus();
  edit("Edit12")->selectAll();
  QTest::keyClicks(edit("Edit12"), "second");
  tree()->setFocus();
  EXPECT_EQ(recordOf("ab2.txt").value("SearchWord"), "second");
  QTest::keyClick(tree(), Qt::Key_Up);
  EXPECT_EQ(edit("Edit8")->text(), "ab1.txt");
  EXPECT_EQ(edit("Edit10")->text(), "Changed");

  click(entry("pic.png"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return s.find<QLabel>("Image7")->isVisible(); }, testing_support::kPatientMs));
  click(entry("Ab3.txt"));
  EXPECT_FALSE(s.find<QLabel>("Image7")->isVisible());

  s.prompter.files << files + "/pic.png";
  QTest::mouseDClick(edit("Edit11"), Qt::LeftButton);
  EXPECT_EQ(recordOf("Ab3.txt").value("FileIconPath"), files + "/pic.png");

  // A double-click on a group opens its first entry.
  doubleClick(group("Text"));
  EXPECT_EQ(s.window->activeTab(), static_cast<QWidget*>(s.window->documents()));
  EXPECT_TRUE(QTest::qWaitFor([&] { return s.window->DOCFILE == files + "/Ab3.txt"; }, testing_support::kPatientMs))
      << s.window->DOCFILE.toStdString();
}

TEST_F(CatalogTabTest, AddFavoritesAddsTheSelectedEntriesToTheChosenList) {
  start();
  choose("TripDTL.cds");
  button("CTTypeBtn")->click();
  s.window->CURRENT_GROUP = QString();
  s.window->CURRENTGRP_NAME = QString();
  button("CAddFavBtn")->click();
  EXPECT_EQ(s.prompter.texts(), QStringList({"You must Select a List or Album to Add Files."}));

  s.window->CURRENT_GROUP = "Photo Albums";
  s.window->CURRENTGRP_NAME = "Trip";
  click(entry("pic.png"));
  click(entry("ab1.txt"), Qt::ControlModifier);
  click(entry("ab2.txt"), Qt::ControlModifier);
  click(group("Text"), Qt::ControlModifier);  // a group selected too adds nothing of its own
  s.prompter.answers << QMessageBox::No << QMessageBox::Yes;
  button("CAddFavBtn")->click();
  EXPECT_EQ(s.window->activeTab(), static_cast<QWidget*>(s.window->organize()));
  EXPECT_EQ(records(s.path("OrganizeDtl.cds")).size(), 0);
  EXPECT_EQ(s.prompter.texts().last(), "Do you want to Add the Selected Files to - Trip ?");
  button("CAddFavBtn")->click();
  QStringList added;
  for (const auto& r : records(s.path("OrganizeDtl.cds"))) {
    EXPECT_EQ(r.value("Group"), "Photo Albums");
    EXPECT_EQ(r.value("GroupName"), "Trip");
    added << r.value("FileName") + "=" + r.value("FilePath");
  }
  EXPECT_EQ(added, QStringList({"pic.png=" + files + "/pic.png", "ab1.txt=" + files + "/ab1.txt",
                                "ab2.txt=" + files + "/ab2.txt"}));
}

TEST_F(CatalogTabTest, PrintIsHandedOverAndALoadedTreeFoldsUntilTheSplitterIsTapped) {
  start();
  button("CTPrintBtn")->click();
  EXPECT_TRUE(s.prompter.dialogsShown.contains("TCatlPrnt1"));
  int asked = 0;
  QObject::connect(tab(), &CatalogTab::printRequested, [&] { ++asked; });
  button("CTPrintBtn")->click();
  EXPECT_EQ(asked, 1);

  auto* splitter = s.find<QSplitter>("Splitter4");
  splitter->setSizes({600, 200});
  choose("TripDTL.cds");
  EXPECT_EQ(splitter->sizes().value(0), 15);
  QTest::mouseClick(splitter->handle(1), Qt::LeftButton);
  EXPECT_EQ(splitter->sizes().value(0), 200);
  // Groups and entries keep rows of their own heights.
  auto* tree = s.find<QTreeView>("TreeView2");
  const QModelIndex group = tree->model()->index(0, 0);
  ASSERT_TRUE(group.isValid());
  ASSERT_GT(tree->model()->rowCount(group), 0);
  EXPECT_EQ(tree->visualRect(group).height(), 25);
  EXPECT_EQ(tree->visualRect(tree->model()->index(0, 0, group)).height(), 29);
}

// A build under the name of an existing catalog asks with buttons that say what they do; Replace…
// asks once more, naming what is lost, and only its Replace drops the old catalog.
TEST_F(CatalogTabTest, ANewCatalogUnderATakenNameAsksToAddReplaceOrCancel) {
  start();
  writeFile(files + "/more/deep.txt", "d");
  const int seeded = records(catalogs + "/TripDTL.cds").size();
  ASSERT_GT(seeded, 1);
  onPrompt = [&](TCatalog1* d) {
    d->findChild<QLineEdit*>("Edit1")->setText("Trip");
    d->findChild<QLineEdit*>("Edit2")->setText("More files");
    d->findChild<QLineEdit*>("Edit3")->setText(files + "/more");
    d->findChild<QPushButton*>("OKBtn")->click();
    return d->result();
  };
  // The tree shows a catalog, folded as a loaded tree is.
  choose("TripDTL.cds");
  const QString takenQuestion =
      "A catalog named \"Trip\" already exists.\n\nAdd puts the files of " + files +
      "/more into it and gives it the new description; Replace… makes a new catalog of them in its "
      "place; Cancel leaves it as it is.";
  const QString lossQuestion =
      "Replacing the catalog \"Trip\" drops every file in it, with every description and search "
      "word typed into it, and cannot be undone.\n\nReplace it?";
  const auto build = [&](const QStringList& pressed, bool builds) {
    s.prompter.messages.clear();
    s.prompter.choices = pressed;
    QSignalSpy finished(tab(), &CatalogTab::buildFinished);
    button("CTNewBtn")->click();
    ASSERT_EQ(s.prompter.messages.size(), pressed.size());
    EXPECT_EQ(s.prompter.messages[0].text, takenQuestion);
    EXPECT_EQ(s.prompter.messages[0].buttons, QStringList({"Add", "Replace…", "Cancel"}));
    if (pressed.size() > 1) {
      EXPECT_EQ(s.prompter.messages[1].text, lossQuestion);
      EXPECT_EQ(s.prompter.messages[1].buttons, QStringList({"Replace", "Keep It"}));
    }
    if (builds) ASSERT_TRUE(finished.wait(testing_support::kPatientMs));
    EXPECT_FALSE(tab()->building());
  };
  const auto description = [&] { return records(catalogs + "/Trip.cds").value(0).value("CatalogDesc"); };

  for (const QStringList& kept : {QStringList{"Cancel"}, QStringList{"Replace…", "Keep It"}}) {
    build(kept, false);
    EXPECT_EQ(records(catalogs + "/TripDTL.cds").size(), seeded);
    EXPECT_EQ(description(), "seeded");
  }

  build({"Add"}, true);
  EXPECT_EQ(records(catalogs + "/TripDTL.cds").size(), seeded + 1);
  EXPECT_EQ(description(), "More files");
  // Right after the build the tree shows the catalog, open wide enough to read.
  EXPECT_EQ(model()->entryCount(), seeded + 1);
  EXPECT_GE(tree()->width(), 100);

  build({"Replace…", "Replace"}, true);
  const auto rows = records(catalogs + "/TripDTL.cds");
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].value("FileName"), "deep.txt");
  EXPECT_EQ(description(), "More files");
  EXPECT_EQ(QDir(catalogs).entryList(QDir::Files | QDir::Hidden).filter(".new-"), QStringList());
  EXPECT_EQ(model()->entryCount(), 1);
}

// A build on a full disk says so in a box naming the file that was not written; a new catalog
// leaves nothing behind, not even its name in the list, and a catalog built again over an old
// one keeps the old one as it was.
TEST_F(CatalogTabTest, ABuildOnAFullDiskSaysSoInABoxAndKeepsTheOldCatalog) {
  for (int f = 0; f < 40; ++f)
    for (int i = 0; i < 100; ++i)
      writeFile(QStringLiteral("%1/many/f%2/file-with-a-longish-name-%3.txt").arg(files).arg(f).arg(i), "x");
  start();
  QString name = "Many";
  onPrompt = [&](TCatalog1* d) {
    d->findChild<QLineEdit*>("Edit1")->setText(name);
    d->findChild<QLineEdit*>("Edit2")->setText("Many files");
    d->findChild<QLineEdit*>("Edit3")->setText(files + "/many");
    d->findChild<QPushButton*>("OKBtn")->click();
    return d->result();
  };
  const QStringList catalogsBefore = QDir(catalogs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  const QByteArray oldHeader = testing_support::readFile(catalogs + "/Trip.cds");
  const QByteArray oldDetail = testing_support::readFile(catalogs + "/TripDTL.cds");
  const auto items = [&] {
    QStringList out;
    for (int i = 0; i < list()->count(); ++i) out << list()->itemText(i);
    return out;
  };
  const QStringList itemsBefore = items();
  const auto buildOnAFullDisk = [&](const QStringList& pressed) {
    s.prompter.messages.clear();
    s.prompter.choices = pressed;
    QSignalSpy finished(tab(), &CatalogTab::buildFinished);
    testing_support::FileSizeLimit full(64 * 1024 + 100);
    ASSERT_TRUE(full.ok());
    button("CTNewBtn")->click();
    ASSERT_TRUE(finished.wait(testing_support::kPatientMs)) << "awaited: the build's end";
  };

  buildOnAFullDisk({});
  ASSERT_EQ(s.prompter.messages.size(), 1);
  const QString box = s.prompter.messages[0].text;
  EXPECT_EQ(s.prompter.messages[0].icon, QMessageBox::Warning);
  EXPECT_TRUE(box.startsWith(catalogs + "/ManyDTL.cds could not be written: the ")) << box.toStdString();
  EXPECT_TRUE(box.endsWith(". The catalog \"Many\" was not made.")) << box.toStdString();
  EXPECT_EQ(status(), "Catalog Build Failed - " + box);
  EXPECT_EQ(QDir(catalogs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), catalogsBefore);
  EXPECT_EQ(items(), itemsBefore);

  // Built again over "Trip", replacing it: the old catalog stays.
  name = "Trip";
  buildOnAFullDisk({"Replace…", "Replace"});
  ASSERT_EQ(s.prompter.messages.size(), 3);  // the two questions, then the box
  EXPECT_TRUE(s.prompter.messages[2].text.startsWith(catalogs + "/TripDTL.cds could not be written: the "))
      << s.prompter.messages[2].text.toStdString();
  EXPECT_TRUE(s.prompter.messages[2].text.endsWith("The catalog \"Trip\" was not changed: the old one is kept as it was."));
  EXPECT_EQ(testing_support::readFile(catalogs + "/Trip.cds"), oldHeader);
  EXPECT_EQ(testing_support::readFile(catalogs + "/TripDTL.cds"), oldDetail);
  EXPECT_EQ(QDir(catalogs).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), catalogsBefore);
  EXPECT_FALSE(tab()->building());
}

// The prompt opens again with the last name and description as a start; what the user types
// replaces them, whether the box is reached by the prompt's own focus, by Tab or by a click.
TEST_F(CatalogTabTest, TypingInANewPromptReplacesTheLastNameAndDescription) {
  start();
  QStringList seen;
  const auto typeIn = [&](TCatalog1* d, const QString& name, const QString& desc, bool clickDesc) {
    d->show();  // as its modal run shows it
    d->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    QTest::qWait(50);  // the focus events of the showing have gone round
    QTest::keyClicks(QApplication::focusWidget(), name);
    if (clickDesc) {
      QTest::mouseClick(d->findChild<QLineEdit*>("Edit2"), Qt::LeftButton);
    } else {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QTest::qWait(50);
    QTest::keyClicks(QApplication::focusWidget(), desc);
    seen << d->findChild<QLineEdit*>("Edit1")->text() << d->findChild<QLineEdit*>("Edit2")->text();
  };
  onPrompt = [&](TCatalog1* d) {
    typeIn(d, "mycat", "first desc", false);
    d->findChild<QPushButton*>("CancelBtn")->click();
    return d->result();
  };
  button("CTNewBtn")->click();
  for (const bool click : {false, true}) {
    onPrompt = [&](TCatalog1* d) {
      typeIn(d, "second", "second desc", click);
      d->findChild<QPushButton*>("CancelBtn")->click();
      return d->result();
    };
    button("CTNewBtn")->click();
  }
  EXPECT_EQ(seen, QStringList({"mycat", "first desc", "second", "second desc", "second", "second desc"}));
}

// Built one after the other from two folders, catalogs named in the box are those whose files
// the tree shows: after each build, after opening one from the list, and after a build that
// failed.
TEST_F(CatalogTabTest, TheBoxNamesTheCatalogWhoseFilesTheTreeShows) {
  writeFile(s.path("one/alpha.txt"), "a");
  writeFile(s.path("two/beta.txt"), "b");
  start();
  const auto build = [&](const QString& name, const QString& folder) {
    onPrompt = [&](TCatalog1* d) {
      d->show();  // as its modal run shows it
      d->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(d));
      for (const auto& [box, text] : {std::pair{"Edit1", name}, std::pair{"Edit2", name + " files"}}) {
        QTest::mouseClick(d->findChild<QLineEdit*>(box), Qt::LeftButton);
        QTest::qWait(50);  // the focus events of the click have gone round
        if (QApplication::focusWidget() != d->findChild<QLineEdit*>(box)) {
          ADD_FAILURE() << "the click gave " << box << " no focus";
          return int(QDialog::Rejected);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
      }
      s.prompter.files << folder;  // the folder chooser a double click opens
      QTest::mouseDClick(d->findChild<QLineEdit*>("Edit3"), Qt::LeftButton);
      QTest::mouseClick(d->findChild<QPushButton*>("OKBtn"), Qt::LeftButton);
      return d->result();
    };
    QSignalSpy finished(tab(), &CatalogTab::buildFinished);
    QTest::mouseClick(button("CTNewBtn"), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(testing_support::kPatientMs)) << "awaited: the build of " << name.toStdString();
  };
  const auto treeFiles = [&] {
    QStringList out;
    for (int g = 0; g < model()->rowCount(); ++g) {
      const QModelIndex parent = model()->index(g, 0);
      for (int i = 0; i < model()->rowCount(parent); ++i)
        out << model()->index(i, 0, parent).data(CatalogTreeModel::TagStringRole).toString().section(u'/', -1);
    }
    out.sort();
    return out;
  };

  build("CatA", s.path("one"));
  EXPECT_EQ(list()->currentText(), "CatADTL.cds");
  EXPECT_EQ(treeFiles(), QStringList{"alpha.txt"});
  build("CatB", s.path("two"));
  EXPECT_EQ(list()->currentText(), "CatBDTL.cds");
  EXPECT_EQ(treeFiles(), QStringList{"beta.txt"});

  // Chosen from the list with the keys, as a user does.
  s.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(s.window.get()));
  QTest::mouseClick(list(), Qt::LeftButton);
  QTest::qWait(50);  // the focus events of the click have gone round
  ASSERT_TRUE(QApplication::focusWidget() && list()->isAncestorOf(QApplication::focusWidget()));
  const int trip = list()->findText("TripDTL.cds");
  ASSERT_GE(trip, 0);
  for (int n = 0; n < 10 && list()->currentIndex() != trip; ++n)
    QTest::keyClick(QApplication::focusWidget(), list()->currentIndex() > trip ? Qt::Key_Up : Qt::Key_Down);
  EXPECT_EQ(list()->currentText(), "TripDTL.cds");
  EXPECT_EQ(treeFiles(), QStringList({"Ab3.txt", "ab1.txt", "ab2.txt", "odd.xyz", "pic.png"}));

  // A build that cannot be written leaves no catalog open, and the box names none.
  {
    testing_support::FileSizeLimit full(1024);
    ASSERT_TRUE(full.ok());
    build("CatC", s.path("one"));
  }
  EXPECT_EQ(list()->findText("CatCDTL.cds"), -1);
  EXPECT_EQ(treeFiles(), QStringList());
  EXPECT_EQ(list()->currentText(), "");
}

// A name typed into the catalog box and Enter, where no catalog is: refused with a box naming it,
// and the box, the tree and the tree's width stay with the catalog shown. A file of that name
// that is no catalog's entry file is left exactly as it was.
TEST_F(CatalogTabTest, ATypedNameOfNoCatalogIsRefusedAndTheShownCatalogStays) {
  writeFile(catalogs + "/Notes", "not a catalog");
  writeFile(s.path("other/one.txt"), "1");
  seedCatalog("Other", s.path("other"));
  start();
  choose("TripDTL.cds");
  unfold();
  const int width = tree()->width();
  const struct {
    const char* typed;
    QString said;
  } cases[] = {
      {"Nowhere", "The catalog \"Nowhere\" cannot be opened: there is no file " + catalogs + "/Nowhere."},
      {"Notes", "The catalog \"Notes\" cannot be opened: " + catalogs + "/Notes is not the entry file of a catalog."},
      {"Trip.cds",
       "The catalog \"Trip.cds\" cannot be opened: " + catalogs + "/Trip.cds is not the entry file of a catalog."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    s.prompter.messages.clear();
    s.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.window.get()));
    QTest::mouseClick(list()->lineEdit(), Qt::LeftButton);
    // The box has the keyboard and hands the keys to its text.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == list(); }, testing_support::kPatientMs))
        << "the click gave the catalog box no keyboard";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
    ASSERT_EQ(list()->currentText(), QString::fromLatin1(c.typed));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(s.prompter.texts(), QStringList{c.said});
    EXPECT_EQ(s.prompter.messages.value(0).icon, QMessageBox::Warning);
    EXPECT_EQ(list()->currentText(), "TripDTL.cds");
    EXPECT_EQ(model()->entryCount(), 5);
    EXPECT_EQ(tree()->width(), width) << "the tree panel changed its width";
  }
  EXPECT_EQ(testing_support::readFile(catalogs + "/Notes"), "not a catalog");
  EXPECT_FALSE(QFile::exists(catalogs + "/Nowhere"));

  // The name of a catalog typed there opens it.
  s.prompter.messages.clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(QApplication::focusWidget(), "OtherDTL.cds");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(s.prompter.texts(), QStringList());
  EXPECT_EQ(status(), "OtherDTL.cds");
  EXPECT_EQ(list()->currentText(), "OtherDTL.cds");
  EXPECT_EQ(model()->entryCount(), 1);
}
