/*
 * Exercises the picture dialogs and the File Properties window inside a running session, without a
 * user. Colours, option flags and the current file are passed through Globals1, so a test sets
 * those fields first and then calls FormShow or the main window's action, which fill the controls
 * that are compared. File Properties has two sources: the file named by CURRENT_FILE, or the
 * picture of the active window with its unsaved edits. The tests close the child windows to get
 * the first and open a picture to get the second.
 */
#include <gtest/gtest.h>

#include <QAction>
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

using namespace picture_test;

TEST(PictureDialogs, TakeTheirRowsOfTheColourScheme) {
  VardexSession s;
  s.start();
  // The values differ from one another, so a control that took its colour from the wrong field
  // fails the comparison.
  Globals1.SELECTWIN_CLR = 0x203040;
  Globals1.SELECTWINEND_CLR = 0x506070;
  Globals1.SELECTWINTXT_CLR = 0x0a0b0c;
  Globals1.LISTBOX_CLR = 0x11aa22;
  Globals1.LISTBOXTXT_CLR = 0x33bb44;
  Globals1.BOLDTEXT_FLG = true;
  const QColor start = vardex::colorFromValue(Globals1.SELECTWIN_CLR);
  const QColor end = vardex::colorFromValue(Globals1.SELECTWINEND_CLR);
  const QColor text = vardex::colorFromValue(Globals1.SELECTWINTXT_CLR);
  // A mirrored panel runs from start to end and then back from end to start, so its second half
  // has the two colours swapped.
  const auto mirrored = [&](const vardex::GradientPanel* panel) {
    const vardex::Gradient g = panel->gradient();
    return g.from == start && g.to == end && g.mirrorFrom == end && g.mirrorTo == start;
  };
  const auto trackTakesTheRow = [&](const QWidget* track) {
    const QPalette p = track->palette();
    return p.color(QPalette::Highlight) == start && p.color(QPalette::Button) == end &&
           p.color(QPalette::Text) == text && p.color(QPalette::WindowText) == text;
  };

  vardex::TADDBlur1 blur;
  blur.FormShow();
  // The track's ends are labelled with its range.
  EXPECT_EQ(blur.MinLabel->text(), "3");
  EXPECT_EQ(blur.MaxLabel->text(), "100");
  EXPECT_EQ(blur.TrackBar1->minimum(), 3);
  EXPECT_EQ(blur.TrackBar1->maximum(), 100);
  EXPECT_TRUE(mirrored(blur.Frame1));
  EXPECT_TRUE(trackTakesTheRow(blur.TrackBar1));
  const QPalette dial = blur.Gauge1->palette();
  EXPECT_EQ(dial.color(QPalette::Button), vardex::colorFromValue(Globals1.LISTBOX_CLR));
  EXPECT_EQ(dial.color(QPalette::Light), end);
  EXPECT_EQ(dial.color(QPalette::Highlight), start);
  EXPECT_EQ(dial.color(QPalette::Text), vardex::colorFromValue(Globals1.LISTBOXTXT_CLR));
  EXPECT_TRUE(blur.OKBtn1->font().bold());
  EXPECT_TRUE(blur.TitleLabel->font().bold());
  // Without the option the buttons and labels lose their bold; the dial's value keeps it.
  Globals1.BOLDTEXT_FLG = false;
  // Showing the form again is what applies the changed option; the same dialog must drop the bold
  // it took the first time.
  blur.FormShow();
  EXPECT_FALSE(blur.OKBtn1->font().bold());
  EXPECT_FALSE(blur.TitleLabel->font().bold());
  EXPECT_TRUE(blur.DialValue->font().bold());

  Globals1.BOLDTEXT_FLG = true;
  Globals1.EFFECT_CODE = "M";
  vardex::TAddEffect1 effect;
  effect.FormShow();
  EXPECT_TRUE(mirrored(effect.Frame1));
  EXPECT_TRUE(trackTakesTheRow(effect.TrackBar1));
  EXPECT_TRUE(effect.MaxLabel->font().bold());

  auto* resize = qobject_cast<vardex::TReSize1*>(s.window->tools().ReSize1);
  ASSERT_TRUE(resize);
  // The sizes are set before FormShow, which offers them in the spin boxes.
  Globals1.PICT_HEIGHT = Globals1.PICT_WIDTH = 10;
  resize->FormShow();
  EXPECT_TRUE(mirrored(resize->Frame1));
  for (QWidget* w : std::initializer_list<QWidget*>{resize->SpinHeight1, resize->CHKASPECT, resize->OKBtn1})
    EXPECT_TRUE(w->font().bold()) << w->objectName().toStdString();

  // The value prompt takes the window's colours and never the bold option.
  auto* prompt = qobject_cast<vardex::TImagPrmpt1*>(s.window->tools().ImagPrmpt1);
  ASSERT_TRUE(prompt);
  // The prompt serves several effects and is told by this name which one to show, so it is set
  // before FormShow.
  Globals1.EFFECT_NAME = "CONTRAST";
  prompt->FormShow();
  EXPECT_EQ(prompt->palette().color(QPalette::Window), start);
  EXPECT_FALSE(prompt->OKBtn1->font().bold());
  EXPECT_FALSE(prompt->Label1->font().bold());

  // File Properties: the same panel, filled value rows, every label bold with the option.
  auto* props = qobject_cast<vardex::TProperties1*>(s.window->tools().Properties1);
  ASSERT_TRUE(props);
  const QString notes = s.path("colours.txt");
  testing_support::writeFile(notes, "x");
  // With no child window left, the action falls back to CURRENT_FILE, set next.
  s.window->mdiArea()->closeAllSubWindows();
  Globals1.CURRENT_FILE = notes;
  s.window->FileProperties1Click();
  EXPECT_TRUE(mirrored(props->Frame1));
  // A brush without a gradient returns null here, so this tells a filled value row from a plain
  // one.
  EXPECT_NE(props->values[5]->palette().brush(QPalette::Window).gradient(), nullptr);
  EXPECT_TRUE(props->captions[5]->font().bold());
  EXPECT_TRUE(props->values[5]->font().bold());
}

TEST(FileProperties, DescribesTextsPicturesAndOtherFiles) {
  VardexSession s;
  s.start();
  auto* dialog = qobject_cast<vardex::TProperties1*>(s.window->tools().Properties1);
  ASSERT_TRUE(dialog);
  // No child window: the action describes CURRENT_FILE.
  s.window->mdiArea()->closeAllSubWindows();
  // A hidden row reads as an empty string, which lets one list check both the texts and which rows
  // are shown. isVisibleTo asks about the label relative to the dialog, so the answer does not
  // depend on the dialog itself being open.
  auto shownValues = [&] {
    QStringList out;
    for (QLabel* v : dialog->values) out << (v->isVisibleTo(dialog) ? v->text() : QString());
    return out;
  };
  const QString text = s.path("notes.txt");
  testing_support::writeFile(text, QByteArray(2048, 'x'));
  Globals1.CURRENT_FILE = text;
  s.window->FileProperties1Click();
  EXPECT_EQ(dialog->captions[5]->text(), "File Disk Size:");
  // For a text the sole row shown is number 5, with the 2048 bytes written above.
  EXPECT_EQ(shownValues(), QStringList({"", "", "", "", "", "2048", "", "", ""}));
  EXPECT_FALSE(dialog->Label20->text().isEmpty());

  QImage img(640, 480, QImage::Format_RGB32);
  img.fill(qRgb(1, 2, 3));
  // One pixel differs from the fill, so the picture has exactly two colours.
  img.setPixel(0, 0, qRgb(9, 9, 9));
  // PNG keeps the resolution per metre: 11811 x 0.0254 = 299.9994, which the dialog must round to
  // 300.
  img.setDotsPerMeterX(11811);  // 300 DPI
  img.setDotsPerMeterY(11811);
  const QString pic = s.path("big.png");
  ASSERT_TRUE(img.save(pic));
  Globals1.CURRENT_FILE = pic;
  s.window->FileProperties1Click();
  EXPECT_EQ(dialog->captions[5]->text(), "Minimum Image Bitmap Size:");
  EXPECT_EQ(shownValues(), QStringList({"24", "2", "0", "480", "640", QString::number(vardex::kMinimumBitmapSize),
                                        "0", "300", "300"}));

  const QString song = s.path("song.mp3");
  testing_support::writeFile(song, "ID3");
  Globals1.CURRENT_FILE = song;
  s.window->FileProperties1Click();
  EXPECT_EQ(dialog->Label19->text(), song);
  EXPECT_FALSE(dialog->Label20->text().isEmpty());
  // Nine empty strings: a file that is neither text nor picture gets its path and a date but no
  // value row.
  EXPECT_EQ(shownValues(), QStringList(9));

  // Without an extension the dialog is not even shown; the description has the path only.
  const vardex::FileFacts bare = vardex::describeFile(s.path("README"), vardex::KindFlags{}, QImage());
  EXPECT_EQ(bare.title, s.path("README"));
  EXPECT_TRUE(bare.date.isEmpty());
  EXPECT_EQ(bare.values, QList<QString>(9));
}

TEST(FileProperties, DescribeThePictureOfTheWindowActivatedLast) {
  VardexSession s;
  s.start();
  TMDIChild1* first = open(s, writePicture(s, "one.png", gradient(10, 20)));
  TMDIChild1* second = open(s, writePicture(s, "two.png", gradient(30, 5)));
  ASSERT_TRUE(first && second);
  // Activating a window puts its picture into the main window's Image1, read back here through the
  // "picture" property. The two sizes differ so that a picture left over from the other window is
  // noticed.
  s.window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
  EXPECT_EQ(s.window->Image1->property("picture").value<QImage>().size(), QSize(10, 20));
  s.window->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->parentWidget()));
  EXPECT_EQ(s.window->Image1->property("picture").value<QImage>().size(), QSize(30, 5));

  auto* dialog = qobject_cast<vardex::TProperties1*>(s.window->tools().Properties1);
  ASSERT_TRUE(dialog);

  // Another file, with no picture window of it active: read from disk, not the view's picture.
  s.window->mdiArea()->closeAllSubWindows();
  Globals1.CURRENT_FILE = s.path("one.png");
  s.window->FileProperties1Click();
  EXPECT_EQ(dialog->values[3]->text(), "20");  // height
  EXPECT_EQ(dialog->values[4]->text(), "10");  // width

  // An unsaved edit is what the dialog describes, and the view keeps it.
  TMDIChild1* third = open(s, writePicture(s, "three.png", gradient(30, 5)));
  ASSERT_TRUE(third);
  // The script is set before the click, because RotateImage1Click waits in the prompt until the
  // script has pressed OK.
  scriptPrompt(s, [](vardex::TImagPrmpt1* p) {
    p->TrackBar1->setValue(90);
    p->OKBtn1->click();
  });
  third->RotateImage1Click();
  // A quarter turn swaps the sides: 30 x 5 becomes 5 x 30. The file on disk still has the old
  // size, so the values below can come from the window alone.
  ASSERT_EQ(third->picture().size(), QSize(5, 30));
  s.window->FileProperties1Click();
  EXPECT_EQ(dialog->Label19->text(), s.path("three.png"));
  EXPECT_EQ(dialog->values[3]->text(), "30");
  EXPECT_EQ(dialog->values[4]->text(), "5");
  EXPECT_EQ(s.window->Image1->property("picture").value<QImage>().size(), QSize(5, 30));

  // The depth follows the image's format, down to one bit a pixel for Format_Mono, and an alpha
  // channel gives 32.
  EXPECT_EQ(vardex::fileDepth(QImage(2, 2, QImage::Format_Mono)), 1);
  EXPECT_EQ(vardex::fileDepth(QImage(2, 2, QImage::Format_Indexed8)), 8);
  EXPECT_EQ(vardex::fileDepth(QImage(2, 2, QImage::Format_ARGB32)), 32);
}
