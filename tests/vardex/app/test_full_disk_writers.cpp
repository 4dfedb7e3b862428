// Every writer of Vardex's own files and of the user's lists against a disk that takes no more:
// the old file stays byte for byte, nothing new is left beside it, and the failure names the
// file in plain words.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <functional>

#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"
#include "vardex/app/Globals.h"
#include "vardex/app/MainFields.h"
#include "vardex/app/OptionsFile.h"
#include "vardex/browse/HistoryLog.h"
#include "vardex/catalog/CatalogBuilder.h"
#include "vardex/catalog/CatalogCopy.h"
#include "vardex/catalog/CatalogDB.h"
#include "vardex/catalog/CatalogTypes.h"
#include "vardex/locate/QuickList.h"
#include "vardex/organizer/OrganizerFiles.h"
#include "vardex/print/LocationList.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/transfer/ftp/FtpNodes.h"
#include "vardex/transfer/mail/MailReceive.h"
#include "vardex/transfer/mail/MailRules.h"
#include "vardex/transfer/web/UrlList.h"
#include "platform/safefile/Replace.h"

using namespace vardex;
using namespace testing_support;

namespace {

// Everything in a folder, hidden files included, with its bytes.
QMap<QString, QByteArray> contentsOf(const QString& folder) {
  QMap<QString, QByteArray> out;
  const QDir dir(folder);
  for (const QString& name :
       dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
    out.insert(name, QFileInfo(dir.filePath(name)).isDir() ? QByteArray("<folder>")
                                                           : readFile(dir.filePath(name)));
  return out;
}

const QStringList kLines = {QStringLiteral("a line long enough to pass the limit"),
                            QStringLiteral("and a second one")};

struct Writer {
  const char* what;
  QStringList files;  // the files it replaces, in the data folder
  // Writes (the limit is on); false with the message in *error.
  std::function<bool(const QString& root, QString* error)> write;
};

QList<Writer> writers() {
  return {
      {"album files", {"Organizer.Ini", "OrganizerD.Ini"},
       [](const QString& root, QString* error) {
         return organizer::writeOrganizerFiles(root, {"Holiday|@| |@|Summer pictures|@|A"},
                                               {"Holiday|@|a.jpg|@|/p/a.jpg|@|a|@|A"}, error);
       }},
      {"options", {"Options.INI"},
       [](const QString& root, QString* error) {
         TMainFields main;
         TGlobals globals;
         SetDefaultOptions(globals);
         return MakePath(root + "/Options.INI", main, globals, error);
       }},
      {"history", {"History.Ini"},
       [](const QString& root, QString* error) {
         return history::writeFile(root + "/History.Ini",
                                   {{true, "Monday, March 4, 2024"}, {false, "/p/a.jpg"}}, error);
       }},
      {"quick folder list", {"FldrList.Ini"},
       [](const QString& root, QString* error) { return quicklist::save(root, kLines, error); }},
      {"colours", {"Colors.Ini"},
       [](const QString& root, QString* error) {
         return ColorScheme().save(root + "/Colors.Ini", error);
       }},
      {"FTP addresses", {"FtpList.Ini"},
       [](const QString& root, QString* error) {
         return ftpwindow::saveAddresses(root + "/FtpList.Ini", kLines, error);
       }},
      {"web addresses", {urllist::kFileName},
       [](const QString& root, QString* error) {
         return urllist::save(root + "/" + urllist::kFileName, kLines, error);
       }},
      {"mail log", {vardex::mail::kLogFileName},
       [](const QString& root, QString* error) { return vardex::mail::BuildEMailLog(root, kLines, error); }},
      {"address book", {"MailAddr.MLS"},
       [](const QString& root, QString* error) {
         vardex::mail::AddressBook book(root);
         book.setLines(kLines);
         return book.SaveEMailList(error);
       }},
      {"location list", {"PrntFile.Txt"},
       [](const QString& root, QString* error) {
         printfile::LocationRequest request;
         request.mask = "*.*";
         request.root = root + "/tree";
         request.workFile = root + "/PrntFile.Txt";
         print::RunContext context({});
         printfile::LocationResult result;
         return printfile::buildLocationList(request, context, &result, error);
       }},
      {"new empty catalog", {"c.sdb"},
       [](const QString& root, QString* error) {
         return catalog::TCatalogDB::create(root + "/c.sdb", error);
       }},
      {"catalog restored from a backup", {"c.sdb"},
       [](const QString& root, QString* error) {
         return catalog::CatalogCopier().copy(root + "/tree/backup.sdb", root + "/c.sdb", error);
       }},
  };
}

// A catalog of a few rows, as an earlier build left it.
void makeCatalog(const QString& path, const QString& location) {
  QString error;
  ASSERT_TRUE(catalog::TCatalogDB::create(path, &error)) << error.toStdString();
  catalog::TCatalogDB db;
  ASSERT_TRUE(db.open(path));
  ASSERT_TRUE(db.writeHeader({"c", "old", "*.*", "20240101", "1:00:00 AM", "x"}));
  catalog::CatalogRow row;
  row.FileName = "old.txt";
  row.FileLocation = location;
  ASSERT_TRUE(db.addRow(row));
  ASSERT_TRUE(db.finish());
}

}  // namespace

TEST(FullDisk, EveryWriterKeepsTheOldFileAndNamesIt) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.what);
    QTemporaryDir dir;
    const QString root = dir.path();
    for (const QString& file : w.files) {
      if (file.endsWith(".sdb")) makeCatalog(root + "/" + file, "/old/old.txt");
      else writeFile(root + "/" + file, "old contents of " + file.toUtf8() + "\r\n");
    }
    // What some writers read: a folder to list and a backup to restore, outside the data.
    writeFile(root + "/tree/x.txt", "x");
    makeCatalog(root + "/tree/backup.sdb", "/backup/new.txt");
    const QMap<QString, QByteArray> before = contentsOf(root);

    // Without the limit each of them writes (so the failure below is the disk's).
    {
      QTemporaryDir spare;
      QDir().mkpath(spare.path() + "/tree");
      QFile::copy(root + "/tree/x.txt", spare.path() + "/tree/x.txt");
      QFile::copy(root + "/tree/backup.sdb", spare.path() + "/tree/backup.sdb");
      QString error;
      EXPECT_TRUE(w.write(spare.path(), &error)) << error.toStdString();
    }

    QString error;
    bool written = true;
    {
      FileSizeLimit full(16);
      ASSERT_TRUE(full.ok());
      written = w.write(root, &error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(contentsOf(root), before) << "the old files changed or something was left";
    bool named = false;
    for (const QString& file : w.files) named = named || error.contains(root + "/" + file);
    EXPECT_TRUE(named) << error.toStdString();
    EXPECT_TRUE(error.contains("could not be written: the file would be larger than this system allows"))
        << error.toStdString();
  }
}

// A catalog build that fills the disk, before its first row or among its rows: the catalog that
// was there stays as it was, and the result says what was not written.
TEST(FullDisk, ACatalogBuildKeepsTheOldCatalogUntilTheNewOneIsWhole) {
  QTemporaryDir dir;
  const QString target = dir.path() + "/Catalogs/Disk 1.sdb";
  QDir().mkpath(dir.path() + "/Catalogs");
  makeCatalog(target, "/old/old.txt");
  const QByteArray old = readFile(target);
  // Long names make rows that are soon more than the limit lets through.
  const QString tree = dir.path() + "/tree";
  for (int i = 0; i < 400; ++i)
    writeFile(QString("%1/d%2/%3-%4.txt").arg(tree).arg(i % 4).arg(QString(90, 'n')).arg(i), "x");

  struct Case {
    const char* what;
    rlim_t limit;
    bool showRows;   // rows committed in blocks, for a window that shows them as they come
    bool someFound;  // the walk got under way before the failure
  };
  for (const Case& c : {Case{"before the first row", 1024, false, false},
                        Case{"among the rows", 48 * 1024, false, true},
                        Case{"among rows shown as they come", 48 * 1024, true, true}}) {
    SCOPED_TRACE(c.what);
    catalog::BuildRequest request;
    request.databasePath = target;
    request.header = {"Disk 1", "new", "*.*", "20240305", "3:04:05 PM", "3/5/24 3:04:05 PM"};
    request.folders = {tree};
    request.patterns = catalog::includePatterns("*.*");
    request.reportPaths = c.showRows;
    catalog::BuildResult result;
    {
      safefile::StagedFile staged(target);
      FileSizeLimit full(c.limit);
      ASSERT_TRUE(full.ok());
      result = catalog::CatalogBuilder().replace(request, staged);
    }
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.added > 0, c.someFound) << result.added;
    EXPECT_TRUE(result.unwritten.startsWith(target + " could not be written: "))
        << result.unwritten.toStdString();
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(QDir(dir.path() + "/Catalogs").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"Disk 1.sdb"});
    const QString box = catalog::unwrittenBuildText(target, result, true);
    EXPECT_TRUE(box.contains(result.unwritten)) << box.toStdString();
    EXPECT_TRUE(box.contains("kept as it was")) << box.toStdString();
  }

  // With room the same build replaces it whole.
  catalog::BuildRequest request;
  request.databasePath = target;
  request.folders = {tree};
  request.patterns = catalog::includePatterns("*.*");
  safefile::StagedFile staged(target);
  const catalog::BuildResult result = catalog::CatalogBuilder().replace(request, staged);
  EXPECT_TRUE(result.written) << result.unwritten.toStdString();
  catalog::TCatalogDB db;
  ASSERT_TRUE(db.open(target));
  EXPECT_EQ(db.rowCount(), 400);
}
