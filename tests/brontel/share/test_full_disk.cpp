// Brontel's own small writers run against a disk that takes no more bytes: the file each would
// replace stays byte for byte as it was, nothing new is left beside it, and the message names the
// file. The disk is full for this process alone (RLIMIT_FSIZE) while the writer runs.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <functional>

#include "brontel/share/TetheringRules.h"
#include "brontel/share/cloud/CloudRules.h"
#include "brontel/share/ftp/FtpRows.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"

using testing_support::FileSizeLimit;
using testing_support::readFile;
using testing_support::writeFile;

namespace {

QStringList entriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// target: the file replaced (it holds an older version first); write: runs the writer and
// returns its message ("" when it says it succeeded).
struct Writer {
  const char* name;
  const char* target;
  std::function<QString(const QString& path)> write;
};

const Writer kWriters[] = {
    {"ftp server list", "IPAddresses.Ini",
     [](const QString& path) {
       QStringList hosts;
       for (int i = 0; i < 200; ++i) hosts << QString("server-%1.example.org").arg(i);
       QString error;
       return brontel::SaveFtpHosts(path, hosts, &error) ? QString() : error;
     }},
    {"received media", "song.mp3",
     [](const QString& path) {
       QByteArray sent(200000, 's');
       QBuffer stream(&sent);
       stream.open(QIODevice::ReadOnly);
       QString error;
       return brontel::tethering_rules::writeReceived(&stream, path, &error) ? QString() : error;
     }},
    {"cloud tokens", "dropbox.ini",
     [](const QString& path) {
       QString error;
       const QMap<QString, QString> tokens{{"access_token", QString(3000, u'a')},
                                           {"refresh_token", "r"}};
       return brontel::cloud::TokenFile(path).save(tokens, &error) ? QString() : error;
     }},
};

class BrontelFullDisk : public ::testing::TestWithParam<Writer> {};

TEST_P(BrontelFullDisk, LeavesTheOldFileWholeAndNamesIt) {
  QTemporaryDir dir;
  const QString target = dir.filePath(GetParam().target);
  writeFile(target, "the older file");
  const QStringList folder = entriesOf(dir.path());
  QString message;
  {
    FileSizeLimit full(1024);
    ASSERT_TRUE(full.ok());
    message = GetParam().write(target);
  }
  EXPECT_TRUE(message.startsWith(target + " could not be written: ")) << message.toStdString();
  EXPECT_EQ(readFile(target), "the older file");
  EXPECT_EQ(entriesOf(dir.path()), folder);
  // With room again the same writer succeeds: the failure was the disk's.
  EXPECT_EQ(GetParam().write(target), QString());
  EXPECT_NE(readFile(target), "the older file");
  EXPECT_EQ(entriesOf(dir.path()), folder);
}

INSTANTIATE_TEST_SUITE_P(Writers, BrontelFullDisk, ::testing::ValuesIn(kWriters), [](const auto& info) {
  QString name = QString::fromLatin1(info.param.name);
  name.replace(' ', '_');
  return name.toStdString();
});

}  // namespace
