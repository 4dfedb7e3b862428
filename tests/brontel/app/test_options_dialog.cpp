/*
 * Drives the options dialog inside a real started window and checks what it changes, both in the
 * window's live fields and in Options.cds on disk. Each test hands its steps to open(), which
 * clicks the Options button and runs them from the prompter's onExec hook while the dialog counts
 * as shown. File choosers and questions take their replies from queues in the same prompter, so
 * these must be filled before the step that asks. The dialog object outlives its closing, so
 * controls can also be read afterwards. BackRestTest adds a temporary backup folder for copying
 * the record files out and back, and for exporting the organizer's files.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

#include "brontel/app/ColorControls.h"
#include "brontel/app/OptionsRecord.h"
#include "brontel/app/TSetOptn1.h"
#include "brontel/browse/FoldersTab.h"
#include "brontel/organizer/OrganizeTab.h"
#include "brontel/organizer/Organizer.h"
#include "brontel/organizer/OrganizerTreeWidget.h"
#include "platform/cds/Dataset.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/QtPrinting.h"
#include "tests/support/TestFiles.h"

using namespace brontel;
using brontel_tests::StartedWindow;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

const QString ALBUMS = QStringLiteral("Photo Albums");

// A started window whose options dialog runs the given steps each time it is shown.
class OptionsDialogTest : public ::testing::Test {
 protected:
  StartedWindow s;
  void SetUp() override { s.startAndShow(); }

  TSetOptn1* dialog() { return s.window->SetOptn1(); }
  // findChild matches both the class and the object name, so a right name asked for as the wrong
  // widget class fails too. EXPECT is used because ASSERT may only stand in functions that return
  // void.
  template <typename W>
  W* control(const char* name) {
    W* w = dialog()->findChild<W*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
  }
  // Pages are found by caption, not by index. A caption that matches no tab leaves the current
  // page in front, and the steps then go on there. The page matters to the tests, because OK on
  // "Back/Rest" starts a copy and leaves the dialog open.
  void page(const char* caption) {
    auto* tabs = control<QTabWidget>("PageControl1");
    for (int i = 0; i < tabs->count(); ++i)
      if (tabs->tabText(i) == QLatin1String(caption)) tabs->setCurrentIndex(i);
  }
  // click() emits its signal synchronously, so the button's handler has finished when this returns
  // and its effects can be checked on the next line.
  void press(const char* button) { control<QPushButton>(button)->click(); }

  // Opens the dialog as the Options button does and runs steps while it is shown; returns
  // whether it closed with OK.
  bool open(const std::function<void()>& steps) {
    // Stays -1 if the dialog is never shown, which makes open() return false, just as Cancel does.
    int result = -1;
    // The hook refers to this call's locals, so it is meant to run only within OptionsBtnClick()
    // below. Each open() puts in a new one.
    s.prompter.onExec = [&](QDialog* d) {
      // Any other dialog that comes up meanwhile is turned away at once, so the steps never run
      // against the wrong one.
      if (d != dialog()) return int(QDialog::Rejected);
      // The same dialog object is shown again and again, and an earlier Accepted would still be
      // set. After this reset, steps that press no button, or an OK that is refused, count as
      // Rejected.
      d->setResult(QDialog::Rejected);
      steps();
      result = d->result();
      return result;
    };
    s.window->OptionsBtnClick();
    return result == QDialog::Accepted;
  }

  // Reads one field of the first record from the file itself, not from the window's memory. A file
  // without a record gives an invalid QVariant, which the test for too long paths uses to show
  // that nothing was written.
  QVariant stored(int field) {
    cds::Dataset d;
    EXPECT_TRUE(d.open(s.path("Options.cds"), true));
    if (d.recordCount() == 0) return {};
    d.first();
    return d.value(field);
  }
};

}  // namespace

TEST_F(OptionsDialogTest, PagesInOrderWithIconsHidden) {
  auto* tabs = control<QTabWidget>("PageControl1");
  QStringList captions;
  for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
  EXPECT_EQ(captions, QStringList({"Styles", "Options", "EMail", "Icons", "Back/Rest"}));
  EXPECT_FALSE(tabs->isTabVisible(3));
  EXPECT_FALSE(tabs->isTabEnabled(3));
  EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
  EXPECT_EQ(control<QComboBox>("CMBLFDRCNT")->currentText(), "25,000");
  EXPECT_EQ(control<QListWidget>("ListBox2")->count(), 7);
  EXPECT_TRUE(control<QRadioButton>("RDBACKREST1")->isChecked());
  // isVisibleTo() answers whether the control would show if the dialog did, so the check works
  // although the dialog is closed here.
  for (const char* hidden : {"SPNROW", "SPNCOL", "CHKTILELISTSTYLE", "Panel1"})
    EXPECT_FALSE(control<QWidget>(hidden)->isVisibleTo(dialog())) << hidden;
  // The hidden "Icons" grid shows the folder-icon file while the dialog is up, and lets go of it
  // when the dialog closes (the file is made and reopened then).
  open([] {});
  open([&] {
    QAbstractItemModel* model = control<QTableView>("DBGrid1")->model();
    // An ASSERT inside a step lambda leaves only that lambda. The dialog still closes and the test
    // goes on after open().
    ASSERT_TRUE(model);
    EXPECT_EQ(model->columnCount(), 5);
  });
  EXPECT_FALSE(control<QTableView>("DBGrid1")->model());
  EXPECT_TRUE(s.window->ClientDataSet9()->isOpen());
}

TEST_F(OptionsDialogTest, CapacityEntryStoresItsCapacityAndIsSelectedAgain) {
  EXPECT_TRUE(open([&] {
    page("Options");
    auto* box = control<QComboBox>("CMBLFDRCNT");
    box->setCurrentIndex(7);
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
    // user. The test sends it by hand so that handlers of a real choice run as well.
    emit box->activated(7);
    press("OKBtn");
  }));
  EXPECT_EQ(s.window->TOTFINDARR, 125000);
  EXPECT_EQ(stored(opt::TotlNoFind).toLongLong(), 125000);
  // With 125000 stored, the reopened box reads "150,000", so a caption cannot be taken as the
  // number that is stored.
  open([&] { EXPECT_EQ(control<QComboBox>("CMBLFDRCNT")->currentText(), "150,000"); });
}

TEST_F(OptionsDialogTest, UntouchedOkKeepsTheCapacityAndStylesOkStoresAChangedOne) {
  EXPECT_TRUE(open([&] {
    page("Options");
    press("OKBtn");
  }));
  EXPECT_EQ(stored(opt::TotlNoFind).toLongLong(), 25000);
  // The capacity is changed while OK is pressed from the "Styles" page. Entry 1 must still reach
  // the file as 5000, replacing the 25000 that the untouched OK wrote.
  EXPECT_TRUE(open([&] {
    auto* box = control<QComboBox>("CMBLFDRCNT");
    box->setCurrentIndex(1);
    emit box->activated(1);
    page("Styles");
    control<QListWidget>("ListBox1")->setCurrentRow(0);
    press("OKBtn");
  }));
  EXPECT_EQ(stored(opt::TotlNoFind).toLongLong(), 5000);
}

TEST_F(OptionsDialogTest, ToListAndPathsAreStoredAsTheyShouldBe) {
  QTemporaryDir media, client;
  writeFile(client.filePath("libfbclient.so"), "x");
  // The queued path is the answer the folder chooser gives when Edit13DblClick() asks for a folder
  // below.
  s.prompter.files << media.path();
  const QString client0 = s.window->FBCLNT_PATH;
  EXPECT_TRUE(open([&] {
    page("EMail");
    control<QLineEdit>("Edit2")->setText("ann@example.org");
    control<QLineEdit>("Edit11")->setText("zed@example.org");
    control<QCheckBox>("CHKTOEMAIL")->setChecked(true);
    dialog()->Edit13DblClick();  // the folder chooser
    EXPECT_EQ(control<QLineEdit>("Edit13")->text(), media.path());
    control<QLineEdit>("Edit17")->setText(client.filePath("missing.so"));
    press("OKBtn");
  }));
  EXPECT_EQ(s.window->TOEMAIL[0], "ann@example.org");
  EXPECT_EQ(stored(opt::ToEMail10).toString(), "zed@example.org");
  // The edit box shows the folder as it was chosen, while the live field and the record hold it
  // with a slash added: "/tmp/x" becomes "/tmp/x/".
  EXPECT_EQ(s.window->SAVETOFLDR, media.path() + "/");
  EXPECT_EQ(stored(opt::SaveMediaLoct).toString(), media.path() + "/");
  EXPECT_EQ(s.window->FBCLNT_PATH, client0);  // no such file: not taken
  EXPECT_TRUE(open([&] {
    EXPECT_EQ(control<QLineEdit>("Edit2")->text(), "ann@example.org");
    EXPECT_EQ(control<QLineEdit>("Edit11")->text(), "zed@example.org");
    EXPECT_TRUE(control<QCheckBox>("CHKTOEMAIL")->isChecked());
    // This time the library file exists, so the path is taken, even though OK is pressed from
    // "Options" and not from "EMail" as in the first round.
    control<QLineEdit>("Edit17")->setText(client.filePath("libfbclient.so"));
    page("Options");
    press("OKBtn");
  }));
  EXPECT_EQ(s.window->FBCLNT_PATH, client.filePath("libfbclient.so"));
}

TEST_F(OptionsDialogTest, APathLongerThanItsFieldIsRefused) {
  const QString longPath = "/" + QString(199, u'd');
  struct Case {
    const char* field;
    QString text;
  };
  // The long path is "/" and 199 letters, 200 characters in all. Edit13 is refused at exactly 150,
  // because its folder is stored with a slash added and 150 + 1 = 151 is over the limit.
  const Case cases[] = {{"Edit14", longPath}, {"Edit13", QString(150, u'm')}, {"Edit16", longPath}};
  for (const Case& c : cases) {
    // Emptied for each case, so that the size of 1 checked below counts this refusal alone.
    s.prompter.messages.clear();
    const QString before = s.window->SAVETOFLDR;
    EXPECT_FALSE(open([&] {
      page("EMail");
      control<QLineEdit>(c.field)->setText(c.text);
      press("OKBtn");
      // OK was pressed from "EMail", yet the refusal must bring the "Options" page to the front
      // and put the focus in the field at fault.
      EXPECT_EQ(dialog()->focusWidget(), control<QWidget>(c.field)) << c.field;
      EXPECT_EQ(control<QTabWidget>("PageControl1")->tabText(
                    control<QTabWidget>("PageControl1")->currentIndex()),
                "Options");
    })) << c.field;
    ASSERT_EQ(s.prompter.messages.size(), 1) << c.field;
    EXPECT_TRUE(s.prompter.messages[0].text.contains("at most 150")) << c.field;
    EXPECT_EQ(s.window->SAVETOFLDR, before);
    // No case may have written a record, so the ID read from the still empty file stays invalid.
    EXPECT_FALSE(stored(opt::ID).isValid()) << "nothing written for " << c.field;
  }
}

TEST_F(OptionsDialogTest, ColourChosenActsAtOnceAndSurvivesCancel) {
  const QRgb image = s.window->IMAGEFILE_CLR;
  const QRgb music = s.window->MUSICFILE_CLR;
  open([&] {
    auto* list = control<QListWidget>("ListBox2");
    list->setCurrentRow(0);  // choosing an entry changes nothing
    EXPECT_EQ(control<QLineEdit>("Edit15")->text(), "Image File Color");
    EXPECT_EQ(control<ColorSwatch>("ColorBox1")->color().rgba(), image);
    list->setCurrentRow(3);
    control<ColorSwatch>("ColorBox1")->pick(QColor(1, 2, 3));
    EXPECT_EQ(control<QLineEdit>("Edit15")->palette().color(QPalette::Text), QColor(1, 2, 3));
    press("CancelBtn");
  });
  EXPECT_EQ(s.window->IMAGEFILE_CLR, image);
  // If the music colour had been this one from the start, the next check would pass without the
  // pick having done anything. The number is alpha FF, then red 1, green 2 and blue 3.
  EXPECT_NE(music, 0xFF010203u);
  EXPECT_EQ(s.window->MUSICFILE_CLR, 0xFF010203u);

  // The square hands its colour through the swatch to the main window.
  open([&] {
    control<QListWidget>("ListBox2")->setCurrentRow(6);
    auto* quad = control<SaturationSquare>("ColorQuad1");
    quad->resize(160, 100);
    // With a width of 160 this clicks at (159, 0), the right-hand end of the top row, where the
    // saturation is full. That is why 255 is expected below.
    QTest::mouseClick(quad, Qt::LeftButton, {}, QPoint(quad->width() - 1, 0));  // full colour of the hue
    EXPECT_EQ(control<ColorSwatch>("ColorBox1")->color(), quad->color());
    press("CancelBtn");
  });
  // Entry 6 is the last of the seven and belongs to the folder tiles. The swatch is read after
  // closing, since the dialog keeps its controls.
  EXPECT_EQ(s.window->FOLDERTILE_CLR, dialog()->findChild<ColorSwatch*>("ColorBox1")->color().rgba());
  EXPECT_EQ(QColor::fromRgba(s.window->FOLDERTILE_CLR).hsvSaturation(), 255);
}

TEST_F(OptionsDialogTest, BoxesAndSpinBoxesActAtOnce) {
  // Both flags start out opposite to what is expected at the end, so the checks can pass only if
  // the steps changed them.
  s.window->SHOFLDTHUMS_FLG = false;
  s.window->folders()->BLDFINDARR_FLG = true;
  open([&] {
    control<QCheckBox>("CHKTILECAP")->setChecked(true);
    control<QCheckBox>("CHKFLDPICTHMS")->setChecked(true);
    control<QSpinBox>("SpinBox2")->setValue(6);
    auto* box = control<QComboBox>("CMBLFDRCNT");
    box->setCurrentIndex(0);
    emit box->activated(0);
    control<QLineEdit>("Edit14")->setText("/tmp");
    QTest::keyClick(control<QLineEdit>("Edit14"), Qt::Key_Return);
    press("CancelBtn");
  });
  EXPECT_TRUE(s.window->TILECAP_FLG);
  EXPECT_TRUE(s.find<QTreeView>("DirectryView1")->font().bold());
  EXPECT_EQ(s.window->MULTPLYFONT, 6);
  EXPECT_FALSE(s.window->folders()->BLDFINDARR_FLG);
  EXPECT_EQ(s.window->HLDSTART_THUMBNAILS, "/tmp");
  EXPECT_EQ(s.window->START_THUMBNAILS, "/");  // Enter sets the folder for this run only
  // Filling the dialog again neither unchecks the reload box nor touches the tree.
  for (int i = 0; i < 2; ++i)
    open([&] {
      EXPECT_TRUE(control<QCheckBox>("CHKFLDPICTHMS")->isChecked());
      press("CancelBtn");
    });
  EXPECT_TRUE(s.window->SHOFLDTHUMS_FLG);
  EXPECT_TRUE(s.find<QTreeView>("DirectryView1")->font().bold());
}

// ---- Back/Rest and the organizer export ----

namespace {

// Maps each record file below root to a hash of its contents. Comparing two such maps shows a
// changed file as well as an added or a missing one, and the sorted keys make the order of the
// directory walk irrelevant.
QMap<QString, QByteArray> recordFiles(const QString& root) {
  QMap<QString, QByteArray> files;
  QDirIterator it(root, {"*.cds", "*.CDS"}, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    files[path] = QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256);
  }
  return files;
}

}  // namespace

// The backup folder lives as long as one test, so a run(true) restores what an earlier run(false)
// in that test copied there. Tests change the live data or the copies between the two.
class BackRestTest : public OptionsDialogTest {
 protected:
  QTemporaryDir backup;

  void run(bool restore) {
    // Queued before the dialog opens, as the folder is asked for while the steps are running.
    s.prompter.files << backup.path();
    open([&] {
      page("Back/Rest");
      control<QRadioButton>(restore ? "RDBACKREST2" : "RDBACKREST1")->setChecked(true);
      press("OKBtn");
      EXPECT_EQ(dialog()->result(), QDialog::Rejected);  // the dialog stays open
      // isHidden() looks only at the panel's own hidden flag. The panel starts hidden, so it must
      // have been brought up by the OK.
      EXPECT_FALSE(control<QWidget>("Panel1")->isHidden());
    });
  }
  QString label() { return dialog()->findChild<QLabel*>("Label10")->text(); }
  Organizer& records() { return s.window->organize()->organizer(); }
  // Searches only below the first top-level item and compares the node's tag, not its text. An
  // empty tree or an unknown name gives null, so the result serves as a test for whether the album
  // exists.
  QTreeWidgetItem* album(const QString& name) {
    auto* tree = s.find<QTreeWidget>("TreeView1");
    QTreeWidgetItem* top = tree->topLevelItem(0);
    for (int i = 0; top && i < top->childCount(); ++i)
      if (nodeTag(top->child(i)) == name) return top->child(i);
    return nullptr;
  }
};

TEST_F(BackRestTest, BackupAsksBeforeReplacingAndOnlyYesReplaces) {
  run(false);
  EXPECT_TRUE(s.prompter.messages.isEmpty());
  EXPECT_EQ(label(), " Files Copied.");
  EXPECT_TRUE(QFileInfo::exists(backup.filePath("EMailCfg.CDS")));
  const QByteArray older = readFile(backup.filePath("Options.CDS"));
  // The live options must differ from the copy, or a wrongful replacement would leave the same
  // bytes and go unnoticed.
  s.window->TOTFINDARR = 50000;
  s.window->UpDateOptionsFile();
  // Closing the question (neither Yes nor No) keeps the copy, like No.
  s.prompter.answers = {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Cancel};
  run(false);
  // Options.CDS is the third file asked about, so the Cancel, third in the queue, falls on it.
  // Files after it may ask too, hence "at least 3".
  ASSERT_GE(s.prompter.messages.size(), 3);
  EXPECT_EQ(s.prompter.messages[2].text, "File: " + backup.filePath("Options.CDS") +
                                             " AlreadyExists. Do you want to Replace the File ?");
  EXPECT_EQ(readFile(backup.filePath("Options.CDS")), older);
}

TEST_F(BackRestTest, RestoreTakesEffectAtOnce) {
  // The returned number is what deleteGroup() takes later on. A negative one means that the album
  // was not saved.
  const qint64 holiday = records().saveGroup({-1, ALBUMS, "Holiday", "", "", ""});
  ASSERT_GE(holiday, 0);
  s.window->TOTFINDARR = 50000;
  s.window->UpDateOptionsFile();
  run(false);
  // Afterwards the data moves on: another album, another capacity.
  ASSERT_EQ(records().deleteGroup(holiday), Organizer::DeleteResult::Deleted);
  ASSERT_GE(records().saveGroup({-1, ALBUMS, "Garden", "", "", ""}), 0);
  // The albums were changed directly in the organizer, behind the tab's back, so the tree has to
  // be told.
  s.window->organize()->rebuildTree();
  s.window->TOTFINDARR = 125000;
  s.window->UpDateOptionsFile();

  s.prompter.messages.clear();
  run(true);  // every question answered Yes
  EXPECT_EQ(label(), " Files Restored.");
  // No rebuildTree() is called after the restore. Finding the album here shows that the restore
  // refreshed the tree itself.
  ASSERT_TRUE(album("Holiday"));
  EXPECT_FALSE(album("Garden"));
  EXPECT_EQ(s.window->TOTFINDARR, 50000);

  // A Save on the restored album writes that album's record, and an OK on "Options" keeps the
  // restored options.
  auto* tree = s.find<QTreeWidget>("TreeView1");
  s.window->setActiveTab(s.window->organize());
  tree->setCurrentItem(album("Holiday"));
  s.window->organize()->TreeView1Click();
  s.find<QLineEdit>("Edit3")->setText("By the sea");
  s.find<QPushButton>("OrSaveBtn")->click();
  open([&] {
    page("Options");
    press("OKBtn");
  });
  cds::Dataset groups;
  ASSERT_TRUE(groups.open(s.path("Organize.cds"), true));
  // Exactly one record means that the save changed the restored album instead of adding a second
  // one.
  ASSERT_EQ(groups.recordCount(), 1);
  groups.first();
  EXPECT_EQ(groups.value("GroupName").toString(), "Holiday");
  EXPECT_EQ(groups.value("GroupDesc").toString(), "By the sea");
  EXPECT_EQ(stored(opt::TotlNoFind).toLongLong(), 50000);
}

TEST_F(BackRestTest, AFailedRestoreLeavesTheDataAndNamesTheFile) {
  run(false);
  writeFile(backup.filePath("OrganizeDtl.CDS"), "damaged");
  // Taken before the restore, so the comparison also catches a file that was replaced before the
  // damaged one was reached.
  const auto before = recordFiles(s.root.path());
  s.prompter.messages.clear();
  run(true);
  EXPECT_EQ(recordFiles(s.root.path()), before);
  ASSERT_FALSE(s.prompter.messages.isEmpty());
  EXPECT_EQ(s.prompter.messages.last().icon, QMessageBox::Critical);
  EXPECT_TRUE(s.prompter.messages.last().text.contains(backup.filePath("OrganizeDtl.CDS")));
  EXPECT_TRUE(label().contains("OrganizeDtl.CDS"));
}

// A backup file of the wrong kind (another of the program's record files under its name) is
// refused, naming it and the file it would replace, before anything is replaced.
TEST_F(BackRestTest, ABackupFileOfTheWrongKindIsRefusedBeforeAnythingIsReplaced) {
  // The copies have the extension in capitals and the live files in small letters. Those are
  // different names on a case-sensitive file system, so each case gives both.
  const struct {
    const char* replaced;  // in the backup folder
    const char* by;        // the backup file put in its place
    const char* target;    // in the data root
  } cases[] = {
      {"Organize.CDS", "EMailCfg.CDS", "Organize.cds"},
      {"Options.CDS", "OrganizeDtl.CDS", "Options.cds"},
      {"FldrIcons.CDS", "Organize.CDS", "FldrIcons.cds"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.replaced);
    // Starts each round from a full set of good copies, which also puts back the file that the
    // round before had swapped.
    run(false);
    ASSERT_EQ(label(), " Files Copied.");
    const QString wrong = backup.filePath(c.replaced);
    // QFile::copy() does not overwrite an existing file, so the good copy has to go first.
    QFile::remove(wrong);
    ASSERT_TRUE(QFile::copy(backup.filePath(c.by), wrong));
    const auto before = recordFiles(s.root.path());
    s.prompter.messages.clear();
    run(true);
    EXPECT_EQ(recordFiles(s.root.path()), before);
    // The refusal is all that is said: no replace question comes before it.
    ASSERT_EQ(s.prompter.messages.size(), 1) << s.prompter.texts().join('\n').toStdString();
    EXPECT_EQ(s.prompter.messages.last().icon, QMessageBox::Critical);
    EXPECT_EQ(s.prompter.messages.last().text,
              wrong + " does not hold the records of " + s.path(c.target) +
                  " (its fields differ), so it cannot take its place. Nothing was restored. Move "
                  "it out of the backup folder to restore the other files.");
    EXPECT_TRUE(label().contains(wrong));
    // The next backup replaces every copy again.
    s.prompter.answers.clear();
  }
}

TEST_F(BackRestTest, ExportWritesWhereTheUserChoseAndSaysWhatItWrote) {
  ASSERT_GE(records().saveGroup({-1, ALBUMS, "Holiday", "", "", ""}), 0);
  ASSERT_GE(records().addFileToGroup(ALBUMS, "Holiday", "a.jpg", "/p/a.jpg"), 0);
  QTemporaryDir out;
  // The folder's name has a dot in it, so looking for the extension in the whole path instead of
  // the file name could cut it in the wrong place.
  const QString folder = out.filePath("my.files");
  QDir().mkpath(folder);
  QDir().mkpath(out.filePath("elsewhere"));
  // A file of the user's own that happens to have the name beside the group file.
  writeFile(folder + "/OrganizeDtl.cds", "mine");
  const auto doubleClickExport = [&] {
    QTest::mouseDClick(control<QLineEdit>("Edit16"), Qt::LeftButton);
  };

  // A cancelled first dialog writes nothing and says nothing; it never proposes the live file.
  open(doubleClickExport);
  EXPECT_TRUE(s.prompter.messages.isEmpty());
  ASSERT_EQ(s.prompter.saveDialogs.size(), 1);
  EXPECT_NE(QFileInfo(s.prompter.saveDialogs[0].path).absolutePath(),
            QFileInfo(s.path("Organize.cds")).absolutePath());
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"OrganizeDtl.cds"}));

  // The item file goes where the second dialog chose; the user's file beside is untouched.
  s.prompter.files << folder + "/Organize.cds" << out.filePath("elsewhere/OrganizeDtl.cds")
                   << out.filePath("second.cds");
  open([&] {
    doubleClickExport();
    EXPECT_EQ(control<QLineEdit>("Edit16")->text(), out.filePath("elsewhere"));
    EXPECT_EQ(QFileInfo(s.prompter.saveDialogs.last().path).fileName(), "OrganizeDtl.cds");
    EXPECT_EQ(readFile(folder + "/OrganizeDtl.cds"), "mine");
    cds::Dataset items;
    ASSERT_TRUE(items.open(out.filePath("elsewhere/OrganizeDtl.cds"), true));
    EXPECT_EQ(items.recordCount(), 1);
    cds::Dataset groups;
    ASSERT_TRUE(groups.open(folder + "/Organize.cds", true));
    EXPECT_EQ(groups.recordCount(), 1);
    ASSERT_EQ(s.prompter.messages.size(), 1);
    EXPECT_EQ(s.prompter.messages[0].text,
              "Oranizer Files Saved to another Folder for access by another app.");

    // The next export starts in the folder of the last one.
    s.prompter.saveDialogs.clear();
    s.prompter.messages.clear();
    doubleClickExport();
    ASSERT_FALSE(s.prompter.saveDialogs.isEmpty());
    EXPECT_EQ(s.prompter.saveDialogs[0].path, out.filePath("elsewhere/Organize.cds"));
    // Cancel in the second dialog: only the group file was written, and that is what is said.
    EXPECT_EQ(s.prompter.saveDialogs.last().path, out.filePath("secondDtl.cds"));
    EXPECT_TRUE(QFileInfo::exists(out.filePath("second.cds")));
    EXPECT_FALSE(QFileInfo::exists(out.filePath("secondDtl.cds")));
    ASSERT_EQ(s.prompter.messages.size(), 1);
    EXPECT_EQ(s.prompter.messages[0].text,
              "Only the albums and lists were saved, to " + out.filePath("second.cds") +
                  ". The list of their files was not saved.");
  });

  // The organizer's own files are never written over by an export.
  const QByteArray liveItems = readFile(s.path("OrganizeDtl.cds"));
  s.prompter.messages.clear();
  s.prompter.files << s.path("OrganizeDtl.cds");
  open(doubleClickExport);
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages[0].text.startsWith(s.path("OrganizeDtl.cds") + " is the"));
  EXPECT_EQ(readFile(s.path("OrganizeDtl.cds")), liveItems);
  // Nor proposed: a group file named "Organize" in the data root would pair with the live one.
  s.prompter.saveDialogs.clear();
  // With "Dtl" added, this name would lead to the organizer's own item file, so the second dialog
  // must propose another folder. It gets no answer, and nothing is written there.
  s.prompter.files << s.path("Organize");
  open(doubleClickExport);
  ASSERT_EQ(s.prompter.saveDialogs.size(), 2);
  EXPECT_NE(QFileInfo(s.prompter.saveDialogs[1].path).absolutePath(),
            QFileInfo(s.path("OrganizeDtl.cds")).absolutePath());
  EXPECT_EQ(readFile(s.path("OrganizeDtl.cds")), liveItems);
}
