/*
 * Drives the folder list dialog as a user would, from the main window's menu command to OK or
 * Cancel. The list starts in FldrList.Ini, is loaded into the main window and is copied into the
 * dialog when it opens. Edits stay in the dialog until OK writes them, and only then do the file
 * and the main window's list change. runDialog must set the prompter's handler before the menu
 * command, because the steps run inside that command.
 */
#include <QFileSystemModel>
#include <QTreeView>

#include "tests/vardex/locate/LocateSession.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/TShellList.h"
#include "vardex/locate/TSetFolder1.h"
#include "tests/support/Waits.h"

using namespace vardex;
using namespace testing_support;

namespace {

QStringList entries(QListWidget* list) {
  QStringList out;
  for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
  return out;
}

// Opens the dialog through the menu command and runs steps in it while it is shown.
void runDialog(LocateSession& s, const std::function<void(TSetFolder1&)>& steps) {
  // The handler holds steps by reference, so it is good only until runDialog returns; each run
  // installs its own.
  s.prompter.onExec = [&](QDialog* d) {
    d->show();
    steps(*qobject_cast<TSetFolder1*>(d));
    // A dialog still visible after the steps was closed by no button and counts as rejected. This
    // is read before hide(), which would make every dialog look closed.
    const int result = d->isVisible() ? QDialog::Rejected : d->result();
    d->hide();
    return result;
  };
  s.w.CreateorChangeFolderList1Click();
}

// setCurrentIndex() alone does not emit clicked, so the signal is sent by hand. A failed ASSERT
// here leaves only this helper, not the calling test.
void chooseInTree(TSetFolder1& d, const QString& folder) {
  auto* model = qobject_cast<QFileSystemModel*>(d.PTxShTree1->model());
  const QModelIndex at = model->index(folder);
  ASSERT_TRUE(at.isValid());
  d.PTxShTree1->setCurrentIndex(at);
  emit d.PTxShTree1->clicked(at);
}

}  // namespace

TEST(SetFolderList, AddsFoldersFromTheTreeOnlyAndWritesOnOk) {
  LocateSession s;
  QTemporaryDir files;
  const QStringList f = makeFolders(files.path(), {"Artist - Album", "Other"});
  writeFile(files.filePath("Other/song.mp3"), "x");
  s.w.PTxShList1->setFolder(files.path());
  s.w.ButtonFilterClick(29);
  writeFile(s.path("FldrList.Ini"), crlfLines({"/old - All Files (*.*) - 37"}));
  s.w.LoadFolderList();

  runDialog(s, [&](TSetFolder1& d) {
    // Opening copies the main window's state.
    EXPECT_EQ(entries(d.ListBox1), QStringList{"/old - All Files (*.*) - 37"});
    // The entries run from 0 to 37, so the 37 chosen further down is the last one.
    EXPECT_EQ(d.CMBFILTER->count(), 38);
    EXPECT_EQ(d.CMBFILTER->currentIndex(), 29);
    EXPECT_EQ(d.PTxShList1->mask(), s.w.PTxShList1->mask());
    EXPECT_EQ(d.focusLetter(), "T");

    // A folder chosen in the tree alone is enough for Add.
    chooseInTree(d, f[0]);
    d.findChild<QPushButton*>("AddFileBtn")->click();
    // A file (it has an extension) focused in the list adds nothing.
    chooseInTree(d, f[1]);
    // selectName is tried again until it succeeds, as the list may not yet show the folder just
    // chosen in the tree.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.PTxShList1->selectName("song.mp3"); }, testing_support::kPatientMs));
    d.PTxShList1Enter();
    d.findChild<QPushButton*>("AddFileBtn")->click();
    EXPECT_EQ(d.ListBox1->count(), 2);
    // Going back to the tree makes its folder the one Add takes again: f[1] is still chosen there.
    d.PTxShTree1Enter();
    d.CMBFILTER->setCurrentIndex(37);
    d.findChild<QPushButton*>("AddFileBtn")->click();
    // Each line keeps the filter that was current when it was added: 29 for the first folder, 37
    // for the second.
    EXPECT_EQ(entries(d.ListBox1),
              (QStringList{"/old - All Files (*.*) - 37", f[0] + " - Music Files (MP3) - 29",
                           f[1] + " - All Files (*.*) - 37"}));

    // Up and down within the ends; delete one.
    d.ListBox1->setCurrentRow(0);
    d.findChild<QPushButton*>("UpBtn")->click();
    EXPECT_EQ(d.ListBox1->currentRow(), 0);
    d.findChild<QPushButton*>("DownBtn")->click();
    EXPECT_EQ(d.ListBox1->item(1)->text(), "/old - All Files (*.*) - 37");
    d.ListBox1->setCurrentRow(2);
    d.findChild<QPushButton*>("DownBtn")->click();
    EXPECT_EQ(d.ListBox1->currentRow(), 2);
    // After the one move that took effect the order is f[0], "/old", f[1], so row 1 is "/old" and
    // the two added folders remain.
    d.ListBox1->setCurrentRow(1);
    d.findChild<QPushButton*>("DelFileBtn")->click();
    d.findChild<QPushButton*>("OKBtn1")->click();
  });
  const QStringList saved{f[0] + " - Music Files (MP3) - 29", f[1] + " - All Files (*.*) - 37"};
  EXPECT_EQ(readFile(s.path("FldrList.Ini")), crlfLines(saved));
  EXPECT_EQ(entries(s.w.ListBox1), saved);
  // The main list steps through the new entries, the folder with " - " whole.
  s.w.FFolderListBtn->click();
  EXPECT_EQ(s.w.PTxShList1->folder(), f[0]);
}

TEST(SetFolderList, CancelAndAFailedWriteChangeNothing) {
  LocateSession s;
  QTemporaryDir files;
  const QByteArray original = crlfLines({"/old - All Files (*.*) - 37"});
  writeFile(s.path("FldrList.Ini"), original);
  s.w.LoadFolderList();
  s.w.PTxShList1->setFolder(files.path());

  runDialog(s, [&](TSetFolder1& d) {
    chooseInTree(d, files.path());
    d.findChild<QPushButton*>("AddFileBtn")->click();
    d.findChild<QPushButton*>("DelAllBtn")->click();
    EXPECT_EQ(d.ListBox1->count(), 0);
    d.findChild<QPushButton*>("CancelBtn")->click();
  });
  EXPECT_EQ(readFile(s.path("FldrList.Ini")), original);
  EXPECT_EQ(entries(s.w.ListBox1), QStringList{"/old - All Files (*.*) - 37"});

  // The first run has made the dialog and the main window keeps it, so a writer set here serves
  // the second run.
  auto* dialog = qobject_cast<TSetFolder1*>(s.w.tools().SetFolder1);
  ASSERT_TRUE(dialog);
  dialog->writer = [](const QString&, const QStringList&, QString* error) {
    *error = "No space left on device";
    return false;
  };
  bool stayedOpen = false;
  runDialog(s, [&](TSetFolder1& d) {
    // Cancel dropped the earlier edits.
    EXPECT_EQ(entries(d.ListBox1), QStringList{"/old - All Files (*.*) - 37"});
    d.findChild<QPushButton*>("DelAllBtn")->click();
    d.findChild<QPushButton*>("OKBtn1")->click();
    // Noted inside the steps, since runDialog hides the dialog afterwards in any case.
    stayedOpen = d.isVisible();
  });
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages[0].text.contains("No space left on device"));
  EXPECT_EQ(readFile(s.path("FldrList.Ini")), original);
  EXPECT_EQ(entries(s.w.ListBox1), QStringList{"/old - All Files (*.*) - 37"});
}
