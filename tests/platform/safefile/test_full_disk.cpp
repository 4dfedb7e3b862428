// Every writer of the platform layers run against a disk that takes no more bytes: the file it
// would replace stays byte for byte as it was, nothing new is left beside it, and the message
// names the file. The disk is full for this process alone (RLIMIT_FSIZE: a write past the limit
// fails with EFBIG), only while the writer runs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>

#include "platform/safefile/SecretsFile.h"
#include "platform/archive/CabWrite.h"
#include "platform/archive/ZipWrite.h"
#include "platform/cds/Dataset.h"
#include "platform/cds/Store.h"
#include "platform/keyring/Keyring.h"
#include "platform/mail/MailFiles.h"
#include "platform/picture/Picture.h"
#include "platform/safefile/Settings.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"

using testing_support::FileSizeLimit;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

// Each payload the writers send is larger than this, so a write has to cross the limit. A payload
// cut below 1024 bytes would be saved in full and the test would fail.
constexpr rlim_t kRoom = 1024;  // bytes any file may hold while the disk is "full"

// Random bytes do not compress, so an archive of them stays about as large as its input and cannot
// slip under kRoom. A fixed seed gives the same bytes on every run.
QByteArray noise(int size, quint32 seed) {
  // The buffer may start uninitialized because the loop below fills each byte.
  QByteArray bytes(size, Qt::Uninitialized);
  QRandomGenerator gen(seed);
  for (char& c : bytes) c = char(gen.generate() & 0xFF);
  return bytes;
}

// A picture no format packs into a kilobyte.
QImage noisyPicture() {
  // 160 x 120 is 19200 pixels of random colour. The fixed seed draws the same picture for the
  // failing save and the later good one.
  QImage image(160, 120, QImage::Format_RGB32);
  QRandomGenerator gen(7);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, gen.generate() | 0xFF000000u);
  return image;
}

// Hidden entries are listed too, so a leftover with a leading dot would show. Sorting by name lets
// two listings be compared directly.
QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// One writer: prepare() makes what it reads (outside the full stretch) and returns the file it
// replaces, which already holds an older version; write() runs it and returns its message ("" when
// it says it succeeded).
struct Writer {
  // Becomes the end of the test's name once spaces are underscores, so it must be unique and hold
  // only letters, digits and spaces.
  const char* name;
  // Runs once per test, before the limit is set, so it may write files far larger than kRoom.
  std::function<QString(const QString& dir)> prepare;
  // Runs twice after a single prepare(), first with the disk full and then with room, so it must
  // not use up what prepare() made.
  std::function<QString(const QString& dir)> write;
};

QString pictureTarget(const QString& dir, const char* extension) {
  return dir + "/picture." + extension;
}

// The lambdas capture the extension as a bare pointer and outlive this call, so pass string
// literals, which last as long as the program.
Writer pictureSave(const char* name, const char* extension) {
  return {name,
          [extension](const QString& dir) {
            // The old file is plain text, unlike any encoded picture, so a save that really
            // happened changes the bytes.
            const QString target = pictureTarget(dir, extension);
            writeFile(target, "the older picture");
            return target;
          },
          [extension](const QString& dir) {
            QString error;
            return picture::write(noisyPicture(), pictureTarget(dir, extension), &error)
                       ? QString()
                       : error;
          }};
}

// The memo field carries the bulk of the file that the copy writer reads.
const cds::FieldDefs kRecordFields = {{"Title", cds::FieldType::String, 200},
                                      {"Notes", cds::FieldType::Memo, 0}};

const Writer kWriters[] = {
    {"attachment save",
     [](const QString& dir) {
       writeFile(dir + "/EMailAttm/report.pdf", "the edited attachment");
       return dir + "/EMailAttm/report.pdf";
     },
     [](const QString& dir) {
       QString saved;
       // The attachment has the name of the file made above, so the save meets an existing file;
       // its 20000 bytes of noise are far over the limit.
       return mail::saveAttachment(dir + "/EMailAttm", {"report.pdf", noise(20000, 1), "", true},
                                   &saved);
     }},
    {"message page",
     [](const QString& dir) {
       writeFile(dir + "/a.htm", "the older page");
       return dir + "/a.htm";
     },
     [](const QString& dir) {
       return mail::writeMessagePage(dir + "/a.htm", QString(5000, u'm'));
     }},
    pictureSave("picture save as BMP", "bmp"),
    pictureSave("picture save as ICO", "ico"),
    pictureSave("picture save as JPG", "jpg"),
    pictureSave("picture save as PNG", "png"),
    pictureSave("picture save as GIF", "gif"),
    pictureSave("picture save as TIF", "tif"),
    pictureSave("picture save as WMF", "wmf"),
    {"zip archive",
     [](const QString& dir) {
       // The source sits in its own folder, so the listing taken of out/ holds the archive alone.
       writeFile(dir + "/src/one.bin", noise(300000, 2));
       writeFile(dir + "/out/set.zip", "the older archive");
       return dir + "/out/set.zip";
     },
     [](const QString& dir) {
       const archive::ZipWriteResult r = archive::writeZip({dir + "/src/one.bin"}, dir + "/out/set.zip");
       return r.ok ? QString() : r.error;
     }},
    {"cabinet archive",
     [](const QString& dir) {
       writeFile(dir + "/src/one.bin", noise(300000, 3));
       writeFile(dir + "/out/set.cab", "the older cabinet");
       return dir + "/out/set.cab";
     },
     [](const QString& dir) {
       const archive::ArchiveWriteResult r = archive::writeCab({dir + "/src/one.bin"}, dir + "/out/set.cab");
       return r.ok ? QString() : r.error;
     }},
    {"record file copy",
     [](const QString& dir) {
       QDir().mkpath(dir + "/src");
       {
         // The inner scope ends the dataset before anything copies its file.
         cds::Dataset d(kRecordFields);
         EXPECT_TRUE(d.open(dir + "/src/Organize.cds"));
         // 20 records with 2000 memo characters each make 40000 characters, far more than the copy
         // may write.
         for (int i = 0; i < 20; ++i) {
           d.append();
           d.setValue(0, QString("album %1").arg(i));
           d.setValue(1, QString(2000, u'n'));
           EXPECT_TRUE(d.post());
         }
       }
       writeFile(dir + "/out/Organize.cds", "the older copy");
       return dir + "/out/Organize.cds";
     },
     [](const QString& dir) {
       QString error;
       return cds::copyFile(dir + "/src/Organize.cds", dir + "/out/Organize.cds", &error) ? QString()
                                                                                       : error;
     }},
    {"settings file",
     [](const QString& dir) {
       QSettings old(dir + "/Secrets.ini", QSettings::IniFormat);
       old.setValue("Cloud/Key", "the older key");
       // Writes the key out now instead of leaving it to the destructor, so the old bytes are
       // settled when the test reads them.
       old.sync();
       return dir + "/Secrets.ini";
     },
     [](const QString& dir) {
       QString error;
       return safefile::replaceSettings(
                  dir + "/Secrets.ini",
                  [](QSettings& ini) { ini.setValue("Cloud/Notes", QString(4000, u's')); }, &error)
                  ? QString()
                  : error;
     }},
    {"secrets file",
     [](const QString& dir) {
       safefile::SecretsFile file({{"Cloud/Key", "k"}, {"Cloud/Page", "p"}});
       // Nothing else here creates the file: load() has to leave it on disk for the test to find.
       EXPECT_TRUE(file.load(dir + "/Secrets.ini", true));
       return dir + "/Secrets.ini";
     },
     [](const QString& dir) {
       safefile::SecretsFile file({{"Cloud/Key", "k"}, {"Cloud/Page", "p"}});
       // This load runs while the disk is full and must still succeed, since the file is there
       // already; only setValue() below is meant to hit the limit.
       EXPECT_TRUE(file.load(dir + "/Secrets.ini", true));
       QString error;
       return file.setValue("Cloud/Key", QString(4000, u'k'), &error) ? QString() : error;
     }},
};

class FullDisk : public ::testing::TestWithParam<Writer> {};

// Takes the target's bytes and its folder's listing after prepare(), runs the writer under the
// limit, and compares both. A second run with room shows that the writer itself works.
TEST_P(FullDisk, LeavesTheOldFileWholeAndNamesIt) {
  QTemporaryDir dir;
  const QString target = GetParam().prepare(dir.path());
  ASSERT_TRUE(QFile::exists(target));
  const QByteArray old = readFile(target);
  const QStringList folder = entriesOf(QFileInfo(target).path());
  QString message;
  {
    // The limit ends with this scope, so the checks after it and the test program's own output are
    // not held to 1024 bytes.
    FileSizeLimit full(kRoom);
    ASSERT_TRUE(full.ok());
    message = GetParam().write(dir.path());
  }
  EXPECT_FALSE(message.isEmpty()) << "the write was reported as done";
  // Looks for the whole path, so a message naming a temporary copy instead of the target fails.
  EXPECT_TRUE(message.contains(target + " could not be written")) << message.toStdString();
  EXPECT_EQ(readFile(target), old);
  EXPECT_EQ(entriesOf(QFileInfo(target).path()), folder);
  // With room again the same writer succeeds: the failure was the disk's.
  EXPECT_EQ(GetParam().write(dir.path()), QString());
  // Guards against a writer that reports success without writing anything.
  EXPECT_NE(readFile(target), old);
  EXPECT_EQ(entriesOf(QFileInfo(target).path()), folder);
}

// Test names take only letters, digits and underscores, so "zip archive" becomes "zip_archive".
INSTANTIATE_TEST_SUITE_P(Writers, FullDisk, ::testing::ValuesIn(kWriters), [](const auto& info) {
  QString name = QString::fromLatin1(info.param.name);
  name.replace(' ', '_');
  return name.toStdString();
});

// The keyring's fallback file, where no Secret Service answers.
TEST(FullDiskKeyring, TheFallbackFileKeepsItsSecrets) {
  QTemporaryDir dir;
  const QString file = dir.filePath("keys.ini");
  keyring::Keyring ring("wpath-test", file);
  if (ring.serviceAvailable()) GTEST_SKIP() << "a Secret Service answers here";
  QString error;
  // Stored while there is room, so the file exists with one secret in it before the disk fills up.
  ASSERT_TRUE(ring.store("cloud", "old", "the older secret", &error)) << error.toStdString();
  const QByteArray old = readFile(file);
  bool stored = true;
  {
    FileSizeLimit full(kRoom);
    ASSERT_TRUE(full.ok());
    stored = ring.store("cloud", "new", QString(4000, u'x'), &error);
  }
  EXPECT_FALSE(stored);
  EXPECT_TRUE(error.startsWith(file + " could not be written")) << error.toStdString();
  EXPECT_EQ(readFile(file), old);
  EXPECT_EQ(entriesOf(dir.path()), QStringList{"keys.ini"});
  // Asks the same object that has just failed: the refused store must not cost it the earlier
  // secret.
  EXPECT_EQ(ring.lookup("cloud", "old"), QString("the older secret"));
}

}  // namespace
