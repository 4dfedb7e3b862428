/*
 * Drives picture windows inside a whole session: opening, editing, undo, selection, saving, and
 * the menus and status bar shared with the main window. An edit changes the window's picture and
 * pushes a numbered snapshot into the session's Temp folder from a background thread, so tests
 * call waitForWrites before they look at files there. Modal dialogs would block, so their answers
 * are scripted before the click that opens them, through scriptPrompt or the prompter's fields.
 * Sizes and effect values travel between windows and dialogs in Globals1.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QFileDialog>
#include <QTimer>
#include <QPointer>

#include <QAction>
#include <QTabBar>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QCheckBox>
#include <QDial>
#include <QGroupBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include "platform/picture/Picture.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/organizer/TMDIChild6.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/viewers/picture/EffectDialogs.h"
#include "vardex/viewers/picture/PictureView.h"
#include "vardex/viewers/picture/TProperties1.h"
#include "vardex/app/FileTypes.h"
#include "vardex/viewers/picture/TMDIChild1.h"
#include "vardex/viewers/picture/UndoList.h"
#include "tests/vardex/viewers/PictureWindowSession.h"
#include "tests/support/MenuClick.h"
#include "tests/support/Waits.h"

using namespace picture_test;


TEST(PictureWindow, OpensTakesSnapshotOneAndActivatesTheMainWindow) {
  // The size on the status bar is written with the default locale. Fixing it to US English gives
  // the comma in "2,048 Bytes" on any machine; the C locale is set at the end for the tests that
  // follow.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  VardexSession s;
  s.start();
  // A row of 30 x 3 = 90 bytes is padded to 92, a multiple of four, so 17 rows take 1564 bytes.
  // That is above 999, so the size shown needs a thousands separator.
  const QString path = writePicture(s, "a.bmp", gradient(30, 17));  // 30*17*3 padded + header
  TMDIChild1* w = open(s, path);
  ASSERT_TRUE(w);
  EXPECT_EQ(w->windowTitle(), path);
  EXPECT_TRUE(w->Image1->isVisibleTo(w));
  EXPECT_EQ(rgb(w->picture()), rgb(gradient(30, 17)));
  w->undoList()->waitForWrites();  // snapshots are written in the background
  ASSERT_EQ(snapshots(s).size(), 1);
  EXPECT_TRUE(snapshots(s).first().endsWith("a@1.bmp"));
  // Snapshot 1 is the file's own bytes.
  EXPECT_EQ(testing_support::readFile(s.path("Temp/" + snapshots(s).first())), testing_support::readFile(path));
  // Snapshot 1 is the state to come back to, not an edit: opening a file must not make closing
  // ask.
  EXPECT_FALSE(w->PICTCHG_FLG);
  EXPECT_EQ(Globals1.PICT_WIDTH, 30);
  EXPECT_EQ(Globals1.PICTORG_HEIGHT, 17);

  // Called directly, so the title, the status panels and the print path below do not depend on
  // which window the desktop has made active.
  w->FormActivate();
  EXPECT_EQ(s.window->windowTitle(), Globals1.PROGNAME + " - " + path);
  const qint64 size = QFileInfo(path).size();
  EXPECT_EQ(s.window->StatusPanels[2]->text(), QLocale().toString(size) + " Bytes");
  EXPECT_EQ(s.window->StatusPanels[0]->text(), "a.bmp");
  auto* saveButton = s.window->findChild<QWidget*>("TSaveBtn");
  ASSERT_TRUE(saveButton);
  EXPECT_TRUE(saveButton->isEnabled()) << "the main window's Save As saves the picture";
  EXPECT_EQ(rgb(s.window->Image1->property("picture").value<QImage>()), rgb(gradient(30, 17)));
  EXPECT_EQ(Globals1.PRINT_PATH, path);
  EXPECT_EQ(QLocale().toString(qint64(2048)) + " Bytes", "2,048 Bytes");
  QLocale::setDefault(QLocale::c());
}

// File, then Save As, clicked while a picture window is active: the picture is saved, edits
// and all, as the window's own Save does.
TEST(PictureWindow, FileSaveAsOfTheMainWindowSavesTheActivePicture) {
  VardexSession s;
  s.start();
  const QString path = writePicture(s, "photo.png");
  TMDIChild1* w = open(s, path);
  ASSERT_TRUE(w);
  // The edit makes the window's picture differ from the file, so a Save As that merely copied
  // photo.png would fail the last comparison.
  w->InvertColor1Click();
  const QImage edited = w->picture();
  s.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(s.window.get()));
  s.window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
  auto* item = s.window->findChild<QAction*>("FileSaveItem1");
  ASSERT_TRUE(item);
  ASSERT_TRUE(item->isEnabled());
  QMenu* file = testing_support::openMenuOf(s.window->menuBar(), item);
  ASSERT_TRUE(file);
  // The first answer is the name for the save dialog, the second accepts the options step that
  // follows it. Both must be in place before the click.
  s.prompter.files = {s.path("saved.png")};
  s.prompter.onExec = [](QDialog*) { return int(QDialog::Accepted); };
  testing_support::clickItem(file, item);
  // The click goes through the real menu and its work may finish after clickItem returns, so the
  // file is awaited.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(s.path("saved.png")); }, testing_support::kPatientMs))
      << "the picture is saved";
  EXPECT_FALSE(file->isVisible());
  EXPECT_EQ(rgb(picture::read(s.path("saved.png"))), rgb(edited));
}

TEST(PictureWindow, AnUnreadablePictureClosesItsWindowWithTheReason) {
  VardexSession s;
  s.start();
  const QString path = s.path("broken.png");
  testing_support::writeFile(path, "not a picture at all");
  s.window->ProcessFile(path);
  // No empty window stays behind: no child, no tab, no entry in the window box.
  const auto titled = [&] {
    // Collects whatever still carries the path as its title, windows first and then tabs, so a
    // failed wait can print what stayed behind.
    QStringList out;
    for (QMdiSubWindow* sub : s.window->mdiArea()->subWindowList())
      if (sub->windowTitle() == path) out << sub->windowTitle();
    for (int i = 0; i < s.window->AdvOfficeMDITabSet1->count(); ++i)
      if (s.window->AdvOfficeMDITabSet1->tabText(i) == path) out << "tab";
    return out;
  };
  // Both conditions are awaited together: the message and the closing of the window may come in
  // separate turns of the event loop.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !s.prompter.messages.isEmpty() && titled().isEmpty(); }, testing_support::kPatientMs))
      << titled().join(',').toStdString();
  EXPECT_EQ(s.window->TCMBWIN->findText(path), -1);
  // The status has room for the short form; the box says why in full.
  EXPECT_EQ(s.window->StatusPanels[0]->text(), "Cannot open broken.png");
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_EQ(s.prompter.messages[0].icon, QMessageBox::Warning);
  EXPECT_TRUE(s.prompter.messages[0].text.startsWith(path + " could not be opened: "))
      << s.prompter.messages[0].text.toStdString();
  // The right side is the length of the message with an empty reason, so a longer text means that
  // a reason was given.
  EXPECT_GT(s.prompter.messages[0].text.size(), (path + " could not be opened: .").size());
}

TEST(PictureWindow, TwoEditsTwoUndosAndClosingRemovesOnlyItsOwnSnapshots) {
  VardexSession s;
  s.start();
  const QString path = writePicture(s, "same.png");
  const QString folder2 = s.path("other");
  QDir().mkpath(folder2);
  // Two open files with the same name in different folders must not share snapshot files in the
  // one Temp folder.
  const QString namesake = folder2 + "/same.png";
  ASSERT_TRUE(picture::write(gradient(8, 8), namesake));
  TMDIChild1* w = open(s, path);
  TMDIChild1* other = open(s, namesake);
  ASSERT_TRUE(w && other);
  w->undoList()->waitForWrites();
  other->undoList()->waitForWrites();
  ASSERT_EQ(snapshots(s).size(), 2);

  w->Brightness1Click();
  const QImage afterFirst = w->picture();
  w->InvertColor1Click();
  EXPECT_TRUE(w->PICTCHG_FLG);
  EXPECT_EQ(w->undoList()->position(), 3);
  // The names are read before the undo, because undoing takes the entry off the list and deletes
  // its file.
  const QString third = w->undoList()->entry(3), second = w->undoList()->entry(2);
  // Undo right after the edits waits for the writes it needs.
  w->Undo1Click();
  EXPECT_EQ(rgb(w->picture()), rgb(afterFirst));
  EXPECT_FALSE(QFile::exists(s.path("Temp/" + third)));
  // A new edit after an undo takes number 3 again and so writes the same file name. The deletion
  // by the undo must not catch the new file.
  w->InvertColor1Click();
  w->undoList()->waitForWrites();
  EXPECT_TRUE(QFile::exists(s.path("Temp/" + third)));

  w->Undo1Click();
  EXPECT_EQ(rgb(w->picture()), rgb(afterFirst));
  EXPECT_FALSE(QFile::exists(s.path("Temp/" + third)));
  w->Undo1Click();
  EXPECT_EQ(rgb(w->picture()), rgb(gradient()));
  EXPECT_FALSE(QFile::exists(s.path("Temp/" + second)));
  // At position 1 there is nothing left to undo: neither picture nor position changes.
  w->Undo1Click();  // snapshot 1 stays
  EXPECT_EQ(rgb(w->picture()), rgb(gradient()));
  EXPECT_EQ(w->undoList()->position(), 1);

  // Closing still asks although the picture is back at the file's pixels: undoing does not take
  // back the mark of a change.
  s.prompter.answers = {QMessageBox::No};  // do not save
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
  QCoreApplication::processEvents();
  ASSERT_EQ(snapshots(s).size(), 1);  // the namesake's snapshot 1 is left alone
  EXPECT_EQ(s.prompter.texts(), QStringList{"Do You want to Save File - " + path + "?"});
  EXPECT_FALSE(other->PICTCHG_FLG);
}

TEST(PictureWindow, UndoListKeepsAtMost301Snapshots) {
  QTemporaryDir dir;
  vardex::UndoList list(dir.path(), "w1-", "p.jpg");
  QImage img(1, 1, QImage::Format_RGB32);
  // 301 steps do not fit into one colour channel, so the count is split over red and green: step
  // 300 is red 44, green 1. No two steps have the same colour.
  for (int n = 1; n <= 301; ++n) {
    img.fill(qRgb(n % 256, n / 256, 0));
    ASSERT_TRUE(list.push(img)) << n;
  }
  EXPECT_EQ(list.entry(301), "w1-p@301.jpg");
  img.fill(Qt::white);
  // The push after the 301st is refused, and position and files stay as they are.
  EXPECT_FALSE(list.push(img));
  EXPECT_EQ(list.position(), 301);
  // Undo returns the picture of the step before, number 300, and deletes the file of the step it
  // leaves.
  const QImage back = list.undo();
  EXPECT_EQ(back.pixel(0, 0), qRgb(300 % 256, 1, 0));
  EXPECT_FALSE(QFile::exists(dir.filePath("w1-p@301.jpg")));
  list.removeAll();
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  // A write that fails in the background is reported on the list's owner's thread.
  QObject owner;
  QStringList failures;
  // The folder would have to lie below a plain file, so it cannot be created and the write is sure
  // to fail.
  vardex::UndoList blocked(dir.filePath("a-file-not-a-folder/Temp"), "w3-", "p.jpg");
  testing_support::writeFile(dir.filePath("a-file-not-a-folder"), "x");
  blocked.setFailureReport(&owner, [&](const QString& e) { failures << e; });
  // push returns true because it has merely queued the write. The failure arrives later through
  // the report.
  EXPECT_TRUE(blocked.push(img));
  // The report is delivered through the owner's event loop, which this wait keeps running.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !failures.isEmpty(); }, testing_support::kPatientMs));
  EXPECT_TRUE(failures.value(0).contains("p@1.jpg")) << failures.join('|').toStdString();
  // Names from outside never leave the folder.
  EXPECT_EQ(vardex::UndoList::snapshotName("w2-", "../..", 3), "w2-picture@3");
  // A name without an extension gives a snapshot without one. In the case above no usable base
  // name is left, so "picture" takes its place.
  EXPECT_EQ(vardex::UndoList::snapshotName("w2-", "noext", 1), "w2-noext@1");
}

TEST(PictureWindow, ZoomInFromTheViewAndZoomOutFromItsOwnCounter) {
  VardexSession s;
  s.start();
  TMDIChild1* w = open(s, writePicture(s, "z.png"));
  ASSERT_TRUE(w);
  // Magnifying adds 10 to the view's zoom of 100, so two clicks give 120.
  w->MagnifyingGlass1Click();
  w->MagnifyingGlass1Click();
  EXPECT_DOUBLE_EQ(w->Image1->zoom(), 120);
  // Zooming out does not start from the 120 shown. The window's own counter is still at 100, and
  // one step down gives 90.
  w->ZoomImage1Click();
  EXPECT_DOUBLE_EQ(w->Image1->zoom(), 90);
  // Eight steps of 10 lead from 90 to 10, the lowest zoom. One more click must change nothing.
  for (int i = 0; i < 8; ++i) w->ZoomImage1Click();
  EXPECT_DOUBLE_EQ(w->Image1->zoom(), 10);
  w->ZoomImage1Click();
  EXPECT_DOUBLE_EQ(w->Image1->zoom(), 10);
  w->Stretched1Click();
  EXPECT_TRUE(w->Image1->autoStretch());
  w->Normal1Click();
  EXPECT_DOUBLE_EQ(w->Image1->zoom(), 100);
}

TEST(PictureWindow, ValuePromptStartsAtItsIdentityAndHandsBackWhatItPreviewed) {
  VardexSession s;
  s.start();
  TMDIChild1* w = open(s, writePicture(s, "v.png"));
  ASSERT_TRUE(w);
  auto* prompt = qobject_cast<vardex::TImagPrmpt1*>(s.window->tools().ImagPrmpt1);
  ASSERT_TRUE(prompt);

  // Gamma starts at 1; Cancel leaves the picture and the undo list alone.
  int start = -1;
  scriptPrompt(s, [&](vardex::TImagPrmpt1* p) {
    start = p->TrackBar1->value();
    EXPECT_EQ(p->windowTitle(), "Gamma Correct Picture");
    EXPECT_EQ(p->preview().size(), gradient().size());
    p->CancelBtn->click();
  });
  w->GammaCorrect1Click();
  EXPECT_EQ(start, 1);
  EXPECT_EQ(w->undoList()->position(), 1);
  EXPECT_EQ(rgb(w->picture()), rgb(gradient()));

  // Stretch intensity, Green at 120: 0, 120, 0; two track changes preview the second once.
  scriptPrompt(s, [&](vardex::TImagPrmpt1* p) {
    EXPECT_TRUE(p->RDCOLOR->isVisibleTo(p));
    // The colour chosen decides which of the three effect values the track sets: with Green it is
    // the second, and the other two stay 0.
    p->GreenItem->setChecked(true);
    p->TrackBar1->setValue(50);
    p->TrackBar1->setValue(120);
    // A preview is computed from the stored work picture and not from the preview before it. If
    // the two track changes added up, the result would contain the effect of 50 as well as that of
    // 120.
    const QImage work = picture::read(vardex::promptWorkPicture());
    const QImage expected = vardex::TImagPrmpt1::applyEffect("STRETCH INTENSITY", work, 0, 120, 0, Qt::black);
    EXPECT_EQ(rgb(p->preview()), rgb(expected));
    p->OKBtn1->click();
  });
  w->StretchIntensity1Click();
  EXPECT_EQ(Globals1.EFFECT_VALUE1, 0);
  EXPECT_EQ(Globals1.EFFECT_VALUE2, 120);
  // Red and blue were 0 and green was 120, and these are the values the window applies after OK.
  // The first pixel has to show them.
  EXPECT_EQ(Globals1.EFFECT_VALUE3, 0);
  EXPECT_EQ(qGreen(w->picture().pixel(0, 0)), 120);
  EXPECT_EQ(qRed(w->picture().pixel(0, 0)), 0);
  EXPECT_EQ(w->undoList()->position(), 2);

  // An OK of 40, then the close box: 40 again.
  scriptPrompt(s, [](vardex::TImagPrmpt1* p) {
    p->TrackBar1->setValue(40);
    p->OKBtn1->click();
  });
  w->Contrast1Click();
  const QImage afterFirst = w->picture();
  // The close box drops the previewed 90 and hands back the 40 of the last OK. It is not a cancel:
  // the contrast is applied a second time, on top of afterFirst.
  scriptPrompt(s, [](vardex::TImagPrmpt1* p) {
    p->TrackBar1->setValue(90);
    p->close();
  });
  w->Contrast1Click();
  EXPECT_EQ(rgb(w->picture()), rgb(vardex::TImagPrmpt1::applyEffect("CONTRAST", afterFirst, 40, 0, 0, Qt::black)));
  // One snapshot for opening, one for the stretch and one for each contrast make four.
  EXPECT_EQ(w->undoList()->position(), 4);
}

TEST(PictureWindow, ResizeDialogKeepsOneRatioAndEnterHandsBack) {
  VardexSession s;
  s.start();
  auto* dialog = qobject_cast<vardex::TReSize1*>(s.window->tools().ReSize1);
  ASSERT_TRUE(dialog);
  // Both pairs are set, because the dialog uses the offered size as well as the original one for
  // its ratio. Here they agree at 400 to 300.
  Globals1.PICT_HEIGHT = Globals1.PICTORG_HEIGHT = 300;
  Globals1.PICT_WIDTH = Globals1.PICTORG_WIDTH = 400;
  dialog->FormShow();
  // Changing one box sets the other: 150 x 400 / 300 = 200, and then for a width of 100 the height
  // is 100 x 150 / 200 = 75.
  dialog->SpinHeight1->setValue(150);
  EXPECT_EQ(dialog->SpinWidth1->value(), 200);
  dialog->SpinWidth1->setValue(100);
  EXPECT_EQ(dialog->SpinHeight1->value(), 75);
  // Set to true beforehand so that it can be seen that Return clears it, which marks the sizes as
  // accepted.
  Globals1.CANCEL_FLG = true;
  QTest::keyClick(dialog->SpinWidth1, Qt::Key_Return);
  EXPECT_EQ(Globals1.PICT_WIDTH, 100);
  EXPECT_EQ(Globals1.PICT_HEIGHT, 75);
  EXPECT_FALSE(Globals1.CANCEL_FLG);

  // The window offers the picture as it shows: after a rotation, its new size.
  TMDIChild1* w = open(s, writePicture(s, "r.png", gradient(40, 30)));
  ASSERT_TRUE(w);
  scriptPrompt(s, [](vardex::TImagPrmpt1* p) {
    p->TrackBar1->setValue(90);
    p->OKBtn1->click();
  });
  w->RotateImage1Click();
  EXPECT_EQ(w->picture().size(), QSize(30, 40));
  int offeredH = 0, offeredW = 0;
  // onExec runs in place of the modal loop: it reads what is offered, types a new width, presses
  // OK and returns 1 as the dialog's result.
  s.prompter.onExec = [&](QDialog* d) {
    auto* r = qobject_cast<vardex::TReSize1*>(d);
    offeredH = r->SpinHeight1->value();
    offeredW = r->SpinWidth1->value();
    r->CHKRESAMPLE->setChecked(false);
    // The ratio is that of the turned picture: 60 x 40 / 30 = 80.
    r->SpinWidth1->setValue(60);  // height follows: 80
    r->OKBtn1->click();
    return 1;
  };
  w->ResizeImage1Click();
  EXPECT_EQ(offeredH, 40);
  EXPECT_EQ(offeredW, 30);
  EXPECT_EQ(w->picture().size(), QSize(60, 80));
  // The last pixel is at the far corner. If it is opaque, the enlarged picture has been filled
  // right to its edge.
  EXPECT_EQ(qAlpha(w->picture().pixel(59, 79)), 255);
}

// A typed height keeps the ratio of the picture as its window opened, a typed width that of the
// size offered; any size from 1 up to 999999 is taken, and one that memory cannot hold is
// refused with a message.
TEST(PictureWindow, ResizeTakesTheOriginalRatioForHeightsAndLargeSizes) {
  VardexSession s;
  s.start();
  TMDIChild1* w = open(s, writePicture(s, "r.png", gradient(40, 30)));
  ASSERT_TRUE(w);
  scriptPrompt(s, [](vardex::TImagPrmpt1* p) {
    p->TrackBar1->setValue(90);
    p->OKBtn1->click();
  });
  w->RotateImage1Click();  // offered 30 x 40 from now on; opened as 40 x 30
  ASSERT_EQ(w->picture().size(), QSize(30, 40));

  struct Step {
    const char* box;  // the spin box typed into
    int value;
    int height, width;  // both boxes afterwards
  };
  // The cases run in order on the same picture, and each starts from the size the one before left.
  // The second case is offered 200 x 150 because the first produced it.
  const struct {
    QList<Step> steps;
    bool keepAspect;
    QSize result;  // the picture afterwards
  } cases[] = {
      {{{"SpinHeight1", 150, 150, 200}}, true, QSize(200, 150)},  // 150 x 40 / 30
      {{{"SpinWidth1", 60, 45, 60}}, true, QSize(60, 45)},        // 60 x 150 / 200
      {{{"SpinHeight1", 0, 1, 1}}, true, QSize(1, 1)},            // never 0
      {{{"SpinWidth1", 999999, 1, 999999}}, false, QSize(999999, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.steps.first().box + std::to_string(c.steps.first().value));
    s.prompter.onExec = [&](QDialog* d) {
      auto* r = qobject_cast<vardex::TReSize1*>(d);
      // click() emits clicked() as a user's click does; setChecked() would change the box without
      // that signal.
      if (r->CHKASPECT->isChecked() != c.keepAspect) r->CHKASPECT->click();
      r->CHKRESAMPLE->setChecked(false);
      for (const Step& step : c.steps) {
        // One box is typed into and both are read, so the step checks the limit of the typed value
        // and the value derived from it. A height of 0 becomes 1, and its width 1 x 40 / 30 is cut
        // to 1.
        r->findChild<QSpinBox*>(step.box)->setValue(step.value);
        EXPECT_EQ(r->SpinHeight1->value(), step.height);
        EXPECT_EQ(r->SpinWidth1->value(), step.width);
      }
      r->OKBtn1->click();
      return 1;
    };
    w->ResizeImage1Click();
    EXPECT_EQ(w->picture().size(), c.result);
  }
  EXPECT_TRUE(s.prompter.messages.isEmpty()) << s.prompter.texts().join('|').toStdString();

  // More than memory holds: said, and the picture stays.
  s.prompter.onExec = [&](QDialog* d) {
    auto* r = qobject_cast<vardex::TReSize1*>(d);
    // The picture is already 999999 wide, so this asks for about a million million pixels, some 4
    // TB at four bytes a pixel.
    r->SpinHeight1->setValue(999999);
    r->OKBtn1->click();
    return 1;
  };
  w->ResizeImage1Click();
  EXPECT_EQ(s.prompter.texts(),
            QStringList{"A picture of 999999 x 999999 pixels needs more memory than is free."});
  // The refusal leaves the picture of the last case untouched.
  EXPECT_EQ(w->picture().size(), QSize(999999, 1));
}

TEST(PictureWindow, AnEffectInsideAnEllipseLeavesTheRestAlone) {
  VardexSession s;
  s.start();
  TMDIChild1* w = open(s, writePicture(s, "e.png"));
  ASSERT_TRUE(w);
  w->SelectAreaEllipse1Click();
  // Dragging from 20,15 to 30,25 spans a box of 10 x 10 pixels, which is also the size of the crop
  // further down.
  w->Image1MouseDown({20, 15}, Qt::LeftButton);
  w->Image1MouseMove({30, 25});
  w->Image1MouseUp({30, 25}, Qt::LeftButton);
  ASSERT_FALSE(w->selectionMask().isNull());
  // Image2 holds the selected part, and the size in Globals1 now follows it and not the whole
  // picture.
  EXPECT_EQ(Globals1.PICT_WIDTH, w->Image2.width());
  w->InvertColor1Click();
  const QImage mask = w->selectionMask(), before = rgb(gradient()), after = rgb(w->picture());
  int changed = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      // Black in the mask means outside the selection; there the pixel has to be exactly the old
      // one. Elsewhere it is counted as changed or not, since the edge of the ellipse need not
      // change fully.
      if (qGray(mask.pixel(x, y)) == 0) ASSERT_EQ(after.pixel(x, y), before.pixel(x, y));
      else changed += after.pixel(x, y) != before.pixel(x, y);
    }
  // An ellipse in a 10 x 10 box covers about 78 pixels, and inverting alters any colour because
  // 255 - v is never equal to v. 20 leaves ample room for the edge.
  EXPECT_GT(changed, 20);
  EXPECT_FALSE(QFile::exists(s.path("Temp/nothing")));

  // Crop takes a snapshot and counts as a change.
  w->CropImage1Click();
  EXPECT_EQ(w->picture().size(), QSize(10, 10));
  // Snapshot 1 is the opened file, 2 the inverted ellipse and 3 the crop.
  EXPECT_EQ(w->undoList()->position(), 3);
  // Undoing the crop brings back the full size, not just the old colours.
  w->Undo1Click();
  EXPECT_EQ(w->picture().size(), QSize(40, 30));
  // Right button release drops the selection.
  w->SelectAreaRectangle1Click();
  w->Image1MouseDown({1, 1}, Qt::RightButton);
  w->Image1MouseMove({5, 5});
  w->Image1MouseUp({5, 5}, Qt::RightButton);
  EXPECT_FALSE(w->SELECTAREA_FLG);
}

TEST(PictureWindow, CropAloneMakesClosingAsk) {
  VardexSession s;
  s.start();
  const QString path = writePicture(s, "c.png");
  TMDIChild1* w = open(s, path);
  ASSERT_TRUE(w);
  w->CropImage1Click();  // outside selection mode: nothing
  EXPECT_FALSE(w->PICTCHG_FLG);
  w->SelectAreaRectangle1Click();
  w->Image1MouseDown({2, 2}, Qt::LeftButton);
  w->Image1MouseMove({6, 6});
  w->Image1MouseUp({6, 6}, Qt::LeftButton);
  // This is the sole edit in the test, so the question on closing can come from the crop alone.
  w->CropImage1Click();
  s.prompter.answers = {QMessageBox::No};
  qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
  EXPECT_EQ(s.prompter.texts(), QStringList{"Do You want to Save File - " + path + "?"});
}

TEST(PictureWindow, SaveOptionsSetTheQualityAndCancelWritesNothing) {
  VardexSession s;
  s.start();
  // A picture with detail, so quality and compression make a difference in size.
  QImage noisy(160, 120, QImage::Format_RGB32);
  // The products wrap at 256 at a different pace in each channel, which gives many sharp jumps
  // that are hard to compress.
  for (int y = 0; y < noisy.height(); ++y)
    for (int x = 0; x < noisy.width(); ++x) noisy.setPixel(x, y, qRgb(x * 7 % 256, (x * y) % 256, y * 13 % 256));
  const QString path = s.path("detail.png");
  ASSERT_TRUE(noisy.save(path));
  TMDIChild1* w = open(s, path);
  ASSERT_TRUE(w);
  // control is the object name of the spin box on the options step, which differs between JPEG and
  // PNG.
  struct Case {
    const char* file;
    const char* control;
    int value;
  };
  const Case cases[] = {{"low.jpg", "QualityEdit", 20},     {"high.jpg", "QualityEdit", 98},
                        {"fast.png", "CompressionEdit", 0}, {"small.png", "CompressionEdit", 9}};
  QStringList offered;
  for (const Case& c : cases) {
    s.prompter.files = {s.path(c.file)};
    s.prompter.onExec = [&](QDialog* d) {
      auto* edit = d->findChild<QSpinBox*>(c.control);
      // If the expected box is missing the step is cancelled, no file is written, and the check
      // below stops at this case by name.
      if (!edit) return int(QDialog::Rejected);
      // Read before the new value is set. The second JPEG is offered 90 again although the first
      // was saved with 20, so a choice is not carried over.
      offered << QString::number(edit->value());
      edit->setValue(c.value);
      return int(QDialog::Accepted);
    };
    w->SaveBtnClick();
    ASSERT_TRUE(QFile::exists(s.path(c.file))) << c.file;
    EXPECT_EQ(picture::read(s.path(c.file)).size(), noisy.size()) << c.file;
  }
  // The defaults offered: JPEG quality 90, PNG compression 6.
  EXPECT_EQ(offered, (QStringList{"90", "90", "6", "6"}));
  EXPECT_LT(QFileInfo(s.path("low.jpg")).size(), QFileInfo(s.path("high.jpg")).size());
  EXPECT_LT(QFileInfo(s.path("small.png")).size(), QFileInfo(s.path("fast.png")).size());
  // Lossless either way.
  EXPECT_EQ(rgb(picture::read(s.path("small.png"))), rgb(noisy));

  // Cancel on the options step writes nothing, also over an existing file.
  s.prompter.onExec = [](QDialog*) { return int(QDialog::Rejected); };
  s.prompter.files = {s.path("none.jpg")};
  w->SaveBtnClick();
  EXPECT_FALSE(QFile::exists(s.path("none.jpg")));
  const QByteArray before = testing_support::readFile(s.path("high.jpg"));
  s.prompter.files = {s.path("high.jpg")};
  // Replacing is agreed to and the options step is then cancelled. The old file must survive, so
  // it may not be emptied or removed on the Yes.
  s.prompter.answers = {QMessageBox::Yes};
  w->SaveBtnClick();
  EXPECT_EQ(testing_support::readFile(s.path("high.jpg")), before);
}

TEST(PictureWindow, SaveAsksBeforeReplacingAndWritesEveryFilter) {
  VardexSession s;
  s.start();
  const QString path = writePicture(s, "photo.jpg");
  const QByteArray original = testing_support::readFile(path);
  TMDIChild1* w = open(s, path);
  ASSERT_TRUE(w);
  w->InvertColor1Click();
  // "photo" gets the shown file's extension upper-cased, the dialog's default: a new file
  // beside "photo.jpg", asked about only once it is there; No leaves it as it was.
  s.prompter.onExec = [](QDialog*) { return int(QDialog::Accepted); };
  s.prompter.files = {s.path("photo")};
  w->SaveBtnClick();
  EXPECT_TRUE(s.prompter.texts().isEmpty()) << s.prompter.texts().join('|').toStdString();
  ASSERT_TRUE(QFileInfo::exists(s.path("photo.JPG")));
  const QByteArray upper = testing_support::readFile(s.path("photo.JPG"));
  // The same name a second time: photo.JPG now exists, so this time the question comes.
  s.prompter.files = {s.path("photo")};
  s.prompter.answers = {QMessageBox::No};
  w->SaveBtnClick();
  EXPECT_EQ(s.prompter.texts(), QStringList{"Do You want to Replace File - " + s.path("photo.JPG") + "?"});
  EXPECT_EQ(testing_support::readFile(s.path("photo.JPG")), upper);
  EXPECT_EQ(testing_support::readFile(path), original);
  // The options answer and the recorded messages are cleared, so that the checks further down
  // count their own messages alone.
  s.prompter.onExec = nullptr;
  s.prompter.messages.clear();

  const QStringList filters = TMDIChild1::saveFilters();
  ASSERT_EQ(filters.size(), 15);
  const QImage shown = w->picture();
  {
    // Answers the save dialog with a file name and the filter chosen on it.
    struct FilterPrompter : testing_support::ScriptedPrompter {
      QString chosen, filter;
      QString saveFileName(QWidget*, const QString&, const QString&, const QString&, QString* f) override {
        *f = filter;
        return chosen;
      }
    } fp;
    fp.onExec = [](QDialog*) { return int(QDialog::Accepted); };  // the options step as offered
    QDir().mkpath(s.path("out"));
    for (const QString& filter : filters) {
      // The part after "(*." is the extension with a closing bracket, which chopped(1) removes:
      // "bmp)" becomes "bmp".
      const QString ext = filter.section("(*.", 1).chopped(1);
      // The file is named after the whole filter text without its punctuation, so that filters
      // with the same extension do not overwrite each other: "OS/2 Bitmap (BMP) (*.bmp)" gives
      // OS2BitmapBMPbmp.bmp.
      const QString target = s.path("out/" + QString(filter).remove(QRegularExpression("[^A-Za-z0-9]")) + "." + ext);
      fp.chosen = target;
      fp.filter = filter;
      w->SaveBtnClick();
      QString error;
      const QImage back = picture::read(target, &error);
      ASSERT_FALSE(back.isNull()) << filter.toStdString() << " " << error.toStdString();
      EXPECT_EQ(back.size(), shown.size()) << filter.toStdString();
      // These formats are expected to give back the exact pixels. For the others the size is
      // compared, since JPEG, for one, alters colours.
      if (ext == "png" || ext == "bmp" || ext == "tif" || ext == "ppm" || ext == "tga")
        EXPECT_EQ(rgb(back), rgb(shown)) << filter.toStdString();
      // A BMP starts with a 14-byte file header, so byte 14 is the first of the next header, which
      // begins with its own size: 12 for OS/2 and 40 for Windows.
      if (filter.startsWith("OS/2")) EXPECT_EQ(quint8(testing_support::readFile(target).at(14)), 12);
      if (filter.startsWith("Windows")) EXPECT_EQ(quint8(testing_support::readFile(target).at(14)), 40);
    }
    EXPECT_TRUE(fp.messages.isEmpty()) << fp.texts().join('|').toStdString();
  }
  ui::setPrompter(&s.prompter);
  s.prompter.messages.clear();

  // A failed write names the file and leaves the old one whole: a format nothing writes.
  const QString inside = s.path("kept.xyz");
  testing_support::writeFile(inside, "old contents");
  s.prompter.files = {inside};
  s.prompter.answers = {QMessageBox::Yes};
  w->SaveBtnClick();
  // Two messages: the question about replacing the file, answered Yes, and then the failure.
  ASSERT_EQ(s.prompter.messages.size(), 2);
  EXPECT_TRUE(s.prompter.messages.last().text.startsWith("Cannot save " + inside));
  EXPECT_EQ(testing_support::readFile(inside), "old contents");
}

namespace {

// The desktop's own save dialog, run as a user runs it; the program's questions are recorded
// and answered Yes, and so is any question the dialog itself asks.
struct DesktopSaveDialog : ui::DesktopPrompter {
  QStringList asked;
  // Records the text and answers at once without showing a box, so what the timer of the test
  // below finds on screen comes from the dialog itself.
  QMessageBox::StandardButton message(QWidget*, QMessageBox::Icon, const QString&, const QString& text,
                                      QMessageBox::StandardButtons, QMessageBox::StandardButton) override {
    asked << text;
    return QMessageBox::Yes;
  }
  // The options step is accepted unseen. The choice of a file name is not overridden and so runs
  // in the real dialog.
  int exec(QDialog*) override { return QDialog::Accepted; }
};

}  // namespace

TEST(PictureWindow, SavingOverItsOwnFileAsksOnce) {
  VardexSession s;
  s.start();
  const QString path = writePicture(s, "own.bmp");
  TMDIChild1* w = open(s, path);
  ASSERT_TRUE(w);
  w->InvertColor1Click();
  DesktopSaveDialog desktop;
  ui::setPrompter(&desktop);
  // The save dialog starts on the file's own name: Return takes it.
  QTimer answer;
  // SaveBtnClick does not return while the dialog is open, so a timer ticking inside the dialog's
  // own loop has to answer it.
  answer.setInterval(50);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      // A question from the dialog is added to the same list as the program's, so asking twice
      // makes the list longer than the one entry expected.
      desktop.asked << box->text();
      box->button(QMessageBox::Yes)->click();
    } else if (qobject_cast<QFileDialog*>(modal) && QApplication::focusWidget()) {
      // Posted: the dialog's own question runs a loop of its own, in which this timer must tick.
      QPointer<QWidget> focus = QApplication::focusWidget();
      // The QPointer becomes null if the widget is deleted before the posted call runs, and the
      // key is then not sent.
      QTimer::singleShot(0, [focus] {
        if (focus) QTest::keyClick(focus, Qt::Key_Return);
      });
    }
  });
  answer.start();
  w->SaveBtnClick();
  answer.stop();
  // desktop lives on this test's stack, so the session's prompter is put back before it goes.
  ui::setPrompter(&s.prompter);
  EXPECT_EQ(desktop.asked, QStringList{"Do You want to Replace File - " + path + "?"});
  EXPECT_EQ(rgb(picture::read(path)), rgb(w->picture()));
}

TEST(PictureWindow, TheMainSaveAsOffersThePictureFormatsAndKeepsTheEdits) {
  VardexSession s;
  s.start();
  const QString path = writePicture(s, "scene.png");
  TMDIChild1* w = open(s, path);
  ASSERT_TRUE(w);
  w->InvertColor1Click();
  s.prompter.onExec = [](QDialog*) { return int(QDialog::Accepted); };
  s.prompter.files = {s.path("copy")};
  s.window->SaveActiveFileAs();
  ASSERT_EQ(s.prompter.saveDialogs.size(), 1);
  // The main window has to offer the same filters, in the same order, as the picture window's own
  // Save.
  EXPECT_EQ(s.prompter.saveDialogs[0].filter, TMDIChild1::saveFilters().join(";;"));
  EXPECT_EQ(s.prompter.saveDialogs[0].offeredFilter, "Portable Network Graphics (PNG) (*.png)");
  // The name without extension gets the window's default, and the edited picture is written.
  ASSERT_TRUE(QFileInfo::exists(s.path("copy.PNG")));
  EXPECT_EQ(rgb(picture::read(s.path("copy.PNG"))), rgb(w->picture()));
  // Shows that the edited picture differs from the file on disk, so the check above could not pass
  // with a plain copy.
  EXPECT_NE(rgb(w->picture()), rgb(picture::read(path)));
}

// Two entries of the main Save As share ".bmp": the chosen one decides which bitmap is written
// (the header's size: 12 for OS/2, 40 for Windows), and ImageMagick reads the same pixels.
TEST(PictureWindow, TheMainSaveAsWritesTheBitmapKindChosen) {
  VardexSession s;
  s.start();
  TMDIChild1* w = open(s, writePicture(s, "kind.bmp"));
  ASSERT_TRUE(w);
  w->InvertColor1Click();
  s.prompter.onExec = [](QDialog*) { return int(QDialog::Accepted); };
  const struct {
    const char* filter;
    const char* name;
    int headerSize;
  } cases[] = {{"OS/2 Bitmap (BMP) (*.bmp)", "os2.bmp", 12}, {"Windows Bitmap (BMP) (*.bmp)", "windows.bmp", 40}};
  for (const auto& c : cases) {
    s.prompter.files = {s.path(c.name)};
    // The filter is scripted with the name, because ".bmp" alone does not say which of the two
    // kinds is meant.
    s.prompter.selectedFilters = {c.filter};
    s.window->SaveActiveFileAs();
    const QByteArray written = testing_support::readFile(s.path(c.name));
    // Byte 14 can be read safely past this point: 18 bytes are the file header of 14 and the four
    // that hold the next header's size.
    ASSERT_GT(written.size(), 18) << c.name;
    EXPECT_EQ(quint8(written.at(14)), c.headerSize) << c.name;
    const QString ppm = s.path(QString(c.name) + ".ppm");
    // Needs ImageMagick's convert on the machine. An outside reader is used so that a mistake
    // shared by the program's own writer and reader does not go unnoticed.
    ASSERT_EQ(testing_support::runProgram("convert", {s.path(c.name), ppm}), 0) << c.name;
    EXPECT_EQ(rgb(QImage(ppm)), rgb(w->picture())) << c.name;
  }
}

TEST(PictureWindow, AddGoesToTheFirstAlbumByItsOwnName) {
  VardexSession s;
  // Written before start, so that the session finds two albums. The first has " - " within its
  // name, which must not be taken for a separator and cut to "A".
  testing_support::writeFile(s.path("Organizer.Ini"), "A - B|@| |@|first|@|A\r\nC|@| |@|second|@|A\r\n");
  s.start();
  const QString path = writePicture(s, "album.png");
  TMDIChild1* w = open(s, path);
  ASSERT_TRUE(w);
  w->AddPictBtnClick();
  vardex::TMDIChild6* editor = vardex::organizerEditor(*s.window);
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->ORLIST_NAME, "A - B");
  bool found = false;
  // The picture has to hang below the first album. Finding it anywhere in the tree would not be
  // enough, as there is a second one.
  for (QTreeWidgetItem* item : editor->TreeView1->findItems("album.png", Qt::MatchContains | Qt::MatchRecursive))
    found = found || (item->parent() && item->parent()->text(0).trimmed().startsWith("A - B"));
  EXPECT_TRUE(found);
  EXPECT_TRUE(s.prompter.messages.isEmpty()) << s.prompter.texts().join('|').toStdString();
}

TEST(PictureWindow, AddWithoutAnAlbumOpensTheEditorOnly) {
  VardexSession s;
  s.start();
  TMDIChild1* w = open(s, writePicture(s, "lonely.png"));
  ASSERT_TRUE(w);
  w->AddPictBtnClick();
  vardex::TMDIChild6* editor = vardex::organizerEditor(*s.window);
  ASSERT_TRUE(editor);
  // With no album to take it, the picture is not added anywhere, yet the editor is there for the
  // user to create one.
  EXPECT_TRUE(editor->TreeView1->findItems("lonely.png", Qt::MatchContains | Qt::MatchRecursive).isEmpty());
}

TEST(PictureWindow, ItsMenusJoinTheMainBarByTheirGroups) {
  VardexSession s;
  s.start();
  TMDIChild1* w = open(s, writePicture(s, "menus.png"));
  ASSERT_TRUE(w);
  // The menus join the bar when the picture window becomes active, so it is activated before the
  // bar is read.
  s.window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
  QStringList visible;
  QAction* help = nullptr;
  for (QAction* a : s.window->menuBar()->actions()) {
    // Hidden entries are skipped: what counts is the order the user sees, and that just one Help
    // is among it.
    if (!a->isVisible()) continue;
    visible << a->text();
    if (a->text() == "&Help") help = a;
  }
  EXPECT_EQ(visible, QStringList({"&File", "&Search", "&Tools", "&Utilities", "&Organize", "&Edit",
                                  "&View", "&Image", "&Color", "&Window", "&Help"}));
  // The Help shown is the window's own, with its picture-editing page.
  ASSERT_TRUE(help && help->menu());
  EXPECT_EQ(help->menu()->actions().first()->text(), "Help with Picture Editing");
}

TEST(PictureWindow, ToolButtonsShowOurPicturesOverTheirCaptions) {
  VardexSession s;
  s.start();
  TMDIChild1* w = open(s, writePicture(s, "buttons.png"));
  ASSERT_TRUE(w);
  for (const char* name : {"TNormalBtn", "TStretchBtn", "TMagBtn", "TBrightBtn", "TContrastBtn", "TResizeBtn",
                           "TFlipBtn", "GammaBtn", "TResolBtn", "TRotateBtn", "TRedEyeBtn", "TInvertBtn",
                           "TUndoBtn", "TRectangle", "TEllipseBtn", "TRRectBtn", "TUserBtn", "SaveBtn",
                           "AddPictBtn", "HelpBtn"}) {
    // Looked up by object name below the window's toolbar, so a button that was renamed or moved
    // elsewhere fails with its name.
    auto* b = w->AdvToolBar1->findChild<QToolButton*>(name);
    ASSERT_TRUE(b) << name;
    EXPECT_FALSE(b->icon().isNull()) << name;
    EXPECT_FALSE(b->text().isEmpty()) << name;
    EXPECT_FALSE(b->toolTip().isEmpty()) << name;
    EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << name;
  }
}

TEST(PictureWindow, OneCtrlBBrightensOnce) {
  VardexSession s;
  s.start();
  QImage grey(4, 4, QImage::Format_RGB32);
  // An even grey makes the steps countable: one brightening turns 100 into 110, and a second would
  // go beyond that.
  grey.fill(qRgb(100, 100, 100));
  TMDIChild1* w = open(s, writePicture(s, "key.png", grey));
  ASSERT_TRUE(w);
  s.window->activateWindow();
  // Shortcuts work in the active window alone, so the test waits for it before sending a key.
  ASSERT_TRUE(QTest::qWaitForWindowActive(s.window.get()));
  s.window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
  w->Image1->setFocus();
  // The main window's thumbnail item gives its key up while the picture window is active.
  auto* thumbs = s.window->findChild<QAction*>("ViewThumbNails1");
  ASSERT_TRUE(thumbs);
  EXPECT_TRUE(thumbs->shortcut().isEmpty());
  // If two enabled actions held Ctrl+B, Qt would treat the key as ambiguous and trigger neither,
  // leaving the pixel at 100.
  QTest::keyClick(w->Image1, Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(w->picture().pixel(0, 0), qRgb(110, 110, 110));
  EXPECT_EQ(w->undoList()->position(), 2);
}

TEST(PictureWindow, ViewThumbNailsOpensTheMainWindowsThumbnails) {
  VardexSession s;
  s.start();
  TMDIChild1* w = open(s, writePicture(s, "t.png"));
  ASSERT_TRUE(w);
  QAction* thumbs = nullptr;
  // The item is found by its caption in the picture window's own menu, not in the main window's,
  // which has one of its own.
  for (QAction* a : w->AdvMainMenu1->findChildren<QAction*>())
    if (a->text() == "View Thumb Nails") thumbs = a;
  ASSERT_TRUE(thumbs);
  EXPECT_TRUE(thumbs->shortcut().isEmpty());  // Ctrl+B brightens
  Globals1.THUMBWIN_FLG = false;
  Globals1.THMBCHG_FLG = true;
  thumbs->trigger();
  bool shown = false;
  // The thumbnail window is recognised by the object name of its inner widget; a sub-window
  // without a widget is passed over.
  for (QMdiSubWindow* sub : s.window->mdiArea()->subWindowList())
    shown = shown || (sub->widget() && sub->widget()->objectName() == "TMDIChild5");
  EXPECT_TRUE(shown);
}

// A snapshot that cannot be written (Temp is not a folder any more) is told in a box naming the
// file and the reason, once for the window however many edits fail alike; the status bar keeps
// a short form that fits its panel.
TEST(PictureWindow, ASnapshotNotWrittenIsToldOnceInFull) {
  VardexSession s;
  s.start();
  const QString path = writePicture(s, "held.png");
  const QString temp = s.path("Temp");
  // Temp is replaced after start and before the picture opens, so the write of snapshot 1 fails as
  // well as those of both edits.
  ASSERT_TRUE(QDir(temp).removeRecursively());
  testing_support::writeFile(temp, "a file where the folder was");
  TMDIChild1* w = open(s, path);
  ASSERT_TRUE(w);
  QToolButton* invert = w->AdvToolBar1->findChild<QToolButton*>("TInvertBtn");
  invert->click();
  invert->click();
  // Every write done and its report delivered: the later failures are not told again.
  w->undoList()->waitForWrites();
  QCoreApplication::processEvents();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !s.prompter.messages.isEmpty(); }, testing_support::kPatientMs)) << "awaited: the box";
  // Three writes have failed by now, one for opening and two for the edits, and a single box may
  // have come.
  ASSERT_EQ(s.prompter.messages.size(), 1) << s.prompter.texts().join('|').toStdString();
  const QString text = s.prompter.messages.first().text;
  EXPECT_TRUE(text.startsWith("Undo cannot come back to the picture as it is now: its snapshot could not be "
                              "written.\n\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("held@")) << "the snapshot's file is named: " << text.toStdString();
  EXPECT_EQ(s.window->StatusPanels[0]->text(), "Undo step not kept");
  EXPECT_EQ(w->picture().pixel(0, 0), gradient().pixel(0, 0)) << "both edits applied: inverted twice";
}
