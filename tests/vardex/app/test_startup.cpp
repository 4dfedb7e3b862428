#include "tests/support/MakeCab.h"  // first: see there

#include <gtest/gtest.h>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <sys/stat.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>
#include <QLabel>
#include <QTabBar>
#include <QToolBar>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QTextBrowser>
#include <QTreeWidget>

#include "common/textfile.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/OptionsDefaults.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/TMDIChild9.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/TShellList.h"

using namespace vardex;
using testing_support::readFile;
using testing_support::VardexSession;
using testing_support::writeFile;

namespace {

QByteArray crlf(const QStringList& lines) {
  QByteArray out;
  for (const QString& line : lines) out += line.toUtf8() + "\r\n";
  return out;
}

QStringList optionLines(const QString& path) {
  QStringList lines;
  common::readTextLines(path, &lines);
  return lines;
}

// The entries under today's history node.
QStringList historyEntries(TTamsel1& w, QList<int>* images = nullptr) {
  QStringList out;
  for (int d = 0; d < w.TreeView3->topLevelItemCount(); ++d) {
    QTreeWidgetItem* day = w.TreeView3->topLevelItem(d);
    for (int i = 0; i < day->childCount(); ++i) {
      out << day->child(i)->text(0);
      if (images) *images << day->child(i)->data(0, Qt::UserRole).toInt();
    }
  }
  return out;
}

QStringList comboEntries(QComboBox* box) {
  QStringList out;
  for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
  return out;
}

// The object names of the child windows other than the locate-files window of start-up.
QStringList openedKinds(const VardexSession& s) {
  QStringList out;
  for (const auto& [name, caption] : s.children())
    if (name != "TMDIChild8") out << name;
  return out;
}

void makeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries) {
  QuaZip zip(path);
  ASSERT_TRUE(zip.open(QuaZip::mdCreate));
  for (const auto& [name, data] : entries) {
    QuaZipFile f(&zip);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
    f.write(data);
    f.close();
  }
  zip.close();
}

}  // namespace

TEST(Startup, FirstStartWritesTheDefaultsAndTheFolders) {
  VardexSession s;
  TTamsel1& w = s.start();
  EXPECT_EQ(w.startupExitCode(), 0);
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
  // No stored rectangle yet: the first placement stays.
  EXPECT_EQ(w.geometry().size(), QSize(740, 626));
  // One locate-files window, nothing else.
  EXPECT_EQ(openedKinds(s), QStringList());
  EXPECT_EQ(s.children().size(), 1);
  EXPECT_EQ(s.prompter.messages.size(), 0);
}

TEST(Startup, TheToolWindowsExistOnceAndHidden) {
  VardexSession s;
  TTamsel1& w = s.start();
  const QList<QWidget*> tools = w.tools().all();
  ASSERT_EQ(tools.size(), 26);
  EXPECT_EQ(tools.first()->objectName(), "TSetFolder1");
  EXPECT_EQ(tools.at(7)->objectName(), "TDBLogin1");
  EXPECT_EQ(tools.last()->objectName(), "TEMailCfg1");
  for (QWidget* tool : tools) EXPECT_FALSE(tool->isVisible()) << tool->objectName().toStdString();
}

TEST(Startup, ArgumentsOpenInOrderInsteadOfTheStartDocument) {
  VardexSession s;
  QTemporaryDir files;
  const QString a = files.filePath("a.txt"), b = files.filePath("b.txt"), c = files.filePath("c.txt");
  for (const QString& f : {a, b, c}) writeFile(f, "text");
  writeFile(s.path("Options.INI"), crlf(QStringList(kDefaultOptionLines).replaceInStrings(
                                       QRegularExpression("^$"), "")));
  QStringList stored = kDefaultOptionLines;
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
  EXPECT_EQ(Globals1.PRINT_PATH, "");
  EXPECT_EQ(w.AdvOfficeMDITabSet1->count(), 3);
}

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
    EXPECT_EQ(after.size(), c.rewritten ? 42 : c.lines.size());
    EXPECT_TRUE(s.loadForm.isNull());
  }
}

TEST(Startup, AFilterRowOutsideTheTableIsKept) {
  VardexSession s;
  QStringList stored = kDefaultOptionLines;
  stored[6] = "-1";
  writeFile(s.path("Options.INI"), crlf(stored));
  TTamsel1& w = s.start();
  EXPECT_EQ(w.CMBFILTER_INDEX, -1);
  EXPECT_EQ(w.CMBFILTER->currentIndex(), -1);
  EXPECT_EQ(w.PTxShList1->mask(), "*.*");
  w.close();
  EXPECT_EQ(optionLines(s.path("Options.INI")).at(6), "-1");
}

TEST(Startup, TheStoredRectangleIsAppliedOnlyWhenUsable) {
  struct Case {
    const char* name;
    int left, top, height, width;
    QRect expected;
  };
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
    EXPECT_EQ(QRect(w.pos(), w.size()), c.expected);
  }
}

TEST(Startup, AFifoArgumentOpensNothingAndStartUpCompletes) {
  VardexSession s;
  QTemporaryDir files;
  const QString fifo = files.filePath("x.txt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString text = files.filePath("after.txt");
  writeFile(text, "text");
  TTamsel1& w = s.start({fifo, text});
  EXPECT_EQ(openedKinds(s), QStringList({"TMDIChild2"}));
  EXPECT_EQ(comboEntries(w.TCMBWIN), QStringList({text}));
  EXPECT_EQ(historyEntries(w).size(), 1);
  EXPECT_TRUE(s.loadForm.isNull());
  EXPECT_TRUE(QFileInfo::exists(s.path("Options.INI")));
}

namespace {

// A factory whose locate-files window fails to open, as a broken data file would.
class FailingLocateFactory : public DefaultChildFactory {
 public:
  QWidget* create(ChildKind kind, TTamsel1& main) override {
    if (kind == ChildKind::LocateFiles) throw std::runtime_error("cannot read the folder list");
    return DefaultChildFactory::create(kind, main);
  }
};

}  // namespace

TEST(Startup, AFailingStepDoesNotStopTheFirstShowing) {
  VardexSession s;
  QTemporaryDir files;
  const QString text = files.filePath("a.txt");
  writeFile(text, "text");
  s.loadForm = new TLoadForm1(s.programFolder());
  s.window = std::make_unique<TTamsel1>(StartupContext{s.programFolder(), {text}});
  s.window->setChildFactory(std::make_unique<FailingLocateFactory>());
  s.window->setLoadForm(s.loadForm);
  s.window->show();
  EXPECT_EQ(openedKinds(s), QStringList({"TMDIChild2"}));
  EXPECT_TRUE(s.loadForm.isNull());
  EXPECT_EQ(s.window->startupExitCode(), 0);
}

TEST(Startup, ADataFolderThatCannotBeMadeEndsTheProgram) {
  QTemporaryDir dir;
  writeFile(dir.filePath("plain"), "a file");
  const QString root = dir.filePath("plain/vardex");
  VardexSession s(root);
  TTamsel1& w = s.start();
  EXPECT_EQ(w.startupExitCode(), 1);
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages.first().text.contains(root));
  EXPECT_EQ(s.prompter.messages.first().title, "Brontel");
  EXPECT_TRUE(s.loadForm.isNull());

  // A data folder below which one of the folders cannot be made.
  VardexSession t;
  writeFile(t.path("Temp"), "a file");
  TTamsel1& v = t.start();
  EXPECT_EQ(v.startupExitCode(), 1);
  ASSERT_EQ(t.prompter.messages.size(), 1);
  EXPECT_TRUE(t.prompter.messages.first().text.contains(t.path("Temp")));
}

TEST(Dispatch, EachKindOpensItsWindow) {
  struct Case {
    const char* name;
    QString file;  // relative to a temporary folder
    QStringList windows;
    int image;  // history image, 0: no entry
  };
  const QList<Case> cases = {
      {"picture, upper case", "p.JPG", {"TMDIChild1"}, 1},
      {"picture, lower case", "p.jpg", {"TMDIChild1"}, 1},
      {"picture, mixed case", "p.JpG", {"TMDIChild1"}, 1},
      {"music", "s.wma", {"TMDIChild3"}, 2},
      {"video", "v.vob", {"TMDIChild3"}, 2},
      {"text", "t.dat", {"TMDIChild2"}, 5},
      {"document", "d.htm", {"TMDIChild2"}, 5},
      {"database", "x.dbf", {"TMDIChild4"}, 6},
      {"database in a .com folder", "site.com/x.dbf", {"TMDIChild2", "TMDIChild4"}, 6},
      {"picture in a .com folder", "site.com/p.png", {"TMDIChild1"}, 1},
      {"no extension", "plain", {}, 0},
      {"extension of no table", "u.xyz", {"TMDIChild2"}, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VardexSession s;
    TTamsel1& w = s.start();
    QTemporaryDir files;
    const QString path = files.filePath(c.file);
    if (c.image == 1) {
      QDir().mkpath(QFileInfo(path).path());
      QImage picture(8, 8, QImage::Format_RGB32);
      picture.fill(Qt::red);
      ASSERT_TRUE(picture.save(path, "PNG"));
    } else {
      writeFile(path, "content");
    }
    w.ProcessFile(path);
    EXPECT_EQ(openedKinds(s), c.windows);
    QList<int> images;
    const QStringList history = historyEntries(w, &images);
    if (c.image == 0) {
      EXPECT_TRUE(history.isEmpty());
      EXPECT_EQ(w.TCMBWIN->count(), 0);
    } else {
      EXPECT_EQ(images, QList<int>({c.image}));
      EXPECT_EQ(comboEntries(w.TCMBWIN), QStringList({path}));
      EXPECT_EQ(Globals1.CURRENT_FILE, path);
    }
    if (c.image == 1) {
      EXPECT_FALSE(w.Image1->pixmap().isNull());
    }
  }
}

TEST(Dispatch, FlagsAfterOpening) {
  VardexSession s;
  TTamsel1& w = s.start();
  QTemporaryDir files;
  writeFile(files.filePath("cd.cda"), "x");
  w.ProcessFile(files.filePath("cd.cda"));
  EXPECT_TRUE(Globals1.CDAUDIO_FLG);
  EXPECT_TRUE(w.MEDIAFILE_FLG);
  EXPECT_FALSE(w.VIDEOFILE_FLG);
  writeFile(files.filePath("d.DOC"), "x");
  w.ProcessFile(files.filePath("d.DOC"));
  EXPECT_TRUE(w.DOCUMENT_FLG);
  w.DetermineMedia(".jpg");
  EXPECT_EQ(w.kindFlags(), KindFlags{});
}

TEST(Dispatch, WebAddressesOpenAsPages) {
  VardexSession s;
  TTamsel1& w = s.start();
  for (const QString& address :
       {QString("https://example.com"), QString("www.example.org"), QString("example.gov")}) {
    SCOPED_TRACE(address.toStdString());
    const int before = s.children().size();
    w.ProcessFile(address);
    ASSERT_EQ(s.children().size(), before + 1);
    EXPECT_EQ(s.children().last(), qMakePair(QString("TMDIChild2"), address));
    EXPECT_TRUE(w.DOCUMENT_FLG);
  }
}

TEST(Dispatch, TheWindowBoxSelectsOnlyTheFirstWindowOfAnEmptyArea) {
  VardexSession s;
  TTamsel1& w = s.start();
  w.mdiArea()->closeAllSubWindows();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(w.mdiArea()->subWindowList().isEmpty());
  QTemporaryDir files;
  writeFile(files.filePath("1.txt"), "x");
  writeFile(files.filePath("2.txt"), "x");
  w.ProcessFile(files.filePath("1.txt"));
  EXPECT_EQ(w.TCMBWIN->currentText(), files.filePath("1.txt"));
  w.ProcessFile(files.filePath("2.txt"));
  EXPECT_EQ(w.TCMBWIN->currentText(), files.filePath("1.txt"));
  // A child that closes takes its entry with it.
  w.mdiArea()->subWindowList().first()->close();
  EXPECT_EQ(comboEntries(w.TCMBWIN), QStringList({files.filePath("2.txt")}));
}

TEST(Dispatch, AZipAnsweredYesExtractsBesideIt) {
  VardexSession s;
  TTamsel1& w = s.start();
  QTemporaryDir files;
  const QString zip = files.filePath("pack.v1.zip");
  makeZip(zip, {{"x/y.txt", "hello"}, {"../evil.txt", "bad"}});
  s.prompter.answers = {QMessageBox::Yes};
  QSignalSpy done(&w, &TTamsel1::archiveExtracted);
  w.ProcessFile(zip);
  ASSERT_TRUE(done.count() == 1 || done.wait());
  EXPECT_EQ(done.first().at(1).toString(), files.filePath("pack.v1"));
  EXPECT_EQ(readFile(files.filePath("pack.v1/x/y.txt")), "hello");
  EXPECT_FALSE(QFileInfo::exists(files.filePath("evil.txt")));
  ASSERT_GE(s.prompter.messages.size(), 2);
  EXPECT_EQ(s.prompter.messages.at(0).text, "Do You want to UnZip the File - " + zip + "?");
  EXPECT_EQ(s.prompter.messages.at(0).title, "Brontel");
  EXPECT_TRUE(s.prompter.messages.at(1).text.contains("../evil.txt"));
  EXPECT_EQ(w.TCMBWIN->count(), 0);
  EXPECT_TRUE(historyEntries(w).isEmpty());
  EXPECT_EQ(openedKinds(s), QStringList());
  EXPECT_EQ(Globals1.CURRENT_FILE, zip);
}

TEST(Dispatch, AZipAnsweredNoIsLeftAlone) {
  VardexSession s;
  TTamsel1& w = s.start();
  QTemporaryDir files;
  const QString zip = files.filePath("pack.zip");
  makeZip(zip, {{"x/y.txt", "hello"}});
  s.prompter.answers = {QMessageBox::No};
  QSignalSpy done(&w, &TTamsel1::archiveExtracted);
  w.ProcessFile(zip);
  QCoreApplication::processEvents();
  EXPECT_EQ(done.count(), 0);
  EXPECT_FALSE(QFileInfo::exists(files.filePath("pack")));
  EXPECT_EQ(s.prompter.messages.size(), 1);
  EXPECT_EQ(w.TCMBWIN->count(), 0);
  EXPECT_TRUE(historyEntries(w).isEmpty());
  EXPECT_EQ(openedKinds(s), QStringList());
}

TEST(Dispatch, ACabinetExtractsBesideItAndTheListShowsIt) {
  VardexSession s;
  TTamsel1& w = s.start();
  QTemporaryDir files;
  const QString cab = files.filePath("setup.CAB");
  ASSERT_TRUE(testing_support::makeCab(cab, {{"readme.txt", "read me"}, {"bin\\tool.dat", "t"}}));
  s.prompter.answers = {QMessageBox::Yes};
  QSignalSpy done(&w, &TTamsel1::archiveExtracted);
  w.ProcessFile(cab);
  ASSERT_TRUE(done.count() == 1 || done.wait());
  EXPECT_EQ(readFile(files.filePath("setup/readme.txt")), "read me");
  EXPECT_EQ(readFile(files.filePath("setup/bin/tool.dat")), "t");
  EXPECT_EQ(w.PTxShList1->folder(), files.filePath("setup"));
  EXPECT_EQ(w.PTxShList1->mask(), "*");
  EXPECT_EQ(s.prompter.messages.size(), 1);  // only the question: nothing was skipped
}

TEST(Dispatch, FilterButtonsApplyTheirRows) {
  VardexSession s;
  TTamsel1& w = s.start();
  const QList<QPair<QToolButton*, int>> buttons = {
      {w.FPictBtn, 31}, {w.FVideoBtn, 28}, {w.FMusicBtn, 29}, {w.FSoundBtn, 26},
      {w.FTextBtn, 34}, {w.FDataBtn, 35},  {w.FZipBtn, 36},   {w.FAllBtn, 37}};
  for (const auto& [button, row] : buttons) {
    button->click();
    EXPECT_EQ(w.CMBFILTER_INDEX, row);
    EXPECT_EQ(w.CMBFILTER->currentIndex(), row);
    EXPECT_EQ(w.CURRENT_FILTER, w.FILEFILTR_ARR.at(row));
    EXPECT_EQ(w.PTxShList1->mask(), w.FILEFILTR_ARR.at(row));
  }
  QTemporaryDir files;
  for (const char* name : {"a.mp3", "b.WMA", "c.m3u", "d.txt", "e.mid"}) writeFile(files.filePath(name), "x");
  w.PTxShList1->setFolder(files.path());
  w.FMusicBtn->click();
  // The list reads its folder in the background.
  const QStringList wanted{"a.mp3", "b.WMA", "c.m3u", "e.mid"};
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.PTxShList1->shownNames() == wanted; }, 5000))
      << w.PTxShList1->shownNames().join(',').toStdString();

  Globals1.THMBCHG_FLG = false;
  w.CMBFILTER->setCurrentIndex(33);
  emit w.CMBFILTER->activated(33);
  EXPECT_EQ(w.CMBFILTER_INDEX, 33);
  EXPECT_EQ(w.CURRENT_FILTER, "");
  EXPECT_TRUE(Globals1.THMBCHG_FLG);
}

TEST(Help, PagesAreFoundIgnoringCase) {
  VardexSession s;
  TTamsel1& w = s.start();
  QFile::remove(s.path("Help/Index.htm"));
  writeFile(s.path("Help/index.htm"), "<html><body><p>Lower-case contents page</p></body></html>");
  w.ShowHelpPage("Index.htm");
  TMDIChild9* help = w.helpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(Globals1.HELPWIN_FLG);
  EXPECT_EQ(Globals1.HELPPATH, s.path("Help/index.htm"));
  EXPECT_EQ(help->windowTitle(), "Help with " + s.path("Help/index"));
  EXPECT_TRUE(help->WebBrowser1->toPlainText().contains("Lower-case contents page"));
  EXPECT_TRUE(help->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(help->isWindow());

  // A second page goes to the same window.
  w.ShowHelpPage("introduction.htm");
  EXPECT_EQ(w.helpWindow(), help);
  EXPECT_TRUE(help->WebBrowser1->toPlainText().contains("Getting started"));

  w.ShowHelpPage("no such page.htm");
  EXPECT_TRUE(help->WebBrowser1->toPlainText().contains("Page not found"));
}

TEST(Help, TheWindowRectangleIsCorrectedAndWrittenBack) {
  VardexSession s;
  TTamsel1& w = s.start();
  Globals1.HELPWIN_LEFT = 1500;
  Globals1.HELPWIN_TOP = 50;
  Globals1.HELPWIN_HEIGHT = 3000;
  Globals1.HELPWIN_WIDTH = 300;
  w.ShowHelpPage("Index.htm");
  QPointer<TMDIChild9> help = w.helpWindow();
  ASSERT_TRUE(help);
  EXPECT_EQ(help->geometry(), QRect(100, 50, 300, 250));
  help->setGeometry(110, 60, 320, 280);
  help->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(help.isNull());
  EXPECT_FALSE(Globals1.HELPWIN_FLG);
  EXPECT_EQ(Globals1.HELPWIN_LEFT, 110);
  EXPECT_EQ(Globals1.HELPWIN_TOP, 60);
  EXPECT_EQ(Globals1.HELPWIN_WIDTH, 320);
  EXPECT_EQ(Globals1.HELPWIN_HEIGHT, 280);
  w.close();
  const QStringList lines = optionLines(s.path("Options.INI"));
  EXPECT_EQ(lines.mid(10, 4), QStringList({"110", "60", "280", "320"}));
}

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
    w.TreeView3->clear();
    auto* day = new QTreeWidgetItem(QStringList{"day"});
    w.TreeView3->addTopLevelItem(day);
    for (int i = 1; i < c.nodes; ++i) day->addChild(new QTreeWidgetItem(QStringList{"f"}));
    w.FZipBtn->click();
    writeFile(s.path("Temp/work.bmp"), "x");
    s.prompter.answers = {c.answer};
    w.close();
    EXPECT_EQ(s.prompter.messages.size(), c.asked ? 1 : 0);
    int left = 0;
    for (QTreeWidgetItemIterator it(w.TreeView3); *it; ++it) ++left;
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(optionLines(s.path("Options.INI")).at(6), "36");
    EXPECT_FALSE(QFileInfo::exists(s.path("Temp/work.bmp")));
  }
}

TEST(Dispatch, AnArchiveWithoutANameIsRefused) {
  VardexSession s;
  TTamsel1& w = s.start();
  QTemporaryDir files;
  const QString zip = files.filePath(".zip");
  makeZip(zip, {{"a.txt", "x"}});
  s.prompter.answers = {QMessageBox::Yes};
  QSignalSpy done(&w, &TTamsel1::archiveExtracted);
  w.ProcessFile(zip);
  QCoreApplication::processEvents();
  EXPECT_EQ(done.count(), 0);
  ASSERT_EQ(s.prompter.messages.size(), 2);
  EXPECT_TRUE(s.prompter.messages.at(1).text.contains("no name"));
  EXPECT_EQ(QDir(files.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList({".zip"}));
}

TEST(Services, ChildrenByCaptionAndThePreviewPicture) {
  VardexSession s;
  TTamsel1& w = s.start();
  QTemporaryDir files;
  writeFile(files.filePath("Notes.txt"), "x");
  writeFile(files.filePath("other.txt"), "x");
  w.ProcessFile(files.filePath("Notes.txt"));
  w.ProcessFile(files.filePath("other.txt"));
  ASSERT_EQ(w.mdiArea()->activeSubWindow()->widget()->windowTitle(), files.filePath("other.txt"));
  w.ShowChildByCaption(files.filePath("NOTES.TXT"));
  EXPECT_EQ(w.mdiArea()->activeSubWindow()->widget()->windowTitle(), files.filePath("Notes.txt"));
  w.ShowChildByCaption("no such window");
  EXPECT_EQ(w.mdiArea()->activeSubWindow()->widget()->windowTitle(), files.filePath("Notes.txt"));

  QImage picture(4, 3, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  ASSERT_TRUE(picture.save(files.filePath("p.png")));
  writeFile(files.filePath("broken.png"), "not a picture");
  EXPECT_EQ(w.LoadPreviewPicture(files.filePath("missing.png")), 1);
  EXPECT_TRUE(w.Image2->pixmap().isNull());
  EXPECT_EQ(w.LoadPreviewPicture(files.filePath("broken.png")), -1);
  EXPECT_EQ(w.LoadPreviewPicture(files.filePath("p.png")), 1);
  EXPECT_EQ(w.Image2->pixmap().size(), QSize(4, 3));

  // From a worker thread the load is carried out on the user-interface thread.
  picture = picture.scaled(7, 5);
  ASSERT_TRUE(picture.save(files.filePath("q.png")));
  QFuture<int> fromWorker =
      QtConcurrent::run([&w, &files] { return w.LoadPreviewPicture(files.filePath("q.png")); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return fromWorker.isFinished(); }));
  EXPECT_EQ(fromWorker.result(), 1);
  EXPECT_EQ(w.Image2->pixmap().size(), QSize(7, 5));
}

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
  EXPECT_EQ(w.WINWIDTH, 600);
  EXPECT_EQ(w.WINHEIGHT, 500);
  w.update();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !w.LOADING_FLG; }));
  w.resize(660, 530);
  EXPECT_EQ(w.WINWIDTH, 660);
  EXPECT_EQ(w.WINHEIGHT, 530);
}
