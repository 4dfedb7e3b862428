/*
 * Follows the main window from its first showing to its close: making the data folder, reading the
 * stored options, opening the arguments or the start document, and saving at the end. A test
 * plants its files in the data folder of a VardexSession, calls start(), and reads the outcome
 * from the widgets, Globals1, the child windows and the messages caught by the session's prompter.
 * Files that steer the start have to be written before start(), which reads them. Tests driven by
 * a table of cases make a new session for each case, so no options or windows carry over.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTabBar>
#include <QToolBar>
#include <QTest>
#include <QToolButton>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/OptionsDefaults.h"
#include "tests/vardex/app/TestHelpers.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/Startup.h"
#include "vardex/app/TLoadForm1.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/TShellList.h"
#include "tests/support/Waits.h"

using namespace vardex;
using namespace testing_support;

TEST(Startup, FirstStartWritesTheDefaultsAndTheFolders) {
  VardexSession s;
  TTamsel1& w = s.start();
  EXPECT_EQ(w.startupExitCode(), 0);
  // The whole file is compared, line ends included, so a change to any default or to the number of
  // lines shows up here.
  EXPECT_EQ(readFile(s.path("Options.INI")), crlf(kDefaultOptionLines));
  for (const char* name :
       {"BackUpOrganizer", "Catalogs", "Pictures", "Temp", "EMailAttachments", "Help", "Bmps"})
    EXPECT_TRUE(QFileInfo(s.path(name)).isDir()) << name;
  EXPECT_TRUE(QFileInfo::exists(s.path("Help/Index.htm")));
  EXPECT_TRUE(QFileInfo::exists(s.path("Bmps/Loading.bmp")));
  EXPECT_TRUE(s.loadForm.isNull());
  EXPECT_EQ(Globals1.ROOTPATH, s.root);
  EXPECT_EQ(Globals1.PROGNAME, "Vardex");
  EXPECT_EQ(w.WINTITLE, " Vardex ");
  EXPECT_EQ(Globals1.TOTAL_FILTERS, 37);
  EXPECT_EQ(Globals1.THUMB_SOURCE, "M");
  EXPECT_EQ(Globals1.SLIDE_INTERVAL, 5000);
  EXPECT_EQ(w.CMBFILTER->count(), 38);
  EXPECT_EQ(w.CMBFILTER->currentIndex(), 0);
  EXPECT_EQ(w.CMBSORT->currentText(), "File Type");
  EXPECT_EQ(w.PTxShList1->mask(), "*.JPG;*.JPE;*.JPEG;*.J2K;*.JP2");
  // No stored folder yet: the list shows the user's home folder.
  EXPECT_EQ(w.PTxShList1->folder(), QDir::homePath());
  // No stored rectangle yet: the first placement stays.
  EXPECT_EQ(w.geometry().size(), QSize(740, 626));
  // One locate-files window, nothing else.
  EXPECT_EQ(openedKinds(s), QStringList());
  // openedKinds() leaves out the locate-files window that each normal start makes, while
  // children() counts it; hence an empty list above and one child here.
  EXPECT_EQ(s.children().size(), 1);
  EXPECT_EQ(s.prompter.messages.size(), 0);
}

TEST(Startup, TheToolWindowsExistOnceAndHidden) {
  VardexSession s;
  TTamsel1& w = s.start();
  const QList<QWidget*> tools = w.tools().all();
  ASSERT_EQ(tools.size(), 26);
  EXPECT_EQ(tools.first()->objectName(), "TSetFolder1");
  // The positions at the start, in the middle and at the end are checked by name, so the order of
  // all() is part of what is fixed, not just its length.
  EXPECT_EQ(tools.at(7)->objectName(), "TDBLogin1");
  EXPECT_EQ(tools.last()->objectName(), "TEMailCfg1");
  for (QWidget* tool : tools) EXPECT_FALSE(tool->isVisible()) << tool->objectName().toStdString();
}

TEST(Startup, ArgumentsOpenInOrderInsteadOfTheStartDocument) {
  VardexSession s;
  QTemporaryDir files;
  const QString a = files.filePath("a.txt"), b = files.filePath("b.txt"), c = files.filePath("c.txt");
  for (const QString& f : {a, b, c}) writeFile(f, "text");
  QStringList stored = kDefaultOptionLines;
  // The second option line names the start document. c.txt exists and would open by itself, so its
  // absence below shows that arguments replace it.
  stored[1] = c;
  writeFile(s.path("Options.INI"), crlf(stored));

  TTamsel1& w = s.start({a, b});
  QList<QPair<QString, QString>> texts;
  for (const auto& child : s.children())
    if (child.first == "TMDIChild2") texts << child;
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts.at(0).second, a);
  EXPECT_EQ(texts.at(1).second, b);
  EXPECT_EQ(comboEntries(w.TCMBWIN), QStringList({a, b}));
  QList<int> images;
  const QStringList history = historyEntries(w, &images);
  ASSERT_EQ(history.size(), 2);
  EXPECT_TRUE(history.at(0).startsWith(a + " - "));
  EXPECT_EQ(images, QList<int>({5, 5}));
  EXPECT_EQ(Globals1.PRINT_PATH, b);  // the text window last shown hands its file to printing
  EXPECT_EQ(w.AdvOfficeMDITabSet1->count(), 3);
}

// An existing document opens in a text window, and the old default help page is redirected to the
// Help folder of the data folder. A missing file or a blank line opens nothing and raises no
// error.
TEST(Startup, TheStartDocument) {
  struct Case {
    const char* name;
    QString stored;  // "@" stands for the data folder, "%" for the files folder
    QString opened;  // "" when nothing is opened
  };
  const QList<Case> cases = {
      {"an existing file", "%/c.txt", "%/c.txt"},
      {"the old default help page", "C:\\Program Files\\Vardex\\Help\\introduction.htm",
       "@/Help/introduction.htm"},
      {"a file that is gone", "%/gone.txt", ""},
      {"blanks only", "   ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VardexSession s;
    QTemporaryDir files;
    writeFile(files.filePath("c.txt"), "text");
    // The text is taken by value, so the replacing works on a copy and the table stays as it is.
    // The marks can only be filled in here, since both folders are new for each case.
    auto expand = [&](QString t) {
      return t.replace("@", s.root).replace("%", files.path());
    };
    QStringList stored = kDefaultOptionLines;
    stored[1] = expand(c.stored);
    writeFile(s.path("Options.INI"), crlf(stored));
    s.start();
    if (c.opened.isEmpty()) {
      EXPECT_EQ(openedKinds(s), QStringList());
    } else {
      ASSERT_EQ(openedKinds(s), QStringList({"TMDIChild2"}));
      EXPECT_EQ(s.children().last().second, expand(c.opened));
    }
    // The print path follows the stored line even when nothing opens: "%/gone.txt" leaves the
    // expanded path of the missing file, while blanks leave an empty string.
    EXPECT_EQ(Globals1.PRINT_PATH, c.stored.trimmed().isEmpty() ? "" : expand(c.opened.isEmpty() ? c.stored : c.opened));
  }
}

TEST(Startup, StoredOptionsAndWhetherTheFileIsRewritten) {
  struct Case {
    const char* name;
    QStringList lines;
    bool rewritten;
  };
  QStringList emptyLine3 = kDefaultOptionLines;
  emptyLine3[2] = "";
  emptyLine3[3] = "4";
  QStringList letters = kDefaultOptionLines;
  letters[9] = "abc";
  const QStringList seven = kDefaultOptionLines.mid(0, 7);
  const QList<Case> cases = {
      {"empty line 3", emptyLine3, true},
      {"letters in line 10", letters, true},
      {"seven lines", seven, false},
      {"all lines", kDefaultOptionLines, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VardexSession s;
    writeFile(s.path("Options.INI"), crlf(c.lines));
    s.start();
    const QStringList after = optionLines(s.path("Options.INI"));
    // A rewrite puts out 42 lines, so the seven-line file would give itself away by growing from 7
    // to 42.
    EXPECT_EQ(after.size(), c.rewritten ? 42 : c.lines.size());
    EXPECT_TRUE(s.loadForm.isNull());
  }
}

TEST(Startup, AFilterRowOutsideTheTableIsKept) {
  VardexSession s;
  QStringList stored = kDefaultOptionLines;
  // The seventh line holds the filter row. With -1 no row is chosen and the list falls back to
  // showing everything, but the number must survive the save at close and not turn into a valid
  // row.
  stored[6] = "-1";
  writeFile(s.path("Options.INI"), crlf(stored));
  TTamsel1& w = s.start();
  EXPECT_EQ(w.CMBFILTER_INDEX, -1);
  EXPECT_EQ(w.CMBFILTER->currentIndex(), -1);
  EXPECT_EQ(w.PTxShList1->mask(), "*.*");
  w.close();
  EXPECT_EQ(optionLines(s.path("Options.INI")).at(6), "-1");
}

// Closing on a disk that takes no more: the options and the history keep what they held, and
// one box names each file that was not saved.
TEST(Startup, ACloseOnAFullDiskSaysWhatWasNotSaved) {
  VardexSession s;
  QStringList stored = kDefaultOptionLines;
  stored[6] = "-1";
  writeFile(s.path("Options.INI"), crlf(stored));
  writeFile(s.path("History.Ini"), crlf({"## Monday, March 4, 2024", "/p/a.jpg - 3/4/2024 10:00:00 AM"}));
  TTamsel1& w = s.start();
  // Taken after start(), so that anything start-up itself writes belongs to the state that the
  // failed close has to preserve.
  const QByteArray options = readFile(s.path("Options.INI"));
  const QByteArray history = readFile(s.path("History.Ini"));
  // Only messages raised by the close are to be counted.
  s.prompter.messages.clear();
  {
    // The limit object lives just for this block, so the close is the only step that runs under
    // it.
    testing_support::FileSizeLimit full(16);
    ASSERT_TRUE(full.ok());
    w.close();
  }
  EXPECT_EQ(readFile(s.path("Options.INI")), options);
  EXPECT_EQ(readFile(s.path("History.Ini")), history);
  ASSERT_EQ(s.prompter.messages.size(), 1) << s.prompter.texts().join('|').toStdString();
  const QString box = s.prompter.messages[0].text;
  for (const char* file : {"Options.INI", "History.Ini"})
    EXPECT_TRUE(box.contains(s.path(file) + " could not be written: ")) << file << box.toStdString();
  // Hidden files are listed too, because a half-written copy under a name that starts with a dot
  // would otherwise go unseen.
  const QStringList left = QDir(s.root).entryList(QDir::Files | QDir::Hidden);
  for (const QString& name : left) EXPECT_FALSE(name.startsWith('.')) << name.toStdString();
}

TEST(Startup, TheStoredRectangleIsAppliedOnlyWhenUsable) {
  struct Case {
    const char* name;
    // The options store the height before the width, while QRect takes the width first: 60, 40,
    // 500, 600 becomes QRect(60, 40, 600, 500).
    int left, top, height, width;
    QRect expected;
  };
  // A rectangle without a positive size, or one that no screen shows, is dropped as a whole: its
  // left and top are not used either, and the window keeps its first placement at 20, 20 with 740
  // by 626.
  const QList<Case> cases = {
      {"a usable rectangle", 60, 40, 500, 600, QRect(60, 40, 600, 500)},
      {"no size", 60, 40, 0, 0, QRect(20, 20, 740, 626)},
      {"negative width", 60, 40, 500, -5, QRect(20, 20, 740, 626)},
      {"on no screen", 90000, 90000, 500, 600, QRect(20, 20, 740, 626)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VardexSession s;
    QStringList stored = kDefaultOptionLines;
    stored[2] = QString::number(c.left);
    stored[3] = QString::number(c.top);
    stored[4] = QString::number(c.height);
    stored[5] = QString::number(c.width);
    writeFile(s.path("Options.INI"), crlf(stored));
    TTamsel1& w = s.start();
    // pos() includes the window frame and size() does not, so this is not the same as geometry(),
    // whose origin lies inside the frame.
    EXPECT_EQ(QRect(w.pos(), w.size()), c.expected);
  }
}

TEST(Startup, AFifoArgumentOpensNothingAndStartUpCompletes) {
  VardexSession s;
  QTemporaryDir files;
  // The .txt ending would send it to a text window by name alone, and reading it would wait for a
  // writer that never comes. The plain file after it shows that the remaining arguments are still
  // handled.
  const QString fifo = files.filePath("x.txt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString text = files.filePath("after.txt");
  writeFile(text, "text");
  TTamsel1& w = s.start({fifo, text});
  EXPECT_EQ(openedKinds(s), QStringList({"TMDIChild2"}));
  EXPECT_EQ(comboEntries(w.TCMBWIN), QStringList({text}));
  // Only the file that opened is recorded; the refused FIFO leaves no history entry.
  EXPECT_EQ(historyEntries(w).size(), 1);
  EXPECT_TRUE(s.loadForm.isNull());
  EXPECT_TRUE(QFileInfo::exists(s.path("Options.INI")));
}

namespace {

// A factory whose locate-files window fails to open, as a broken data file would.
class FailingLocateFactory : public DefaultChildFactory {
 public:
  QWidget* create(ChildKind kind, FrameHost& main) override {
    // Thrown before any widget is made, so the failing step leaves nothing behind; every other
    // kind goes to the real factory.
    if (kind == ChildKind::LocateFiles) throw std::runtime_error("cannot read the folder list");
    return DefaultChildFactory::create(kind, main);
  }
};

}  // namespace

// An exception in one start-up step must not leave show(): the argument still opens, the loading
// window goes away and the exit code stays 0.
TEST(Startup, AFailingStepDoesNotStopTheFirstShowing) {
  VardexSession s;
  QTemporaryDir files;
  const QString text = files.filePath("a.txt");
  writeFile(text, "text");
  s.loadForm = new TLoadForm1(s.programFolder());
  // Built by hand instead of through start(), because the factory must be in place before show(),
  // the call during which the start-up steps run.
  s.window = std::make_unique<TTamsel1>(StartupContext{s.programFolder(), {text}});
  s.window->setChildFactory(std::make_unique<FailingLocateFactory>());
  s.window->setLoadForm(s.loadForm);
  s.window->show();
  EXPECT_EQ(openedKinds(s), QStringList({"TMDIChild2"}));
  EXPECT_TRUE(s.loadForm.isNull());
  EXPECT_EQ(s.window->startupExitCode(), 0);
}

// Both failures end with exit code 1 and exactly one message that names the path at fault: the
// root itself in the first half, the single folder below a good root in the second.
TEST(Startup, ADataFolderThatCannotBeMadeEndsTheProgram) {
  QTemporaryDir dir;
  writeFile(dir.filePath("plain"), "a file");
  const QString root = dir.filePath("plain/vardex");
  VardexSession s(root);
  TTamsel1& w = s.start();
  EXPECT_EQ(w.startupExitCode(), 1);
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages.first().text.contains(root));
  EXPECT_EQ(s.prompter.messages.first().title, "Vardex");
  EXPECT_TRUE(s.loadForm.isNull());

  // A data folder below which one of the folders cannot be made.
  VardexSession t;
  // A plain file already holds the name of a folder that start-up needs, so the root can be used
  // but Temp cannot be created.
  writeFile(t.path("Temp"), "a file");
  TTamsel1& v = t.start();
  EXPECT_EQ(v.startupExitCode(), 1);
  ASSERT_EQ(t.prompter.messages.size(), 1);
  EXPECT_TRUE(t.prompter.messages.first().text.contains(t.path("Temp")));
}

// The history question comes only above 1100 nodes, days and entries counted together. At 1101 No
// keeps all of them and Yes empties the tree. In each case the options are saved and Temp is
// cleared.
TEST(Close, TheOptionsAndTheHistoryQuestion) {
  struct Case {
    int nodes;
    QMessageBox::StandardButton answer;
    bool asked;
    int left;
  };
  const QList<Case> cases = {
      {1100, QMessageBox::Yes, false, 1100},
      {1101, QMessageBox::No, true, 1101},
      {1101, QMessageBox::Yes, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nodes);
    VardexSession s;
    TTamsel1& w = s.start();
    // Nodes that start-up made would shift the count, and the limit is tested to the exact node.
    w.TreeView3->clear();
    auto* day = new QTreeWidgetItem(QStringList{"day"});
    w.TreeView3->addTopLevelItem(day);
    // Starts at 1 because the day is a node too: 1100 nodes are one day and 1099 entries.
    for (int i = 1; i < c.nodes; ++i) day->addChild(new QTreeWidgetItem(QStringList{"f"}));
    // Moves the filter off its stored row, so the "36" read back below can only come from the save
    // at close.
    w.FZipBtn->click();
    writeFile(s.path("Temp/work.bmp"), "x");
    s.prompter.answers = {c.answer};
    w.close();
    EXPECT_EQ(s.prompter.messages.size(), c.asked ? 1 : 0);
    int left = 0;
    // The iterator walks days and entries alike, which matches the way the nodes were counted when
    // the tree was built.
    for (QTreeWidgetItemIterator it(w.TreeView3); *it; ++it) ++left;
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(optionLines(s.path("Options.INI")).at(6), "36");
    EXPECT_FALSE(QFileInfo::exists(s.path("Temp/work.bmp")));
  }
}

// Until the first paint LOADING_FLG is set and a resize leaves the recorded size alone, so size
// changes during start-up cannot replace the user's stored rectangle.
TEST(Startup, TheRectangleIsRecordedOnlyAfterTheFirstPaint) {
  VardexSession s;
  QStringList stored = kDefaultOptionLines;
  stored[2] = "30";
  stored[3] = "40";
  stored[4] = "500";
  stored[5] = "600";
  writeFile(s.path("Options.INI"), crlf(stored));
  TTamsel1& w = s.start();
  ASSERT_TRUE(w.LOADING_FLG);
  w.resize(650, 520);
  // The window is now 650 by 520, yet the record still holds the 600 by 500 from the options.
  EXPECT_EQ(w.WINWIDTH, 600);
  EXPECT_EQ(w.WINHEIGHT, 500);
  // update() only queues a paint. The flag falls when the event loop delivers it, which happens
  // during the wait.
  w.update();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.LOADING_FLG; }, testing_support::kPatientMs));
  w.resize(660, 530);
  EXPECT_EQ(w.WINWIDTH, 660);
  EXPECT_EQ(w.WINHEIGHT, 530);
}

// The session is constructed but not started: it provides the data root and catches the message,
// while runVardex goes through the program's own start and hands back the exit code.
TEST(Startup, TheProgramEndsWithAnErrorStatusWhenItHasNoDataFolder) {
  QTemporaryDir dir;
  writeFile(dir.filePath("plain"), "a file");
  VardexSession s(dir.filePath("plain/vardex"));
  EXPECT_EQ(runVardex(*qApp), 1);
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages.first().text.contains(dir.filePath("plain/vardex")));
  EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
              std::none_of(QApplication::topLevelWidgets().begin(),
                           QApplication::topLevelWidgets().end(),
                           [](QWidget* w) { return w->objectName() == "TLoadForm1"; }));
}

TEST(Startup, ArgumentsAreMadeAbsoluteUnlessWebAddresses) {
  EXPECT_EQ(startupArguments({"a.txt", "sub/../b.txt", "/abs/c.txt", "https://example.com/x",
                              "www.example.org"},
                             "/start"),
            QStringList({"/start/a.txt", "/start/b.txt", "/abs/c.txt", "https://example.com/x",
                         "www.example.org"}));
}

TEST(Startup, TheFolderTreeDrivesTheFileList) {
  VardexSession s;
  TTamsel1& w = s.start();
  QTemporaryDir folder;
  writeFile(folder.filePath("a.jpg"), "x");
  writeFile(folder.filePath("b.txt"), "x");
  auto* model = qobject_cast<QFileSystemModel*>(w.PTxShTree1->model());
  ASSERT_NE(model, nullptr);
  const QModelIndex index = model->index(folder.path());
  ASSERT_TRUE(index.isValid());
  // Emitted directly in place of a mouse click, so the tree need not have the folder expanded or
  // scrolled into view.
  emit w.PTxShTree1->clicked(index);
  EXPECT_EQ(w.PTxShList1->folder(), folder.path());
  // The JPEG row's mask is in force; the list reads its folder in the background.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return w.PTxShList1->shownNames() == QStringList{"a.jpg"}; }, testing_support::kPatientMs))
      << w.PTxShList1->shownNames().join(',').toStdString();
}

// At the first start's size every control of the tool bars and every page of the pager is in
// sight, the buttons show their pictures, and a new child window lies inside the area.
TEST(Startup, AtTheFirstSizeEverythingIsInReach) {
  VardexSession s;
  TTamsel1& w = s.start();
  // Lets pending layout work finish, since the positions below are compared exactly.
  QCoreApplication::processEvents();
  ASSERT_EQ(w.size(), QSize(740, 626));
  const QRect inside = w.rect();
  for (const char* bar : {"ToolBar1", "ToolBar2"}) {
    auto* toolbar = w.findChild<QToolBar*>(bar);
    ASSERT_TRUE(toolbar) << bar;
    for (QWidget* control : toolbar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Qt adds helper widgets of its own to a tool bar, such as the extension button, and these
      // may rightly be hidden.
      if (control->objectName().isEmpty() || control->objectName().startsWith("qt_")) continue;
      SCOPED_TRACE(control->objectName().toStdString());
      EXPECT_TRUE(control->isVisible());
      // A control's position is relative to its tool bar, so its origin is mapped to the main
      // window before the two rectangles are compared.
      const QRect at(control->mapTo(&w, QPoint(0, 0)), control->size());
      EXPECT_TRUE(inside.contains(at)) << at.x() << "," << at.y() << " " << at.width();
      if (auto* button = qobject_cast<QToolButton*>(control))
        EXPECT_FALSE(button->icon().isNull());
    }
  }
  QTabBar* pages = w.PageControl1->tabBar();
  for (int i = 0; i < pages->count(); ++i)
    EXPECT_TRUE(pages->rect().contains(pages->tabRect(i))) << pages->tabText(i).toStdString();

  QTemporaryDir files;
  writeFile(files.filePath("a.txt"), "a");
  writeFile(files.filePath("b.txt"), "b");
  w.ProcessFile(files.filePath("a.txt"));
  w.ProcessFile(files.filePath("b.txt"));
  // Sub-windows are placed in the coordinates of the viewport, so its rect() can be compared with
  // their geometry without mapping.
  const QRect area = w.mdiArea()->viewport()->rect();
  for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
    EXPECT_TRUE(area.contains(sub->geometry())) << sub->windowTitle().toStdString();
}

TEST(Startup, TheLoadingWindowStepsAsideForAQuestion) {
  VardexSession s;
  vardex::TLoadForm1 loading(VardexSession::programFolder());
  loading.show();
  ASSERT_TRUE(loading.isVisible());
  QMessageBox question(QMessageBox::Question, "Brontel", "A question?", QMessageBox::Yes | QMessageBox::No);
  // Set before show(), because Qt applies a change of modality only when a window is shown.
  question.setWindowModality(Qt::ApplicationModal);
  // show() returns at once where exec() would wait for an answer, so the check runs while the
  // question is still open.
  question.show();
  EXPECT_FALSE(loading.isVisible());
}
