#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUuid>

#include <functional>

#include "brontel/share/cloud/CloudRules.h"
#include "brontel/share/cloud/DropboxClient.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestFiles.h"

namespace {

using brontel::cloud::DropboxClient;
using brontel::cloud::DropboxEntry;

// Tests pred before the deadline, so a condition that already holds succeeds even with ms at 0.
// Network replies arrive through the event loop, which is why this processes events instead of
// sleeping; false means the time ran out.
bool waitFor(const std::function<bool()>& pred, int ms = 20000) {
  QDeadlineTimer deadline(ms);
  while (!pred()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

QString caFile() { return qEnvironmentVariable("SUITE_SERVERS_DIR") + "/ca/ca.pem"; }

// Each test its own base address on the stand-in, so its files and log are its own.
struct StandIn {
  QString base = "https://127.0.0.1:18443/" + QUuid::createUuid().toString(QUuid::Id128);
  DropboxClient client{base, base};
  StandIn() {
    QString error;
    EXPECT_TRUE(client.setExtraCaFile(caFile(), &error)) << error.toStdString();
    client.setAccessToken("test-token");
  }
  // Reads the server's record of requests, one JSON object to a line, through a separate network
  // manager so that the client under test has no part in it. Empty pieces are skipped because a
  // final newline makes split return one.
  QList<QJsonObject> log() {
    QNetworkAccessManager net;
    QNetworkRequest r(QUrl(base + "/_log"));
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // The authority goes into a copy used by this request alone. Put into the process-wide
    // default, it could also make the client without an authority, in the last test, accept the
    // server.
    ssl.addCaCertificates(QSslCertificate::fromPath(caFile()));
    r.setSslConfiguration(ssl);
    QNetworkReply* reply = net.get(r);
    waitFor([&] { return reply->isFinished(); });
    QList<QJsonObject> out;
    for (const QByteArray& line : reply->readAll().split('\n'))
      if (!line.isEmpty()) out << QJsonDocument::fromJson(line).object();
    delete reply;
    return out;
  }
  // Hands call a Done callback that keeps the error text, then waits until it has fired. An empty
  // result is success; a callback that does not come in time is recorded as a test failure.
  QString run(const std::function<void(DropboxClient::Done)>& call) {
    bool finished = false;
    QString result;
    call([&](const QString& error) {
      result = error;
      finished = true;
    });
    EXPECT_TRUE(waitFor([&] { return finished; }));
    return result;
  }
};

TEST(DropboxClient, FoldersUploadsAndDownloadsRoundTrip) {
  StandIn s;
  QTemporaryDir dir;
  EXPECT_EQ(s.run([&](auto done) { s.client.createFolder("/Pics", done); }), "");
  EXPECT_FALSE(s.run([&](auto done) { s.client.createFolder("/Pics", done); }).isEmpty());
  QByteArray data(300 * 1024, Qt::Uninitialized);
  // 7 is odd, so i * 7 cut to a byte runs through all 256 values before it repeats, and lost or
  // displaced bytes are likely to show in the comparison.
  for (int i = 0; i < data.size(); ++i) data[i] = char(i * 7);
  const QString local = dir.filePath("photo.JpEg");
  testing_support::writeFile(local, data);
  for (const char* name : {"/Pics/photo.JpEg", "/Pics/a.txt", "/Pics/b.txt", "/notes.txt"})
    EXPECT_EQ(s.run([&](auto done) { s.client.upload(local, name, done); }), "") << name;

  // Five entries in pages of two: the listing follows the continuation to its end.
  bool listed = false;
  QList<DropboxEntry> entries;
  s.client.listFolder("/Pics", [&](const QList<DropboxEntry>& e, const QString& error) {
    EXPECT_EQ(error, "");
    entries = e;
    listed = true;
  });
  ASSERT_TRUE(waitFor([&] { return listed; }));
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entries[0].name, "a.txt");
  EXPECT_EQ(entries[2].path, "/Pics/photo.JpEg");
  EXPECT_EQ(entries[2].size, data.size());
  // Without this reset the next wait would end at once on the first listing's flag and check its
  // entries.
  listed = false;
  s.client.listFolder("/", [&](const QList<DropboxEntry>& e, const QString&) {
    entries = e;
    listed = true;
  });
  ASSERT_TRUE(waitFor([&] { return listed; }));
  // Listings do not go into subfolders: of the five entries made, three are in /Pics and the root
  // shows the other two, the folder and notes.txt.
  ASSERT_EQ(entries.size(), 2);
  EXPECT_TRUE(entries[0].folder);

  // A download arrives whole; a failed one leaves the older file as it was.
  const QString target = dir.filePath("got.jpeg");
  testing_support::writeFile(target, "older");
  EXPECT_EQ(s.run([&](auto done) { s.client.download("/Pics/photo.JpEg", target, done); }), "");
  EXPECT_TRUE(testing_support::readFile(target) == data);
  const QString missing = dir.filePath("missing.txt");
  testing_support::writeFile(missing, "mine");
  EXPECT_FALSE(s.run([&](auto done) { s.client.download("/nothing.txt", missing, done); }).isEmpty());
  EXPECT_EQ(testing_support::readFile(missing), "mine");
  // On a disk that takes no more the older file stays whole, and the message names it.
  const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  QString full;
  {
    // The photo has 307200 bytes, so it cannot be written whole under a limit of 1024. The limit
    // ends with this block, before the checks that follow.
    testing_support::FileSizeLimit limit(1024);
    ASSERT_TRUE(limit.ok());
    full = s.run([&](auto done) { s.client.download("/Pics/photo.JpEg", missing, done); });
  }
  EXPECT_EQ(full, missing + " could not be written: the file would be larger than this system allows.");
  EXPECT_EQ(testing_support::readFile(missing), "mine");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);

  // Details of one file; a missing one is an error.
  DropboxEntry details;
  // An empty error means success here, so a separate word marks that no answer has come yet.
  QString detailsError = "pending";
  s.client.metadata("/Pics/photo.JpEg", [&](const DropboxEntry& e, const QString& error) {
    details = e;
    detailsError = error;
  });
  ASSERT_TRUE(waitFor([&] { return detailsError != "pending"; }));
  EXPECT_EQ(detailsError, "");
  EXPECT_EQ(details.size, data.size());
  EXPECT_EQ(details.modified, "2026-03-14T22:05:07Z");
  detailsError = "pending";
  s.client.metadata("/none", [&](const DropboxEntry&, const QString& error) { detailsError = error; });
  ASSERT_TRUE(waitFor([&] { return detailsError != "pending"; }));
  EXPECT_TRUE(detailsError.contains("not_found"));

  // Preview by a temporary link; the space in use.
  QString link;
  s.client.temporaryLink("/Pics/photo.JpEg", [&](const QString& l, const QString&) { link = l; });
  ASSERT_TRUE(waitFor([&] { return !link.isEmpty(); }));
  EXPECT_TRUE(link.endsWith("/Pics/photo.JpEg"));
  qint64 used = -1;
  s.client.spaceUsage([&](qint64 u, qint64, const QString&) { used = u; });
  ASSERT_TRUE(waitFor([&] { return used >= 0; }));
  EXPECT_EQ(used, 4 * data.size());

  // Every request carried the user-agent; nothing was shared publicly.
  const QList<QJsonObject> log = s.log();
  // The lower bound keeps the loop below from passing on an empty log.
  ASSERT_GE(log.size(), 10);
  for (const QJsonObject& entry : log) {
    EXPECT_EQ(entry.value("agent").toString(), brontel::cloud::kUserAgent);
    EXPECT_FALSE(entry.value("path").toString().contains("sharing"));
  }
}

TEST(DropboxClient, LargeUploadsGoInSessionsAndCanBeStopped) {
  StandIn s;
  QTemporaryDir dir;
  // 307200 bytes are over this limit of 102400, so the upload is split by 65536: four chunks make
  // 262144 and 45056 remain. Five chunks need only three appends because start and finish carry
  // data too.
  s.client.setSessionLimits(100 * 1024, 64 * 1024);  // the real threshold is 150 MB
  QByteArray data(300 * 1024, Qt::Uninitialized);
  for (int i = 0; i < data.size(); ++i) data[i] = char(i * 13 + 1);
  const QString local = dir.filePath("big.bin");
  testing_support::writeFile(local, data);
  QSignalSpy progress(&s.client, &DropboxClient::transferProgress);
  EXPECT_EQ(s.run([&](auto done) { s.client.upload(local, "/big.bin", done); }), "");
  ASSERT_EQ(progress.size(), 5);  // four chunks of 64 KiB and the rest
  EXPECT_EQ(progress.last().at(0).toLongLong(), data.size());
  EXPECT_EQ(progress.last().at(1).toLongLong(), data.size());
  const QString back = dir.filePath("back.bin");
  EXPECT_EQ(s.run([&](auto done) { s.client.download("/big.bin", back, done); }), "");
  EXPECT_TRUE(testing_support::readFile(back) == data);
  QStringList calls;
  for (const QJsonObject& e : s.log()) calls << e.value("path").toString();
  EXPECT_EQ(calls.count("/2/files/upload_session/append_v2"), 3);
  EXPECT_EQ(calls.count("/2/files/upload_session/finish"), 1);
  EXPECT_EQ(calls.count("/2/files/upload"), 0);

  // Stopped (Escape) after its first chunk: an error, and nothing arrives at the service.
  progress.clear();
  bool finished = false;
  QString error;
  // The abort is called from inside the client's own progress signal. Done still has to be called
  // for the wait below to end, and the connection is cut afterwards so it cannot stop later
  // transfers.
  const auto stop = QObject::connect(&s.client, &DropboxClient::transferProgress,
                                     [&] { s.client.abortAll(); });
  s.client.upload(local, "/stopped.bin", [&](const QString& e) {
    error = e;
    finished = true;
  });
  ASSERT_TRUE(waitFor([&] { return finished; }));
  QObject::disconnect(stop);
  EXPECT_EQ(progress.size(), 1);
  EXPECT_FALSE(error.isEmpty());
  bool listed = false;
  QList<DropboxEntry> entries;
  s.client.listFolder("/", [&](const QList<DropboxEntry>& e, const QString&) {
    entries = e;
    listed = true;
  });
  ASSERT_TRUE(waitFor([&] { return listed; }));
  ASSERT_EQ(entries.size(), 1);
  EXPECT_EQ(entries[0].name, "big.bin");
}

TEST(DropboxClient, RefusedTokensAndUntrustedServersAreErrors) {
  StandIn s;
  s.client.setAccessToken("wrong");
  EXPECT_TRUE(s.run([&](auto done) { s.client.createFolder("/x", done); }).contains("invalid_access_token"));

  // Without the test authority the stand-in's certificate is refused.
  DropboxClient plain(s.base, s.base);
  plain.setAccessToken("test-token");
  bool finished = false;
  QString error;
  plain.createFolder("/y", [&](const QString& e) {
    error = e;
    finished = true;
  });
  ASSERT_TRUE(waitFor([&] { return finished; }));
  EXPECT_FALSE(error.isEmpty());
  QString readError;
  EXPECT_FALSE(plain.setExtraCaFile("/nonexistent/ca.pem", &readError));
}

}  // namespace
