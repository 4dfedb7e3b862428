// The window on a real X server in rename mode, with a list and the log of a run; a picture of
// it is kept beside the test results for people to look at. Also the desktop's save chooser,
// which must hand back a typed name pattern as typed.
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QTimer>

#include "tests/vardex/distribute/DistributeFixture.h"
#include "vardex/app/Globals.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/settings/GradientPanel.h"
#include "tests/support/Waits.h"

using namespace vardex;
using namespace testing_support;

TEST(DistributionShot, RenameModeWithAListAndTheLogOfARun) {
  VardexSession s;
  TTamsel1& w = s.start();
  w.resize(1280, 800);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QStringList done = makeFiles(s.path("Trips"), {"a.jpg", "b.jpg", "b.xmp", "c.jpg"});
  QDir().mkpath(s.path("Rome"));
  TMDIChild7* window = openDistribution(w, &TTamsel1::RenameaBatchofFiles1Click);
  addAll(window, done);
  typeLocation(window, s.path("Rome/Rome*"));
  runToEnd(window);
  EXPECT_EQ(status(window), "Successfully Renamed 4 Files");
  // A new list for the next run beside the log of this one.
  addAll(window, makeFiles(s.path("Next"), {"song.mp3", "clip.mp4", "notes.txt", "page.htm",
                                            "table.dbf", "bundle.zip", "voice.wav"}));
  const QImage list = window->grab().toImage();
  window->DSLogBtn->click();
  const QImage log = window->grab().toImage();
  ASSERT_FALSE(list.isNull());
  ASSERT_FALSE(log.isNull());
  // The status line is in the main window's text colour.
  EXPECT_EQ(window->DSLabel4->captionColor(),
            schemeOf(Globals1).color(ColorScheme::MAINWINTXT_CLR));

  QImage shot(list.width() * 2 + 10, list.height(), QImage::Format_RGB32);
  shot.fill(Qt::white);
  {
    QPainter p(&shot);
    p.drawImage(0, 0, list);
    p.drawImage(list.width() + 10, 0, log);
  }
  const QString out = QDir::current().filePath("shots");
  QDir().mkpath(out);
  EXPECT_TRUE(shot.save(out + "/distribution-window.png"));
}

// The end of a copy run that replaced a file: the status line says so and where the log is.
TEST(DistributionShot, ACopyRunSaysWhatItReplaced) {
  VardexSession s;
  TTamsel1& w = s.start();
  w.resize(1280, 800);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QStringList files = makeFiles(s.path("Trips"), {"a.jpg", "b.jpg", "c.jpg"});
  makeFiles(s.path("Out"), {"a.jpg"});
  TMDIChild7* window = openDistribution(w, &TTamsel1::CopyaBatchofFiles1Click);
  addAll(window, files);
  typeLocation(window, s.path("Out"));
  s.prompter.answers = {QMessageBox::Yes};
  runToEnd(window);
  EXPECT_TRUE(status(window).startsWith("Successfully Copied 3 Files - 1 Replaced\nLog: "))
      << status(window).toStdString();
  const QImage shot = window->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  const QString out = QDir::current().filePath("shots");
  QDir().mkpath(out);
  EXPECT_TRUE(shot.save(out + "/distribution-copy-replaced.png"));
}

// At the main window's default size a result naming a deep folder is read in full: the line
// runs on over as many lines as it needs.
TEST(DistributionShot, TheResultLineIsReadInFullAtTheDefaultSize) {
  VardexSession s;
  TTamsel1& w = s.start();
  ASSERT_EQ(w.size(), QSize(740, 626));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  const QStringList files = makeFiles(s.path("Trips"), {"a.jpg", "b.jpg"});
  const QString deep = s.path("Holiday Pictures/Summer in the Mountains/Second Week");
  makeFiles(deep, {"a.jpg"});
  TMDIChild7* window = openDistribution(w, &TTamsel1::CopyaBatchofFiles1Click);
  addAll(window, files);
  typeLocation(window, deep);
  s.prompter.answers = {QMessageBox::Yes};
  runToEnd(window);
  const QString text = status(window);
  ASSERT_TRUE(text.startsWith("Successfully Copied 2 Files - 1 Replaced\nLog: ")) << text.toStdString();
  // Every line of a label's text, broken where the label's width needs, within its height.
  const auto readInFull = [](GradientPanel* line) {
    const QFontMetrics metrics(line->font());
    int needed = 0;
    for (const QString& part : line->caption().split('\n'))
      needed += metrics.boundingRect(QRect(0, 0, line->width() - 16, 100000), Qt::TextWrapAnywhere, part).height();
    return line->isVisible() && needed <= line->height() && line->width() > 100;
  };
  for (GradientPanel* line : {window->DSLabel4, window->DSLabel1})
    EXPECT_TRUE(QTest::qWaitFor([&] { return readInFull(line); }, testing_support::kPatientMs))
        << line->objectName().toStdString() << " " << line->width() << "x" << line->height();
  const QImage shot = w.grab().toImage();
  const QString out = QDir::current().filePath("shots");
  QDir().mkpath(out);
  EXPECT_TRUE(shot.save(out + "/distribution-default-size.png"));
}

TEST(DistributionShot, TheSaveChooserKeepsATypedPattern) {
  QTemporaryDir dir;
  ui::DesktopPrompter desktop;
  QString seen;
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QFileDialog*>(top);
      if (!dialog || !dialog->isVisible()) continue;
      seen = dialog->windowTitle();
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      if (!edit) {
        dialog->reject();
        return;
      }
      edit->setText("Rome*");
      QMetaObject::invokeMethod(dialog, "accept");
    }
  });
  const QString chosen = desktop.patternFileName(nullptr, "Find Location and Enter Name of Files to be Renamed",
                                                 dir.path(), "All Files (*)");
  EXPECT_EQ(seen, "Find Location and Enter Name of Files to be Renamed");
  EXPECT_EQ(chosen, dir.path() + "/Rome*");
}
