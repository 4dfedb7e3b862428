// Zip and cabinet files made by the distribution window: their names, what they hold, and what
// a failure leaves.
#include <QApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "tests/support/FileSizeLimit.h"
#include "tests/vardex/distribute/DistributeFixture.h"
#include "vardex/app/Globals.h"
#include "vardex/organizer/RadioGroup.h"

using namespace vardex;
using namespace testing_support;

namespace {

// The entry names of a zip as unzip lists them.
QStringList zipNames(const QString& zip) {
  QByteArray out;
  if (runProgram("unzip", {"-Z1", zip}, &out) != 0) return {"unzip failed"};
  return QString::fromUtf8(out).split('\n', Qt::SkipEmptyParts);
}

// Bytes that do not compress, so an archive of them is as large as they are.
QByteArray randomBytes(int size) {
  QByteArray bytes(size, Qt::Uninitialized);
  QRandomGenerator gen(size);
  for (char& c : bytes) c = static_cast<char>(gen.generate() & 0xFF);
  return bytes;
}

// A whole archive with no entries: its end record alone.
const QByteArray kEmptyZip = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');

TMDIChild7* zipWindow(VardexSession& s, TTamsel1& w) {
  (void)s;
  return openDistribution(w, &TTamsel1::CreateaZipFilefromaBatchofFiles1Click);
}

}  // namespace

TEST(DistributionArchives, ZipNamesComeFromTheBoxOrTheFirstFile) {
  VardexSession s;
  TTamsel1& w = s.start();
  const QStringList pics = makeFiles(s.path("Pics"), {"a.jpg", "b.png"});
  const QStringList dotted = makeFiles(s.path("my.photos"), {"a.jpg"});
  QDir().mkpath(s.path("F"));
  TMDIChild7* window = zipWindow(s, w);
  EXPECT_EQ(window->modeLetter(), "Z");
  EXPECT_TRUE(window->RDZIPORCAB->isVisible());

  // An empty box: named after the first file, beside it.
  addAll(window, pics);
  runToEnd(window);
  EXPECT_EQ(window->DSText1->text(), s.path("Pics/a.Zip"));
  EXPECT_EQ(window->zipName(), s.path("Pics/a.Zip"));
  EXPECT_TRUE(status(window).startsWith("Zip File Created - " + s.path("Pics/a.Zip") + " - "))
      << status(window).toStdString();
  EXPECT_EQ(zipNames(s.path("Pics/a.Zip")), (QStringList{"a.jpg", "b.png"}));
  EXPECT_EQ(window->listedPaths(), pics);

  // A dot in a folder of the path does not cut the name.
  window->DSDelAllBtn->click();
  addAll(window, dotted);
  window->DSText1->clear();
  runToEnd(window);
  EXPECT_EQ(window->DSText1->text(), s.path("my.photos/a.Zip"));
  EXPECT_TRUE(QFileInfo::exists(s.path("my.photos/a.Zip")));

  // Typed without ".ZIP".
  typeLocation(window, s.path("Out"));
  runToEnd(window);
  EXPECT_EQ(window->zipName(), s.path("Out.ZIP"));
  EXPECT_EQ(zipNames(s.path("Out.ZIP")), QStringList{"a.jpg"});

  // A folder chosen in the dialog: the first file's name in it.
  s.prompter.files = {s.path("F")};
  window->DSText1DblClick();
  EXPECT_EQ(window->DSText1->text(), s.path("F"));
  runToEnd(window);
  EXPECT_EQ(window->zipName(), s.path("F/a.ZIP"));
  EXPECT_EQ(zipNames(s.path("F/a.ZIP")), QStringList{"a.jpg"});
}

TEST(DistributionArchives, ZipRefusesToReplaceAListedFileAndReportsWhatItLeftOut) {
  VardexSession s;
  TTamsel1& w = s.start();
  const QString a1 = makeFiles(s.path("one"), {"a.jpg"})[0];
  const QString a2 = makeFiles(s.path("two"), {"a.jpg"})[0];
  const QString listedZip = makeFiles(s.path("two"), {"set.zip"})[0];
  TMDIChild7* window = zipWindow(s, w);
  addAll(window, {a1, a2});
  typeLocation(window, s.path("both.zip"));
  runToEnd(window);
  EXPECT_EQ(zipNames(s.path("both.zip")), QStringList{"a.jpg"});
  ASSERT_FALSE(s.prompter.texts().isEmpty());
  EXPECT_TRUE(s.prompter.texts().last().contains(a2)) << s.prompter.texts().last().toStdString();

  // The archive would land on a file of the list: refused before anything is touched.
  window->AddFileToDistribution(listedZip);
  typeLocation(window, listedZip);
  s.prompter.messages.clear();
  window->OKBtn1->click();
  EXPECT_FALSE(window->isRunning());
  EXPECT_EQ(s.prompter.texts(),
            QStringList{"The Zip File would replace a File of the List - " + listedZip});
  EXPECT_EQ(readFile(listedZip), "set.zip");
}

// A file already at the archive's name: an archive of the kind is replaced only after a Yes,
// anything else is never replaced.
TEST(DistributionArchives, AFileAtTheArchiveNameIsAskedAboutOrKept) {
  struct Case {
    const char* name;
    bool cabinet;
    QByteArray old;      // what is at the name before the run
    QList<QMessageBox::StandardButton> answers;
    bool question;       // asked whether to replace it
    bool replaced;
  };
  const QByteArray emptyCab = QByteArray("MSCF", 4) + QByteArray(32, '\0');
  const QList<Case> cases{
      {"old.zip", false, "other data the user keeps", {}, false, false},
      {"old.zip", false, kEmptyZip, {QMessageBox::No}, true, false},
      {"old.zip", false, kEmptyZip, {QMessageBox::Yes}, true, true},
      {"old.zip", false, kEmptyZip, {}, true, false},  // the question's default keeps it
      {"Pics", true, "other data the user keeps", {QMessageBox::Yes}, false, false},
      {"Pics", true, emptyCab, {QMessageBox::Yes}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.cabinet ? " cab " : " zip ") + c.old.left(5).toStdString());
    VardexSession s;
    TTamsel1& w = s.start();
    const QStringList files = makeFiles(s.path("src"), {"a.jpg", "b.txt"});
    const QString target = s.path(c.cabinet ? QString(c.name) + ".CAB" : QString(c.name));
    writeFile(target, c.old);
    TMDIChild7* window = zipWindow(s, w);
    addAll(window, files);
    if (c.cabinet) window->RDZIPORCAB->setItemIndex(1);
    typeLocation(window, s.path(c.name));
    s.prompter.answers = c.answers;
    runToEnd(window);
    const QString kind = c.cabinet ? "Cab" : "Zip";
    ASSERT_EQ(s.prompter.messages.size(), 1);
    const QString said = s.prompter.messages[0].text;
    if (c.question) {
      EXPECT_EQ(said, "The " + kind + " File " + target + " already exists - Replace it?");
    } else {
      EXPECT_EQ(said, target + " is already there and is not a " + kind +
                          " File - it is not replaced. Enter another Name for the " + kind +
                          " File.");
    }
    if (c.replaced) {
      EXPECT_TRUE(status(window).startsWith(kind + " File Created - " + target))
          << status(window).toStdString();
      EXPECT_NE(readFile(target), c.old);
    } else {
      EXPECT_EQ(status(window), kind + " File Not Created - " + target);
      EXPECT_EQ(readFile(target), c.old);
      EXPECT_TRUE(window->zipName().isEmpty());
    }
    EXPECT_EQ(folderEntries(s.path("src")), (QStringList{"a.jpg", "b.txt"}));
  }
}

TEST(DistributionArchives, AFailedZipSaysSoAndKeepsTheOldArchive) {
  VardexSession s;
  TTamsel1& w = s.start();
  const QByteArray noise = randomBytes(300'000);
  writeFile(s.path("src/big.bin"), noise);
  writeFile(s.path("out.zip"), kEmptyZip);
  TMDIChild7* window = zipWindow(s, w);
  window->AddFileToDistribution(s.path("src/big.bin"));
  typeLocation(window, s.path("out.zip"));
  {
    FileSizeLimit limit(64'000);
    ASSERT_TRUE(limit.ok());
    s.prompter.answers = {QMessageBox::Yes};  // replace the old archive
    runToEnd(window);
  }
  EXPECT_TRUE(status(window).startsWith("Zip File Not Created - " + s.path("out.zip")))
      << status(window).toStdString();
  EXPECT_EQ(readFile(s.path("out.zip")), kEmptyZip);
  EXPECT_EQ(folderEntries(s.root).filter("out.zip"), QStringList{"out.zip"});
  EXPECT_TRUE(window->zipName().isEmpty());
}

TEST(DistributionArchives, CabinetFromTheBoxPassesCabextract) {
  VardexSession s;
  TTamsel1& w = s.start();
  const QByteArray noise = randomBytes(200'000);
  writeFile(s.path("src/photo.jpg"), noise);
  writeFile(s.path("src/notes.txt"), QByteArray(40'000, 'n'));
  QDir().mkpath(s.path("Out"));
  TMDIChild7* window = zipWindow(s, w);
  addAll(window, {s.path("src/photo.jpg"), s.path("src/notes.txt")});
  window->RDZIPORCAB->setItemIndex(1);
  // A cabinet needs a place.
  window->OKBtn1->click();
  EXPECT_EQ(s.prompter.texts(),
            QStringList{"You must Enter a Location to Copy, Move, Rename or Zip Files"});
  typeLocation(window, s.path("Out/Pics"));
  runToEnd(window);
  const QString cab = s.path("Out/Pics.CAB");
  EXPECT_TRUE(status(window).startsWith("Cab File Created - " + cab + " - "))
      << status(window).toStdString();
  QByteArray out;
  ASSERT_EQ(runProgram("cabextract", {"-t", cab}, &out), 0) << out.constData();
  ASSERT_EQ(runProgram("cabextract", {"-q", "-d", s.path("x"), cab}), 0);
  EXPECT_EQ(folderEntries(s.path("x")), (QStringList{"notes.txt", "photo.jpg"}));
  EXPECT_EQ(readFile(s.path("x/photo.jpg")), noise);
  EXPECT_EQ(readFile(s.path("x/notes.txt")), QByteArray(40'000, 'n'));

  // Into a folder that is not there: said, not claimed.
  typeLocation(window, s.path("Nowhere/Pics"));
  runToEnd(window);
  EXPECT_TRUE(status(window).startsWith("Cab File Not Created - ")) << status(window).toStdString();
}
