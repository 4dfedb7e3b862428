// The picture window on a real X server with a rectangle selected and the value prompt open over
// it; a picture of the screen is kept beside the test results for people to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <QThreadPool>
#include <QToolButton>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "platform/picture/Picture.h"
#include "platform/ui/Prompter.h"
#include "tests/support/FloatTiff.h"
#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/viewers/picture/EffectDialogs.h"
#include "vardex/viewers/picture/PictureView.h"
#include "vardex/viewers/picture/TMDIChild1.h"
#include "tests/support/Waits.h"

using namespace vardex;
using testing_support::VardexSession;

TEST(PictureWindowShot, SelectionAndValuePrompt) {
  VardexSession s;
  TTamsel1& w = s.start();
  w.resize(1280, 860);
  QImage img(640, 420, QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      img.setPixel(x, y, qRgb(x * 255 / 640, y * 255 / 420, ((x / 40 + y / 40) % 2) ? 200 : 60));
  const QString path = s.path("garden.png");
  ASSERT_TRUE(picture::write(img, path));
  w.ProcessFile(path);
  TMDIChild1* pic = nullptr;
  for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
    if (auto* p = qobject_cast<TMDIChild1*>(sub->widget())) pic = p;
  ASSERT_TRUE(pic);
  QSignalSpy shown(pic, &TMDIChild1::pictureShown);
  ASSERT_TRUE(pic->loaded() || shown.wait(testing_support::kPatientMs));
  qobject_cast<QMdiSubWindow*>(pic->parentWidget())->showMaximized();
  pic->SelectAreaRectangle1Click();
  pic->Image1MouseDown({120, 90}, Qt::LeftButton);
  pic->Image1MouseMove({420, 300});
  pic->Image1MouseUp({420, 300}, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

  QImage screen;
  s.prompter.onExec = [&](QDialog* d) {
    auto* prompt = qobject_cast<TImagPrmpt1*>(d);
    if (!prompt) return 0;
    prompt->move(w.geometry().center() - QPoint(212, 212));
    prompt->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(prompt));
    prompt->TrackBar1->setValue(60);
    // The main window with the prompt drawn where it stands over it.
    screen = w.grab().toImage();
    QPainter painter(&screen);
    painter.drawImage(prompt->geometry().topLeft() - w.geometry().topLeft(), prompt->grab().toImage());
    prompt->OKBtn1->click();
    return 1;
  };
  pic->Contrast1Click();
  ASSERT_FALSE(screen.isNull());
  const QString out = QDir::current().filePath("shots");
  QDir().mkpath(out);
  EXPECT_TRUE(screen.save(out + "/picture-window.png"));
  // The contrast reached the selection only.
  EXPECT_EQ(pic->picture().pixel(10, 10), img.pixel(10, 10));
  EXPECT_NE(pic->picture().pixel(300, 200), img.pixel(300, 200));
}

// At the main window's default size, with the fonts a desktop has, every editing button of a
// picture window shows inside the window: none waits behind an overflow arrow. The buttons flow
// into a second column only after the window's layout has run with the area's height, one
// event-loop turn after another; the check waits, boundedly, for that and names what is still
// hidden.
TEST(PictureWindowShot, EveryButtonShowsAtTheDefaultSize) {
  VardexSession s;
  TTamsel1& main = s.start();
  ASSERT_EQ(main.size(), QSize(740, 626));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main)) << "awaited: the main window on the screen";
  QImage img(640, 480, QImage::Format_RGB32);
  img.fill(Qt::darkCyan);
  const QString path = s.path("fits.png");
  ASSERT_TRUE(picture::write(img, path));
  main.ProcessFile(path);
  // As on a busy machine, where this thread waits for a core: the picture is decoded before the
  // window's layout has had its turns, so it arrives while the tool column is still settling.
  ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(10000)) << "awaited: the picture's decode";
  TMDIChild1* w = nullptr;
  for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
    if (auto* p = qobject_cast<TMDIChild1*>(sub->widget())) w = p;
  ASSERT_TRUE(w);
  QSignalSpy shown(w, &TMDIChild1::pictureShown);
  ASSERT_TRUE(w->loaded() || shown.wait(testing_support::kPatientMs)) << "awaited: the picture shown";
  auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_TRUE(sub);
  const char* const names[] = {"TNormalBtn", "TStretchBtn", "TMagBtn", "TBrightBtn", "TContrastBtn",
                               "TResizeBtn", "TFlipBtn", "GammaBtn", "TResolBtn", "TRotateBtn",
                               "TRedEyeBtn", "TInvertBtn", "TUndoBtn", "TRectangle", "TEllipseBtn",
                               "TRRectBtn", "TUserBtn", "SaveBtn", "AddPictBtn", "HelpBtn"};
  for (const char* name : names) ASSERT_TRUE(w->AdvToolBar1->findChild<QToolButton*>(name)) << name;
  // The window inside the area, and every button shown inside the window.
  const auto hiddenNow = [&] {
    QStringList hidden;
    if (!main.mdiArea()->viewport()->rect().contains(sub->geometry()))
      hidden << QStringLiteral("(the window reaches past the area: %1x%2 in %3x%4)")
                    .arg(sub->width())
                    .arg(sub->height())
                    .arg(main.mdiArea()->viewport()->width())
                    .arg(main.mdiArea()->viewport()->height());
    for (const char* name : names) {
      auto* b = w->AdvToolBar1->findChild<QToolButton*>(name);
      const QRect inWindow(b->mapTo(sub, QPoint(0, 0)), b->size());
      if (!b->isVisible() || !sub->rect().contains(inWindow)) hidden << name;
    }
    return hidden;
  };
  QStringList hidden;
  EXPECT_TRUE(QTest::qWaitFor([&] { return (hidden = hiddenNow()).isEmpty(); }, testing_support::kPatientMs))
      << "still hidden after 5 s at " << main.width() << "x" << main.height() << ": "
      << hidden.join(' ').toStdString();
  const QString out = QDir::current().filePath("shots");
  QDir().mkpath(out);
  EXPECT_TRUE(main.grab().save(out + "/picture-window-default-size.png"));
}

namespace {

// The desktop's own message boxes; the save dialog answers with the name given.
struct RealQuestions : ui::DesktopPrompter {
  QString name;
  QString replacingFileName(QWidget*, const QString&, const QString&, const QString&, QString*) override {
    return name;
  }
  int exec(QDialog*) override { return QDialog::Accepted; }
};

}  // namespace

// The question before an edited elevation raster is saved over its file, as the desktop shows it
// over the main window at its default size: the whole text inside the box, the box on the screen.
// No leaves the file as it was.
TEST(PictureWindowShot, TheQuestionBeforeAnEditedRasterIsReplaced) {
  VardexSession s;
  TTamsel1& main = s.start();
  ASSERT_EQ(main.size(), QSize(740, 626));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main)) << "awaited: the main window on the screen";
  std::vector<float> heights;
  for (int i = 0; i < 64 * 48; ++i) heights.push_back(float(i % 64 + i / 64));
  const QString path = s.path("survey_heights.tif");
  const QByteArray file = testing_support::floatRasterTiff(heights, 64, 48);
  testing_support::writeFile(path, file);
  main.ProcessFile(path);
  TMDIChild1* w = nullptr;
  for (QMdiSubWindow* sub : main.mdiArea()->subWindowList())
    if (auto* p = qobject_cast<TMDIChild1*>(sub->widget())) w = p;
  ASSERT_TRUE(w);
  QSignalSpy shown(w, &TMDIChild1::pictureShown);
  ASSERT_TRUE(w->loaded() || shown.wait(testing_support::kPatientMs)) << "awaited: the picture shown";
  w->findChild<QToolButton*>("TInvertBtn")->click();

  RealQuestions desktop;
  desktop.name = path;
  ui::setPrompter(&desktop);
  QString asked;
  QStringList outside;
  QImage screen;
  QTimer answer;
  answer.setInterval(50);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || !box->windowHandle() || !box->windowHandle()->isExposed()) return;
    answer.stop();
    asked = box->text();
    if (!box->screen()->geometry().contains(box->frameGeometry())) outside << "the box reaches past the screen";
    for (auto* label : box->findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty() && (label->width() < label->minimumSizeHint().width() ||
                                                             label->height() < label->heightForWidth(label->width())))
        outside << "the text is cut: " + label->text();
    screen = box->screen()->grabWindow(0).toImage();
    box->button(QMessageBox::No)->click();
  });
  answer.start();
  w->findChild<QToolButton*>("SaveBtn")->click();
  answer.stop();
  ui::setPrompter(&s.prompter);
  EXPECT_TRUE(asked.contains("its floating-point samples (32 bits each) will be lost")) << asked.toStdString();
  EXPECT_TRUE(outside.isEmpty()) << outside.join(" | ").toStdString();
  EXPECT_TRUE(testing_support::readFile(path) == file) << "No changed the file";
  ASSERT_FALSE(screen.isNull());
  const QString out = QDir::current().filePath("shots");
  QDir().mkpath(out);
  EXPECT_TRUE(screen.save(out + "/picture-window-lost-samples.png"));
  s.prompter.answers = {QMessageBox::No};
}
