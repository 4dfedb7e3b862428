// The extraction run off the window's thread: progress shows on a long one and Stop ends it
// with nothing half-written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "platform/archive/ExtractTask.h"
#include "tests/support/MakeZip.h"
#include "tests/support/Waits.h"

using namespace archive;

TEST(ExtractTask, StopInTheProgressWindowEndsALongExtraction) {
  QTemporaryDir dir;
  // Incompressible data takes a while to write; the work waits until the window has shown.
  QByteArray noise(8 << 20, '\0');
  quint32 s = 7;
  for (char& c : noise) c = char((s = s * 1103515245u + 12345u) >> 24);
  testing_support::makeZip(dir.filePath("big.zip"), {{"a.bin", noise}, {"b.bin", noise}});
  QWidget window;
  window.show();
  std::atomic<bool> shown{false};
  ExtractTask task(&window, "Test", "Extracting ...", [&](ExtractProgress& progress) {
    while (!shown.load() && !progress.stop.load()) QThread::msleep(1);
    return extractZip(dir.filePath("big.zip"), dir.filePath("big"), {}, &progress);
  });
  QSignalSpy finished(&task, &ExtractTask::finished);
  task.start();
  EXPECT_TRUE(task.isRunning());
  ASSERT_TRUE(QTest::qWaitFor([&] { return task.progressWindow() && task.progressWindow()->isVisible(); }, testing_support::kPatientMs));
  shown = true;
  QPushButton* stop = task.progressWindow()->findChild<QPushButton*>();
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->text(), "Stop");
  stop->click();
  ASSERT_TRUE(finished.wait(testing_support::kPatientMs));
  const auto result = finished.first().first().value<ExtractResult>();
  EXPECT_TRUE(result.stopped);
  // What was written is whole; no temporary file stays.
  for (const QString& name : QDir(dir.filePath("big")).entryList(QDir::Files | QDir::Hidden))
    EXPECT_FALSE(name.startsWith(".unzip")) << name.toStdString();
}

TEST(ExtractTask, TheProgressWindowIsGoneBeforeTheResultIsTold) {
  QTemporaryDir dir;
  testing_support::makeZip(dir.filePath("small.zip"), {{"a.txt", "a"}, {"b.txt", "b"}});
  QWidget window;
  window.show();
  std::atomic<bool> shown{false};
  ExtractTask task(&window, "Test", "Extracting ...", [&](ExtractProgress& progress) {
    while (!shown.load()) QThread::msleep(1);
    return extractZip(dir.filePath("small.zip"), dir.filePath("small"), {}, &progress);
  });
  // The caller tells the result in a box of its own, from the finished signal.
  bool progressShownWithResult = true;
  bool told = false;
  QObject::connect(&task, &ExtractTask::finished, [&](const ExtractResult& result) {
    EXPECT_TRUE(result.opened);
    progressShownWithResult = task.progressWindow() && task.progressWindow()->isVisible();
    told = true;
  });
  task.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return task.progressWindow() && task.progressWindow()->isVisible(); }, testing_support::kPatientMs));
  shown = true;
  ASSERT_TRUE(QTest::qWaitFor([&] { return told; }, testing_support::kPatientMs));
  EXPECT_FALSE(progressShownWithResult);
  EXPECT_TRUE(QFile::exists(dir.filePath("small/b.txt")));
}

// Work that ends before the progress window's delay: the window must not come up later over the
// box that tells the result (a box's own event loop runs the window's timers, not its deletion).
TEST(ExtractTask, AQuickFailureLeavesNoProgressWindowToShowOverItsBox) {
  QTemporaryDir dir;
  QWidget window;
  window.show();
  ExtractTask task(&window, "Test", "Extracting ...", [&](ExtractProgress& progress) {
    return extractZip(dir.filePath("missing.zip"), dir.filePath("missing"), {}, &progress);
  });
  bool told = false;
  bool progressWindowLeft = true;
  QObject::connect(&task, &ExtractTask::finished, [&](const ExtractResult& result) {
    EXPECT_FALSE(result.opened);
    progressWindowLeft = window.findChild<QProgressDialog*>("ExtractProgress") != nullptr;
    told = true;
  });
  task.start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return told; }, testing_support::kPatientMs)) << "awaited: the result";
  EXPECT_FALSE(progressWindowLeft) << "the progress window still exists when the result is told";
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
}
