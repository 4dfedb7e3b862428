// Rasters of floating-point and signed 16-bit samples (elevations, depths) in the picture window:
// shown scaled to 8 bits, saved unedited over their own file they keep their samples; edited,
// the window's Save and the main window's Save As name the samples that go before the file is
// replaced, No (the default) leaves it byte for byte and Yes writes the picture shown as 8-bit
// colour.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QToolButton>

#include "tests/support/FloatTiff.h"
#include "tests/support/SignedTiff.h"
#include "tests/vardex/viewers/PictureWindowSession.h"

using namespace picture_test;
using testing_support::readFile;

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
