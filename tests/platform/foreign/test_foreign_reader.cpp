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
#include <sys/resource.h>
#include <sys/stat.h>

#include "platform/db/Connection.h"
#include "platform/db/Workbook.h"
#include "platform/foreign/Reader.h"
#include "platform/picture/Picture.h"
#include "tests/support/MakeParadox.h"
#include "tests/support/TestFiles.h"

using testing_support::readFile;
using testing_support::runProgram;
using testing_support::writeFile;

namespace {

class ForeignReader : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path(const QString& name) const { return dir.filePath(name); }

  // A Paradox table of three parts (a 10-character name and a long: 14 bytes a record).
  QString parts(const QString& name) {
    const QString file = path(name);
    testing_support::makeParadox(file, "Name", "Qty", {"bolt", "nut", "screw"});
    return file;
  }
  std::unique_ptr<db::Table> openParadox(const QString& file, QString* error) {
    db::Refusal why;
    auto c = db::connect({"DriverID=ODBC", "Database=" + QFileInfo(file).path()}, &why);
    if (!c) {
      *error = why.message;
      return nullptr;
    }
    return c->open(QFileInfo(file).fileName(), error);
  }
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

  // Tables found by fuzzing pxlib on which it never returns: the limits end the helper (or the
  // header checks refuse the table first).
  const QDir loops(qEnvironmentVariable("SUITE_SOURCE_DIR") + "/tests/platform/foreign/fixtures/paradox");
  for (const QString& name : loops.entryList({"loop-*.db"}, QDir::Files, QDir::Name)) {
    job.arguments = {"paradox", loops.filePath(name), path("loop.sqlite")};
    job.seconds = 3;
    const foreign::Outcome looped = foreign::run(job);
    EXPECT_NE(looped.status, foreign::Outcome::Done) << name.toStdString();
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
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }, 2000));
  EXPECT_EQ(QApplication::activeWindow(), &window);
}

TEST_F(ForeignReader, ParadoxEditIsWrittenToTheFileThroughTheHelper) {
  const QString file = parts("stock.db");
  QString error;
  auto t = openParadox(file, &error);
  ASSERT_TRUE(t) << error.toStdString();
  EXPECT_FALSE(t->isReadOnly());
  const QModelIndex name = t->index(1, 0);
  ASSERT_TRUE(t->flags(name) & Qt::ItemIsEditable);
  ASSERT_TRUE(t->setData(name, "washer")) << t->errorString().toStdString();
  ASSERT_TRUE(t->setData(t->index(2, 1), 42)) << t->errorString().toStdString();
  EXPECT_EQ(t->value(1, 0).toString(), "washer");
  EXPECT_EQ(t->data(t->index(2, 1)).toInt(), 42);

  // pxlib itself reads the file as written.
  pxdoc_t* doc = PX_new();
  ASSERT_EQ(PX_open_file(doc, QFile::encodeName(file).constData()), 0);
  PX_set_targetencoding(doc, "UTF-8");
  char* data = static_cast<char*>(calloc(1, PX_get_recordsize(doc)));
  ASSERT_TRUE(PX_get_record(doc, 1, data));
  char* text = nullptr;
  ASSERT_GT(PX_get_data_alpha(doc, data, 10, &text), 0);
  EXPECT_STREQ(text, "washer");
  doc->free(doc, text);
  ASSERT_TRUE(PX_get_record(doc, 2, data));
  long qty = 0;
  ASSERT_GT(PX_get_data_long(doc, data + 10, 4, &qty), 0);
  EXPECT_EQ(qty, 42);
  free(data);
  EXPECT_EQ(PX_get_num_records(doc), 3);
  PX_close(doc);
  PX_delete(doc);

  // A second open sees it too, and the other records are as they were.
  auto again = openParadox(file, &error);
  ASSERT_TRUE(again) << error.toStdString();
  EXPECT_EQ(again->value(0, 0).toString(), "bolt");
  EXPECT_EQ(again->value(1, 0).toString(), "washer");
  EXPECT_EQ(again->value(2, 1).toInt(), 42);
  EXPECT_FALSE(QDir(dir.path()).entryList({".edit-*"}, QDir::Files | QDir::Hidden).size());

  // Records added and deleted go to the file as well.
  QVariant added;
  ASSERT_TRUE(t->appendRow({{0, "rivet"}, {1, 9}}, &added)) << t->errorString().toStdString();
  ASSERT_EQ(t->count(), 4);
  EXPECT_EQ(t->value(t->rowOfKey(added), 0).toString(), "rivet");
  ASSERT_TRUE(t->deleteByKey(t->key(0))) << t->errorString().toStdString();
  auto third = openParadox(file, &error);
  ASSERT_TRUE(third) << error.toStdString();
  QStringList names;
  for (int r = 0; r < third->count(); ++r) names << third->value(r, 0).toString();
  names.sort();
  EXPECT_EQ(names, (QStringList{"rivet", "screw", "washer"}));

  // A value the field cannot hold leaves the file unchanged.
  const QByteArray before = readFile(file);
  const QVariant held = t->value(0, 1);
  EXPECT_FALSE(t->setData(t->index(0, 1), "many"));
  EXPECT_FALSE(t->errorString().isEmpty());
  EXPECT_EQ(readFile(file), before);
  EXPECT_EQ(t->value(0, 1), held);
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

}  // namespace
