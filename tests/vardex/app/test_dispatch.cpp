/*
 * Drives the main window through ProcessFile with real files in temporary folders and checks what
 * follows: which child windows open, and what reaches the history, the window box, the window list
 * menu and Globals1. Tests that need the window build a VardexSession, which also records the
 * children opened and the prompter's messages, and supplies the scripted answers. Answers and
 * signal spies must be set before ProcessFile runs. Some results arrive later from background
 * work, so those checks wait up to kPatientMs or for a signal.
 */
#include "tests/support/MakeCab.h"  // first: see there

#include <gtest/gtest.h>

#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTimer>
#include <QAction>
#include <QContextMenuEvent>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "tests/support/TestFiles.h"
#include "tests/vardex/app/TestHelpers.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/Dispatch.h"
#include "vardex/browse/TShellList.h"
#include "tests/support/Waits.h"

using namespace vardex;
using namespace testing_support;

TEST(Dispatch, EachKindOpensItsWindow) {
  struct Case {
    const char* name;
    QString file;  // relative to a temporary folder
    QStringList windows;
    int image;  // history image, 0: no entry
  };
  // The expected windows are listed in opening order. A .com folder makes the database open
  // TMDIChild2 before TMDIChild4, while the picture in such a folder still gets TMDIChild1 alone.
  // An unlisted extension such as .xyz is treated as text, but a name with no extension opens
  // nothing and leaves no trace in the history.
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
    // A new session for each case keeps the history and the window box down to the one file opened
    // here, which the exact list comparisons below depend on.
    VardexSession s;
    TTamsel1& w = s.start();
    QTemporaryDir files;
    const QString path = files.filePath(c.file);
    if (c.image == 1) {
      // QImage::save does not create folders, so site.com has to exist before p.png is written
      // into it.
      QDir().mkpath(QFileInfo(path).path());
      QImage picture(8, 8, QImage::Format_RGB32);
      picture.fill(Qt::red);
      // The format is given explicitly, so p.JPG holds PNG data; without it Qt would choose the
      // format from the extension.
      ASSERT_TRUE(picture.save(path, "PNG"));
    } else {
      writeFile(path, "content");
    }
    w.ProcessFile(path);
    EXPECT_EQ(openedKinds(s), c.windows);
    QList<int> images;
    // The call also fills images with the image number of each entry, so one comparison checks
    // both the number of entries and their kind.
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
      // The picture window reads the picture off the user-interface thread, then hands it over.
      EXPECT_TRUE(QTest::qWaitFor([&] { return !w.Image1->pixmap().isNull(); }, testing_support::kPatientMs));
    }
  }
}

TEST(Dispatch, FlagsAfterOpening) {
  VardexSession s;
  TTamsel1& w = s.start();
  QTemporaryDir files;
  writeFile(files.filePath("cd.cda"), "x");
  w.ProcessFile(files.filePath("cd.cda"));
  // A .cda file counts as media but not as video, and has a global flag of its own.
  EXPECT_TRUE(Globals1.CDAUDIO_FLG);
  EXPECT_TRUE(w.MEDIAFILE_FLG);
  EXPECT_FALSE(w.VIDEOFILE_FLG);
  writeFile(files.filePath("d.DOC"), "x");
  w.ProcessFile(files.filePath("d.DOC"));
  EXPECT_TRUE(w.DOCUMENT_FLG);
  // Called directly, DetermineMedia gets the extension in lower case and matches no kind, although
  // ProcessFile accepted cd.cda above in lower case. Comparing with a fresh KindFlags also shows
  // that the flags left by d.DOC were cleared.
  w.DetermineMedia(".jpg");
  EXPECT_EQ(w.kindFlags(), KindFlags{});
}

TEST(Dispatch, WebAddressesOpenAsPages) {
  VardexSession s;
  TTamsel1& w = s.start();
  for (const QString& address :
       {QString("https://example.com"), QString("www.example.org"), QString("example.gov"),
        QString("http://example.com/"), QString("http://example.org/"),
        QString("example.com/page.htm")}) {
    SCOPED_TRACE(address.toStdString());
    // The session is shared by all the addresses, so the count is taken anew each time: every
    // address must add exactly one child, and the newest one is last.
    const int before = s.children().size();
    w.ProcessFile(address);
    ASSERT_EQ(s.children().size(), before + 1);
    EXPECT_EQ(s.children().last(), qMakePair(QString("TMDIChild2"), address));
    EXPECT_TRUE(w.DOCUMENT_FLG);
  }
}

TEST(Dispatch, WhatCountsAsAWebAddress) {
  // The .com and .net endings are treated differently: example.com/page.htm is an address, while
  // example.net counts only when nothing follows it. A path starting with a slash is not an
  // address even with site.com inside it.
  const std::pair<const char*, bool> cases[] = {
      {"http://example.com/", true},     {"www.example.org", true},
      {"example.com/page.htm", true},    {"shop.example.com/a b.htm", true},
      {"example.net", true},             {"example.net/page.htm", false},
      {"/home/me/site.com/a.htm", false}, {"notes.txt", false},
  };
  for (const auto& [text, web] : cases) EXPECT_EQ(dispatch::isWebAddress(text), web) << text;
}

TEST(Dispatch, AFileNamedLikeAnAddressOpensAsTheFile) {
  VardexSession s;
  TTamsel1& w = s.start();
  QTemporaryDir files;
  // A folder called "example.com" holding a text file: the file opens, as text.
  const QString path = files.filePath("example.com/notes.txt");
  writeFile(path, "plain words");
  w.ProcessFile(path);
  // Stops the test here if nothing opened, because last() must not be called on an empty list.
  ASSERT_FALSE(s.children().isEmpty());
  EXPECT_EQ(s.children().last(), qMakePair(QString("TMDIChild2"), path));
  EXPECT_EQ(Globals1.CURRENT_FILE, path);
}

TEST(Dispatch, ANameWithALineBreakOpensButIsNotLogged) {
  VardexSession s;
  TTamsel1& w = s.start();
  QTemporaryDir files;
  // The break is part of the file name itself, so the name would take up two lines in a line-based
  // file.
  const QString path = files.filePath("new\nline.txt");
  writeFile(path, "text");
  w.ProcessFile(path);
  ASSERT_FALSE(s.children().isEmpty());
  EXPECT_EQ(s.children().last().second, path);
  EXPECT_TRUE(historyEntries(w).isEmpty()) << historyEntries(w).join('|').toStdString();
  EXPECT_TRUE(w.StatusPanels[0]->text().contains("line break"));
  // The window is closed before History.Ini is read, so anything written during closing is covered
  // too. Only the part after the break is searched for, which would also find an entry split over
  // two lines.
  w.close();
  EXPECT_FALSE(readFile(s.path("History.Ini")).contains("line.txt"));
}

TEST(Dispatch, TheWindowBoxSelectsOnlyTheFirstWindowOfAnEmptyArea) {
  VardexSession s;
  TTamsel1& w = s.start();
  w.mdiArea()->closeAllSubWindows();
  // Subwindows that delete themselves on closing do so through a deferred delete event. Sending
  // those events now empties the area without running an event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(w.mdiArea()->subWindowList().isEmpty());
  QTemporaryDir files;
  writeFile(files.filePath("1.txt"), "x");
  writeFile(files.filePath("2.txt"), "x");
  w.ProcessFile(files.filePath("1.txt"));
  EXPECT_EQ(w.TCMBWIN->currentText(), files.filePath("1.txt"));
  w.ProcessFile(files.filePath("2.txt"));
  // The second file is added to the box but not selected, since the area already held a window;
  // the text stays on 1.txt.
  EXPECT_EQ(w.TCMBWIN->currentText(), files.filePath("1.txt"));
  // A child that closes takes its entry with it.
  w.mdiArea()->subWindowList().first()->close();
  EXPECT_EQ(comboEntries(w.TCMBWIN), QStringList({files.filePath("2.txt")}));
}

TEST(Dispatch, AZipAnsweredYesExtractsBesideIt) {
  VardexSession s;
  TTamsel1& w = s.start();
  QTemporaryDir files;
  // Only the last extension is dropped to name the target folder: pack.v1.zip extracts into
  // pack.v1.
  const QString zip = files.filePath("pack.v1.zip");
  // The second entry points outside the target folder. It must not appear beside the archive, and
  // the message after the question must name it.
  makeZip(zip, {{"x/y.txt", "hello"}, {"../evil.txt", "bad"}});
  s.prompter.answers = {QMessageBox::Yes};
  QSignalSpy done(&w, &TTamsel1::archiveExtracted);
  w.ProcessFile(zip);
  // wait() reports only a signal that arrives after it is called, so the count is checked first in
  // case extraction has already finished.
  ASSERT_TRUE(done.count() == 1 || done.wait());
  EXPECT_EQ(done.first().at(1).toString(), files.filePath("pack.v1"));
  EXPECT_EQ(readFile(files.filePath("pack.v1/x/y.txt")), "hello");
  EXPECT_FALSE(QFileInfo::exists(files.filePath("evil.txt")));
  ASSERT_GE(s.prompter.messages.size(), 2);
  EXPECT_EQ(s.prompter.messages.at(0).text, "Do You want to UnZip the File - " + zip + "?");
  EXPECT_EQ(s.prompter.messages.at(0).title, "Vardex");
  EXPECT_TRUE(s.prompter.messages.at(1).text.contains("../evil.txt"));
  // An archive becomes CURRENT_FILE but opens no child window, and gets neither a box entry nor a
  // history entry.
  EXPECT_EQ(w.TCMBWIN->count(), 0);
  EXPECT_TRUE(historyEntries(w).isEmpty());
  EXPECT_EQ(openedKinds(s), QStringList());
  EXPECT_EQ(Globals1.CURRENT_FILE, zip);
}

TEST(Dispatch, ACabinetExtractsBesideItAndTheListShowsIt) {
  VardexSession s;
  TTamsel1& w = s.start();
  QTemporaryDir files;
  const QString cab = files.filePath("setup.CAB");
  // The backslash in the entry name separates folders, so tool.dat is expected in a bin subfolder
  // of setup.
  ASSERT_TRUE(testing_support::makeCab(cab, {{"readme.txt", "read me"}, {"bin\\tool.dat", "t"}}));
  s.prompter.answers = {QMessageBox::Yes};
  QSignalSpy done(&w, &TTamsel1::archiveExtracted);
  w.ProcessFile(cab);
  ASSERT_TRUE(done.count() == 1 || done.wait());
  EXPECT_EQ(readFile(files.filePath("setup/readme.txt")), "read me");
  EXPECT_EQ(readFile(files.filePath("setup/bin/tool.dat")), "t");
  // After extraction the file list moves to the new folder with a mask that shows everything,
  // whatever filter was set before.
  EXPECT_EQ(w.PTxShList1->folder(), files.filePath("setup"));
  EXPECT_EQ(w.PTxShList1->mask(), "*");
  EXPECT_EQ(s.prompter.messages.size(), 1);  // only the question: nothing was skipped
}

TEST(Dispatch, FilterButtonsApplyTheirRows) {
  VardexSession s;
  TTamsel1& w = s.start();
  // Each number is a row of FILEFILTR_ARR and of the CMBFILTER box, so reordering the filter rows
  // means changing these pairs too.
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
  // Only d.txt should be filtered out. Both a.mp3 and b.WMA must stay, so the case of an extension
  // must not matter.
  for (const char* name : {"a.mp3", "b.WMA", "c.m3u", "d.txt", "e.mid"}) writeFile(files.filePath(name), "x");
  w.PTxShList1->setFolder(files.path());
  w.FMusicBtn->click();
  // The list reads its folder in the background.
  const QStringList wanted{"a.mp3", "b.WMA", "c.m3u", "e.mid"};
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.PTxShList1->shownNames() == wanted; }, testing_support::kPatientMs))
      << w.PTxShList1->shownNames().join(',').toStdString();

  // Cleared first, so that finding it set below can only come from the selection made here.
  Globals1.THMBCHG_FLG = false;
  w.CMBFILTER->setCurrentIndex(33);
  // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so the
  // signal is emitted by hand.
  emit w.CMBFILTER->activated(33);
  EXPECT_EQ(w.CMBFILTER_INDEX, 33);
  EXPECT_EQ(w.CURRENT_FILTER, "");
  EXPECT_TRUE(Globals1.THMBCHG_FLG);
}

TEST(Dispatch, ZipsThatAreNotExtracted) {
  struct Case {
    const char* name;
    QString archive;
    QMessageBox::StandardButton answer;
    QString notice;  // the message after the question, "" for none
  };
  const QList<Case> cases = {
      {"answered No", "pack.zip", QMessageBox::No, ""},
      {"no name to give the folder", ".zip", QMessageBox::Yes, "no name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VardexSession s;
    TTamsel1& w = s.start();
    QTemporaryDir files;
    makeZip(files.filePath(c.archive), {{"x/y.txt", "hello"}});
    s.prompter.answers = {c.answer};
    QSignalSpy done(&w, &TTamsel1::archiveExtracted);
    w.ProcessFile(files.filePath(c.archive));
    // Gives queued events a chance to run, so that an extraction signal posted late would still be
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(done.count(), 0);
    // Hidden entries are included because .zip starts with a dot and would otherwise be missing
    // from the listing on Unix. The archive must be the only thing in the folder.
    EXPECT_EQ(QDir(files.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({c.archive}));
    // The question is always one message; the nameless archive adds a notice, making two.
    ASSERT_EQ(s.prompter.messages.size(), c.notice.isEmpty() ? 1 : 2);
    if (!c.notice.isEmpty()) {
      EXPECT_TRUE(s.prompter.messages.at(1).text.contains(c.notice));
    }
    EXPECT_EQ(w.TCMBWIN->count(), 0);
    EXPECT_TRUE(historyEntries(w).isEmpty());
    EXPECT_EQ(openedKinds(s), QStringList());
  }
}

TEST(Dispatch, TheWindowListMenuKeepsACheckedItemForEveryFileOpened) {
  VardexSession s;
  TTamsel1& w = s.start();
  QTemporaryDir files;
  const QString first = files.filePath("first.txt"), second = files.filePath("second.txt");
  writeFile(first, "one");
  writeFile(second, "two");
  w.ProcessFile(first);
  w.ProcessFile(second);
  auto* menu = w.findChild<QMenu*>("PopupMenu1", Qt::FindDirectChildrenOnly);
  ASSERT_TRUE(menu);
  // Reads the menu afresh on every call, so the same helper serves before and after each change.
  const auto items = [&] {
    QStringList out;
    for (QAction* a : menu->actions()) out << a->text() + (a->isChecked() ? " [x]" : "");
    return out;
  };
  EXPECT_EQ(items(), (QStringList{first + " [x]", second + " [x]"}));

  // A closed window keeps its item; choosing it opens the file again, choosing an open one
  // brings its window forward.
  const auto windowsOf = [&](const QString& path) {
    QList<QMdiSubWindow*> out;
    for (QMdiSubWindow* sub : w.mdiArea()->subWindowList(QMdiArea::CreationOrder))
      if (sub->windowTitle() == path) out << sub;
    return out;
  };
  ASSERT_EQ(windowsOf(first).size(), 1);
  windowsOf(first).first()->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return windowsOf(first).isEmpty(); }, testing_support::kPatientMs));
  EXPECT_EQ(items().size(), 2);
  w.mdiArea()->setActiveSubWindow(w.mdiArea()->subWindowList(QMdiArea::CreationOrder).first());
  // Item 1 is second.txt, whose window is still open: it must become active, and the count of one
  // shows that no second window was made.
  menu->actions().at(1)->trigger();
  EXPECT_EQ(windowsOf(second).size(), 1);
  EXPECT_EQ(w.mdiArea()->activeSubWindow()->windowTitle(), second);
  // Item 0 belongs to the closed window. Reopening the file appends a new item instead of reusing
  // the old one, so first.txt is listed twice.
  menu->actions().at(0)->trigger();
  EXPECT_EQ(windowsOf(first).size(), 1);
  EXPECT_EQ(items(), (QStringList{first + " [x]", second + " [x]", first + " [x]"}));

  // A right click on the window tabs shows it.
  QTabBar* tabs = w.AdvOfficeMDITabSet1;
  const QPoint at = tabs->tabRect(0).center();
  // The event carries the same point in tab bar and screen coordinates, and is sent straight to
  // the widget without a real mouse.
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, tabs->mapToGlobal(at));
  QApplication::sendEvent(tabs, &rightClick);
  EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, testing_support::kPatientMs));
  menu->hide();
}
