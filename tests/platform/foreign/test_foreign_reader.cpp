// Foreign files read by the helper program "foreignread": hostile inputs made here (a Paradox
// header whose fields do not add up, a cut header, a damaged workbook, a named pipe that never
// answers) and the JPEG XR files that crashed jxrlib when we fuzzed it (fixtures/jxr), each
// giving a message while this program goes on; Paradox edits written back through the helper;
// and the window programs linking none of the libraries.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QDataStream>
#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <thread>
#include <QImageReader>
#include <sys/resource.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>
#include <sys/stat.h>

#include "platform/db/Connection.h"
#include "platform/db/Workbook.h"
#include "platform/foreign/Formats.h"
#include "platform/foreign/Reader.h"
#include "platform/foreign/TempFolder.h"
#include "platform/ui/ForeignWait.h"
#include "platform/picture/Picture.h"
#include "platform/picture/Scaled.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MakeParadox.h"
#include "tests/support/OpenParadox.h"
#include "tests/support/MemoryLimit.h"
#include "tests/support/TestFiles.h"
#include "tests/support/RunningHelpers.h"
#include "tests/support/Waits.h"

using testing_support::openParadox;
using testing_support::readFile;
using testing_support::runProgram;
using testing_support::writeFile;

namespace {

using testing_support::runningHelpers;

class ForeignReader : public testing_support::ParadoxFolder {
 protected:
  QString makeXls(const QString& name) {
    const QString file = path(name);
    const char* script = R"(
import sys, xlwt
wb = xlwt.Workbook()
ws = wb.add_sheet('Parts')
for r in range(200):
    ws.write(r, 0, 'part %d' % r)
    ws.write(r, 1, r * 1.5)
wb.save(sys.argv[1])
)";
    EXPECT_EQ(runProgram("/usr/bin/python3", {"-c", script, file}), 0);
    return file;
  }
};

// Records of a table whose staging keeps the helper at work for about half a second.
constexpr int kHeldBackRecords = 50000;

qint64 peakMemoryKiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

TEST_F(ForeignReader, HostileTablesGiveAMessageNamingTheFileAndTheRestOpens) {
  const QString good = parts("good.db");
  const QByteArray table = readFile(good);
  QByteArray manyFields = table;
  manyFields[0x21] = char(0xff);  // 65,535 fields claimed on a 14-byte record
  manyFields[0x22] = char(0xff);
  QByteArray wideRecord = table;
  wideRecord[0x00] = char(0x40);  // a record size the fields do not add up to
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"fields.db", manyFields},
      {"record.db", wideRecord},
      {"cut.db", table.left(64)},
      {"text.db", QByteArray("this is no Paradox table at all, just some text").repeated(10)},
      {"empty.db", QByteArray()},
  };
  for (const Case& c : cases) {
    writeFile(path(c.name), c.bytes);
    QString error;
    auto t = openParadox(path(c.name), &error);
    if (t) {
      // A table pxlib can still make sense of may open; then it reads without harm.
      for (int r = 0; r < t->count(); ++r) t->value(r, 0);
      continue;
    }
    EXPECT_TRUE(error.contains(path(c.name))) << c.name << ": " << error.toStdString();
    EXPECT_TRUE(error.contains("could not be read")) << c.name << ": " << error.toStdString();
    // Refused for what it holds, not read on until the helper's limit ends it.
    EXPECT_FALSE(error.contains("took too long")) << c.name << ": " << error.toStdString();
  }
  QString error;
  EXPECT_FALSE(openParadox(path("fields.db"), &error));
  auto t = openParadox(good, &error);
  ASSERT_TRUE(t) << error.toStdString();
  ASSERT_EQ(t->count(), 3);
  EXPECT_EQ(t->value(2, 0).toString(), "screw");
  EXPECT_EQ(t->value(2, 1).toInt(), 7);
  EXPECT_LT(peakMemoryKiB(), 1536 * 1024);
}

TEST_F(ForeignReader, DamagedWorkbookAndAccessFileGiveAMessage) {
  const QString good = makeXls("good.xls");
  db::Sheets sheets;
  QString error;
  ASSERT_TRUE(db::readWorkbook(good, &sheets, &error)) << error.toStdString();
  ASSERT_EQ(sheets.size(), 1);
  EXPECT_EQ(sheets[0].name, "Parts");
  EXPECT_EQ(sheets[0].cell(199, 0), "part 199");

  const QByteArray bytes = readFile(good);
  QByteArray scrambled = bytes;
  for (int i = 512; i < scrambled.size(); i += 7) scrambled[i] = char(0xA5 ^ i);
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {{"cut.xls", bytes.left(600)}, {"scrambled.xls", scrambled}, {"header.xls", bytes.left(8)}};
  for (const auto& c : cases) {
    writeFile(path(c.name), c.bytes);
    db::Sheets read;
    QString why;
    if (!db::readWorkbook(path(c.name), &read, &why)) {
      EXPECT_TRUE(why.contains(path(c.name))) << c.name << ": " << why.toStdString();
    }
  }
  writeFile(path("cut.mdb"), QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 19) + QByteArray(300, '\x07'));
  db::Refusal why;
  EXPECT_FALSE(db::connect(db::paramsForFile(path("cut.mdb")), &why));
  EXPECT_TRUE(why.message.contains(path("cut.mdb"))) << why.message.toStdString();
  EXPECT_FALSE(why.credentialsMayHelp);
}

TEST_F(ForeignReader, JxrFilesThatCrashedTheLibraryGiveAMessage) {
  const QDir fixtures(qEnvironmentVariable("SUITE_SOURCE_DIR") + "/tests/platform/foreign/fixtures/jxr");
  const QStringList files = fixtures.entryList({"*.jxr"}, QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    QString error;
    const QImage image = picture::read(fixtures.filePath(name), &error);
    EXPECT_TRUE(image.isNull()) << name.toStdString();
    EXPECT_FALSE(error.isEmpty()) << name.toStdString();
  }
  // A whole picture still decodes afterwards.
  QImage source(40, 30, QImage::Format_RGB888);
  source.fill(QColor(200, 40, 10));
  ASSERT_TRUE(source.save(path("in.bmp")));
  ASSERT_EQ(runProgram("JxrEncApp", {"-i", path("in.bmp"), "-o", path("good.jxr"), "-q", "1"}), 0);
  QString error;
  const QImage image = picture::read(path("good.jxr"), &error);
  ASSERT_FALSE(image.isNull()) << error.toStdString();
  EXPECT_EQ(image.size(), QSize(40, 30));
  EXPECT_LT(peakMemoryKiB(), 1536 * 1024);
}

TEST_F(ForeignReader, HelperThatCrashesOrNeverAnswersLeavesTheCallerRunning) {
  const QString crash = qEnvironmentVariable("SUITE_SOURCE_DIR") + "/tests/platform/foreign/fixtures/jxr/crash-01.jxr";
  foreign::Job job;
  job.arguments = {"jxr", crash, path("out.raw")};
  job.seconds = 30;
  const foreign::Outcome crashed = foreign::run(job);
  EXPECT_EQ(crashed.status, foreign::Outcome::Failed);
  EXPECT_EQ(foreign::failureMessage(crashed, crash, "a JPEG XR picture"),
            "\"" + crash + "\" could not be read: it is damaged or not a JPEG XR picture.");

  // Tables found by fuzzing pxlib on which it never returns: the CPU limit ends the helper.
  const QDir loops(qEnvironmentVariable("SUITE_SOURCE_DIR") + "/tests/platform/foreign/fixtures/paradox");
  for (const QString& name : loops.entryList({"loop-*.db"}, QDir::Files, QDir::Name)) {
    job.arguments = {"paradox", loops.filePath(name), path("loop.sqlite")};
    job.seconds = 3;
    const foreign::Outcome looped = foreign::run(job);
    EXPECT_EQ(looped.status, foreign::Outcome::TimedOut) << name.toStdString();
    EXPECT_TRUE(foreign::failureMessage(looped, name, "a Paradox table").startsWith("\"" + name + "\" could not be read"));
  }

  // A table that is a named pipe: opening it waits for a writer that never comes, so the
  // wall-clock limit is what ends it.
  const QString pipe = path("waits.db");
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  job.arguments = {"paradox", pipe, path("out.sqlite")};
  job.seconds = 2;
  const foreign::Outcome waited = foreign::run(job);
  EXPECT_EQ(waited.status, foreign::Outcome::TimedOut);
  EXPECT_TRUE(foreign::failureMessage(waited, pipe, "a Paradox table").contains("took too long"));
  EXPECT_FALSE(QFile::exists(path("out.sqlite")));
}

// A read that takes more than a moment shows the wait window; when it ends, the user is back
// in the window and the control that had the keyboard.
TEST_F(ForeignReader, AfterTheWaitWindowTheKeyboardIsWhereItWas) {
  QWidget window;
  auto* edit = new QLineEdit(&window);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  edit->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), edit);

  const QString pipe = path("waits.db");
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  foreign::Job job;
  job.arguments = {"paradox", pipe, path("out.sqlite")};
  job.seconds = 3;
  bool waitShown = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "ForeignWait" && w->isVisible()) waitShown = true;
  });
  probe.start(50);
  EXPECT_EQ(foreign::run(job).status, foreign::Outcome::TimedOut);
  probe.stop();
  EXPECT_TRUE(waitShown);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }, testing_support::kPatientMs));
  EXPECT_EQ(QApplication::activeWindow(), &window);
}

// The shown wait window of this program, if any.
QWidget* shownWaitWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == "ForeignWait" && w->isVisible()) return w;
  return nullptr;
}

// Two long waits one after the other in a window beside the main one (a save, then the read of
// what it saved): the second wait window can come up before the window system has handed the
// keyboard back after the first. After both, the user is still in that window and control.
TEST_F(ForeignReader, BackToBackWaitsLeaveTheKeyboardWhereItWas) {
  QWidget main;
  new QLineEdit(&main);
  main.show();
  QWidget window;
  auto* other = new QLineEdit(&window);
  auto* edit = new QLineEdit(&window);
  edit->move(0, 40);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; }, testing_support::kPatientMs));
  edit->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  ASSERT_NE(other, edit);

  std::unique_ptr<foreign::WaitScreen> first = foreign::makeWaitScreen();
  ASSERT_TRUE(first);
  first->show("Saving...", [] {}, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownWaitWindow() && QApplication::activeWindow() == shownWaitWindow(); }, testing_support::kPatientMs));
  first.reset();
  // No event has come round since: the window has not got the keyboard back yet.
  std::unique_ptr<foreign::WaitScreen> second = foreign::makeWaitScreen();
  second->show("Reading...", [] {}, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownWaitWindow() && QApplication::activeWindow() == shownWaitWindow(); }, testing_support::kPatientMs));
  second.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }, testing_support::kPatientMs));
  EXPECT_EQ(QApplication::activeWindow(), &window);
}

// A wait screen that records how it was shown and presses Stop at once.
struct StoppingScreen : foreign::WaitScreen {
  static inline int shown = 0;
  static inline bool tookFocus = true;
  void show(const QString&, const std::function<void()>& stop, bool takeFocus) override {
    ++shown;
    tookFocus = takeFocus;
    stop();
  }
};

// Puts the stopping screen in place for one test and the program's own back afterwards.
struct StopAtOnce {
  StopAtOnce() {
    StoppingScreen::shown = 0;
    StoppingScreen::tookFocus = true;
    foreign::setWaitScreenFactory([] { return std::make_unique<StoppingScreen>(); });
  }
  ~StopAtOnce() { ui::installForeignWaitScreen(); }
};

// Stop on the wait screen ends the helper there and then, on the windows' thread and for a
// read made aside (a workbook), rather than letting it run on to its limit.
TEST_F(ForeignReader, StopEndsAReadThatNeverAnswers) {
  StopAtOnce screen;
  const QString pipe = path("waits.db");
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  foreign::Job job;
  job.arguments = {"paradox", pipe, path("out.sqlite")};
  job.seconds = 60;
  QElapsedTimer clock;
  clock.start();
  const foreign::Outcome outcome = foreign::run(job);
  EXPECT_EQ(outcome.status, foreign::Outcome::Stopped);
  EXPECT_EQ(foreign::failureMessage(outcome, pipe, "a Paradox table"), "Reading \"" + pipe + "\" was stopped.");
  EXPECT_LT(clock.elapsed(), 30000) << "the helper ran on to its limit";
  EXPECT_EQ(StoppingScreen::shown, 1);

  foreign::Outcome aside;
  clock.restart();
  EXPECT_FALSE(foreign::runAside("Reading", [&] { aside = foreign::run(job); }));
  EXPECT_EQ(aside.status, foreign::Outcome::Stopped);
  EXPECT_LT(clock.elapsed(), 30000) << "the helper ran on to its limit";
}

// The helper's own limits, read from the kernel while it runs: its address space is bounded.
TEST_F(ForeignReader, HelperRunsUnderItsAddressSpaceBound) {
  const QString pipe = path("waits.db");
  ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  foreign::Job job;
  job.arguments = {"paradox", pipe, path("out.sqlite")};
  job.seconds = 1;
  QByteArray limits;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    for (const QString& pid : runningHelpers()) {
      QFile file("/proc/" + pid + "/limits");
      if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& row : file.readAll().split('\n'))
          if (row.startsWith("Max address space")) limits = row.simplified();
    }
  });
  probe.start(100);
  EXPECT_EQ(foreign::run(job).status, foreign::Outcome::TimedOut);
  probe.stop();
  EXPECT_EQ(limits, "Max address space 1342177280 1342177280 bytes");
}

// The processor time a process has used, in the kernel's clock ticks; -1 once it is gone.
qint64 ticksOf(const QString& pid) {
  QFile stat("/proc/" + pid + "/stat");
  if (!stat.open(QIODevice::ReadOnly)) return -1;
  const QByteArray line = stat.readAll();
  const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
  return after.size() < 13 ? -1 : after.at(11).toLongLong() + after.at(12).toLongLong();
}

// A busy machine lets a helper run seldom and late; a helper at work is still not taken for one
// that waits. Here it is held stopped from the moment it appears, as an overloaded machine
// would hold it back, and every two seconds let run only until it has used some processor
// time, until the clock is past its limit; its read needs less than its processor limit and
// ends well. (Let run freely for its first seconds, a read once ended before the clock had
// passed the limit.)
TEST_F(ForeignReader, AHelperHeldBackByABusyMachineIsNotTakenForOneThatWaits) {
  QStringList names;
  for (int i = 0; i < kHeldBackRecords; ++i) names << QString("part %1").arg(i);
  const QString table = path("held.db");
  testing_support::makeParadox(table, "Name", "Qty", names);
  foreign::Job job;
  job.arguments = {"paradox", table, path("held.sqlite")};
  job.seconds = 3;
  const qint64 heldMs = (job.seconds + 4) * 1000;
  QElapsedTimer clock;
  std::atomic<bool> finished{false};
  std::thread holder([&] {
    QString helper;
    while (!finished && helper.isEmpty()) {
      helper = runningHelpers().value(0);
      if (helper.isEmpty()) QThread::usleep(200);
    }
    if (helper.isEmpty()) return;
    ::kill(helper.toInt(), SIGSTOP);
    // Stopped for nearly two seconds, then let run until its processor time moves: never idle
    // as long as the limit, never at work for long.
    while (!finished && clock.elapsed() < heldMs) {
      for (int i = 0; i < 19 && !finished; ++i) QThread::msleep(100);
      const qint64 before = ticksOf(helper);
      ::kill(helper.toInt(), SIGCONT);
      QElapsedTimer running;
      running.start();
      while (!finished && before >= 0 && ticksOf(helper) == before && running.elapsed() < testing_support::kPatientMs)
        QThread::usleep(500);
      ::kill(helper.toInt(), SIGSTOP);
    }
    ::kill(helper.toInt(), SIGCONT);
  });
  clock.start();
  const foreign::Outcome outcome = foreign::run(job);
  const qint64 took = clock.elapsed();
  finished = true;
  holder.join();
  EXPECT_EQ(outcome.status, foreign::Outcome::Done) << foreign::failureMessage(outcome, table, "a Paradox table").toStdString();
  EXPECT_GT(took, qint64(job.seconds) * 1000 + 2000) << "the read ended before the clock passed its limit, so this shows nothing";
  EXPECT_TRUE(runningHelpers().isEmpty());
}

// How a helper ended is said as it is: out of memory is "too large to read here", its CPU limit
// "took too long", a crash "damaged".
TEST_F(ForeignReader, EachEndOfTheHelperIsNamedForWhatItWas) {
  // A list of edits that makes the helper reserve room for a hundred million values.
  const QString table = parts("stock.db");
  {
    QFile edits(path("edits.bin"));
    ASSERT_TRUE(edits.open(QIODevice::WriteOnly));
    QDataStream out(&edits);
    out.setVersion(QDataStream::Qt_6_4);
    out << qint32(1) << qint32(0) << qint32(0) << quint32(1) << qint32(1) << quint32(QMetaType::QVariantList)
        << qint8(0) << quint32(100'000'000);
  }
  const QByteArray before = readFile(table);
  foreign::Job job;
  job.arguments = {"paradox-edit", table, path("edits.bin")};
  job.seconds = 60;
  const foreign::Outcome large = foreign::run(job);
  EXPECT_EQ(large.status, foreign::Outcome::TooLarge);
  EXPECT_EQ(foreign::failureMessage(large, table, "a Paradox table"),
            "\"" + table + "\" is too large to read here: it needs more memory than may be used to read it.");
  EXPECT_EQ(readFile(table), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"edits.bin", "stock.db"}));

  // A table that keeps the helper at work past its CPU limit (pxlib reads it round and round).
  const QString loop = qEnvironmentVariable("SUITE_SOURCE_DIR") + "/tests/platform/foreign/fixtures/paradox/loop-01.db";
  job.arguments = {"paradox", loop, path("loop.sqlite")};
  job.seconds = 1;
  const foreign::Outcome slow = foreign::run(job);
  EXPECT_EQ(slow.status, foreign::Outcome::TimedOut);
  EXPECT_EQ(foreign::failureMessage(slow, loop, "a Paradox table"), "\"" + loop + "\" could not be read: it took too long.");
}

// The picture layer and the helper share one bound: a picture over it is "too large to show"
// with its size, read whole or as a thumbnail, and the helper decodes none of it.
TEST_F(ForeignReader, JxrPictureOverTheBoundIsTooLargeToShowWithItsSize) {
  QImage source(600, 600, QImage::Format_RGB888);
  source.fill(QColor(20, 90, 200));
  ASSERT_TRUE(source.save(path("in.bmp")));
  ASSERT_EQ(runProgram("JxrEncApp", {"-i", path("in.bmp"), "-o", path("large.jxr"), "-q", "1"}), 0);
  const int limit = QImageReader::allocationLimit();
  QImageReader::setAllocationLimit(1);  // a megabyte: 600 × 600 at four bytes a pixel is more
  QString error, thumbError;
  const QImage whole = picture::read(path("large.jxr"), &error);
  const QImage thumb = picture::readScaled(path("large.jxr"), QSize(96, 96), &thumbError);
  QImageReader::setAllocationLimit(limit);
  EXPECT_TRUE(whole.isNull());
  EXPECT_TRUE(thumb.isNull());
  EXPECT_EQ(error, "The JPEG XR picture is too large to show (600 × 600 pixels)");
  EXPECT_EQ(thumbError, "The JPEG XR picture is too large to show (600 × 600 pixels)");
  // Under the program's own bound the same picture shows.
  EXPECT_EQ(picture::read(path("large.jxr"), &error).size(), QSize(600, 600)) << error.toStdString();
}

// Old workbooks whose cells all name one long shared text: small files that expand far beyond
// what the programs hold. Each is refused as too large, naming the file and the reason, while
// the reader's memory stays bounded.
TEST_F(ForeignReader, XlsThatExpandsBeyondTheBoundsIsTooLargeToRead) {
  struct Case {
    const char* name;
    int sheets, rows, columns, length;
    const char* says;
  };
  const Case cases[] = {
      {"120,000 cells naming one text of 8,000 characters", 4, 15000, 2, 8000,
       "is too large to read here: its sheet \"S0\" holds more than 64 MB of text."},
      {"four sheets of 40 MB of text each", 4, 1250, 2, 8000,
       "is too large to read here: its sheets hold more than 128 MB of text."},
  };
  const char* script = R"(
import sys, xlwt
sheets, rows, columns, length = (int(a) for a in sys.argv[2:6])
wb = xlwt.Workbook()
text = 'x' * length
for s in range(sheets):
    ws = wb.add_sheet('S%d' % s)
    for r in range(rows):
        for c in range(columns):
            ws.write(r, c, text)
wb.save(sys.argv[1])
)";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString file = path("expands.xls");
    QFile::remove(file);
    ASSERT_EQ(runProgram("/usr/bin/python3", {"-c", script, file, QString::number(c.sheets), QString::number(c.rows),
                                              QString::number(c.columns), QString::number(c.length)}),
              0);
    EXPECT_LT(QFileInfo(file).size(), 4 << 20);
    const testing_support::BoundedRun run = testing_support::runWithinMemory(qint64(640) << 20, [&] {
      // A forked child has none of the painting threads its windows would wait for: a read that
      // takes over a second shows no wait window there.
      foreign::setWaitScreenFactory({});
      db::Sheets sheets;
      QString error;
      return db::readWorkbook(file, &sheets, &error) ? QString("opened") : error;
    });
    ASSERT_TRUE(run.finished) << "the read died with signal " << run.signal;
    EXPECT_EQ(run.said, "\"" + file + "\" " + c.says);

    // The helper keeps its own bounds, whatever the program checks after it: it stops with its
    // exit code for "too large" and its reason before 160 MB of its copy are written, and
    // leaves no copy.
    const QString out = path("expands.cells");
    QByteArray said;
    const int code = runProgram("prlimit", {"--fsize=" + QString::number(160 << 20), "--",
                                            testing_support::binPath("foreignread"), "xls", file, out},
                                &said);
    EXPECT_EQ(code, foreign::kExitTooLarge);
    EXPECT_EQ(QString::fromUtf8(said), QString::fromLatin1(c.says).section(": ", 1));
    EXPECT_FALSE(QFileInfo::exists(out));
  }
}

// An edit of a Paradox table that takes long shows the wait screen with Stop, which leaves the
// grid's editor the keyboard; Stop leaves the record as it was.
TEST_F(ForeignReader, SlowParadoxEditShowsTheWaitAndStopLeavesTheRecord) {
  const QString file = parts("stock.db");
  QString error;
  auto t = openParadox(file, &error);
  ASSERT_TRUE(t) << error.toStdString();
  // Only the edit meets the screen that stops at once: on a busy machine the table's own read
  // may take long enough to show a wait screen too.
  StopAtOnce screen;
  // The table now answers no one: the edit's helper waits on it.
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_EQ(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(t->setData(t->index(1, 0), "washer"));
  EXPECT_LT(clock.elapsed(), 30000) << "the edit ran on to its limit";
  EXPECT_EQ(StoppingScreen::shown, 1);
  EXPECT_FALSE(StoppingScreen::tookFocus);
  EXPECT_EQ(t->errorString(), "Saving \"" + file + "\" was stopped; it is unchanged.");
  EXPECT_EQ(t->value(1, 0).toString(), "nut");
  // Nothing of the stopped edit is left beside the table.
  EXPECT_EQ(QDir(dir.path()).entryList({".edit-*"}, QDir::Files | QDir::Hidden), QStringList());
}

// A program killed while its helper ran leaves the helper's temporary folder; the program's
// next start removes it, and nothing that is not its own or still in use.
TEST(ForeignTempFolders, StaleFoldersOfThisProgramAreRemovedAndNothingElse) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    foreign::TempFolder folder;
    const QByteArray said = folder.path().toUtf8() + '\n';
    if (write(fds[1], said.constData(), size_t(said.size())) < 0) _exit(1);
    pause();
    _exit(0);
  }
  close(fds[1]);
  QByteArray said;
  char piece[512];
  for (ssize_t n; !said.endsWith('\n') && (n = read(fds[0], piece, sizeof piece)) > 0;) said.append(piece, n);
  close(fds[0]);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  const QString stale = QString::fromUtf8(said.trimmed());
  ASSERT_TRUE(stale.startsWith(QDir::tempPath() + "/" + QCoreApplication::applicationName() + "-")) << stale.toStdString();
  ASSERT_TRUE(QFileInfo(stale).isDir());

  foreign::TempFolder live;
  const QString unmarked = QDir::tempPath() + "/" + QCoreApplication::applicationName() + "-abcdef";
  ASSERT_TRUE(QDir().mkpath(unmarked));
  EXPECT_GE(foreign::removeStaleTempFolders(), 1);
  EXPECT_FALSE(QFileInfo::exists(stale));
  EXPECT_TRUE(QFileInfo(live.path()).isDir());
  EXPECT_TRUE(QFileInfo(unmarked).isDir());
  QDir(unmarked).removeRecursively();
}

// An owner marker that names no run of a program is not ours to judge: the folder stays.
TEST(ForeignTempFolders, AFolderWithAGarbledOwnerMarkerStays) {
  const QByteArray garbled[] = {"not a process\n", "", "12x 345\n", "0 0\n", "-5 7\n", "99999999\n"};
  QStringList kept;
  for (const QByteArray& marker : garbled) {
    QTemporaryDir folder(QDir::tempPath() + "/" + QCoreApplication::applicationName() + "-XXXXXX");
    folder.setAutoRemove(false);
    ASSERT_TRUE(folder.isValid());
    testing_support::writeFile(folder.filePath(".foreign-owner"), marker);
    kept << folder.path();
  }
  foreign::removeStaleTempFolders();
  for (int i = 0; i < kept.size(); ++i) {
    EXPECT_TRUE(QFileInfo(kept[i]).isDir()) << "marker: " << garbled[i].constData();
    QDir(kept[i]).removeRecursively();
  }
}

TEST(ForeignLibraries, OnlyTheHelperLinksThem) {
  const QStringList libraries = {"libpx.so", "libmdb.so", "libfreexl.so", "libjxrglue.so", "libjpegxr.so"};
  QByteArray helper;
  ASSERT_EQ(runProgram("ldd", {testing_support::binPath("foreignread")}, &helper), 0);
  for (const char* lib : {"libpx.so", "libmdb.so", "libfreexl.so"}) EXPECT_TRUE(helper.contains(lib)) << lib;
  for (const char* program : {"brontel", "vardex", "rasteldbf"}) {
    QByteArray out;
    ASSERT_EQ(runProgram("ldd", {testing_support::binPath(program)}, &out), 0) << program;
    for (const QString& lib : libraries) EXPECT_FALSE(out.contains(lib.toLatin1())) << program << " links " << lib.toStdString();
  }
}

// What the helper writes on a disk that takes no more: a Paradox table it edits stays byte for
// byte as it was (pxlib's own writes fail unseen until its file is closed), and the copies it
// hands back are not left half-written; the message names the file that could not be written.
TEST_F(ForeignReader, AFullDiskLeavesTheTableAndSaysWhatCouldNotBeWritten) {
  const QString table = parts("stock.db");
  const QByteArray before = readFile(table);
  {
    // Enough new records to need blocks past the table's present end.
    QFile edits(path("edits.bin"));
    ASSERT_TRUE(edits.open(QIODevice::WriteOnly));
    QDataStream out(&edits);
    out.setVersion(QDataStream::Qt_6_4);
    constexpr qint32 kAppends = 600;
    out << kAppends;
    for (qint32 i = 0; i < kAppends; ++i)
      out << qint32(1) << qint32(-1)
          << QMap<qint32, QVariant>{{0, QString("part %1").arg(i)}, {1, QVariant(qint64(i))}};
  }
  foreign::Job job;
  job.arguments = {"paradox-edit", table, path("edits.bin")};
  job.seconds = 60;
  foreign::Outcome edit;
  {
    // The copy of the table fits; nothing past its end does.
    testing_support::FileSizeLimit full(rlim_t(before.size()));
    ASSERT_TRUE(full.ok());
    edit = foreign::run(job);
  }
  EXPECT_EQ(edit.status, foreign::Outcome::NotWritten);
  EXPECT_TRUE(edit.reason.startsWith(table + " could not be written: ")) << edit.reason.toStdString();
  EXPECT_EQ(readFile(table), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"edits.bin", "stock.db"}));

  // A decoded JPEG XR picture handed back through a file.
  QImage source(300, 300, QImage::Format_RGB888);
  source.fill(QColor(200, 90, 20));
  ASSERT_TRUE(source.save(path("in.bmp")));
  ASSERT_EQ(runProgram("JxrEncApp", {"-i", path("in.bmp"), "-o", path("p.jxr"), "-q", "1"}), 0);
  writeFile(path("out.raw"), "an older copy");
  job.arguments = {"jxr", path("p.jxr"), path("out.raw"), "0"};
  foreign::Outcome jxr;
  {
    testing_support::FileSizeLimit full(4096);
    ASSERT_TRUE(full.ok());
    jxr = foreign::run(job);
  }
  EXPECT_EQ(jxr.status, foreign::Outcome::NotWritten);
  EXPECT_EQ(foreign::failureMessage(jxr, path("p.jxr"), "a JPEG XR picture"),
            "\"" + path("p.jxr") + "\" could not be read: " + path("out.raw") +
                " could not be written: the file would be larger than this system allows.");
  EXPECT_EQ(readFile(path("out.raw")), "an older copy");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"edits.bin", "in.bmp", "out.raw", "p.jxr", "stock.db"}));
}

}  // namespace
