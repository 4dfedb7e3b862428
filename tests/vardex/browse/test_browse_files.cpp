// The main window's file commands: rename and move, delete to the trash, save as, new folder.
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolButton>

#include <sys/stat.h>

#include "platform/safefile/SafeFile.h"
#include "tests/vardex/browse/BrowseSession.h"
#include "vardex/app/Globals.h"

using namespace testing_support;
using vardex::Globals1;

namespace {

// Every write fails, as on a full disk.
class FullDisk : public safefile::FileOps {
 protected:
  bool writeChunk(int, const char*, qint64) override {
    errno = ENOSPC;
    return false;
  }
};

QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Points an environment variable elsewhere for one test.
struct ScopedEnv {
  QByteArray name, old;
  bool had;
  ScopedEnv(const char* n, const QString& value) : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n)) {
    qputenv(n, value.toLocal8Bit());
  }
  ~ScopedEnv() {
    if (had) qputenv(name.constData(), old);
    else qunsetenv(name.constData());
  }
};

}  // namespace

TEST(BrowseFiles, RenameAndMoveNeverReplaceAndSayTheNameIsTaken) {
  for (const char* mode : {"R", "M"}) {
    SCOPED_TRACE(mode);
    BrowseSession s;
    QTemporaryDir files;
    writeFile(files.filePath("a.txt"), "source");
    writeFile(files.filePath("sub/b.txt"), "target");
    s.prompter.files = {files.filePath("a.txt"), files.filePath("sub/b.txt")};
    s.w.CopyRenameFile(mode);
    EXPECT_EQ(readFile(files.filePath("a.txt")), "source");
    EXPECT_EQ(readFile(files.filePath("sub/b.txt")), "target");
    // The name dialog asked no "replace?" (a name that may not replace), and the user is told.
    EXPECT_EQ(s.prompter.newFileNames, QStringList{files.filePath("a.txt")});
    ASSERT_EQ(s.prompter.messages.size(), 1);
    EXPECT_TRUE(s.prompter.messages.first().text.contains("The name is taken"));
  }
}

TEST(BrowseFiles, RenameMovesAndAddsTheExtensionWhenLeftOut) {
  BrowseSession s;
  QTemporaryDir files;
  writeFile(files.filePath("a.txt"), "source");
  s.prompter.files = {files.filePath("a.txt"), files.filePath("renamed")};
  s.w.RenameFile1Click();
  EXPECT_EQ(entriesOf(files.path()), QStringList{"renamed.txt"});
  EXPECT_EQ(readFile(files.filePath("renamed.txt")), "source");
}

TEST(BrowseFiles, AFailedMoveIsReportedAndLeavesTheSource) {
  BrowseSession s;
  QTemporaryDir files;
  writeFile(files.filePath("a.txt"), "source");
  s.prompter.files = {files.filePath("a.txt"), files.filePath("no/such/folder/a.txt")};
  s.w.MoveFile1Click();
  EXPECT_EQ(s.prompter.texts(), QStringList{"Error Copying File - File not Copied."});
  EXPECT_EQ(readFile(files.filePath("a.txt")), "source");
}

TEST(BrowseFiles, DeleteAsksOnceAndMovesToTheTrash) {
  BrowseSession s;
  QTemporaryDir home;
  const ScopedEnv h("HOME", home.path());
  const ScopedEnv data("XDG_DATA_HOME", home.filePath("data"));
  const QString folder = home.filePath("files");
  writeFile(folder + "/doomed.txt", "bye");
  writeFile(folder + "/kept.txt", "stay");
  s.w.FAllBtn->click();
  ASSERT_TRUE(s.show(folder, {"doomed.txt", "kept.txt"}));
  ASSERT_TRUE(s.pick("doomed.txt"));

  s.prompter.answers = {QMessageBox::No};
  s.w.DeleteFile1Click();
  EXPECT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(QFileInfo::exists(folder + "/doomed.txt"));

  s.prompter.answers = {QMessageBox::Yes};
  s.w.DeleteFile1Click();
  EXPECT_EQ(s.prompter.messages.size(), 2);
  EXPECT_FALSE(QFileInfo::exists(folder + "/doomed.txt"));
  EXPECT_EQ(readFile(home.filePath("data/Trash/files/doomed.txt")), "bye");
  EXPECT_TRUE(QFileInfo::exists(home.filePath("data/Trash/info/doomed.txt.trashinfo")));
  EXPECT_TRUE(QFileInfo::exists(folder + "/kept.txt"));
}

TEST(BrowseFiles, DeleteWithNothingSelectedDoesNothing) {
  BrowseSession s;
  QTemporaryDir files;
  writeFile(files.filePath("a.txt"), "x");
  s.w.FAllBtn->click();
  ASSERT_TRUE(s.show(files.path(), {"a.txt"}));
  s.w.PTxShList1->clearSelection();
  s.w.DeleteFile1Click();
  EXPECT_TRUE(s.prompter.messages.isEmpty());
  EXPECT_TRUE(QFileInfo::exists(files.filePath("a.txt")));
}

TEST(BrowseFiles, SaveAsOntoItselfLeavesTheBytes) {
  BrowseSession s;
  QTemporaryDir files;
  writeFile(files.filePath("song.mp3"), "music bytes");
  s.w.ProcessFile(files.filePath("song.mp3"));
  s.prompter.files = {files.filePath("song.mp3")};
  s.w.TSaveBtnClick();
  EXPECT_EQ(readFile(files.filePath("song.mp3")), "music bytes");
  EXPECT_EQ(entriesOf(files.path()), QStringList{"song.mp3"});
}

TEST(BrowseFiles, SaveAsCopiesKnownKindsOnly) {
  struct Case {
    const char* name;
    bool copied;
  };
  for (const Case& c : {Case{"notes.txt", true}, Case{"table.dbf", true}, Case{"odd.qqq", false}}) {
    SCOPED_TRACE(c.name);
    BrowseSession s;
    QTemporaryDir files;
    writeFile(files.filePath(c.name), "content");
    s.w.ProcessFile(files.filePath(c.name));
    s.prompter.files = {files.filePath("copy")};
    s.w.TSaveBtnClick();
    const QString copy = files.filePath("copy." + QFileInfo(c.name).suffix());
    EXPECT_EQ(QFileInfo::exists(copy), c.copied);
    if (c.copied) EXPECT_EQ(readFile(copy), "content");
  }
}

TEST(BrowseFiles, AFailedSaveAsLeavesTheOldTargetWhole) {
  BrowseSession s;
  s.w.setFileOps(std::make_unique<FullDisk>());
  QTemporaryDir files;
  writeFile(files.filePath("new.txt"), "new content");
  writeFile(files.filePath("old.txt"), "old content");
  s.w.ProcessFile(files.filePath("new.txt"));
  s.prompter.files = {files.filePath("old.txt")};
  s.w.TSaveBtnClick();
  EXPECT_EQ(readFile(files.filePath("old.txt")), "old content");
  EXPECT_EQ(entriesOf(files.path()), (QStringList{"new.txt", "old.txt"}));
  // The status keeps the short form; the box gives the reason in full.
  EXPECT_EQ(s.w.StatusPanels[0]->text(), "Not saved: old.txt");
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages[0].text.startsWith(files.filePath("old.txt") + " could not be saved: "))
      << s.prompter.messages[0].text.toStdString();
}

namespace {

// Runs the New Folder dialog as a user would: types after what it shows, presses a button.
std::function<int(QDialog*)> typeInNewFolder(const QString& typed, const char* button,
                                             QString* shown = nullptr) {
  return [typed, button, shown](QDialog* dialog) {
    dialog->show();
    auto* edit = dialog->findChild<QLineEdit*>("Text1");
    if (shown) *shown = edit->text();
    edit->setText(edit->text() + typed);
    dialog->findChild<QPushButton*>(button)->click();
    const int result = dialog->result();
    dialog->hide();
    return result;
  };
}

}  // namespace

TEST(BrowseFiles, NewFolderMakesOneFolderInTheListsFolder) {
  BrowseSession s;
  QTemporaryDir files;
  s.w.PTxShList1->setFolder(files.path());
  QString shown;
  s.prompter.onExec = typeInNewFolder("Holiday", "OKBtn1", &shown);
  s.w.NewFldrBtnClick();
  EXPECT_EQ(shown, files.path() + "/");
  EXPECT_TRUE(QFileInfo(files.filePath("Holiday")).isDir());
  EXPECT_FALSE(Globals1.CANCEL_FLG);
  EXPECT_EQ(s.prompter.dialogsShown, QStringList{"TNewFolder1"});
}

TEST(BrowseFiles, NewFolderRefusesWhatIsNotANewName) {
  struct Case {
    QString typed;
    QString message;
  };
  const QList<Case> cases = {
      {"", "You must Enter a Folder Name to Create the New Folder."},
      {"sub", "Folder Already Exists at this Location - Please Enter a new Name."},
      {"..", "A Folder Name cannot be \".\" or \"..\" or hold control characters - Please Enter a new Name."},
      {"a\tb", "A Folder Name cannot be \".\" or \"..\" or hold control characters - Please Enter a new Name."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    BrowseSession s;
    QTemporaryDir files;
    ASSERT_TRUE(QDir().mkpath(files.filePath("sub")));
    s.w.PTxShList1->setFolder(files.path());
    s.prompter.onExec = typeInNewFolder(c.typed, "OKBtn1");
    s.w.NewFldrBtnClick();
    EXPECT_EQ(s.prompter.texts(), QStringList{c.message});
    EXPECT_EQ(entriesOf(files.path()), QStringList{"sub"});
  }
}

TEST(BrowseFiles, NewFolderCancelledCreatesNothing) {
  BrowseSession s;
  QTemporaryDir files;
  s.w.PTxShList1->setFolder(files.path());
  s.prompter.onExec = typeInNewFolder("Holiday", "CancelBtn");
  s.w.NewFldrBtnClick();
  EXPECT_TRUE(entriesOf(files.path()).isEmpty());
  EXPECT_FALSE(Globals1.CANCEL_FLG);  // cleared again after the command
}

TEST(BrowseFiles, DroppedFilesAreMovedOrCopiedWithoutReplacing) {
  BrowseSession s;
  QTemporaryDir from, to;
  writeFile(from.filePath("a.txt"), "a");
  writeFile(from.filePath("b.txt"), "new b");
  writeFile(to.filePath("b.txt"), "old b");
  s.w.PTxShList1->setFolder(to.path());
  emit s.w.PTxShList1->filesDropped(
      {QUrl::fromLocalFile(from.filePath("a.txt")), QUrl::fromLocalFile(from.filePath("b.txt"))},
      false);
  EXPECT_EQ(readFile(to.filePath("a.txt")), "a");
  EXPECT_FALSE(QFileInfo::exists(from.filePath("a.txt")));
  EXPECT_EQ(readFile(to.filePath("b.txt")), "old b");
  EXPECT_EQ(readFile(from.filePath("b.txt")), "new b");
  EXPECT_EQ(s.prompter.texts(), QStringList{to.filePath("b.txt") + " already exists - not replaced."});
  writeFile(from.filePath("c.txt"), "c");
  emit s.w.PTxShList1->filesDropped({QUrl::fromLocalFile(from.filePath("c.txt"))}, true);
  EXPECT_EQ(readFile(to.filePath("c.txt")), "c");
  EXPECT_EQ(readFile(from.filePath("c.txt")), "c");
}

TEST(BrowseFiles, OpenWithHandsPlainFilesToTheDesktopOnly) {
  BrowseSession s;
  QTemporaryDir files;
  writeFile(files.filePath("a.txt"), "x");
  writeFile(files.filePath("run.sh"), "#!/bin/sh\n");
  QFile(files.filePath("run.sh")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
  Globals1.CURRENT_FILE = files.filePath("run.sh");
  s.w.FileOpenFilewithanotherProgram1Click();
  EXPECT_TRUE(s.prompter.openedUrls.isEmpty());
  Globals1.CURRENT_FILE = files.filePath("a.txt");
  s.w.FileOpenFilewithanotherProgram1Click();
  EXPECT_EQ(s.prompter.openedUrls, QList<QUrl>{QUrl::fromLocalFile(files.filePath("a.txt"))});
}

TEST(BrowseFiles, PropertiesShowTheActiveWindowsFile) {
  BrowseSession s;
  QTemporaryDir files;
  writeFile(files.filePath("a.txt"), "x");
  s.w.ProcessFile(files.filePath("a.txt"));
  Globals1.CURRENT_FILE.clear();
  s.w.FileProperties1Click();
  EXPECT_EQ(Globals1.CURRENT_FILE, files.filePath("a.txt"));
  EXPECT_EQ(s.prompter.dialogsShown, QStringList{"TProperties1"});
}
