// The Photos tab in a started main window: opening, effects through the value prompt, undo
// through the snapshot files, crop, resize, rotation, the save question and Save.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include "brontel/viewers/PhotosEffects.h"
#include "brontel/viewers/PhotosTab.h"
#include "brontel/viewers/PhotosView.h"
#include "brontel/viewers/TPictPrmt1.h"
#include "platform/picture/Picture.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/FloatTiff.h"
#include "tests/support/PagedTiff.h"
#include "tests/support/PngChunks.h"
#include "tests/support/SignedTiff.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

using namespace brontel;
using brontel_tests::StartedWindow;
using testing_support::readFile;
using testing_support::runProgram;

namespace {

QImage photo(int w = 120, int h = 80) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x * 2, y * 3, (x / 10 + y / 10) % 2 ? 200 : 40));
  return img;
}

QImage argb(const QImage& i) { return i.convertToFormat(QImage::Format_ARGB32); }

// A TIFF of several 8 by 8 grey pages, uncompressed, written from the format: each page's
// pixels, then its directory of nine entries.
QByteArray pagedTiff(int pages) {
  QByteArray out("II*\0", 4);
  auto u16 = [&](quint16 v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
  auto u32 = [&](quint32 v) { u16(quint16(v & 0xffff)); u16(quint16(v >> 16)); };
  u32(8);
  for (int p = 0; p < pages; ++p) {
    const quint32 pixels = quint32(out.size());
    out.append(QByteArray(64, char(40 + 60 * p)));
    const quint32 directory = quint32(out.size());
    // The first directory's place was written as 8; the pixels come first, so point past them.
    if (p == 0) out.replace(4, 4, QByteArray::fromRawData(reinterpret_cast<const char*>(&directory), 4));
    u16(9);
    const quint32 entries[9][3] = {{256, 3, 8}, {257, 3, 8}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1},
                                   {273, 4, pixels}, {277, 3, 1}, {278, 3, 8}, {279, 4, 64}};
    for (const auto& e : entries) {
      u16(quint16(e[0]));
      u16(quint16(e[1]));
      u32(1);
      u32(e[2]);
    }
    // The next directory follows the next page's pixels.
    u32(p + 1 < pages ? quint32(out.size() + 4 + 64) : 0);
  }
  return out;
}

// The main window with the Photos tab and a prompter that answers its dialogs.
struct PhotosFixture : ::testing::Test {
  StartedWindow w;
  PhotosTab* tab = nullptr;
  QStringList savePaths;      // where each Save dialog started
  QList<double> promptValues;  // the value the prompt is given, in order; OK after each
  bool confirmAnswer = true;   // the answer to the save question

  void SetUp() override {
    ASSERT_TRUE(w.start());
    w.window->resize(900, 700);
    w.window->show();
    tab = w.window->photos();
    w.prompter.onExec = [this](QDialog* d) {
      if (d->objectName() == "TPictPrmt1") {
        auto* p = static_cast<TPictPrmt1*>(d);
        if (promptValues.isEmpty()) return int(QDialog::Rejected);
        p->setValue(promptValues.takeFirst());
        p->findChild<QPushButton*>("OKBtn")->click();
        return d->result();
      }
      if (d->objectName() == "TMessageWin1") {
        d->findChild<QPushButton*>(confirmAnswer ? "OKBtn" : "CancelBtn")->click();
        return d->result();
      }
      return int(QDialog::Rejected);
    };
  }
  QString temp(const QString& name) const { return QDir(w.window->PICTFOLDER).filePath(name); }
  QString write(const QString& name, const QImage& img = photo()) {
    const QString path = w.path(name);
    EXPECT_TRUE(picture::write(img, path));
    return path;
  }
  // Clicks a button and waits for the edit it starts, if any, to finish.
  void click(const char* name) {
    auto* b = w.find<QPushButton>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !tab->isBusy(); }, testing_support::kPatientMs)) << name;
  }
};

}  // namespace

TEST_F(PhotosFixture, ThreeEffectsUndoneThreeTimesGiveTheOriginalBack) {
  // A lossy format too: the snapshots hold PNG bytes under the picture's own extension.
  for (const QString ext : {"png", "jpg"}) {
    const QString path = write("Beach." + ext);
    w.window->ProcessFile(path);
    EXPECT_EQ(w.window->TabControl1()->currentWidget(), tab);
    const QImage original = tab->picture();
    const auto snapshot = [&](int n) { return temp(QStringLiteral("Beach@%1.%2").arg(n).arg(ext)); };
    EXPECT_TRUE(QFile::exists(snapshot(1)));
    promptValues = {0.4, 3, 30};
    click("BrightBtn");
    click("BlurBtn");
    click("SwirlBtn");
    EXPECT_NE(argb(tab->picture()), argb(original));
    EXPECT_TRUE(w.window->NEEDSAVE_FLG);
    for (int n = 2; n <= 4; ++n) EXPECT_TRUE(QFile::exists(snapshot(n))) << n;
    EXPECT_EQ(w.window->IMAGE_ARRPOS, 4);
    for (int n = 4; n >= 2; --n) {
      click("UndoBtn");
      EXPECT_FALSE(QFile::exists(snapshot(n))) << n;
    }
    EXPECT_EQ(argb(tab->picture()), argb(original)) << ext.toStdString();
    click("UndoBtn");  // at the picture as opened: stays, its snapshot stays
    EXPECT_EQ(argb(tab->picture()), argb(original));
    EXPECT_TRUE(QFile::exists(snapshot(1)));
    confirmAnswer = false;  // the next picture drops these edits
  }
}

TEST_F(PhotosFixture, CancelInThePromptChangesNothing) {
  w.window->ProcessFile(write("a.png"));
  const QImage before = tab->picture();
  promptValues.clear();
  click("HueBtn");
  EXPECT_EQ(argb(tab->picture()), argb(before));
  EXPECT_FALSE(w.window->NEEDSAVE_FLG);
  EXPECT_TRUE(w.window->CANCEL_FLG);
  EXPECT_EQ(w.prompter.dialogsShown.last(), "TPictPrmt1");
}

TEST_F(PhotosFixture, InvertAndGrayNeedNoPrompt) {
  w.window->ProcessFile(write("a.png"));
  const QImage before = tab->picture();
  click("InvertBtn");
  click("InvertBtn");
  EXPECT_EQ(argb(tab->picture()), argb(before));
  click("GrayBtn");
  const QImage grey = argb(tab->picture());
  EXPECT_EQ(qRed(grey.pixel(50, 10)), qBlue(grey.pixel(50, 10)));
  EXPECT_TRUE(w.prompter.dialogsShown.filter("TPictPrmt1").isEmpty());
}

TEST_F(PhotosFixture, EditsOfAGoToAEvenWhenTheCurrentFileMovedToB) {
  const QString a = write("A.png");
  const QString b = write("B.png", photo(60, 40));
  const QByteArray bBytes = readFile(b);
  w.window->ProcessFile(a);
  click("InvertBtn");
  const QImage edited = tab->picture();
  w.window->CURRENT_PATH = b;  // as a thumbnail double-click does before opening
  confirmAnswer = true;
  w.window->ProcessFile(b);
  EXPECT_EQ(w.prompter.dialogsShown.count("TMessageWin1"), 1);
  EXPECT_EQ(w.window->MESSAGEWIN_MSG, "Do you want to Save Changes to the File - A.png ?");
  EXPECT_EQ(argb(picture::read(a)), argb(edited));
  EXPECT_EQ(readFile(b), bBytes);
  EXPECT_EQ(tab->picture().size(), QSize(60, 40));
  EXPECT_TRUE(w.prompter.texts().isEmpty());
}

TEST_F(PhotosFixture, NoMeansTheEditsAreDroppedAndTheFileKept) {
  const QString a = write("A.png");
  const QByteArray aBytes = readFile(a);
  w.window->ProcessFile(a);
  click("InvertBtn");
  confirmAnswer = false;
  w.window->ProcessFile(write("B.png"));
  EXPECT_EQ(readFile(a), aBytes);
  EXPECT_FALSE(w.window->NEEDSAVE_FLG);
}

TEST_F(PhotosFixture, AFailedSaveNamesTheFileAndKeepsTheEditedPicture) {
  const QString a = write("A.png");
  w.window->ProcessFile(a);
  click("InvertBtn");
  const QImage edited = tab->picture();
  // The save target can no longer be written: a folder now stands in its place.
  ASSERT_TRUE(QFile::remove(a));
  ASSERT_TRUE(QDir().mkdir(a));
  w.window->ProcessFile(write("B.png", photo(30, 30)));
  ASSERT_EQ(w.prompter.messages.size(), 1);
  EXPECT_TRUE(w.prompter.messages[0].text.contains(a));
  EXPECT_TRUE(w.window->NEEDSAVE_FLG);
  EXPECT_EQ(argb(tab->picture()), argb(edited));
}

TEST_F(PhotosFixture, SaveOffersTheOwnTargetsExtensionAndWritesEachFormat) {
  const QString a = write("A.gif");
  w.window->ProcessFile(a);
  w.window->CURRENT_PATH = w.path("song.mp3");  // another tab's current file
  const QStringList exts = {"bmp", "ico", "jpg", "jpeg", "png", "gif", "tif", "wmf"};
  for (const QString& ext : exts) w.prompter.files << w.path("out/saved." + ext);
  QDir().mkpath(w.path("out"));
  for (int i = 0; i < exts.size(); ++i) click("SavePicBtn");
  for (const QString& ext : exts) {
    const QImage back = picture::read(w.path("out/saved." + ext));
    EXPECT_EQ(back.size(), tab->picture().size()) << ext.toStdString();
  }
  EXPECT_FALSE(w.window->NEEDSAVE_FLG);
  EXPECT_EQ(tab->HLDPATH2, w.path("out"));
  EXPECT_EQ(tab->saveTarget(), w.path("out/saved.wmf"));
}

TEST_F(PhotosFixture, RotateSwapsTheSidesAndResizeKeepsTheRatio) {
  w.window->ProcessFile(write("a.png", photo(120, 80)));
  promptValues = {90};
  click("RotateBtn");
  EXPECT_EQ(tab->picture().size(), QSize(80, 120));
  const int before = w.window->IMAGE_ARRPOS;
  w.prompter.onExec = [](QDialog* d) {
    d->findChild<QSpinBox*>("SPWIDTH")->setValue(40);
    d->findChild<QPushButton*>("OKBtn")->click();
    return d->result();
  };
  click("ResizeBtn");
  EXPECT_EQ(tab->picture().size(), QSize(40, 60));
  EXPECT_EQ(w.window->IMAGE_ARRPOS, before + 2);  // one snapshot before, one after
  click("UndoBtn");
  EXPECT_EQ(tab->picture().size(), QSize(80, 120));
}

TEST_F(PhotosFixture, CropCutsTheDraggedRectangleInPicturePixels) {
  w.window->ProcessFile(write("a.png", photo(120, 80)));
  auto* view = tab->view();
  const QRectF drawn = view->drawnRect();
  const QPoint origin = drawn.topLeft().toPoint();
  click("CropBtn");
  EXPECT_TRUE(w.window->DRAW_FLG);
  QTest::mousePress(view, Qt::LeftButton, {}, origin + QPoint(70, 50));
  QTest::mouseMove(view, origin + QPoint(20, 10));  // dragged up and to the left
  QTest::mouseRelease(view, Qt::LeftButton, {}, origin + QPoint(20, 10));
  EXPECT_EQ(tab->picture().size(), QSize(50, 40));
  EXPECT_EQ(argb(tab->picture()).pixel(0, 0), argb(photo()).pixel(20, 10));
  EXPECT_FALSE(w.window->DRAW_FLG);
  // A right-button press ends drawing mode without cutting.
  click("CropBtn");
  QTest::mousePress(view, Qt::RightButton, {}, origin + QPoint(5, 5));
  QTest::mousePress(view, Qt::LeftButton, {}, origin + QPoint(5, 5));
  QTest::mouseRelease(view, Qt::LeftButton, {}, origin + QPoint(30, 30));
  EXPECT_EQ(tab->picture().size(), QSize(50, 40));
  // The next picture starts without drawing mode or any cut.
  click("CropBtn");
  w.window->ProcessFile(write("b.png", photo(90, 70)));
  EXPECT_FALSE(w.window->DRAW_FLG);
  EXPECT_EQ(tab->picture().size(), QSize(90, 70));
}

TEST_F(PhotosFixture, DoubleClickSwitchesBetweenOriginalAndStretch) {
  w.window->ProcessFile(write("a.png", photo(40, 30)));
  auto* view = tab->view();
  EXPECT_EQ(view->wrapMode(), PhotosView::WrapMode::Original);
  EXPECT_EQ(view->drawnRect().size(), QSizeF(40, 30));
  QTest::mouseDClick(view, Qt::LeftButton);
  EXPECT_EQ(view->wrapMode(), PhotosView::WrapMode::Stretch);
  EXPECT_EQ(view->drawnRect(), QRectF(view->rect()));
  QTest::mouseDClick(view, Qt::LeftButton);
  EXPECT_EQ(view->wrapMode(), PhotosView::WrapMode::Original);
}

TEST_F(PhotosFixture, AnUnreadablePictureLeavesTheTabAsItWas) {
  w.window->ProcessFile(write("a.png", photo(40, 30)));
  const QString bad = w.path("broken.psd");
  testing_support::writeFile(bad, "8BPS not really");
  w.window->ProcessFile(bad);
  EXPECT_EQ(tab->picture().size(), QSize(40, 30));
  EXPECT_TRUE(w.window->Label1()->text().contains("broken.psd"));
  click("InvertBtn");
  click("UndoBtn");  // the undo list goes on from the picture on show
  EXPECT_EQ(argb(tab->picture()), argb(photo(40, 30)));
}

TEST_F(PhotosFixture, APictureFromAFormatWeCannotWriteIsOfferedSaveAs) {
  const QString psd = w.path("art.psd");
  ASSERT_EQ(testing_support::runProgram("convert", {write("src.png"), psd}), 0);
  const QByteArray psdBytes = readFile(psd);
  w.window->ProcessFile(psd);
  ASSERT_FALSE(tab->picture().isNull());
  click("InvertBtn");
  w.prompter.files << w.path("art-edited");
  w.window->ProcessFile(write("next.png"));
  EXPECT_EQ(readFile(psd), psdBytes);
  EXPECT_TRUE(readFile(w.path("art-edited.bmp")).startsWith("BM"));  // the dialog's kept choice
  EXPECT_TRUE(w.prompter.texts().isEmpty());
}

TEST_F(PhotosFixture, ACapturedFrameIsANewPictureWithoutASaveTarget) {
  const QString a = write("A.png");
  const QByteArray aBytes = readFile(a);
  w.window->ProcessFile(a);
  tab->loadNewPicture(photo(64, 48));
  EXPECT_TRUE(w.window->NEEDSAVE_FLG);
  EXPECT_TRUE(tab->saveTarget().isEmpty());
  EXPECT_EQ(w.window->IMAGE_ARRPOS, 1);
  click("UndoBtn");
  EXPECT_EQ(tab->picture().size(), QSize(64, 48));  // never back into A's snapshots
  // Answering OK to the save question offers the Save dialog; cancelling it writes nothing.
  w.window->ProcessFile(write("B.png"));
  EXPECT_EQ(readFile(a), aBytes);
  EXPECT_TRUE(w.prompter.dialogsShown.contains("TMessageWin1"));
}

namespace {

// Records where the Save dialog starts and which filter it offers first.
struct RecordingPrompter : testing_support::ScriptedPrompter {
  QString lastPath, lastFilters, lastSelected;
  QString saveFileName(QWidget* parent, const QString& caption, const QString& path, const QString& filter,
                       QString* selected) override {
    lastPath = path;
    lastFilters = filter;
    lastSelected = selected ? *selected : QString();
    return ScriptedPrompter::saveFileName(parent, caption, path, filter, selected);
  }
};

}  // namespace

TEST_F(PhotosFixture, SaveStartsFromThePhotosOwnTargetNotTheCurrentFile) {
  const QString a = write("A.gif");
  w.window->ProcessFile(a);
  w.window->CURRENT_PATH = w.path("song.mp3");  // media opens set it to a song
  RecordingPrompter rec;
  rec.onExec = w.prompter.onExec;
  rec.files << w.path("plain");  // typed without an extension
  click("SavePicBtn");
  EXPECT_TRUE(rec.lastSelected.startsWith("Gif")) << rec.lastSelected.toStdString();
  EXPECT_TRUE(rec.lastPath.endsWith("A.gif")) << rec.lastPath.toStdString();
  EXPECT_TRUE(rec.lastFilters.startsWith("Bitmap (*.bmp);;Icon (*.ico)"));
  EXPECT_TRUE(readFile(w.path("plain.gif")).startsWith("GIF89a"));
  // An extension nobody can write is refused with a message, and nothing is written.
  rec.files << w.path("odd.xyz");
  click("SavePicBtn");
  EXPECT_FALSE(QFile::exists(w.path("odd.xyz")));
  ASSERT_EQ(rec.messages.size(), 1);
  EXPECT_TRUE(rec.messages[0].text.contains("odd.xyz"));
}

TEST(PhotosClosing, AnEditedPictureIsOfferedForSavingInSingleFileModeBeforeAnyMouseMove) {
  StartedWindow w;
  const QString path = w.path("Only.png");
  ASSERT_TRUE(picture::write(photo(), path));
  ASSERT_TRUE(w.start({path}));
  w.window->show();
  ASSERT_TRUE(w.window->singleFileMode());
  ASSERT_TRUE(w.window->FIRST_TIME_FLG);
  auto* tab = w.window->photos();
  ASSERT_EQ(tab->picture().size(), photo().size());
  // The snapshots go to a private folder, not the current one.
  const QString snapshots = w.window->PICTFOLDER;
  EXPECT_FALSE(snapshots.isEmpty());
  EXPECT_TRUE(QFile::exists(QDir(snapshots).filePath("Only@1.png")));
  w.find<QPushButton>("InvertBtn")->click();
  ASSERT_TRUE(QTest::qWaitFor([tab] { return !tab->isBusy(); }, testing_support::kPatientMs));
  // Closing asks Yes/No/Cancel, as it asks every window holding unsaved work.
  w.prompter.answers = {QMessageBox::Yes};
  w.window->close();
  ASSERT_EQ(w.prompter.messages.size(), 1);
  EXPECT_EQ(w.prompter.messages[0].text,
            "The picture Only.png has changes that are not saved.\n\nSave them before Brontel closes?");
  EXPECT_EQ(argb(picture::read(path)), argb(tab->picture()));
  w.window.reset();
  EXPECT_FALSE(QDir(snapshots).exists());
}

TEST_F(PhotosFixture, PrintSendAndInternetHandOverOrSaySoInTheStatusBar) {
  const QString a = write("A.png");
  w.window->ProcessFile(a);
  click("PrintPicBtn");
  EXPECT_TRUE(w.find<QWidget>("PrintFle1")->isVisible());
  QStringList got;
  QObject::connect(tab, &PhotosTab::printRequested, [&](const QString& p) { got << "print " + p; });
  QObject::connect(tab, &PhotosTab::sendRequested, [&](const QString& p) { got << "send " + p; });
  QObject::connect(tab, &PhotosTab::internetRequested, [&] { got << "internet"; });
  click("PrintPicBtn");
  click("SendPictBtn");
  click("InternetBtn");
  EXPECT_EQ(got, (QStringList{"print " + a, "send " + a, "internet"}));
}

TEST_F(PhotosFixture, AnEditStillRunningWhenAnotherPictureOpensIsDropped) {
  w.window->ProcessFile(write("A.png"));
  w.find<QPushButton>("InvertBtn")->click();  // runs off the window's thread; not waited for
  EXPECT_TRUE(tab->isBusy());
  EXPECT_FALSE(w.find<QWidget>("ToolBar5")->isEnabled());
  const QString b = write("B.png", photo(50, 40));
  w.window->ProcessFile(b);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !tab->isBusy(); }, testing_support::kPatientMs));
  EXPECT_EQ(argb(tab->picture()), argb(photo(50, 40)));
  EXPECT_EQ(w.window->IMAGE_ARRPOS, 1);
  EXPECT_FALSE(w.window->NEEDSAVE_FLG);
  EXPECT_TRUE(w.find<QWidget>("ToolBar5")->isEnabled());
}

// A name the chooser returned without extension is completed afterwards; the chooser never
// asked about the completed name, so an existing file of that name needs its own question.
TEST_F(PhotosFixture, ACompletedNameNeverReplacesAFileUnasked) {
  struct Case {
    const char* typed;      // what the chooser returns
    bool exists;            // "plain.gif" is there before
    QMessageBox::StandardButton answer;
    bool replaced;          // "plain.gif" holds the picture afterwards
    int questions;          // our replace questions asked
  };
  const Case cases[] = {
      {"plain", true, QMessageBox::No, false, 1},
      {"plain", true, QMessageBox::Yes, true, 1},
      {"plain", false, QMessageBox::No, true, 0},
      // The chooser leaves the question about a name that is there to the tab, which asks once.
      {"plain.gif", true, QMessageBox::No, false, 1},
      {"plain.gif", true, QMessageBox::Yes, true, 1},
  };
  const QString a = write("A.gif");
  w.window->ProcessFile(a);
  for (const Case& c : cases) {
    const QString target = w.path("plain.gif");
    QFile::remove(target);
    if (c.exists) testing_support::writeFile(target, "keep me");
    w.prompter.messages.clear();
    w.prompter.files << w.path(c.typed);
    w.prompter.answers << c.answer;
    click("SavePicBtn");
    w.prompter.answers.clear();
    EXPECT_EQ(readFile(target).startsWith("GIF8"), c.replaced) << c.typed << c.exists;
    int asked = 0;
    for (const auto& m : w.prompter.messages) asked += m.text.contains("replace");
    EXPECT_EQ(asked, c.questions) << c.typed << c.exists;
    EXPECT_FALSE(w.prompter.saveDialogs.last().asksReplace);
  }
}

TEST_F(PhotosFixture, SavingAtAnotherOpenAsksBeforeReplacingWhatTheNameCompletesTo) {
  // A captured frame and a picture of a kind that cannot be written back both go through the
  // chooser; declining the replacement keeps the edited picture and the file.
  const QString psd = w.path("art.psd");
  ASSERT_EQ(testing_support::runProgram("convert", {write("src.png"), psd}), 0);
  for (const bool captured : {true, false}) {
    SCOPED_TRACE(captured ? "captured frame" : "unwritable format");
    if (captured)
      tab->loadNewPicture(photo(64, 48));
    else {
      w.window->ProcessFile(psd);
      click("InvertBtn");
    }
    const QImage edited = tab->picture();
    testing_support::writeFile(w.path("cap.bmp"), "keep me");
    w.prompter.files << w.path("cap");
    w.prompter.answers << QMessageBox::No;
    w.window->ProcessFile(write("next.png"));
    EXPECT_EQ(readFile(w.path("cap.bmp")), "keep me");
    EXPECT_TRUE(w.window->NEEDSAVE_FLG);
    EXPECT_EQ(argb(tab->picture()), argb(edited));
    w.prompter.answers.clear();
    confirmAnswer = false;  // drop it to go on
    w.window->ProcessFile(write("next.png"));
    confirmAnswer = true;
  }
}

TEST_F(PhotosFixture, AFailedSaveAtCloseKeepsTheWindowAndTheEdits) {
  const QString a = write("A.png");
  w.window->ProcessFile(a);
  click("InvertBtn");
  const QImage edited = tab->picture();
  const int undoPosition = w.window->IMAGE_ARRPOS;
  ASSERT_TRUE(QFile::remove(a));
  ASSERT_TRUE(QDir().mkdir(a));  // the save target cannot be written
  EXPECT_FALSE(w.window->close());
  EXPECT_TRUE(w.window->isVisible());
  EXPECT_TRUE(w.window->NEEDSAVE_FLG);
  EXPECT_EQ(argb(tab->picture()), argb(edited));
  EXPECT_EQ(w.window->IMAGE_ARRPOS, undoPosition);
  EXPECT_TRUE(w.window->Label1()->text().contains("not saved"));
  ASSERT_FALSE(w.prompter.messages.isEmpty());
  EXPECT_TRUE(w.prompter.messages.last().text.contains(a));
  // Once the target can be written the window closes.
  ASSERT_TRUE(QDir().rmdir(a));
  EXPECT_TRUE(w.window->close());
  EXPECT_EQ(argb(picture::read(a)), argb(edited));
}

TEST_F(PhotosFixture, AReleaseWhileAnEditRunsStillEndsTheCropDrag) {
  w.window->ProcessFile(write("a.png", photo(120, 80)));
  auto* view = tab->view();
  const QPoint origin = view->drawnRect().topLeft().toPoint();
  click("CropBtn");
  QTest::mousePress(view, Qt::LeftButton, {}, origin + QPoint(10, 10));
  tab->InvertBtnClick();
  ASSERT_TRUE(tab->isBusy());
  QTest::mouseRelease(view, Qt::LeftButton, {}, origin + QPoint(40, 40));
  EXPECT_FALSE(w.window->DRAW_FLG);
  ASSERT_TRUE(QTest::qWaitFor([this] { return !tab->isBusy(); }, testing_support::kPatientMs));
  EXPECT_EQ(tab->picture().size(), QSize(120, 80));  // nothing was cut
}

TEST(PhotosSingleFile, APictureThatCannotBeShownSaysSoAsInNormalMode) {
  for (const bool single : {true, false}) {
    SCOPED_TRACE(single ? "single-file mode" : "normal mode");
    StartedWindow w;
    const QString bad = w.path("broken.png");
    testing_support::writeFile(bad, "\x89PNG not really");
    if (single) {
      ASSERT_TRUE(w.start({bad}));
      w.window->show();
    } else {
      ASSERT_TRUE(w.start());
      w.window->show();
      w.window->ProcessFile(bad);
    }
    EXPECT_TRUE(w.window->Label1()->text().startsWith("Cannot show " + bad)) << w.window->Label1()->text().toStdString();
  }
}

TEST_F(PhotosFixture, ACutOffPictureIsShownAndTheStatusSaysItIsDamaged) {
  const QByteArray whole = picture::encode(photo(64, 64), "jpg");
  testing_support::writeFile(w.path("cut.jpg"), whole.left(whole.size() / 2));
  w.window->ProcessFile(w.path("cut.jpg"));
  EXPECT_EQ(tab->picture().size(), QSize(64, 64));
  EXPECT_TRUE(w.window->Label1()->text().contains("damaged"));
}

// Saving over a picture that holds several (an animated GIF, a TIFF of pages) keeps one: the user
// is told what goes before the file is replaced, and No leaves it whole.
TEST_F(PhotosFixture, SavingOverSeveralFramesOrPagesSaysTheOthersAreLost) {
  const QString gif = w.path("anim.gif");
  QByteArray out, err;
  ASSERT_EQ(runProgram("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=32x32:rate=1", "-frames:v", "3",
                                  "-y", gif},
                       &out, &err),
            0)
      << err.toStdString();
  const QString tif = w.path("pages.tif");
  testing_support::writeFile(tif, pagedTiff(3));
  ASSERT_EQ(QImageReader(gif).imageCount(), 3);
  ASSERT_EQ(QImageReader(tif).imageCount(), 3);

  // "Save Changes" when another picture opens.
  const QByteArray gifBytes = readFile(gif);
  w.window->ProcessFile(gif);
  click("InvertBtn");
  confirmAnswer = true;
  w.prompter.answers << QMessageBox::No;
  const QString next = write("next.png");
  w.window->ProcessFile(next);
  ASSERT_EQ(w.prompter.messages.size(), 1);
  EXPECT_EQ(w.prompter.texts().last(),
            "anim.gif holds 3 frames, but only the one shown is saved: the other 2 frames will be lost.\n\n"
            "Do you want to replace it?");
  EXPECT_EQ(readFile(gif), gifBytes);
  EXPECT_TRUE(w.window->NEEDSAVE_FLG);  // the edited picture stays on show
  EXPECT_EQ(tab->saveTarget(), gif);
  w.prompter.answers << QMessageBox::Yes;
  w.window->ProcessFile(next);
  EXPECT_EQ(QImageReader(gif).imageCount(), 1);
  EXPECT_EQ(tab->saveTarget(), next);

  // "Save" onto a TIFF of pages.
  const QByteArray tifBytes = readFile(tif);
  click("InvertBtn");
  w.prompter.files << tif;
  w.prompter.answers << QMessageBox::No;
  click("SavePicBtn");
  EXPECT_TRUE(w.prompter.texts().last().startsWith("pages.tif holds 3 pages, but only the one shown is saved: the "
                                                   "other 2 pages will be lost."))
      << w.prompter.texts().last().toStdString();
  EXPECT_EQ(readFile(tif), tifBytes);
  EXPECT_TRUE(w.window->NEEDSAVE_FLG);

  // A file of one picture is replaced after the plain question.
  const qsizetype asked = w.prompter.messages.size();
  w.prompter.files << next;
  click("SavePicBtn");
  ASSERT_EQ(w.prompter.messages.size(), asked + 1);
  EXPECT_EQ(w.prompter.texts().last(), next + " already exists.\nDo you want to replace it?");
  EXPECT_FALSE(w.window->NEEDSAVE_FLG);
}

// An animated PNG keeps its frames in chunks Qt's reader does not count: "Save Changes" over one
// names the frames that go, as for a GIF.
TEST_F(PhotosFixture, SaveChangesOverAnAnimatedPngAsksFirst) {
  const QString apng = w.path("anim.png");
  QByteArray err;
  ASSERT_EQ(runProgram("ffmpeg", {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=32x32:rate=1", "-frames:v", "3",
                                  "-f", "apng", "-plays", "0", "-y", apng},
                       nullptr, &err),
            0)
      << err.toStdString();
  const QByteArray before = readFile(apng);
  w.window->ProcessFile(apng);
  click("InvertBtn");
  confirmAnswer = true;
  w.prompter.answers << QMessageBox::No;
  w.window->ProcessFile(write("next.png"));
  ASSERT_EQ(w.prompter.messages.size(), 1);
  EXPECT_EQ(w.prompter.texts().last(),
            "anim.png holds 3 frames, but only the one shown is saved: the other 2 frames will be lost.\n\n"
            "Do you want to replace it?");
  EXPECT_EQ(readFile(apng), before);
  EXPECT_TRUE(w.window->NEEDSAVE_FLG);
}

// Save onto a file that is there asks one question: the dialog leaves it to the tab, and the tab
// asks once, naming the pages that go. A TIFF of a hundred thousand pages is counted only so far.
TEST_F(PhotosFixture, SavingOntoAFileThatIsThereAsksOnce) {
  const QString many = w.path("many.tif");
  testing_support::writeFile(many, testing_support::pagedTiff(100000));
  const QByteArray manyBytes = readFile(many);
  w.window->ProcessFile(write("shown.png"));
  click("InvertBtn");
  w.prompter.files << many;
  w.prompter.answers << QMessageBox::No;
  click("SavePicBtn");
  ASSERT_EQ(w.prompter.saveDialogs.size(), 1);
  EXPECT_FALSE(w.prompter.saveDialogs.last().asksReplace);
  ASSERT_EQ(w.prompter.messages.size(), 1) << w.prompter.texts().join('|').toStdString();
  EXPECT_EQ(w.prompter.texts().last(),
            "many.tif holds more than 1000 pages, but only the one shown is saved: all the others will be lost.\n\n"
            "Do you want to replace it?");
  EXPECT_EQ(readFile(many), manyBytes);
  EXPECT_TRUE(w.window->NEEDSAVE_FLG);

  // Yes replaces it with the one picture, still with one question.
  w.prompter.files << many;
  w.prompter.answers << QMessageBox::Yes;
  click("SavePicBtn");
  EXPECT_EQ(w.prompter.messages.size(), 2);
  EXPECT_FALSE(w.prompter.saveDialogs.last().asksReplace);
  EXPECT_EQ(QImageReader(many).imageCount(), 1);
  EXPECT_FALSE(w.window->NEEDSAVE_FLG);
}

// After Save As the picture is the saved file: the status line names it, and so do the question
// when another picture opens and the one when the program closes; their Yes writes to it, and
// the file opened first keeps its bytes.
TEST_F(PhotosFixture, AfterSaveAsTheTabAndItsQuestionsNameTheSavedFile) {
  const QString a = write("A.png");
  const QByteArray aBytes = readFile(a);
  w.window->ProcessFile(a);
  click("InvertBtn");
  const QString b = w.path("B.png");
  w.prompter.files << b;
  click("SavePicBtn");
  ASSERT_TRUE(QFileInfo::exists(b));
  EXPECT_EQ(w.window->Label1()->text(), b);

  click("InvertBtn");
  confirmAnswer = true;
  w.window->ProcessFile(write("C.png", photo(30, 30)));
  EXPECT_EQ(w.window->MESSAGEWIN_MSG, "Do you want to Save Changes to the File - B.png ?");
  EXPECT_EQ(argb(picture::read(b)), argb(picture::read(a)));  // inverted twice
  EXPECT_EQ(readFile(a), aBytes);

  w.prompter.files << w.path("D.png");
  click("SavePicBtn");
  click("InvertBtn");
  w.prompter.answers << QMessageBox::No;
  EXPECT_TRUE(w.window->close());
  ASSERT_FALSE(w.prompter.messages.isEmpty());
  EXPECT_TRUE(w.prompter.messages.last().text.startsWith("The picture D.png has changes"))
      << w.prompter.messages.last().text.toStdString();
}

// An elevation raster of floating-point samples, shown stretched: Save onto itself unedited and
// Save As a new TIFF keep its samples; once edited, saving over it names the samples that go
// before anything is replaced, and No leaves the file whole.
TEST_F(PhotosFixture, AFloatingPointTiffKeepsItsSamplesUntilEditedAndSaysSoThen) {
  std::vector<float> heights;
  QList<int> expected;
  for (int i = 1; i <= 36; ++i) {
    heights.push_back(float(i));
    expected << i;
  }
  const QString elev = w.path("elev.tif");
  testing_support::writeFile(elev, testing_support::floatRasterTiff(heights, 6, 6));
  const QByteArray before = readFile(elev);
  w.window->ProcessFile(elev);
  ASSERT_EQ(tab->picture().size(), QSize(6, 6));
  EXPECT_EQ(qGray(tab->picture().pixel(5, 5)), 255);

  w.prompter.files << elev;
  w.prompter.answers << QMessageBox::Yes;
  click("SavePicBtn");
  ASSERT_EQ(w.prompter.messages.size(), 1);
  EXPECT_EQ(w.prompter.texts().last(), elev + " already exists.\nDo you want to replace it?");
  EXPECT_TRUE(readFile(elev) == before) << "saved unedited over itself, the file changed";

  const QString copy = w.path("copy.tif");
  w.prompter.files << copy;
  click("SavePicBtn");
  EXPECT_EQ(w.prompter.messages.size(), 1);
  EXPECT_EQ(testing_support::imageMagickSampleFormat(copy), "floating-point");
  EXPECT_EQ(testing_support::imageMagickWholeSamples(copy), expected);

  click("InvertBtn");
  w.prompter.files << elev;
  w.prompter.answers << QMessageBox::No;
  click("SavePicBtn");
  ASSERT_EQ(w.prompter.messages.size(), 2);
  EXPECT_EQ(w.prompter.texts().last(),
            "elev.tif is replaced by the picture shown, and its floating-point samples (32 bits each) will be lost: "
            "the picture is saved as 8-bit colour.\n\nDo you want to replace it?");
  EXPECT_TRUE(readFile(elev) == before);
  EXPECT_TRUE(w.window->NEEDSAVE_FLG);
}

// An edited raster of floating-point, signed or 16-bit samples, or a CMYK photo, saved over its
// own file: the question names the samples or colours that go; No leaves the file byte for byte,
// Yes writes the picture shown as 8-bit colour.
TEST_F(PhotosFixture, AnEditedRasterOfSamplesSavedOverItselfSaysWhatGoes) {
  std::vector<float> heights;
  std::vector<qint16> depths;
  QList<QByteArray> greys;
  for (int i = 0; i < 36; ++i) {
    heights.push_back(float(i + 1));
    depths.push_back(qint16(i < 6 ? -32768 : -400 + i * 90));
    if (i % 6 == 0) greys << QByteArray();
    greys.last() += testing_support::bigEndian16(quint16(i * 1801 + 7));
  }
  const auto magick = [this](const char* name, const QStringList& kind) {
    EXPECT_EQ(runProgram("convert", QStringList{"-size", "6x6", "gradient:#a01080-#30f0c0"} + kind + QStringList{w.path(name)}), 0);
    return readFile(w.path(name));
  };
  const struct {
    const char* name;
    QByteArray file;
    const char* lost;
  } cases[] = {
      {"elev.tif", testing_support::floatRasterTiff(heights, 6, 6),
       "its floating-point samples (32 bits each) will be lost: the picture is saved as 8-bit colour"},
      {"sea.tif", testing_support::signedRasterTiff(depths, 6, 6),
       "its signed samples (16 bits each) will be lost: the picture is saved as 8-bit colour"},
      {"grey16.png", testing_support::pngFile(6, 6, 16, 0, greys),
       "its 16-bit samples will be lost: the picture is saved as 8-bit colour"},
      {"rgb16.tif", magick("rgb16.tif", {"-depth", "16"}),
       "its 16-bit samples will be lost: the picture is saved as 8-bit colour"},
      {"cmyk.jpg", magick("cmyk.jpg", {"-colorspace", "CMYK"}),
       "its CMYK colours will be lost: the picture is saved as RGB colour"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = w.path(c.name);
    testing_support::writeFile(path, c.file);
    w.window->ProcessFile(path);
    ASSERT_EQ(tab->picture().size(), QSize(6, 6));
    click("InvertBtn");
    const qsizetype asked = w.prompter.messages.size();
    w.prompter.files << path;
    w.prompter.answers << QMessageBox::No;
    click("SavePicBtn");
    ASSERT_EQ(w.prompter.messages.size(), asked + 1) << w.prompter.texts().join('|').toStdString();
    const QString question =
        QStringLiteral("%1 is replaced by the picture shown, and %2.\n\nDo you want to replace it?").arg(c.name, c.lost);
    EXPECT_EQ(w.prompter.texts().last().toStdString(), question.toStdString());
    EXPECT_TRUE(readFile(path) == c.file) << "No changed the file";
    EXPECT_TRUE(w.window->NEEDSAVE_FLG);

    w.prompter.files << path;
    w.prompter.answers << QMessageBox::Yes;
    click("SavePicBtn");
    ASSERT_EQ(w.prompter.messages.size(), asked + 2);
    EXPECT_EQ(w.prompter.texts().last().toStdString(), question.toStdString());
    EXPECT_EQ(testing_support::imageMagickDepthAndColours(path), "8 sRGB");
    if (!path.endsWith(".jpg")) {  // JPEG is lossy
      EXPECT_EQ(argb(picture::read(path)), argb(tab->picture()));
    }
    EXPECT_FALSE(w.window->NEEDSAVE_FLG);
  }
}
