// The settings file that holds keys and private addresses: private from the first byte, read
// back as written, left alone where the program must not write, and never written over when
// it cannot be read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/safefile/SecretsFile.h"
#include "tests/support/TestFiles.h"

using safefile::SecretKey;
using safefile::SecretsFile;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

const QList<SecretKey> kKeys = {{"Network/AccessCode", ""},
                                {"Dropbox/AppKey", ""},
                                {"Network/DiscoveryPort", "45871"}};

mode_t modeOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
  return st.st_mode & 0777;
}

TEST(SecretsFile, ANewFileIsOwnerOnlyAndReadsBackWhatWasStored) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Secrets.ini");
  SecretsFile file(kKeys);
  QString error;
  ASSERT_TRUE(file.load(path, true, &error)) << error.toStdString();
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_EQ(modeOf(path), 0600u);
  EXPECT_EQ(file.value("Network/DiscoveryPort"), "45871");
  ASSERT_TRUE(file.setValue("Network/AccessCode", "4711", &error)) << error.toStdString();
  EXPECT_EQ(modeOf(path), 0600u);

  SecretsFile again(kKeys);
  ASSERT_TRUE(again.load(path, true));
  EXPECT_EQ(again.value("Network/AccessCode"), "4711");
  EXPECT_EQ(again.value("Network/DiscoveryPort"), "45871");
  EXPECT_EQ(again.value("No/SuchKey"), "");
}

TEST(SecretsFile, AFileOthersCanReadIsTightenedWhenTheProgramMayWrite) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Secrets.ini");
  writeFile(path, "[Dropbox]\nAppKey=abc\n");
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
  SecretsFile shown(kKeys);
  ASSERT_TRUE(shown.load(path, false));
  EXPECT_EQ(shown.value("Dropbox/AppKey"), "abc");
  EXPECT_EQ(modeOf(path), 0644u);  // a run that may not write changes nothing
  SecretsFile owner(kKeys);
  ASSERT_TRUE(owner.load(path, true));
  EXPECT_EQ(modeOf(path), 0600u);
}

// Showing a single file writes nothing: a missing file stays missing and a stored value is
// refused with a reason, the file as it was.
TEST(SecretsFile, SingleFileModeNeverWrites) {
  QTemporaryDir dir;
  const QString missing = dir.filePath("Secrets.ini");
  SecretsFile file(kKeys);
  ASSERT_TRUE(file.load(missing, false));
  EXPECT_FALSE(QFile::exists(missing));
  EXPECT_EQ(file.value("Network/DiscoveryPort"), "45871");
  QString error;
  EXPECT_FALSE(file.setValue("Network/AccessCode", "1234", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFile::exists(missing));

  const QString existing = dir.filePath("Kept.ini");
  writeFile(existing, "[Network]\nAccessCode=9999\n");
  SecretsFile kept(kKeys);
  ASSERT_TRUE(kept.load(existing, false));
  EXPECT_FALSE(kept.setValue("Network/AccessCode", "1234"));
  EXPECT_EQ(readFile(existing), "[Network]\nAccessCode=9999\n");
}

// A damaged file (a section name cut short, a file cut while written) is refused by name; the defaults are
// used and nothing of it is written over, even when a value is stored later.
TEST(SecretsFile, ADamagedFileIsRefusedAndLeftAsItIs) {
  const QByteArray damaged[] = {QByteArray("[Network\nAccessCode=1234\n[Dropbox]\nAppKey=abc\n"),
                                QByteArray("[Network]\nAccessCode=1234\n[Dropbox")};
  for (const QByteArray& bytes : damaged) {
    QTemporaryDir dir;
    const QString path = dir.filePath("Secrets.ini");
    writeFile(path, bytes);
    SecretsFile file(kKeys);
    QString error;
    EXPECT_FALSE(file.load(path, true, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_EQ(file.value("Network/DiscoveryPort"), "45871");
    EXPECT_FALSE(file.setValue("Network/AccessCode", "1234"));
    EXPECT_EQ(readFile(path), bytes);
  }
}

}  // namespace
