// Rasters of floating-point and signed 16-bit samples (elevations, depths) in the picture window:
// shown scaled to 8 bits, saved unedited over their own file they keep their samples; edited,
// the window's Save and the main window's Save As name the samples that go before the file is
// replaced, No (the default) leaves it byte for byte and Yes writes the picture shown as 8-bit
// colour. So for everything else one picture cannot keep: frames, pages, 16-bit samples, CMYK.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QToolButton>

#include "tests/support/FloatTiff.h"
#include "tests/support/PagedTiff.h"
#include "tests/support/PngChunks.h"
#include "tests/support/SignedTiff.h"
#include "tests/vardex/viewers/PictureWindowSession.h"

using namespace picture_test;
using testing_support::readFile;
using testing_support::runProgram;

namespace {

struct Raster {
  const char* name;
  QByteArray file;
  const char* lost;  // how the question names the samples
  bool sameBytes;    // saved unedited, the file comes back byte for byte (ours writes signed ones anew)
};

std::vector<Raster> rasters() {
  std::vector<float> heights;
  std::vector<qint16> depths;
  for (int i = 0; i < 36; ++i) {
    heights.push_back(float(i + 1));
    depths.push_back(qint16(i < 6 ? -32768 : -400 + i * 90));  // the top row holds no data
  }
  return {{"elev.tif", testing_support::floatRasterTiff(heights, 6, 6), "its floating-point samples (32 bits each)",
           true},
          {"sea.tif", testing_support::signedRasterTiff(depths, 6, 6), "its signed samples (16 bits each)", false}};
}

QToolButton* button(QWidget* in, const char* name) {
  auto* b = in->findChild<QToolButton*>(name);
  EXPECT_TRUE(b) << name;
  return b;
}

// The window's own Save, or the main window's Save As with the picture window active.
enum class Via { WindowSave, MainSaveAs };

void save(VardexSession& s, TMDIChild1* w, Via via) {
  if (via == Via::WindowSave) {
    button(w, "SaveBtn")->click();
    return;
  }
  ASSERT_EQ(s.window->mdiArea()->activeSubWindow(), w->parentWidget()) << "the picture window is not the active one";
  button(s.window.get(), "TSaveBtn")->click();
}

}  // namespace

TEST(PictureWindowSamples, AnUneditedRasterSavedOverItselfKeepsItsSamples) {
  VardexSession s;
  s.start();
  s.prompter.onExec = [](QDialog*) { return int(QDialog::Accepted); };
  for (const Raster& r : rasters()) {
    for (const Via via : {Via::WindowSave, Via::MainSaveAs}) {
      SCOPED_TRACE(std::string(r.name) + (via == Via::WindowSave ? " by the window's Save" : " by Save As"));
      const QString path = s.path(r.name);
      testing_support::writeFile(path, r.file);
      const QList<int> samples = testing_support::imageMagickWholeSamples(path);
      ASSERT_EQ(samples.size(), 36);
      TMDIChild1* w = open(s, path);
      ASSERT_TRUE(w);
      ASSERT_EQ(w->picture().size(), QSize(6, 6));
      s.prompter.messages.clear();
      s.prompter.files = {path};
      s.prompter.answers = {QMessageBox::Yes};
      save(s, w, via);
      EXPECT_EQ(s.prompter.texts().join(" | ").toStdString(), ("Do You want to Replace File - " + path + "?").toStdString());
      if (r.sameBytes) EXPECT_TRUE(readFile(path) == r.file) << "saved unedited over itself, the file changed";
      EXPECT_EQ(testing_support::imageMagickWholeSamples(path), samples) << "saved unedited, the samples changed";
      EXPECT_EQ(testing_support::tiffSampleFormat(readFile(path)), testing_support::tiffSampleFormat(r.file))
          << "saved unedited, the samples are no longer of their kind";
      qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
    }
  }
}

TEST(PictureWindowSamples, AnEditedRasterSavedOverItselfSaysWhatGoes) {
  VardexSession s;
  s.start();
  s.prompter.onExec = [](QDialog*) { return int(QDialog::Accepted); };
  for (const Raster& r : rasters()) {
    for (const Via via : {Via::WindowSave, Via::MainSaveAs}) {
      SCOPED_TRACE(std::string(r.name) + (via == Via::WindowSave ? " by the window's Save" : " by Save As"));
      const QString path = s.path(r.name);
      testing_support::writeFile(path, r.file);
      TMDIChild1* w = open(s, path);
      ASSERT_TRUE(w);
      button(w, "TInvertBtn")->click();
      ASSERT_TRUE(w->PICTCHG_FLG);
      const QString question = QStringLiteral("%1 is replaced by the picture shown, and %2 will be lost: the picture is "
                                              "saved as 8-bit colour.\n\nDo You want to Replace File - %3?")
                                   .arg(r.name, r.lost, path);
      for (const bool pressNo : {true, false}) {  // else Return: the default button
        s.prompter.messages.clear();
        s.prompter.files = {path};
        s.prompter.answers.clear();
        if (pressNo) s.prompter.answers << QMessageBox::No;
        save(s, w, via);
        EXPECT_EQ(s.prompter.texts().join(" | ").toStdString(), question.toStdString());
        EXPECT_TRUE(readFile(path) == r.file) << (pressNo ? "No" : "the default button") << " changed the file";
      }

      s.prompter.messages.clear();
      s.prompter.files = {path};
      s.prompter.answers = {QMessageBox::Yes};
      save(s, w, via);
      EXPECT_EQ(s.prompter.texts().join(" | ").toStdString(), question.toStdString());
      EXPECT_EQ(testing_support::imageMagickDepthAndColours(path), "8 sRGB");
      EXPECT_EQ(rgb(picture::read(path)), rgb(w->picture()));
      s.prompter.answers = {QMessageBox::No};  // closing: the edits are not saved again
      qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
    }
  }
}

namespace {

// ImageMagick's reading of a picture's samples at 16 bits.
QByteArray magickSamples16(const QString& path) {
  QByteArray out;
  runProgram("convert", {path, "-depth", "16", "-endian", "LSB", "rgba:-"}, &out);
  return out;
}

// A 6 × 6 grey PNG of 16-bit samples whose low bytes differ from their high ones.
QByteArray grey16Png() {
  QList<QByteArray> rows;
  for (int y = 0; y < 6; ++y) {
    QByteArray row;
    for (int x = 0; x < 6; ++x) row += testing_support::bigEndian16(quint16(x * 9001 + y * 1733 + 7));
    rows << row;
  }
  return testing_support::pngFile(6, 6, 16, 0, rows);
}

// Made as other programs make them: ffmpeg's animations, ImageMagick's 16-bit TIFF and CMYK JPEG.
void makeFile(const QString& path) {
  const QString name = QFileInfo(path).fileName();
  QByteArray err;
  if (name == "anim.gif" || name == "anim.png") {
    QStringList args{"-v", "error", "-f", "lavfi", "-i", "testsrc=size=32x32:rate=1", "-frames:v", "3"};
    if (name == "anim.png") args << QStringList{"-f", "apng", "-plays", "0"};
    ASSERT_EQ(runProgram("ffmpeg", args << "-y" << path, nullptr, &err), 0) << err.toStdString();
  } else if (name == "pages.tif") {
    testing_support::writeFile(path, testing_support::pagedTiff(3));
  } else if (name == "grey16.png") {
    testing_support::writeFile(path, grey16Png());
  } else {
    const QStringList kind = name == "rgb16.tif" ? QStringList{"-depth", "16"} : QStringList{"-colorspace", "CMYK"};
    ASSERT_EQ(runProgram("convert", QStringList{"-size", "6x6", "gradient:#a01080-#30f0c0"} + kind + QStringList{path},
                         nullptr, &err),
              0)
        << err.toStdString();
  }
}

}  // namespace

// A save writes one picture of 8-bit (or, unedited, 16-bit) RGB samples: saving over a file of
// several frames or pages, of 16-bit samples the picture no longer holds (edited), or of CMYK
// colours names what goes, the default button and No leave the file byte for byte, Yes writes.
TEST(PictureWindowSamples, SavingOverWhatOnePictureCannotHoldNamesItAndNoIsTheDefault) {
  VardexSession s;
  s.start();
  s.prompter.onExec = [](QDialog*) { return int(QDialog::Accepted); };
  const struct {
    const char* name;
    bool edited;
    const char* lost;
  } cases[] = {
      {"anim.gif", false, "anim.gif holds 3 frames, but only the one shown is saved: the other 2 frames will be lost."},
      {"anim.png", false, "anim.png holds 3 frames, but only the one shown is saved: the other 2 frames will be lost."},
      {"pages.tif", true, "pages.tif holds 3 pages, but only the one shown is saved: the other 2 pages will be lost."},
      {"grey16.png", true,
       "grey16.png is replaced by the picture shown, and its 16-bit samples will be lost: the picture is saved as "
       "8-bit colour."},
      {"rgb16.tif", true,
       "rgb16.tif is replaced by the picture shown, and its 16-bit samples will be lost: the picture is saved as "
       "8-bit colour."},
      {"cmyk.jpg", false,
       "cmyk.jpg is replaced by the picture shown, and its CMYK colours will be lost: the picture is saved as RGB "
       "colour."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = s.path(c.name);
    makeFile(path);
    const QByteArray before = readFile(path);
    TMDIChild1* w = open(s, path);
    ASSERT_TRUE(w);
    if (c.edited) button(w, "TInvertBtn")->click();
    const QString question = QString::fromUtf8(c.lost) + "\n\nDo You want to Replace File - " + path + "?";
    for (const bool pressNo : {true, false}) {  // else Return: the default button
      s.prompter.messages.clear();
      s.prompter.files = {path};
      s.prompter.answers.clear();
      if (pressNo) s.prompter.answers << QMessageBox::No;
      save(s, w, Via::WindowSave);
      EXPECT_EQ(s.prompter.texts().join(" | ").toStdString(), question.toStdString());
      EXPECT_TRUE(readFile(path) == before) << (pressNo ? "No" : "the default button") << " changed the file";
    }
    s.prompter.messages.clear();
    s.prompter.files = {path};
    s.prompter.answers = {QMessageBox::Yes};
    save(s, w, Via::WindowSave);
    if (path.endsWith(".jpg")) {  // lossy: the colours are near, the inks gone
      EXPECT_EQ(testing_support::imageMagickDepthAndColours(path), "8 sRGB");
    } else {
      EXPECT_EQ(rgb(picture::read(path)), rgb(w->picture())) << "Yes did not write the picture shown";
    }
    s.prompter.answers = {QMessageBox::No};  // closing: the edits are not saved again
    qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
  }
}

// Unedited, a picture of 16-bit samples is saved with them: the plain question, and the file
// written holds the samples it held.
TEST(PictureWindowSamples, AnUneditedSixteenBitPictureKeepsItsSamples) {
  VardexSession s;
  s.start();
  s.prompter.onExec = [](QDialog*) { return int(QDialog::Accepted); };
  for (const char* name : {"grey16.png", "rgb16.tif"}) {
    SCOPED_TRACE(name);
    const QString path = s.path(name);
    makeFile(path);
    const QByteArray samples = magickSamples16(path);
    ASSERT_EQ(samples.size(), 6 * 6 * 8);
    TMDIChild1* w = open(s, path);
    ASSERT_TRUE(w);
    s.prompter.messages.clear();
    s.prompter.files = {path};
    s.prompter.answers = {QMessageBox::Yes};
    save(s, w, Via::WindowSave);
    EXPECT_EQ(s.prompter.texts().join(" | ").toStdString(), ("Do You want to Replace File - " + path + "?").toStdString());
    EXPECT_EQ(testing_support::imageMagickDepthAndColours(path).section(' ', 0, 0), "16");
    EXPECT_TRUE(magickSamples16(path) == samples) << "saved unedited, the samples changed";
    qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
  }
}
