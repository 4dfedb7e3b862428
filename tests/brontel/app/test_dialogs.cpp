/*
 * Tests the program's smaller windows (message, help, quick start, about and options), the style
 * sheets and the settings kept in Secrets.ini. Window tests start a StartedWindow, whose prompter
 * calls onExec where a modal dialog would wait for the user; the test acts on the dialog there and
 * later reads what the prompter recorded. Options meant to be in force from the start go into the
 * data root through seedOptions first. Style tests change the style sheet of the whole
 * application, so they clear it at the end for the tests that follow.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QImage>
#include <algorithm>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTextEdit>

#include "brontel/app/HelpTopics.h"
#include "brontel/app/OptionsRecord.h"
#include "brontel/app/SecretSettings.h"
#include "brontel/app/Styles.h"
#include "brontel/app/TAbout1.h"
#include "brontel/app/THelpWin1.h"
#include "brontel/app/TMessageWin1.h"
#include "brontel/app/TQuikStart1.h"
#include "brontel/app/TSetOptn1.h"
#include "platform/cds/Dataset.h"
#include "tests/brontel/app/StartedWindow.h"
#include "tests/support/TestFiles.h"

using namespace brontel;
using brontel_tests::StartedWindow;

namespace {

int unixMode(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return int(st.st_mode & 0777);
}

void click(QWidget* dialog, const char* button) {
  dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

QString shownText(QWidget* window) {
  return window->findChild<QTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
}

// Builds the expected text from the same lines and ranges the program offers, so the window tests
// check which topic is shown, not its wording.
QString topicText(int topic) {
  return linesOf(helpTextLines(), helpTopicRange(topic)).join(u'\n');
}

// Writes Options.cds from the defaults with a few values changed. Call it before the window
// starts, because the options are read then.
void seedOptions(const QString& root, const std::function<void(SharedState&)>& change) {
  SharedState s;
  s.ROOTPATH = root;
  SetDefaultOptions(s);
  change(s);
  ASSERT_TRUE(UpDateOptionsFile(s, {}, QDir(root).filePath("Options.cds")));
}

}  // namespace

TEST(MessageWindow, OnlyOkCountsAsYes) {
  struct Case {
    const char* how;
    std::function<void(QDialog*)> close;
    bool ok;
  };
  // Each row closes the dialog another way; the last does nothing, so the dialog's result stays at
  // 0, which is not Accepted.
  const Case cases[] = {
      {"OK button", [](QDialog* d) { click(d, "OKBtn"); }, true},
      {"Cancel button", [](QDialog* d) { click(d, "CancelBtn"); }, false},
      {"close box", [](QDialog* d) { d->close(); }, false},
      {"Escape", [](QDialog* d) { d->reject(); }, false},
      {"no answer", [](QDialog*) {}, false},
  };
  for (const Case& c : cases) {
    StartedWindow s;
    ASSERT_TRUE(s.start());
    QString label;
    // Runs where the modal loop would, while the dialog is up, so the label and the flag are read
    // here.
    s.prompter.onExec = [&](QDialog* d) {
      label = d->findChild<QLabel*>("Label1")->text();
      EXPECT_TRUE(s.window->CANCEL_FLG) << c.how;  // set as soon as the window shows
      c.close(d);
      return d->result();
    };
    // Cleared first, so the true seen inside the dialog can only come from confirm. Afterwards the
    // flag is the opposite of the answer.
    s.window->CANCEL_FLG = false;
    EXPECT_EQ(s.window->confirm("Delete the album?"), c.ok) << c.how;
    EXPECT_EQ(bool(s.window->CANCEL_FLG), !c.ok) << c.how;
    EXPECT_EQ(label, "Delete the album?");
    EXPECT_EQ(s.prompter.dialogsShown, QStringList{"TMessageWin1"});
  }
}

TEST(HelpTopic, TabFirstThenFlagsInTheirOrder) {
  struct Case {
    int tab;
    std::vector<bool SharedState::*> flags;
    int topic;
  };
  using S = SharedState;
  // With no flag the topic is the tab's position plus one, as tab 5 gives 6. A set flag can
  // override that: tab 0 with FRMPRINT_FLG gives 14, not 1.
  const Case cases[] = {
      {0, {}, 1},   {1, {}, 2},   {2, {}, 3},   {5, {}, 6},   {9, {}, 10}, {10, {}, 11},
      {0, {&S::FRMOPTIONS_FLG}, 12},
      {2, {&S::PICPRMPT_FLG}, 3},
      {0, {&S::FRMPRINT_FLG}, 14},
      {7, {&S::FRMORGPRINT_FLG}, 15},  // albums and play lists print with catalogs
      {8, {&S::FRMCATPRINT_FLG}, 15},
      {0, {&S::ABOUTWIN_FLG}, 16},
      {9, {&S::SOCNETWIN_FLG}, 17},
      {0, {&S::FRMFTP_FLG}, 18},
      {0, {&S::FRMOPTIONS_FLG, &S::FRMFTP_FLG}, 18},  // the last set flag wins
      {0, {&S::ABOUTWIN_FLG, &S::PICPRMPT_FLG}, 16},
  };
  for (const Case& c : cases) {
    SharedState s;
    for (auto f : c.flags) s.*f = true;
    EXPECT_EQ(PickHelpTopic(c.tab, s), c.topic) << c.tab;
    // One request uses up the flags of the windows that asked; the two open windows keep theirs.
    EXPECT_FALSE(s.FRMPRINT_FLG || s.FRMORGPRINT_FLG || s.FRMCATPRINT_FLG || s.ABOUTWIN_FLG ||
                 s.SOCNETWIN_FLG || s.FRMFTP_FLG);
    for (auto f : c.flags)
      if (f == &S::FRMOPTIONS_FLG || f == &S::PICPRMPT_FLG) EXPECT_TRUE(s.*f);
  }
}

TEST(HelpText, HasEveryTopicAndPageInItsLines) {
  EXPECT_EQ(helpTextProblems(), QStringList());
  const QStringList help = helpTextLines();
  // Topics are cut out by line range, so the total is pinned: an added or lost line could shift
  // the text under later topics.
  ASSERT_EQ(help.size(), 325);
  for (int topic = 1; topic <= helpTopicCount(); ++topic) {
    const QString text = topicText(topic).trimmed();
    EXPECT_GT(text.size(), 40) << "topic " << topic;
  }
  EXPECT_EQ(helpContents().size(), 15);
  const QStringList quick = quickStartLines();
  ASSERT_EQ(quick.size(), 90);
  for (int page = 1; page <= quickStartPageCount(); ++page)
    EXPECT_GT(linesOf(quick, quickStartPageRange(page)).join("").trimmed().size(), 40) << page;
}

TEST(HelpWindow, ShowsTheTopicOfTheActiveTabAndUsesUpAskingFlags) {
  StartedWindow s;
  s.startAndShow();
  s.window->setActiveTab(s.window->findChild<QWidget*>("TabPhotos"));
  // Leaves the topic at 3, which is also what the photo tab gives. Asking for help does not use
  // this flag up, so the test clears it itself further down.
  s.window->PICPRMPT_FLG = true;
  s.window->mnuHelpContClick();
  THelpWin1* help = s.window->HelpWin1();
  EXPECT_TRUE(s.window->HELPWIN_FLG);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->shownTopic(), 3);
  EXPECT_EQ(shownText(help), topicText(3));
  s.window->PICPRMPT_FLG = false;

  // FRMFTP_FLG outranks the tab and is used up by the request. If it stayed set, the next request
  // would show 18 again instead of topic 1 for the folder tab.
  s.window->FRMFTP_FLG = true;
  s.window->mnuHelpContClick();
  EXPECT_EQ(help->shownTopic(), 18);
  s.window->setActiveTab(s.window->findChild<QWidget*>("TabFolder"));
  s.window->mnuHelpContClick();
  EXPECT_EQ(help->shownTopic(), 1);
  EXPECT_EQ(s.window->HelpWin1(), help);  // created once
}

TEST(HelpWindow, ContentsListNavigates) {
  StartedWindow s;
  s.startAndShow();
  THelpWin1* help = s.window->HelpWin1();
  // The window has to be shown first: isVisible is false for a child of a hidden window, whatever
  // the Contents button did.
  help->showHelp(false);
  auto* list = help->findChild<QListWidget*>("ListBox1");
  auto* contents = help->findChild<QPushButton*>("ContentBtn");
  EXPECT_FALSE(list->isVisible());
  contents->click();
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(contents->text(), "Contents Off");
  contents->click();
  EXPECT_FALSE(list->isVisible());
  EXPECT_EQ(contents->text(), "Contents");

  struct Case {
    int item;
    int topic;
  };
  // In the rows up to item 12 the topic is the item plus one; after that item 13 leads to topic 18
  // and item 14 to 16.
  const Case cases[] = {{0, 1}, {5, 6}, {10, 11}, {11, 12}, {12, 13}, {13, 18}, {14, 16}};
  for (const Case& c : cases) {
    list->setCurrentRow(c.item);
    help->ListBox1DblClick();
    EXPECT_EQ(help->shownTopic(), c.topic) << c.item;
  }
  list->setCurrentRow(14);
  help->NextBtnClick();  // past the last item: nothing
  EXPECT_EQ(list->currentRow(), 14);
  list->setCurrentRow(0);
  // ShowHelpTopic changes the text but not the list's row, so topic 4 still showing means Previous
  // did nothing. Next then goes by the row, from 0 to 1, and shows topic 2 rather than 5.
  help->ShowHelpTopic(4);
  help->PreviousBtnClick();  // before the first: nothing
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_EQ(help->shownTopic(), 4);
  help->NextBtnClick();
  EXPECT_EQ(list->currentRow(), 1);
  EXPECT_EQ(help->shownTopic(), 2);
}

TEST(HelpWindow, AboutItemOpensOnlyAWebStorePage) {
  struct Case {
    QString page;
    bool opened;
  };
  // Of the four values only the https address may be opened. The others open nothing, though the
  // About topic is shown each time.
  const Case cases[] = {{"", false},
                        {"https://store.example.org/brontel", true},
                        {"file:///etc/passwd", false},
                        {"javascript:alert(1)", false}};
  for (const Case& c : cases) {
    StartedWindow s;
    s.start();
    s.window->secrets().setValue(Secret::StorePage, c.page);
    THelpWin1* help = s.window->HelpWin1();
    help->findChild<QListWidget*>("ListBox1")->setCurrentRow(14);
    help->ListBox1DblClick();
    EXPECT_EQ(help->shownTopic(), 16);
    EXPECT_EQ(s.prompter.openedUrls.size(), c.opened ? 1 : 0) << c.page.toStdString();
  }
}

TEST(QuickStart, PagesStepForwardAndBack) {
  StartedWindow s;
  seedOptions(s.root.path(), [](SharedState& o) { o.RUNQKSTRT_FLG = false; });
  s.startAndShow();
  TQuikStart1* quick = s.window->QuikStart1();
  quick->show();
  EXPECT_EQ(quick->WkIndex(), 1);
  const QStringList text = quickStartLines();
  EXPECT_EQ(shownText(quick), linesOf(text, quickStartPageRange(1)).join('\n'));
  quick->PrevBtnClick();
  EXPECT_EQ(quick->WkIndex(), 1);
  // Nine steps from page 1 reach page 10, the last. One more wraps round to page 1, while Previous
  // on page 1 stays there: only the forward direction wraps.
  for (int i = 0; i < 9; ++i) quick->NextBtnClick();
  EXPECT_EQ(quick->WkIndex(), 10);
  EXPECT_EQ(shownText(quick), linesOf(text, quickStartPageRange(10)).join('\n'));
  quick->NextBtnClick();
  EXPECT_EQ(quick->WkIndex(), 1);
  EXPECT_EQ(shownText(quick), linesOf(text, quickStartPageRange(1)).join('\n'));
  quick->PrevBtnClick();
  EXPECT_EQ(quick->WkIndex(), 1);
  click(quick, "CloseBtn");
  EXPECT_FALSE(quick->isVisible());
}

TEST(AboutWindow, FlagFollowsTheWindowAndHelpShowsTheAboutTopic) {
  StartedWindow s;
  s.startAndShow();
  s.window->AboutBtnClick();
  TAbout1* about = s.window->About1();
  EXPECT_TRUE(about->isVisible());
  EXPECT_TRUE(s.window->ABOUTWIN_FLG);
  int topic = 0;
  // The help window opened from the about window runs modally, so its topic has to be read inside
  // onExec. The cast relies on the dialog being a THelpWin1, which the check of dialogsShown
  // confirms afterwards.
  s.prompter.onExec = [&](QDialog* d) {
    topic = static_cast<THelpWin1*>(d)->shownTopic();
    return int(QDialog::Rejected);
  };
  click(about, "HelpBtn");
  EXPECT_EQ(s.prompter.dialogsShown, QStringList{"THelpWin1"});  // modally
  EXPECT_EQ(topic, 16);
  click(about, "CancelBtn");
  EXPECT_FALSE(about->isVisible());
  EXPECT_FALSE(s.window->ABOUTWIN_FLG);
}

TEST(AboutWindow, OpenPutsAPictureOnTheCubeAndKeepsItOnFailure) {
  StartedWindow s;
  s.start();
  TAbout1* about = s.window->About1();
  QImage red(64, 48, QImage::Format_RGB32);
  red.fill(Qt::red);
  ASSERT_TRUE(red.save(s.path("red.png")));
  testing_support::writeFile(s.path("broken.png"), "not a picture");
  // Handed out in order, one for each press of Open. The file that fails gives one message naming
  // it and the good one gives none.
  s.prompter.files = {s.path("red.png"), s.path("broken.png")};
  about->OpenBtnClick();
  EXPECT_EQ(about->cube()->picture().size(), QSize(64, 48));
  about->OpenBtnClick();
  EXPECT_EQ(about->cube()->picture().size(), QSize(64, 48));
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages[0].text.contains("broken.png"));
}

TEST(OptionsDialog, SelectsTheStoredStyleExactly) {
  struct Case {
    const char* style;
    int row;
  };
  // The rows run from 0 to 35 for 36 styles. Matching is by exact case: Dark.style is row 4, but
  // Dark.Style selects nothing and gives -1.
  const Case cases[] = {{"Air.Style", 0},
                        {"Dark.style", 4},
                        {"Dark.Style", -1},
                        {"MaterialOxfordBlueSE.Style", 13},
                        {"WedgewoodLight.Style", 35}};
  for (const Case& c : cases) {
    StartedWindow s;
    seedOptions(s.root.path(), [&](SharedState& o) { o.STYLE_NAME = c.style; });
    ASSERT_TRUE(s.start());
    TSetOptn1* options = s.window->SetOptn1();
    EXPECT_EQ(options->findChild<QListWidget*>("ListBox1")->count(), 36);
    EXPECT_EQ(options->selectedStyleIndex(), c.row) << c.style;
  }
}

TEST(OptionsDialog, GridTextColourFollowsTheStylePosition) {
  // Colours are 0xAARRGGBB, fully opaque, so 5 gives pure blue. The position -1, for a style not
  // in the list, gets the same white as position 0.
  const std::pair<int, QRgb> cases[] = {
      {-1, 0xFFFFFFFF}, {0, 0xFFFFFFFF}, {4, 0xFFFFFFFF}, {5, 0xFF0000FF}, {8, 0xFFFFA500},
      {11, 0xFF000000}, {13, 0xFF4169E1}, {17, 0xFFF0FBFF}, {21, 0xFF000000}, {23, 0xFF008000},
      {29, 0xFFFFA500}, {30, 0xFFFFFFFF}, {32, 0xFF008000}, {34, 0xFF000080}, {35, 0xFFFFFFFF}};
  for (const auto& [index, colour] : cases) EXPECT_EQ(gridTextColour(index), colour) << index;
}

TEST(OptionsDialog, OkOnStylesStoresTheStyleAndColoursTheGrids) {
  StartedWindow s;
  s.startAndShow();
  s.prompter.onExec = [](QDialog* d) {
    d->findChild<QListWidget*>("ListBox1")->setCurrentRow(13);
    click(d, "OKBtn");
    return d->result();
  };
  s.window->OptionsBtnClick();
  EXPECT_EQ(s.window->STYLE_NAME, "MaterialOxfordBlueSE.Style");
  EXPECT_FALSE(s.window->FRMOPTIONS_FLG);
  cds::Dataset d;
  ASSERT_TRUE(d.open(s.path("Options.cds"), true));
  ASSERT_EQ(d.recordCount(), 1);  // the first OK adds the record
  d.first();
  // The stored name is cut to 25 characters: the full one has 26 and loses its final e. STYLE_NAME
  // in the window keeps the whole name.
  EXPECT_EQ(d.asString(opt::Style), "MaterialOxfordBlueSE.Styl");
  auto* grid = s.find<QTableView>("Grid1");
  EXPECT_EQ(grid->palette().color(QPalette::Text), QColor(0xFF4169E1));
  EXPECT_TRUE(QFileInfo::exists(s.path("FldrIcons.cds")));
  ASSERT_NE(s.window->ClientDataSet9(), nullptr);
  EXPECT_EQ(s.window->ClientDataSet9()->fieldCount(), 5);
}

TEST(Styles, EveryStyleExistsAndParsesCleanly) {
  const QString folder = qEnvironmentVariable("SUITE_SOURCE_DIR") + "/resources/Styles/";
  // Static because the message handler must be a plain function pointer, so its lambda cannot
  // capture a local. It outlives the test, hence the clear before use.
  static QStringList warnings;
  warnings.clear();
  const QtMessageHandler previous = qInstallMessageHandler(
      [](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg) warnings << text;
      });
  // Buttons, text, tables and tabs give the style rules something to act on. The probe is never
  // shown; ensurePolished applies the sheet and grab paints it, so that complaints come out during
  // the loop.
  QWidget probe;
  auto* layout = new QVBoxLayout(&probe);
  layout->addWidget(new QPushButton("p"));
  layout->addWidget(new QTextEdit);
  layout->addWidget(new QTableView);
  auto* tabs = new QTabWidget;
  tabs->addTab(new QWidget, "t");
  layout->addWidget(tabs);
  for (const QString& name : styleNames()) {
    ASSERT_TRUE(QFileInfo(folder + name).isFile()) << name.toStdString();
    ASSERT_TRUE(applyStyleFile(folder + name));
    probe.ensurePolished();
    for (QWidget* w : probe.findChildren<QWidget*>()) w->ensurePolished();
    probe.grab();
    EXPECT_EQ(warnings, QStringList()) << name.toStdString();
    warnings.clear();
  }
  qApp->setStyleSheet(QString());
  qInstallMessageHandler(previous);
}

// Largest difference in any channel between two renderings of one size.
static int largestDifference(const QImage& a, const QImage& b) {
  int most = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      // Takes the worst single channel, not a sum: black against (10, 70, 30) gives 70, which just
      // meets the limit used below.
      most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                       std::abs(qBlue(p) - qBlue(q))});
    }
  return most;
}

TEST(Styles, ADisabledButtonsCaptionStaysReadableInEveryStyle) {
  // The caption is rendered against the same button without one: a caption painted in the
  // background colour (or nearly) leaves the two renderings alike.
  const QString folder = qEnvironmentVariable("SUITE_SOURCE_DIR") + "/resources/Styles/";
  QWidget probe;
  auto* layout = new QVBoxLayout(&probe);
  auto* captioned = new QPushButton("Find Next");
  auto* bare = new QPushButton;
  // Same size, same disabled state: the caption is the only thing that can make the two pictures
  // differ.
  for (QPushButton* b : {captioned, bare}) {
    b->setFixedSize(120, 30);
    b->setEnabled(false);
    layout->addWidget(b);
  }
  for (const QString& name : styleNames()) {
    ASSERT_TRUE(applyStyleFile(folder + name)) << name.toStdString();
    for (QWidget* w : probe.findChildren<QWidget*>()) w->ensurePolished();
    const QImage withText = captioned->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage without = bare->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(withText.size(), without.size());
    EXPECT_GE(largestDifference(withText, without), 70) << name.toStdString();
  }
  qApp->setStyleSheet(QString());
}

TEST(Styles, TheDisabledRuleLiesBetweenTheButtonsColours) {
  const QString sheet = "QWidget { color: #000000; }\nQPushButton {\n  background-color: #ffffff;\n"
                        "  color: #000000;\n}\nQPushButton:disabled { color: #ffffff; }\n";
  const QString out = withReadableDisabledButtons(sheet);
  // The sheet is kept unchanged and the new rule follows it; of two equally specific rules the
  // later one wins.
  EXPECT_TRUE(out.startsWith(sheet));
  // #666666 lies 40 percent of the way from the black text to the white background: 0.4 * 255 =
  // 102 = 0x66.
  EXPECT_TRUE(out.trimmed().endsWith("QPushButton:disabled { color: #666666; }")) << out.toStdString();
  // Nothing to mix from: left alone rather than guessed.
  EXPECT_EQ(withReadableDisabledButtons("QWidget { color: red; }"), "QWidget { color: red; }");
}

TEST(Styles, StartUpAppliesTheDefaultThenTheChosenStyle) {
  StartedWindow s;
  const QString shipped = qEnvironmentVariable("SUITE_SOURCE_DIR") + "/resources/Styles/";
  QDir().mkpath(s.path("Styles"));
  for (const char* name : {"Air.Style", "Dark.style"})
    QFile::copy(shipped + name, s.path("Styles/") + name);
  seedOptions(s.root.path(), [](SharedState& o) { o.STYLE_NAME = "Dark.style"; });
  ASSERT_TRUE(s.start());
  EXPECT_TRUE(qApp->styleSheet().startsWith("/* Dark:"));
  qApp->setStyleSheet(QString());
}

// The field beside the arrow, where the box draws the drive's name.
static int driveFieldWidth(QComboBox* box) {
  // Filled in by hand because QComboBox::initStyleOption is protected. The style then works out
  // the field's rectangle, so the borders, padding and arrow of the current sheet count.
  QStyleOptionComboBox option;
  option.initFrom(box);
  option.editable = box->isEditable();
  option.currentText = box->currentText();
  option.subControls = QStyle::SC_All;
  return box->style()
      ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
      .width();
}

TEST(Styles, TheDriveBoxKeepsItsTextAndRoomAcrossStyleChanges) {
  // A long name once got cut by a larger style; a name as short as "/" vanished under the
  // arrow of a bordered box.
  for (const char* leaf : {"a-volume-with-a-rather-long-name", ""}) {
    StartedWindow s;
    const QString shipped = qEnvironmentVariable("SUITE_SOURCE_DIR") + "/resources/Styles/";
    QDir().mkpath(s.path("Styles"));
    for (const char* name : {"Air.Style", "BlackLarge.style"})
      QFile::copy(shipped + name, s.path("Styles/") + name);
    // An empty leaf picks the root volume, a one-character name; the other gives a long path
    // inside the temporary folder, which has to be created.
    const QString volume = *leaf ? s.path(leaf) : QStringLiteral("/");
    ASSERT_TRUE(QDir().mkpath(volume));
    s.volumes = brontel::FixedVolumes{{volume}};
    s.startAndShow();
    auto* drives = s.find<QComboBox>("CMBDRVS");
    ASSERT_NE(drives, nullptr);
    ASSERT_EQ(drives->currentText(), volume);
    // Large, small, large again: the box has to grow, and has to do so a second time after
    // shrinking.
    for (const char* style : {"BlackLarge.style", "Air.Style", "BlackLarge.style"}) {
      s.window->applyStyle(style);
      // The second pass handles what the first one posts, such as layout requests after the new
      // font.
      QApplication::processEvents();
      QApplication::processEvents();
      EXPECT_EQ(drives->currentText(), volume) << style;
      // The whole name fits beside the arrow in the font the style gives.
      EXPECT_GE(driveFieldWidth(drives), drives->fontMetrics().horizontalAdvance(volume))
          << style << " " << volume.toStdString();
      // The find box beside it is not squeezed to a few letters either.
      auto* find = s.find<QLineEdit>("Edit1");
      EXPECT_GE(find->width(), find->fontMetrics().horizontalAdvance("*.nomatchanywhere"))
          << style;
    }
    qApp->setStyleSheet(QString());
  }
}

TEST(Secrets, LiveBesideTheDataAndOnlyTheOwnerCanReadThem) {
  QTemporaryDir dir;
  SecretSettings secrets;
  // true is the normal start, which creates the file; false, used further down, only reads it.
  ASSERT_TRUE(secrets.load(dir.path(), true));
  const QString file = dir.filePath("Secrets.ini");
  EXPECT_EQ(unixMode(file), 0600);
  EXPECT_EQ(secrets.value(Secret::DropboxKey), "");
  EXPECT_EQ(secrets.value(Secret::StorePage), "");
  EXPECT_EQ(secrets.value(Secret::NetworkCode), "");
  EXPECT_EQ(secrets.value(Secret::DatabaseUser), "SYSDBA");
  ASSERT_TRUE(secrets.setValue(Secret::DropboxKey, "k-123"));
  // Checked again because saving can replace the file, and a new file would get default
  // permissions.
  EXPECT_EQ(unixMode(file), 0600);
  SecretSettings again;
  ASSERT_TRUE(again.load(dir.path(), true));
  EXPECT_EQ(again.value(Secret::DropboxKey), "k-123");
}

TEST(Secrets, TheExtractionLimitComesFromTheSettingsFile) {
  const qint64 standard = archive::ExtractLimits{}.maxTotalBytes;
  // Limits are written in MiB: 3 becomes 3 << 20 = 3145728 bytes. No entry, zero, a negative
  // number and a word each fall back to the built-in limit.
  const std::pair<const char*, qint64> cases[] = {
      {nullptr, standard}, {"3", qint64(3) << 20}, {"0", standard}, {"-5", standard}, {"lots", standard}};
  for (const auto& [written, expected] : cases) {
    QTemporaryDir dir;
    if (written) {
      // QSettings writes its changes out when it is destroyed, so the block has to end before load
      // reads the file.
      QSettings ini(dir.filePath("Secrets.ini"), QSettings::IniFormat);
      ini.setValue("Archive/ExtractLimitMiB", written);
    }
    SecretSettings secrets;
    ASSERT_TRUE(secrets.load(dir.path(), true));
    EXPECT_EQ(secrets.extractLimits().maxTotalBytes, expected) << (written ? written : "(none)");
    // Storing another secret keeps the limit as it was.
    ASSERT_TRUE(secrets.setValue(Secret::NetworkCode, "c"));
    SecretSettings again;
    ASSERT_TRUE(again.load(dir.path(), false));
    EXPECT_EQ(again.extractLimits().maxTotalBytes, expected) << (written ? written : "(none)");
  }
}

TEST(Secrets, SingleFileModeReadsButNeverWrites) {
  QTemporaryDir dir;
  SecretSettings none;
  // A missing file is no error in this mode: load succeeds, the defaults apply and nothing is
  // created.
  ASSERT_TRUE(none.load(dir.path(), false));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("Secrets.ini")));
  EXPECT_EQ(none.value(Secret::DatabaseUser), "SYSDBA");
  EXPECT_FALSE(none.setValue(Secret::DropboxKey, "x"));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("Secrets.ini")));

  {
    QSettings ini(dir.filePath("Secrets.ini"), QSettings::IniFormat);
    ini.setValue("Dropbox/AppKey", "from-file");
  }
  // Gives 0604: read and write for the owner, read for others. The read-only mode must leave even
  // this alone, and the normal load afterwards narrows it to 0600.
  QFile::setPermissions(dir.filePath("Secrets.ini"),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
  SecretSettings present;
  ASSERT_TRUE(present.load(dir.path(), false));
  EXPECT_EQ(present.value(Secret::DropboxKey), "from-file");
  EXPECT_EQ(unixMode(dir.filePath("Secrets.ini")), 0604);  // not touched in this mode
  SecretSettings normal;
  ASSERT_TRUE(normal.load(dir.path(), true));
  EXPECT_EQ(unixMode(dir.filePath("Secrets.ini")), 0600);  // tightened by a normal start
}
