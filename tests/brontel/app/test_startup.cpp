/*
 * Checks how the program starts, opens files, switches tabs and closes, using a whole window over
 * a temporary data root, and tests the helpers for window placement, Temp folders, volumes and
 * program calls directly. Options that a start should find are seeded into Options.cds beforehand,
 * because the window reads them while starting. ProcessFile() may return before its work is done:
 * texts are loaded and zips extracted in the background, so the tests wait for isLoading() or
 * extraction() before looking at the result. Questions and messages go to a prompter, which hands
 * out queued answers and records what was said.
 */
#include <gtest/gtest.h>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>
#include <sys/stat.h>

#include <QPushButton>
#include <QAction>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>

#include "brontel/app/DataFolders.h"
#include "brontel/app/OptionsRecord.h"
#include "brontel/app/THelpWin1.h"
#include "brontel/app/WindowPlacement.h"
#include "brontel/browse/FoldersTab.h"
#include "brontel/share/CloudTab.h"
#include "brontel/share/Tethering.h"
#include "brontel/viewers/DocumentsTab.h"
#include "brontel/viewers/PhotosTab.h"
#include "brontel/viewers/DatabaseTab.h"
#include "brontel/viewers/MusicTab.h"
#include "brontel/viewers/VideosTab.h"
#include "platform/cds/Dataset.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/MakeZip.h"
#include "tests/support/TestFiles.h"
#include "tests/support/Waits.h"

using namespace brontel;
using brontel_tests::StartedWindow;
using testing_support::makeZip;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// Sorted, so the result can be compared with a literal list in alphabetical order.
QStringList subfolders(const QString& root) {
  QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  names.sort();
  return names;
}

// A tenth of a second of silence as a WAV file: the players open what the file holds.
QByteArray silentWav() {
  // 8000 / 10 = 800 samples of two bytes each, so 1600 bytes of sound.
  const quint32 rate = 8000, bytes = rate / 10 * 2;
  QByteArray wav;
  QDataStream out(&wav, QIODevice::WriteOnly);
  // WAV numbers are little-endian, while QDataStream writes big-endian unless told otherwise.
  out.setByteOrder(QDataStream::LittleEndian);
  out.writeRawData("RIFF", 4);
  // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the format chunk and 8 for
  // the head of the data chunk make 36, and with the sound it comes to 1636.
  out << quint32(36 + bytes);
  out.writeRawData("WAVEfmt ", 8);
  // The format chunk is 16 bytes long: plain PCM, one channel, 8000 samples and 16000 bytes a
  // second, 2 bytes per sample frame, 16 bits per sample.
  out << quint32(16) << quint16(1) << quint16(1) << rate << rate * 2 << quint16(2) << quint16(16);
  out.writeRawData("data", 4);
  out << bytes;
  // Samples of 16 bits are signed, so zero bytes are silence.
  return wav + QByteArray(int(bytes), '\0');
}

// Writes one record the way the options dialog's OK does.
void seedOptions(const QString& root, const std::function<void(SharedState&)>& change = {}) {
  SharedState s;
  s.ROOTPATH = root;
  SetDefaultOptions(s);
  if (change) change(s);
  ASSERT_TRUE(UpDateOptionsFile(s, {}, QDir(root).filePath("Options.cds")));
}

// A file that cannot be opened and one without records both give an invalid QVariant, which
// toInt() turns into 0.
QVariant storedField(const QString& file, int pos) {
  cds::Dataset d;
  if (!d.open(file, true) || d.recordCount() == 0) return {};
  d.first();
  return d.value(pos);
}

// Sends a made-up move straight to the widget, and the handlers have run when this returns. The
// window saves its rectangle and clears Temp on closing only after such a move, so the Closing
// tests use this to choose between the two cases.
void moveMouseOver(QWidget* w) {
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &move);
}

// Zips are extracted off the window's thread: waits until the extraction has reported.
void waitForExtraction(const StartedWindow& s) {
  // extraction() turning null is the sign that the work is over. If none was started, as after the
  // answer No, this returns at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.window->extraction() == nullptr; }, testing_support::kPatientMs));
}

// Gives just the permission bits. The struct starts zeroed, so a file that cannot be examined
// yields 0, which is not a mode the test expects.
int unixMode(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return int(st.st_mode & 0777);
}

}  // namespace

TEST(StartUp, NormalModeCreatesTheDataFoldersAndAnEmptyOptionsFile) {
  StartedWindow s;
  ASSERT_TRUE(s.start());
  EXPECT_EQ(subfolders(s.root.path()),
            (QStringList{"Catalogs", "DatabaseFiles", "EMailAttm", "MediaFiles", "Temp"}));
  ASSERT_TRUE(QFileInfo::exists(s.path("Options.cds")));
  QByteArray out;
  // The file is read by a separate program, so the check does not depend on this process's view of
  // it. It must have all its fields but no record yet.
  ASSERT_EQ(testing_support::runProgram(testing_support::binPath("cdsdump"), {s.path("Options.cds")},
                                        &out),
            0);
  EXPECT_TRUE(out.startsWith("fields 45\n")) << out.constData();
  EXPECT_TRUE(out.contains("records 0"));
  EXPECT_TRUE(isMarkedTempFolder(s.path("Temp")));
  // Read and write for the owner, nothing for anyone else.
  EXPECT_EQ(unixMode(s.path("Secrets.ini")), 0600);
  EXPECT_EQ(s.window->ROOTPATH, QDir::cleanPath(s.root.path()));
  // The folder fields end in a slash so that file names can be appended, while ROOTPATH has none.
  EXPECT_EQ(s.window->TEMP_PATH, s.path("Temp") + "/");
  EXPECT_EQ(s.window->SAVETOFLDR, s.path("MediaFiles") + "/");
  EXPECT_FALSE(s.window->singleFileMode());
}

TEST(StartUp, SingleFileModeOpensOnlyTheLastArgumentAndCreatesNothing) {
  StartedWindow s;
  // The picture comes first on the command line and must be ignored, which the empty PICTFILEPATH
  // below confirms.
  writeFile(s.path("a.jpg"), "not looked at");
  writeFile(s.path("b.txt"), "hello from b");
  s.startAndShow({s.path("a.jpg"), s.path("b.txt")});
  EXPECT_TRUE(s.window->singleFileMode());
  EXPECT_TRUE(subfolders(s.root.path()).isEmpty());
  EXPECT_FALSE(QFileInfo::exists(s.path("Options.cds")));
  EXPECT_FALSE(QFileInfo::exists(s.path("Secrets.ini")));
  EXPECT_EQ(s.window->activeTab()->objectName(), "TabDocs");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !s.window->documents()->isLoading(); }, testing_support::kPatientMs));
  EXPECT_EQ(s.find<QTextEdit>("RichEditor1")->toPlainText(), "hello from b");
  EXPECT_EQ(s.window->DOCFILE, s.path("b.txt"));
  EXPECT_TRUE(s.window->PICTFILEPATH.isEmpty());
  // Its work folder is its own, never the data root's Temp.
  EXPECT_FALSE(s.window->TEMP_PATH.startsWith(s.root.path()));
}

// Cursors and wireless bitmaps, named on the command line, open on the Photos tab as the
// README says, and are shown there.
TEST(StartUp, ACursorOrAWirelessBitmapOpensOnThePhotosTab) {
  // Qt can write icons and wireless bitmaps itself, so the sample files are made here in memory.
  QImage picture(32, 32, QImage::Format_ARGB32);
  picture.fill(Qt::black);
  QByteArray cursor;
  {
    QBuffer buffer(&cursor);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "ico"));
  }
  cursor[2] = 2;  // an icon file of type 2 is a cursor
  QByteArray wireless;
  {
    QBuffer buffer(&wireless);
    buffer.open(QIODevice::WriteOnly);
    // A wireless bitmap has one bit per pixel, hence the conversion to Mono before saving.
    ASSERT_TRUE(picture.convertToFormat(QImage::Format_Mono).save(&buffer, "wbmp"));
  }
  for (const auto& [name, bytes] : {std::pair{"arrow.cur", cursor}, std::pair{"sign.wbmp", wireless}}) {
    SCOPED_TRACE(name);
    StartedWindow s;
    writeFile(s.path(name), bytes);
    s.startAndShow({s.path(name)});
    EXPECT_EQ(s.window->activeTab()->objectName(), "TabPhotos");
    EXPECT_EQ(s.window->PICTFILEPATH, s.path(name));
    EXPECT_TRUE(s.window->DOCFILE.isEmpty());
  }
}

TEST(StartUp, ADataFolderThatCannotBeCreatedStopsTheStartWithAMessage) {
  StartedWindow s;
  // A plain file with the folder's name makes creating the folder fail, without any need to change
  // permissions.
  writeFile(s.path("Catalogs"), "a file where the folder should go");
  EXPECT_FALSE(s.start());
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_EQ(s.prompter.messages[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(s.prompter.messages[0].text.contains("Catalogs"));
  // The start must stop before it gets as far as creating the options file.
  EXPECT_FALSE(QFileInfo::exists(s.path("Options.cds")));
}

// With the user "ann" and the number 57, the caption ends in "- ann 57" and the profile in ":ann
// 57". With no user, only the number is left, without an extra blank.
TEST(StartUp, CaptionAndProfileCarryTheSameRandomSuffix) {
  struct Case {
    QString user;
    QString caption;
    QString profile;
  };
  const Case cases[] = {
      {"", R"(^Brontel Express for Windows - (\d+)$)", R"(^LumadexiaApp1:(\d+)$)"},
      {"ann", R"(^Brontel Express for Windows - ann (\d+)$)", R"(^LumadexiaApp1:ann (\d+)$)"},
  };
  for (const Case& c : cases) {
    StartedWindow s;
    // The user name has to be in the options file before the start, since caption and profile are
    // built from it.
    seedOptions(s.root.path(), [&](SharedState& o) { o.LOCAL_USER = c.user; });
    s.startAndShow();
    const auto caption = QRegularExpression(c.caption).match(s.window->windowTitle());
    ASSERT_TRUE(caption.hasMatch()) << s.window->windowTitle().toStdString();
    const auto profile = QRegularExpression(c.profile).match(s.window->TetheringAppProfile1()->text());
    ASSERT_TRUE(profile.hasMatch()) << s.window->TetheringAppProfile1()->text().toStdString();
    // The number differs from start to start, so only its range, 0 to 149, and its being the same
    // in both places can be checked.
    const int n = caption.captured(1).toInt();
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 149);
    EXPECT_EQ(profile.captured(1).toInt(), n);
    EXPECT_TRUE(s.window->TetheringAppProfile1()->isEnabled());
    EXPECT_TRUE(s.window->TethMangr1()->isEnabled());
  }
}

TEST(StartUp, DriveBoxHoldsTheFirstTwoVolumes) {
  struct Case {
    QStringList volumes;
    QStringList items;
    QString wkdrv;
  };
  // Of four volumes only the first two are listed, and with none found "/" stands in. WKDRV is the
  // first volume without its closing slash, so "/media/stick/" gives "/media/stick" and "/" gives
  // an empty string.
  const Case cases[] = {
      {{"/", "/boot", "/home", "/mnt/usb"}, {"/", "/boot"}, ""},
      {{"/"}, {"/"}, ""},
      {{}, {"/"}, ""},
      {{"/media/stick/", "/"}, {"/media/stick/", "/"}, "/media/stick"},
  };
  for (const Case& c : cases) {
    StartedWindow s;
    // The list has to be in place before the start, which fills the box from it.
    s.volumes = FixedVolumes(c.volumes);
    s.startAndShow();
    auto* box = s.find<QComboBox>("CMBDRVS");
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(box->currentIndex(), 0);
    EXPECT_EQ(s.window->WKDRV, c.wkdrv);
  }
}

TEST(StartUp, FirstShowingMakesFoldersActiveAndShowsTheQuickStart) {
  StartedWindow s;
  s.startAndShow();
  EXPECT_EQ(s.window->activeTab()->objectName(), "TabFolder");
  EXPECT_EQ(s.window->folders()->lastShownFolder(), "/");
  auto* tabs = s.find<QTabWidget>("TabControl1");
  // An ASSERT, because the loop below uses the tab's index to look into the list of names.
  ASSERT_EQ(tabs->count(), 11);
  EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
  const QStringList names = {"TabFolder", "TabThmbs",  "TabPhotos", "TabVideos",
                             "TabMusic",  "TabDocs",   "TabDatabase", "TabOrgnz",
                             "TabCatlg",  "TabEMail",  "TabDist"};
  for (int i = 0; i < tabs->count(); ++i) EXPECT_EQ(tabs->widget(i)->objectName(), names[i]);
  EXPECT_EQ(tabs->tabText(9), "Cloud/EMail");
  auto* quick = s.window->findChild<QWidget*>("TQuikStart1");
  ASSERT_NE(quick, nullptr);
  EXPECT_TRUE(quick->isVisible());
  // The save button belongs to a tab that is not in front. isVisibleTo() leaves out only whether
  // the window itself is shown.
  EXPECT_FALSE(s.find<QWidget>("DocSavBtn")->isVisibleTo(s.window.get()));
  EXPECT_EQ(s.find<QComboBox>("CMBFILTER")->currentIndex(), 18);
  EXPECT_EQ(s.find<QComboBox>("CMBFILTER2")->currentIndex(), 18);
  EXPECT_EQ(s.find<QLineEdit>("Edit1")->text(), "*.jpg");
  auto* open = s.find<OpenDialogSettings>("OpenDialog1");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->title, "Open Files to View");
  EXPECT_TRUE(open->filter.startsWith("Document and Text Files (*.TXT *.RTF"));
}

TEST(StartUp, QuickStartStaysHiddenWhenTheOptionsSaySo) {
  StartedWindow s;
  seedOptions(s.root.path(), [](SharedState& o) { o.RUNQKSTRT_FLG = false; });
  s.startAndShow();
  // The quick start is still created when the option is off, so it is found and only its
  // visibility is checked.
  EXPECT_FALSE(s.window->findChild<QWidget*>("TQuikStart1")->isVisible());
}

TEST(ProcessFile, TextOfUnknownKindGoesToTheDocumentsTab) {
  StartedWindow s;
  s.startAndShow();
  // The two bytes after "caf" are é in UTF-8, which checks the decoding. The CR and LF at the
  // line's end must come out as a single newline.
  writeFile(s.path("notes.xyz"), "caf\xc3\xa9 line\r\nsecond");
  s.window->ProcessFile(s.path("notes.xyz"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !s.window->documents()->isLoading(); }, testing_support::kPatientMs));
  EXPECT_EQ(s.window->activeTab()->objectName(), "TabDocs");
  EXPECT_EQ(s.find<QTextEdit>("RichEditor1")->toPlainText(), QString::fromUtf8("café line\nsecond"));
  EXPECT_EQ(s.window->Label1()->text(), s.path("notes.xyz"));
}

// The bytes of a small record file (the Database tab opens only real ones).
QByteArray recordFileBytes() {
  QTemporaryDir dir;
  const QString path = dir.filePath("t.cds");
  {
    cds::Dataset d({{"Name", cds::FieldType::String, 10}});
    d.open(path);
  }
  return readFile(path);
}

TEST(ProcessFile, KindsGoToTheirTabs) {
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* tab;
    bool memoVisible;
  };
  // The kind is judged by the extension: "clip.mp4" and "song.mp3" hold the same WAV bytes and
  // still go to different tabs, and capitals as in "readme.TXT" make no difference. Only the web
  // page is expected to show the memo and the save button.
  const Case cases[] = {
      {"readme.TXT", "plain", "TabDocs", false},
      {"page.htm", "<p>web</p>", "TabDocs", true},
      {"clip.mp4", silentWav(), "TabVideos", false},
      {"song.mp3", silentWav(), "TabMusic", false},
      {"table.cds", recordFileBytes(), "TabDatabase", false},
  };
  for (const Case& c : cases) {
    StartedWindow s;
    s.startAndShow();
    writeFile(s.path(c.name), c.bytes);
    s.window->ProcessFile(s.path(c.name));
    EXPECT_EQ(s.window->activeTab()->objectName(), c.tab) << c.name;
    // For kinds that are not documents nothing is loading, so the wait ends at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.window->documents()->isLoading(); }, testing_support::kPatientMs));

    if (QString(c.tab) == "TabDocs") {
      EXPECT_EQ(s.find<QWidget>("Memo1")->isVisibleTo(s.window.get()), c.memoVisible) << c.name;
      EXPECT_EQ(s.find<QWidget>("DocSavBtn")->isVisibleTo(s.window.get()), c.memoVisible);
      EXPECT_EQ(s.window->PRINT_PATH, s.path(c.name));
    }
  }
}

TEST(ProcessFile, PictureIsShownOnThePhotosTab) {
  StartedWindow s;
  s.startAndShow();
  QImage image(40, 30, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(s.path("red.png")));
  // Written after the start, when Temp already exists and is marked. Put there earlier, it would
  // have made the folder count as someone else's.
  writeFile(s.path("Temp/work.bmp"), "old snapshot");
  s.window->ProcessFile(s.path("red.png"));
  EXPECT_EQ(s.window->activeTab()->objectName(), "TabPhotos");
  EXPECT_EQ(s.window->PICTFILEPATH, s.path("red.png"));
  EXPECT_EQ(s.window->CURRENT_PATH, s.path("red.png"));
  EXPECT_FALSE(QFileInfo::exists(s.path("Temp/work.bmp")));  // our own Temp is emptied
  EXPECT_TRUE(isMarkedTempFolder(s.path("Temp")));
}

TEST(ProcessFile, NameWithoutExtensionDoesNothing) {
  StartedWindow s;
  s.startAndShow();
  writeFile(s.path("Makefile"), "all:");
  s.window->ProcessFile(s.path("Makefile"));
  // Foldes stays in front as it was after the start, so nothing was opened and no tab was
  // switched.
  EXPECT_EQ(s.window->activeTab()->objectName(), "TabFolder");
  EXPECT_TRUE(s.window->DOCFILE.isEmpty());
}

TEST(ProcessFile, ZipIsExtractedBesideItselfWhenTheAnswerIsNotNo) {
  struct Case {
    const char* zip;
    QMessageBox::StandardButton answer;
    const char* folder;
    bool extracted;
  };
  // Only the last extension is taken off for the folder, so "archive.tar.zip" goes into
  // "archive.tar". The capitals in "kept.ZIP" show that the question comes for either spelling.
  const Case cases[] = {
      {"photos.zip", QMessageBox::Yes, "photos", true},
      {"archive.tar.zip", QMessageBox::Yes, "archive.tar", true},
      {"kept.ZIP", QMessageBox::No, "kept", false},
  };
  for (const Case& c : cases) {
    StartedWindow s;
    s.startAndShow();
    makeZip(s.path(c.zip), {{"a.txt", "A"}, {"sub/b.txt", "B"}});
    s.prompter.answers = {c.answer};
    s.window->ProcessFile(s.path(c.zip));
    waitForExtraction(s);
    ASSERT_FALSE(s.prompter.messages.isEmpty());
    EXPECT_EQ(s.prompter.messages[0].text,
              "Do you want to Extract the Files from - " + s.path(c.zip) + " ?");
    EXPECT_EQ(s.prompter.messages[0].icon, QMessageBox::Warning);
    const QString folder = s.path(c.folder);
    // The file in a subfolder is checked, which also shows that folders inside the zip are
    // created.
    EXPECT_EQ(QFileInfo::exists(folder + "/sub/b.txt"), c.extracted) << c.zip;
    if (c.extracted) {
      EXPECT_EQ(readFile(folder + "/a.txt"), "A");
      // After extracting, the Folders tab shows the folder that holds the zip, where the new one
      // has appeared.
      EXPECT_EQ(s.window->folders()->lastShownFolder(), QDir::cleanPath(s.root.path()));
      EXPECT_EQ(s.prompter.messages.size(), 1);  // nothing skipped, nothing more to say
    }
  }
}

TEST(ProcessFile, ZipEntriesThatLeaveTheTargetAreSkippedAndListed) {
  StartedWindow s;
  s.startAndShow();
  writeFile(s.path("bad/keep.txt"), "mine");
  // The target is "bad" in the root, so "../evil.txt" would land in the root itself. "keep.txt" is
  // already there with other contents and must not be overwritten. Only "ok.txt" may be written.
  makeZip(s.path("bad.zip"),
          {{"../evil.txt", "outside"}, {"keep.txt", "theirs"}, {"ok.txt", "fine"}});
  s.prompter.answers = {QMessageBox::Yes};
  s.window->ProcessFile(s.path("bad.zip"));
  waitForExtraction(s);
  EXPECT_FALSE(QFileInfo::exists(s.path("evil.txt")));
  EXPECT_EQ(readFile(s.path("bad/keep.txt")), "mine");
  EXPECT_EQ(readFile(s.path("bad/ok.txt")), "fine");
  // The first message is the question, the second the list of entries left out.
  ASSERT_EQ(s.prompter.messages.size(), 2);
  EXPECT_TRUE(s.prompter.messages[1].text.contains("../evil.txt"));
  EXPECT_TRUE(s.prompter.messages[1].text.contains("keep.txt"));
}

TEST(ProcessFile, UnreadableTextIsReportedAndTheProgramGoesOn) {
  StartedWindow s;
  // A directory cannot be read as a file, which makes the read fail whatever the user's
  // permissions are.
  QDir(s.root.path()).mkdir("folder.txt");  // a name that looks like text but cannot be read
  s.startAndShow({s.path("folder.txt")});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !s.window->documents()->isLoading(); }, testing_support::kPatientMs));
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_EQ(s.prompter.messages[0].icon, QMessageBox::Critical);
  EXPECT_TRUE(s.prompter.messages[0].text.contains("folder.txt"));
  EXPECT_TRUE(s.window->isVisible());
}

TEST(Closing, WithoutAMouseMoveNothingIsSavedOrCleared) {
  StartedWindow s;
  // Without a seeded record there would be nothing to compare: the file of a first start is empty.
  seedOptions(s.root.path());
  s.startAndShow();
  writeFile(s.path("Temp/work.bmp"), "work");
  s.window->move(321, 222);
  s.window->close();
  EXPECT_TRUE(QFileInfo::exists(s.path("Temp/work.bmp")));
  // The window was moved to 321, so the 100 still in the record is the seeded default and shows
  // that no save took place.
  EXPECT_EQ(storedField(s.path("Options.cds"), opt::Left).toInt(), 100);
  EXPECT_TRUE(s.window->CANCEL_FLG);
}

TEST(Closing, AfterAMouseMoveTheRectangleIsSavedAndTempCleared) {
  StartedWindow s;
  seedOptions(s.root.path());
  s.startAndShow();
  writeFile(s.path("Temp/work.bmp"), "work");
  moveMouseOver(s.find<QWidget>("DirectryView1"));
  EXPECT_FALSE(s.window->FIRST_TIME_FLG);
  s.window->move(150, 140);
  s.window->resize(900, 600);
  s.window->close();
  EXPECT_FALSE(QFileInfo::exists(s.path("Temp/work.bmp")));
  EXPECT_TRUE(isMarkedTempFolder(s.path("Temp")));
  // Compared with where the window really is, as the platform need not place it at exactly 150,
  // 140.
  EXPECT_EQ(storedField(s.path("Options.cds"), opt::Left).toInt(), s.window->x());
  EXPECT_EQ(storedField(s.path("Options.cds"), opt::Top).toInt(), s.window->y());
  EXPECT_EQ(storedField(s.path("Options.cds"), opt::Height).toInt(), 600);
  EXPECT_EQ(storedField(s.path("Options.cds"), opt::Width).toInt(), 900);
}

TEST(Closing, TheEmptyFileOfAFirstStartGetsNoRecord) {
  StartedWindow s;
  s.startAndShow();
  // The mouse move takes place here too, so it is the missing record that keeps anything from
  // being saved. Closing updates a record but does not create one.
  moveMouseOver(s.window.get());
  s.window->close();
  cds::Dataset d;
  ASSERT_TRUE(d.open(s.path("Options.cds"), true));
  EXPECT_EQ(d.recordCount(), 0);
}

TEST(Closing, ATempFolderWeDidNotMakeIsNeverEmptied) {
  StartedWindow s;
  // The file is there before the start, so the program finds a Temp folder with contents and
  // leaves it unmarked. That missing mark is what protects it at closing.
  writeFile(s.path("Temp/precious.doc"), "the user's own");
  s.startAndShow();
  EXPECT_FALSE(isMarkedTempFolder(s.path("Temp")));
  moveMouseOver(s.window.get());
  s.window->close();
  EXPECT_EQ(readFile(s.path("Temp/precious.doc")), "the user's own");
}

TEST(Window, MenuShortcutsWorkWithTheMenuBarHidden) {
  StartedWindow s;
  s.startAndShow();
  auto* bar = s.window->findChild<QWidget*>("MenuBar1");
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isVisible());
  const std::pair<const char*, QKeySequence> shortcuts[] = {
      {"mnuOpen", QKeySequence(Qt::CTRL | Qt::Key_O)},
      {"mnuFind", QKeySequence(Qt::CTRL | Qt::Key_F)},
      {"mnuFindNext", QKeySequence(Qt::CTRL | Qt::Key_N)},
      {"mnuExit", QKeySequence(Qt::CTRL | Qt::Key_F12)},
      {"mnuHelpCont", QKeySequence(Qt::Key_F1)}};
  for (const auto& [name, keys] : shortcuts) {
    auto* action = s.window->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_EQ(action->shortcut(), keys) << name;
    // A hidden menu bar cannot serve shortcuts, since Qt needs a visible widget that owns the
    // action. The actions must therefore be added to the window as well.
    EXPECT_TRUE(s.window->actions().contains(action)) << name;
  }
  s.window->findChild<QAction*>("mnuHelpCont")->trigger();
  ASSERT_NE(s.window->findChild<THelpWin1*>(), nullptr);
  EXPECT_TRUE(s.window->findChild<THelpWin1*>()->isVisible());
  s.window->findChild<QAction*>("mnuThumb")->trigger();
  EXPECT_EQ(s.window->activeTab()->objectName(), "TabPhotos");  // as the menu always did
  s.window->findChild<QAction*>("mnuOrganize")->trigger();
  EXPECT_EQ(s.window->activeTab()->objectName(), "TabOrgnz");
  s.window->findChild<QAction*>("mnuExit")->trigger();
  EXPECT_FALSE(s.window->isVisible());
}

TEST(Window, TabChangeShowsTheTabsCurrentFile) {
  StartedWindow s;
  s.startAndShow();
  // The paths are set directly and need not exist. Switching tabs only has to show the text of the
  // field that belongs to the tab.
  s.window->PICTFILEPATH = "/p/a.jpg";
  s.window->DOCFILE = "/d/b.txt";
  s.window->setActiveTab(s.window->photos());
  EXPECT_EQ(s.window->Label1()->text(), "/p/a.jpg");
  s.window->setActiveTab(s.window->documents());
  EXPECT_EQ(s.window->Label1()->text(), "/d/b.txt");
  s.window->setActiveTab(s.window->folders());
  EXPECT_EQ(s.window->Label1()->text(), s.window->SETFOLDER);
}

TEST(Window, ASendsStatusDoesNotOutliveItsTab) {
  StartedWindow s;
  s.startAndShow();
  const QString nothingSent = QStringLiteral("Nothing was sent: no device to send to.");
  struct Case {
    QWidget* tab;
    const char* send;
    QWidget* next;
  };
  const Case cases[] = {{s.window->videos(), "SendVidBtn", s.window->music()},
                        {s.window->music(), "SendMusBtn", s.window->videos()}};
  // The music tab sends only a file that exists.
  s.window->CURRMUSIC_PATH = s.path("tune.mp3");
  writeFile(s.window->CURRMUSIC_PATH, "x");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.send);
    s.window->setActiveTab(c.tab);
    s.find<QPushButton>(c.send)->click();
    // An ASSERT, because the checks below look for a different text and would pass for no reason
    // if the status had never appeared.
    ASSERT_EQ(s.window->Label1()->text(), nothingSent);
    s.window->setActiveTab(c.next);
    EXPECT_NE(s.window->Label1()->text(), nothingSent);
    // Going back matters as well: the old status must not have been kept for the tab's return.
    s.window->setActiveTab(c.tab);
    EXPECT_NE(s.window->Label1()->text(), nothingSent);
  }
}

// A tab's status line stays on its tab: neither the Cloud/EMail tab, which has no file of its
// own, nor a text read while another tab is shown, shows the Documents tab's line.
TEST(Window, ATabsStatusLineDoesNotShowOnAnotherTab) {
  StartedWindow s;
  s.startAndShow();
  writeFile(s.path("notes.txt"), "text");
  s.window->ProcessFile(s.path("notes.txt"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !s.window->documents()->isLoading(); }, testing_support::kPatientMs));
  ASSERT_EQ(s.window->Label1()->text(), s.path("notes.txt"));
  s.window->setActiveTab(s.window->cloud());
  EXPECT_EQ(s.window->Label1()->text(), "");

  writeFile(s.path("other.txt"), "more");
  s.window->ProcessFile(s.path("other.txt"));
  // The switch happens while the text is still loading, so the end of loading arrives with another
  // tab in front. It may update the Documents line but not the label on show.
  s.window->setActiveTab(s.window->cloud());  // before the text has been read
  ASSERT_TRUE(QTest::qWaitFor([&] { return !s.window->documents()->isLoading(); }, testing_support::kPatientMs));
  EXPECT_EQ(s.window->Label1()->text(), "");
  s.window->setActiveTab(s.window->documents());
  EXPECT_EQ(s.window->Label1()->text(), s.path("other.txt"));
}

TEST(Window, ARestoredRectangleOffEveryScreenLandsOnThePrimary) {
  StartedWindow s;
  // Far beyond any usual screen, as after a monitor was unplugged. Only the window's top left
  // corner is checked, as its size depends on the primary screen.
  seedOptions(s.root.path(), [](SharedState& o) {
    o.WINLEFT = 20000;
    o.WINTOP = 15000;
  });
  s.startAndShow();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(screen.contains(s.window->pos())) << s.window->x() << "," << s.window->y();
}

TEST(WindowPlacement, KeepsVisibleRectanglesAndMovesLostOnes) {
  const QRect primary(0, 0, 1600, 1000);
  const QRect second(1600, 0, 1280, 1024);
  struct Case {
    QRect wanted;
    QRect expected;
  };
  // The rectangle at 1590, 1000 starts just below the first screen and overlaps the second by 790
  // columns but only 24 rows, 1000 to 1023, so it counts as lost. Lost windows go to 100, 100 on
  // the primary screen and keep their size if they fit. The 4000 by 3000 one is cut to the full
  // 1600 by 1000, which leaves no room for the offset.
  const Case cases[] = {
      {QRect(100, 100, 1298, 670), QRect(100, 100, 1298, 670)},
      {QRect(2000, 50, 800, 600), QRect(2000, 50, 800, 600)},      // on the second screen
      {QRect(5000, 5000, 800, 600), QRect(100, 100, 800, 600)},    // on none
      {QRect(-3000, 10, 800, 600), QRect(100, 100, 800, 600)},
      {QRect(1590, 1000, 800, 600), QRect(100, 100, 800, 600)},    // a corner is too little
      {QRect(9000, 0, 4000, 3000), QRect(0, 0, 1600, 1000)},       // shrunk to fit
  };
  for (const Case& c : cases)
    EXPECT_EQ(placeOnScreens(c.wanted, {primary, second}, primary), c.expected)
        << c.wanted.x() << "," << c.wanted.y();
}

TEST(DataFolders, RootUserIsTheFolderBelowHome) {
  // The user's name counts only when the root lies below that user's folder: "/home/ann/Tools"
  // gives "ann", but "/home/ann" itself gives nothing. A path that does not start with a slash
  // gives nothing either.
  const std::pair<const char*, const char*> cases[] = {
      {"/home/ann/Tools", "ann"}, {"/home/ann/Tools/deeper", "ann"}, {"/home/ann", ""},
      {"/srv/apps", ""},          {"/home/", ""},                    {"home/ann/x", ""}};
  for (const auto& [root, user] : cases) EXPECT_EQ(rootUserOf(root), user) << root;
}

TEST(DataFolders, OnlyAMarkedTempIsEmptiedAndNeverItsSubfolders) {
  QTemporaryDir dir;
  const QString temp = dir.filePath("Temp");
  writeFile(temp + "/a.tmp", "a");
  EXPECT_FALSE(markTempFolder(temp));  // holds files already: not ours
  EXPECT_EQ(clearMarkedTempFolder(temp), 0);
  EXPECT_TRUE(QFileInfo::exists(temp + "/a.tmp"));

  const QString ours = dir.filePath("Ours");
  QDir().mkpath(ours);
  ASSERT_TRUE(markTempFolder(ours));
  writeFile(ours + "/x.bmp", "x");
  writeFile(ours + "/.hidden", "h");
  writeFile(ours + "/sub/inner.txt", "keep");
  // The two removed are "x.bmp" and the hidden file. The mark itself is neither counted nor
  // removed, so the folder can be cleared again later.
  EXPECT_EQ(clearMarkedTempFolder(ours), 2);
  EXPECT_TRUE(isMarkedTempFolder(ours));
  EXPECT_TRUE(QFileInfo::exists(ours + "/sub/inner.txt"));
  EXPECT_FALSE(QFileInfo::exists(ours + "/x.bmp"));
}

TEST(TableViewer, IsStartedWithThePathAsOneArgumentBesideTheProgram) {
  // Blanks, a semicolon and a command substitution would be split or run by a shell. The path must
  // arrive as a single argument, unchanged and without quotes added.
  const QString path = "/data/my table; rm -rf ~ $(x).dbf";
  const ProgramCall call = rastelCall("/opt/brontel/bin", path);
  EXPECT_EQ(call.program, "/opt/brontel/bin/rasteldbf");
  EXPECT_EQ(call.arguments, QStringList{path});
}

TEST(Volumes, DriveGoesBeforeBarePathsOnly) {
  struct Case {
    const char* wkdrv;
    const char* path;
    const char* expected;
  };
  // A lone "/" and a name without a leading slash count as bare and get the drive in front.
  // "/home/ann" is already a full path and stays as it is. With no drive, "Pictures" still gets
  // its slash.
  const Case cases[] = {{"", "/", "/"},
                        {"/media/stick", "/", "/media/stick/"},
                        {"/media/stick", "Pictures", "/media/stick/Pictures"},
                        {"", "Pictures", "/Pictures"},
                        {"/media/stick", "/home/ann", "/home/ann"}};
  for (const Case& c : cases) EXPECT_EQ(withDrive(c.wkdrv, c.path), c.expected) << c.path;
}

TEST(Volumes, PseudoFileSystemsAreLeftOut) {
  // For most types the name decides, but overlay also depends on the mount point: at "/" it is the
  // system's real root, as in a container, and elsewhere it is left out.
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"ext4", "/", false},       {"xfs", "/srv", false},      {"vfat", "/media/usb", false},
      {"proc", "/proc", true},    {"sysfs", "/sys", true},     {"tmpfs", "/run", true},
      {"devtmpfs", "/dev", true}, {"cgroup2", "/sys/fs/cgroup", true},
      {"squashfs", "/snap/x", true}, {"overlay", "/", false}, {"overlay", "/var/lib/x", true}};
  for (const auto& [type, root, pseudo] : cases)
    EXPECT_EQ(isPseudoFileSystem(type, root), pseudo) << type << " " << root;
}

TEST(ProcessFile, ATableViewerThatCannotStartIsReported) {
  StartedWindow s;
  s.startAndShow();
  writeFile(s.path("people.dbf"), "x");
  // The test program's folder holds no table viewer.
  ASSERT_FALSE(QFileInfo::exists(QCoreApplication::applicationDirPath() + "/rasteldbf"));
  s.window->ProcessFile(s.path("people.dbf"));
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages[0].text.contains("rasteldbf"));
  // The tab and DATABASE_FILE are set although the viewer did not start, so a failed start does
  // not undo the choice of file.
  EXPECT_EQ(s.window->activeTab()->objectName(), "TabDatabase");
  EXPECT_EQ(s.window->DATABASE_FILE, s.path("people.dbf"));
}

TEST(ProcessFile, AZipWithoutANameIsNeverExtractedIntoItsFolder) {
  StartedWindow s;
  s.startAndShow();
  // Taking the extension off ".zip" leaves an empty name, and the target would then be the folder
  // that holds the zip, with its contents strewn among the user's files.
  makeZip(s.path(".zip"), {{"loose.txt", "L"}});
  s.prompter.answers = {QMessageBox::Yes};
  s.window->ProcessFile(s.path(".zip"));
  EXPECT_FALSE(QFileInfo::exists(s.path("loose.txt")));
  // There is no wait for an extraction here: the question and the warning must both have been
  // given by the time ProcessFile() returns.
  ASSERT_EQ(s.prompter.messages.size(), 2);
  EXPECT_EQ(s.prompter.messages[1].icon, QMessageBox::Warning);
}
