// Backing up and restoring the two organizer files as one pair.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <QTest>

#include "tests/support/FileSizeLimit.h"
#include "tests/vardex/organizer/OrganizerFixture.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/organizer/TBkUpRest1.h"
#include "platform/safefile/Replace.h"
#include "vardex/settings/GradientPanel.h"

using namespace vardex;
using namespace vardex::organizer;
using namespace testing_support;

namespace {

struct BackupSession : VardexSession {
  TTamsel1* w = nullptr;
  TBkUpRest1* d = nullptr;
  BackupSession() {
    writeOrganizer(*this, {"Holiday|@| |@|pics|@|A"},
                   {"Holiday|@|p1.png|@|" + path("p/p1.png") + "|@|A"});
    w = &start();
    d = qobject_cast<TBkUpRest1*>(w->tools().BkUpRest1);
    d->show();
  }
  QString backups() const { return path("BackUpOrganizer"); }
};

}  // namespace

TEST(OrganizerBackup, CompanionNames) {
  const struct {
    const char* chosen;
    const char* companion;
  } cases[] = {{"/b/May.Obk", "/b/MayD.Obm"}, {"/b/May.bk", "/b/MaD.Obm"}, {"ab", "D.Obm"}};
  for (const auto& c : cases) EXPECT_EQ(companionBackupName(c.chosen), c.companion) << c.chosen;
}

TEST(OrganizerBackup, BackupWritesTheTwoFilesByteForByte) {
  BackupSession s;
  EXPECT_EQ(s.d->windowTitle(), "BackUp and Restore Organizer");
  // At its default size the header band is as high as its caption needs, no higher.
  EXPECT_LE(s.d->Frame1->height(), s.d->Frame1->sizeHint().height());
  EXPECT_TRUE(s.d->RDOPTION1->isChecked());
  s.prompter.files = {s.backups() + "/May"};
  s.d->OKBtn1->click();
  EXPECT_TRUE(s.prompter.messages.isEmpty());
  EXPECT_EQ(readFile(s.backups() + "/May.Obk"), readFile(s.path("Organizer.Ini")));
  EXPECT_EQ(readFile(s.backups() + "/MayD.Obm"), readFile(s.path("OrganizerD.Ini")));
  EXPECT_TRUE(s.d->isVisible());  // the dialog stays open
  // Cancelled: nothing.
  s.d->OKBtn1->click();
  EXPECT_EQ(QDir(s.backups()).entryList(QDir::Files).size(), 2);
}

TEST(OrganizerBackup, RestoreReloadsTheTreeAndTheOpenEditor) {
  BackupSession s;
  writeFile(s.backups() + "/Old.Obk", crlfLines({"Restored|@| |@|back|@|A"}));
  writeFile(s.backups() + "/OldD.Obm", crlfLines({}));
  QPointer<TMDIChild6> editor = ShowOrganizerEditor(*s.w);
  ASSERT_TRUE(editor);
  s.d->RDOPTION2->click();
  EXPECT_FALSE(s.d->RDOPTION1->isChecked());
  s.prompter.files = {s.backups() + "/Old.Obk"};
  s.d->OKBtn1->click();
  // An editor without changes of its own loses nothing: no question.
  EXPECT_TRUE(s.prompter.messages.isEmpty());
  EXPECT_EQ(readFile(s.path("Organizer.Ini")), readFile(s.backups() + "/Old.Obk"));
  EXPECT_EQ(readFile(s.path("OrganizerD.Ini")), QByteArray());
  EXPECT_EQ(treeTexts(s.w->TreeView2).mid(0, 2), (QStringList{"Photo Albums", "  Restored - back"}));
  EXPECT_TRUE(treeTexts(editor->TreeView1).contains("  Restored - back"));
  // Its next save writes the restored tree, not the old one.
  editor->SaveOrganizer();
  EXPECT_TRUE(readFile(s.path("Organizer.Ini")).contains("Restored"));
  EXPECT_FALSE(readFile(s.path("Organizer.Ini")).contains("Holiday"));
}

// An editor holding changes not yet saved: the restore asks first; No keeps the changes and the
// files, Yes restores and the editor shows the backup.
TEST(OrganizerBackup, RestoreAsksBeforeDroppingTheEditorsUnsavedChanges) {
  for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
    SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
    BackupSession s;
    writeFile(s.backups() + "/Old.Obk", crlfLines({"Restored|@| |@|back|@|A"}));
    writeFile(s.backups() + "/OldD.Obm", crlfLines({}));
    const QByteArray lists = readFile(s.path("Organizer.Ini"));
    const QByteArray details = readFile(s.path("OrganizerD.Ini"));
    QPointer<TMDIChild6> editor = ShowOrganizerEditor(*s.w);
    ASSERT_TRUE(editor);
    clickNode(editor, "Holiday - pics");
    s.prompter.answers = {QMessageBox::Yes};
    editor->ORDelFileBtn->click();  // the album goes after its question, unsaved
    ASSERT_TRUE(editor->ORGNCHG_FLG);
    ASSERT_FALSE(treeTexts(editor->TreeView1).contains("  Holiday - pics"));
    s.prompter.messages.clear();

    s.d->RDOPTION2->click();
    s.prompter.files = {s.backups() + "/Old.Obk"};
    s.prompter.answers = {answer};
    s.d->OKBtn1->click();
    EXPECT_EQ(s.prompter.texts(),
              QStringList{"The Organizer window has changes that are not saved. Restoring " +
                          s.backups() + "/Old.Obk replaces them with the backup - Restore anyway?"});
    if (answer == QMessageBox::No) {
      EXPECT_EQ(readFile(s.path("Organizer.Ini")), lists);
      EXPECT_EQ(readFile(s.path("OrganizerD.Ini")), details);
      EXPECT_TRUE(editor->ORGNCHG_FLG);
      EXPECT_FALSE(treeTexts(editor->TreeView1).contains("  Holiday - pics"));
      EXPECT_FALSE(treeTexts(editor->TreeView1).contains("  Restored - back"));
    } else {
      EXPECT_EQ(readFile(s.path("Organizer.Ini")), readFile(s.backups() + "/Old.Obk"));
      EXPECT_FALSE(editor->ORGNCHG_FLG);
      EXPECT_TRUE(treeTexts(editor->TreeView1).contains("  Restored - back"));
    }
  }
}

TEST(OrganizerBackup, AHalfPairOrAFailedWriteChangesNothing) {
  BackupSession s;
  const QByteArray lists = readFile(s.path("Organizer.Ini"));
  const QByteArray details = readFile(s.path("OrganizerD.Ini"));
  writeFile(s.backups() + "/Lone.Obk", crlfLines({"Lone|@| |@|x|@|A"}));
  s.d->RDOPTION2->click();
  s.prompter.files = {s.backups() + "/Lone.Obk"};
  s.d->OKBtn1->click();
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages[0].text.contains("LoneD.Obm"));
  EXPECT_EQ(readFile(s.path("Organizer.Ini")), lists);
  EXPECT_EQ(readFile(s.path("OrganizerD.Ini")), details);

  // The second of the two writes fails: the first is given back its old contents.
  writeFile(s.backups() + "/LoneD.Obm", crlfLines({"Lone|@|f|@|/f|@|A"}));
  int commits = 0;
  s.d->commitStep = [&](safefile::Replacement& file) {
    if (++commits == 2) file.fail("the test refused it");
    return file.commit();
  };
  s.prompter.files = {s.backups() + "/Lone.Obk"};
  s.d->OKBtn1->click();
  ASSERT_EQ(s.prompter.messages.size(), 2);
  EXPECT_EQ(readFile(s.path("Organizer.Ini")), lists);
  EXPECT_EQ(readFile(s.path("OrganizerD.Ini")), details);
  EXPECT_EQ(treeTexts(s.w->TreeView2).mid(0, 2), (QStringList{"Photo Albums", "  Holiday - pics"}));
}

// Before the first album or play list there is nothing to back up, and the dialog says so
// rather than that a file cannot be read; lists whose files are not made yet back up whole.
TEST(OrganizerBackup, NothingToBackUpIsSaidSo) {
  const struct {
    const char* what;
    bool lists, details;
    QString said;
  } cases[] = {
      {"no organizer files", false, false,
       "There is nothing to back up yet: no Photo Albums or Play Lists have been made."},
      {"lists without files", true, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VardexSession s;
    if (c.lists) writeFile(s.path("Organizer.Ini"), crlfLines({"Trip|@| |@|x|@|A"}));
    TTamsel1& w = s.start();
    auto* d = qobject_cast<TBkUpRest1*>(w.tools().BkUpRest1);
    d->show();
    QFile::remove(s.path("OrganizerD.Ini"));
    ASSERT_EQ(QFileInfo::exists(s.path("Organizer.Ini")), c.lists);
    s.prompter.files = {s.path("BackUpOrganizer/May")};
    d->OKBtn1->click();
    EXPECT_EQ(s.prompter.texts(), c.said.isEmpty() ? QStringList() : QStringList{c.said});
    EXPECT_EQ(QFileInfo::exists(s.path("BackUpOrganizer/May.Obk")), c.lists);
    if (c.lists) {
      EXPECT_EQ(readFile(s.path("BackUpOrganizer/May.Obk")), readFile(s.path("Organizer.Ini")));
      EXPECT_EQ(readFile(s.path("BackUpOrganizer/MayD.Obm")), QByteArray());
    }
  }
}

// A backup over an older one and a restore, each on a disk that takes no more: the files they
// would replace keep their bytes, nothing is left beside them, and the box names the file.
TEST(OrganizerBackup, OnAFullDiskBothPairsStayAsTheyWere) {
  BackupSession s;
  writeFile(s.backups() + "/May.Obk", crlfLines({"Older|@| |@|o|@|A"}));
  writeFile(s.backups() + "/MayD.Obm", crlfLines({"Older|@|a.jpg|@|/a.jpg|@|a|@|A"}));
  writeFile(s.backups() + "/Big.Obk", crlfLines({"Restored|@| |@|" + QString(200, 'r') + "|@|A"}));
  writeFile(s.backups() + "/BigD.Obm", crlfLines({"Restored|@|b.jpg|@|/b.jpg|@|b|@|A"}));
  // Every file of the data folder and of the backups, with its bytes.
  const auto folders = [&] {
    QMap<QString, QByteArray> all;
    for (const QString& folder : {s.root, s.backups()})
      for (const QString& name :
           QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot))
        all.insert(folder + "/" + name, readFile(folder + "/" + name));
    return all;
  };
  const auto before = folders();
  const struct {
    const char* what;
    QRadioButton* choice;
    QString chosen, named;
  } cases[] = {
      {"backup", s.d->RDOPTION1, s.backups() + "/May.Obk", s.backups() + "/May"},
      {"restore", s.d->RDOPTION2, s.backups() + "/Big.Obk", s.path("Organizer")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QTest::mouseClick(c.choice, Qt::LeftButton);
    s.prompter.messages.clear();
    s.prompter.files = {c.chosen};
    {
      FileSizeLimit full(16);
      ASSERT_TRUE(full.ok());
      s.d->OKBtn1->click();
    }
    ASSERT_EQ(s.prompter.messages.size(), 1);
    const QString box = s.prompter.messages[0].text;
    EXPECT_TRUE(box.contains(c.named)) << box.toStdString();
    EXPECT_TRUE(box.contains("could not be written: the file would be larger than this system allows"))
        << box.toStdString();
    EXPECT_EQ(folders(), before);
  }
  EXPECT_EQ(treeTexts(s.w->TreeView2).mid(0, 2), (QStringList{"Photo Albums", "  Holiday - pics"}));
}
