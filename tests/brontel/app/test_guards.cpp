// What the main window does with files that would freeze it or harm the user's data: named
// pipes and other non-files, hostile zips, an options file it cannot read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QSettings>
#include <QTest>

#include "brontel/app/OptionsRecord.h"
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

void waitForExtraction(const StartedWindow& s) {
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.window->extraction() == nullptr; }, testing_support::kPatientMs));
}

QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

// A reader that opened any of these would wait for a writer that never comes.
TEST(ProcessFile, ANamedPipeIsRefusedNamingItAtOnce) {
  struct Case {
    const char* name;
    bool media;  // refused in the status bar rather than with a message
  };
  const Case cases[] = {
      {"notes.txt", false}, {"page.htm", false}, {"data.xyz", false},
      {"pack.zip", false},  {"song.mp3", true},  {"movie.mp4", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartedWindow s;
    s.startAndShow();
    const QString pipe = s.path(c.name);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    s.window->ProcessFile(pipe);
    if (c.media) {
      EXPECT_TRUE(s.prompter.messages.isEmpty());
      EXPECT_TRUE(s.window->Label1()->text().contains(c.name));
      EXPECT_TRUE(s.window->Label1()->text().contains("not a regular file"));
    } else {
      ASSERT_EQ(s.prompter.messages.size(), 1);
      EXPECT_TRUE(s.prompter.messages[0].text.contains(pipe));
      EXPECT_TRUE(s.prompter.messages[0].text.contains("not a regular file"));
    }
    EXPECT_EQ(s.window->activeTab()->objectName(), "TabFolder");
  }
}

TEST(ProcessFile, AZipIntoALinkedFolderIsRefusedAndWritesNothingThere) {
  StartedWindow s;
  s.startAndShow();
  makeZip(s.path("pack.zip"), {{"a.txt", "A"}});
  ASSERT_TRUE(QDir().mkdir(s.path("elsewhere")));
  ASSERT_TRUE(QFile::link(s.path("elsewhere"), s.path("pack")));
  s.prompter.answers = {QMessageBox::Yes};
  s.window->ProcessFile(s.path("pack.zip"));
  waitForExtraction(s);
  EXPECT_TRUE(entriesOf(s.path("elsewhere")).isEmpty());
  ASSERT_EQ(s.prompter.messages.size(), 2);
  EXPECT_EQ(s.prompter.messages[1].icon, QMessageBox::Warning);
  EXPECT_TRUE(s.prompter.messages[1].text.contains("symbolic link"));
}

TEST(ProcessFile, AZipPastTheSetLimitIsRefusedBeforeAnythingIsWritten) {
  StartedWindow s;
  {
    QSettings ini(s.path("Secrets.ini"), QSettings::IniFormat);
    ini.setValue("Archive/ExtractLimitMiB", 1);
  }
  s.startAndShow();
  EXPECT_EQ(s.window->secrets().extractLimits().maxTotalBytes, qint64(1) << 20);
  makeZip(s.path("bomb.zip"), {{"zeros.bin", QByteArray(3 << 20, '\0')}});
  s.prompter.answers = {QMessageBox::Yes};
  // The progress window must be gone when the box comes: a real box's own event loop would
  // let its pending show put it on top of the box.
  QStringList progressAtBox;
  s.prompter.onMessage = [&](const auto&) {
    for (auto* progress : s.window->findChildren<QProgressDialog*>("ExtractProgress"))
      progressAtBox << progress->labelText();
  };
  s.window->ProcessFile(s.path("bomb.zip"));
  waitForExtraction(s);
  // Nothing is left beside the zip, not even an empty folder.
  EXPECT_FALSE(QFileInfo::exists(s.path("bomb"))) << entriesOf(s.path("bomb")).join(',').toStdString();
  ASSERT_EQ(s.prompter.messages.size(), 2);
  EXPECT_TRUE(s.prompter.messages[1].text.contains("more than")) << s.prompter.messages[1].text.toStdString();
  EXPECT_TRUE(s.prompter.messages[1].text.contains("nothing was extracted"));
  EXPECT_TRUE(progressAtBox.isEmpty()) << "a progress window was there when the box came: "
                                       << progressAtBox.join(',').toStdString();
  EXPECT_TRUE(s.window->isVisible());
}

TEST(Options, AnUnreadableOptionsFileIsNamedOnceAndLeftAloneUntilAnOptionChanges) {
  StartedWindow s;
  const QByteArray damaged = "not an options file at all";
  writeFile(s.path("Options.cds"), damaged);
  s.startAndShow();
  ASSERT_EQ(s.prompter.messages.size(), 1);
  EXPECT_TRUE(s.prompter.messages[0].text.contains(s.path("Options.cds")));
  EXPECT_TRUE(s.prompter.messages[0].text.contains("default options are in use"));
  EXPECT_EQ(s.window->STYLE_NAME, "Air.Style");

  // Closing after a mouse move would save the window's rectangle: the file stays as it was.
  StartedWindow again;
  writeFile(again.path("Options.cds"), damaged);
  again.startAndShow();
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), again.window->mapToGlobal(QPointF(5, 5)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(again.window.get(), &move);
  again.window->close();
  EXPECT_EQ(readFile(again.path("Options.cds")), damaged);

  // Changing an option writes a good file and keeps the unreadable one beside it.
  s.window->LOCAL_USER = "erin";
  ASSERT_TRUE(s.window->UpDateOptionsFile());
  EXPECT_EQ(readFile(s.path("Options.cds.unreadable")), damaged);
  cds::Dataset d;
  ASSERT_TRUE(d.open(s.path("Options.cds"), true));
  ASSERT_EQ(d.recordCount(), 1);
  d.first();
  EXPECT_EQ(d.value(opt::LocalUser).toString(), "erin");
}
