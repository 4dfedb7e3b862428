// The FTP layer: listing lines parsed into entries, and the client against the test server
// (scripts/servers/ftp.start: any user, password " pw", each user its own home).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "platform/ftp/Client.h"
#include "platform/ftp/Server.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/AbortingFtpServer.h"
#include "tests/support/OtherFtpServer.h"
#include "tests/support/Waits.h"

namespace {

using Kind = ftp::Entry::Kind;

// One listing line with the entry parseLine must make of it. A size of -1 stands for a line that
// gives none, such as a DOS folder row or a line that is not recognised.
struct LineCase {
  const char* line;
  const char* name;
  Kind kind;
  qint64 size;
  const char* time;  // ISO, empty when none
};

TEST(FtpListing, LinesGiveNameKindSizeAndTime) {
  // The clock is passed in because a Unix line with a time of day carries no year. Measured from
  // 16 December 2026, "Dec 01 09:05" falls in 2026, while "Dec 20 10:00" would lie four days ahead
  // and so is put in 2025. With the real clock these expectations would shift as days pass.
  const QDateTime now(QDate(2026, 12, 16), QTime(12, 0));
  // Both listing forms are covered. Unix rows give a year or a time, and a link's name stops
  // before " -> ". DOS rows put the month first, take years of two or four digits and use a
  // 12-hour clock, so 03:15PM becomes 15:15 and 12:05AM becomes 00:05. A line in neither form
  // still yields an entry, named by its last word.
  const LineCase cases[] = {
      {"-rw-r--r--   1 user     group        1024 Dec 01 09:05 photo.jpg", "photo.jpg",
       Kind::File, 1024, "2026-12-01T09:05:00"},
      {"drwxr-xr-x   2 user     group        4096 Jan 02  2024 photos.old", "photos.old",
       Kind::Folder, 4096, "2024-01-02T00:00:00"},
      {"-rw-r--r--   1 user     group          10 Dec 20 10:00 README", "README", Kind::File, 10,
       "2025-12-20T10:00:00"},  // a date ahead of today is last year's
      {"-rw-r--r--   1 user     group           5 Mar  3 07:30 my file.txt", "my file.txt",
       Kind::File, 5, "2026-03-03T07:30:00"},
      {"lrwxrwxrwx   1 user     group           1 Mar  3 07:30 a -> b", "a", Kind::Link, 1,
       "2026-03-03T07:30:00"},
      {"-rw-r--r--   1 1000     5 Mar  3 07:30  leading", " leading", Kind::File, 5,
       "2026-03-03T07:30:00"},  // no group column; a name may start with a blank
      {"12-24-25  03:15PM       <DIR>          Old Photos", "Old Photos", Kind::Folder, -1,
       "2025-12-24T15:15:00"},
      {"01-02-2026  12:05AM              2048 notes.txt", "notes.txt", Kind::File, 2048,
       "2026-01-02T00:05:00"},
      {"total 8", "8", Kind::Unknown, -1, ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.line);
    const ftp::Entry e = ftp::parseLine(QString::fromUtf8(c.line), now);
    // The raw line is kept in the entry whether or not it was understood, so a caller can still
    // show what the server sent.
    EXPECT_EQ(e.line, QString::fromUtf8(c.line));
    EXPECT_EQ(e.name, QString::fromUtf8(c.name));
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.size, c.size);
    EXPECT_EQ(e.time.isValid() ? e.time.toString(Qt::ISODate) : QString(),
              QString::fromUtf8(c.time));
  }
}

TEST(FtpListing, BodySplitsOnCrLfAndSkipsEmptyLines) {
  // The body mixes line ends: the blank line between two CR LF pairs gives no entry, and the last
  // line ends in a lone LF that must not stay in the name "x". Two entries remain, the "total"
  // line being one of them.
  const auto entries = ftp::parseListing("total 0\r\n\r\n-rw-r--r-- 1 u g 3 Jan 1 2020 x\n");
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[1].name, "x");
}

TEST(FtpListing, ANameHoldingALineFeedStaysOneEntryOnlyWhereLinesEndInCrLf) {
  // The middle element is one file whose name holds an LF. The same three lines are joined twice
  // below, first with CR LF and then with LF, so only the line end decides between three entries
  // and four.
  const QByteArray lines[] = {"total 2", "-rw-r--r-- 1 ftp ftp 20 Jan 01  2024 two\nlines.txt",
                              "drwxr-xr-x 2 ftp ftp 4096 Jan 01  2024 README"};
  const auto crlf = ftp::parseListing(lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n");
  ASSERT_EQ(crlf.size(), 3);
  EXPECT_FALSE(crlf[0].recognised);
  EXPECT_EQ(crlf[1].name, "two\nlines.txt");
  EXPECT_EQ(crlf[1].kind, Kind::File);
  EXPECT_EQ(crlf[2].name, "README");
  EXPECT_EQ(crlf[2].kind, Kind::Folder);
  // With LF alone a line end and a name's line break look alike: every LF ends a line.
  const auto lf = ftp::parseListing(lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");
  ASSERT_EQ(lf.size(), 4);
  EXPECT_EQ(lf[1].name, "two");
  EXPECT_EQ(lf[2].name, "lines.txt");
  EXPECT_EQ(lf[3].name, "README");
}

// In a body whose lines end in CR LF, a bare LF followed by the start of a listing line, in the
// Unix or the DOS form, still ends the line before it: the next line never joins its name.
TEST(FtpListing, ABareLineFeedBeforeAListingLineEndsTheLineInACrLfBody) {
  // This line ends in a bare LF inside a CR LF body, just as a name with a line break would look.
  // What follows the LF settles it: "lines.txt" in the test above continues a name, whereas a date
  // or a mode string here starts a new entry.
  const QByteArray unix = "-rw-r--r-- 1 ftp ftp 3 Jan 01  2024 a.txt";
  for (const QByteArray& next : {QByteArray("01-02-24  10:00AM  12 b.txt"),
                                 QByteArray("-rw-r--r-- 1 ftp ftp 12 Jan 02  2024 b.txt")}) {
    SCOPED_TRACE(next.constData());
    const auto entries = ftp::parseListing("total 2\r\n" + unix + "\n" + next + "\r\n");
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[1].name, "a.txt");
    EXPECT_EQ(entries[2].name, "b.txt");
    EXPECT_EQ(entries[2].size, 12);
  }
}

// A line with an odd date or size is an entry of its own, unrecognised, and never becomes part
// of the name above it, whatever the body's line ends.
TEST(FtpListing, LinesWithOddDatesOrSizesStayEntriesOfTheirOwn) {
  const QByteArray good = "-rw-r--r-- 1 ftp ftp 3 Jan 01  2024 good.jpg";
  // Each line has the outline of a listing row but one field that cannot be read: a month "Xyz", a
  // size of -1, a size "1e10", or month 13 with minute 99. A parser that demanded valid fields
  // before seeing a new row would glue such a line to the name above it in a CR LF body.
  const QByteArray odd[] = {
      "-rw-r--r-- 1 ftp ftp 3 Xyz 99 99:99 odd-date.jpg",
      "-rw-r--r-- 1 ftp ftp -1 Jan 01  2024 minus.jpg",
      "-rw-r--r-- 1 ftp ftp 1e10 Jan 01  2024 exponent.jpg",
      "13-45-99  99:99PM      12 dos-odd.txt",
  };
  for (const QByteArray& line : odd) {
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\n")}) {
      SCOPED_TRACE((line + " / " + QByteArray::number(end.size())).constData());
      const auto entries = ftp::parseListing(good + end + line + end + good + end);
      // The odd line sits between two good ones, so a wrong join shows on either side: it would
      // lengthen the first name or swallow the third entry, and the count would no longer be 3.
      ASSERT_EQ(entries.size(), 3);
      EXPECT_EQ(entries[0].name, "good.jpg");
      EXPECT_TRUE(entries[0].recognised);
      EXPECT_EQ(entries[1].line, QString::fromUtf8(line));
      // An unrecognised line is named by what follows its last blank, for example "odd-date.jpg".
      // This holds here because none of the odd names contains a blank.
      EXPECT_EQ(entries[1].name, QString::fromUtf8(line).section(' ', -1));
      EXPECT_EQ(entries[2].name, "good.jpg");
    }
  }
}

TEST(FtpServerAddress, APortAndAnFtpSchemeAreAccepted) {
  // Blanks around the address are dropped, the scheme is matched in any case, the host is lowered
  // and one closing slash is allowed. The port defaults to 21 even for ftps, so TLS is then asked
  // for on the ordinary port, and 990 has to be typed. A user, a password, a folder, another
  // scheme or a port outside 1 to 65535 is refused.
  const struct {
    const char* typed;
    const char* host;  // empty: refused
    int port;
    bool tls;
  } cases[] = {
      {"127.0.0.1", "127.0.0.1", 21, false},
      {" ftp.example.org ", "ftp.example.org", 21, false},
      {"127.0.0.1:2121", "127.0.0.1", 2121, false},
      {"ftp://127.0.0.1:2121", "127.0.0.1", 2121, false},
      {"FTP://Example.org:2121/", "example.org", 2121, false},
      {"ftps://127.0.0.1", "127.0.0.1", 21, true},
      {"ftps://127.0.0.1:990", "127.0.0.1", 990, true},
      {"[::1]:2121", "[::1]", 2121, false},
      {"", "", 0, false},
      {"user@127.0.0.1", "", 0, false},
      {"ftp://user:pw@127.0.0.1", "", 0, false},
      {"http://127.0.0.1", "", 0, false},
      {"127.0.0.1:0", "", 0, false},
      {"127.0.0.1:70000", "", 0, false},
      {"127.0.0.1:port", "", 0, false},
      {"ftp://127.0.0.1/pub", "", 0, false},
      {"two words", "", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ftp::Server server;
    QString why;
    const bool ok = ftp::parseServer(QString::fromUtf8(c.typed), &server, &why);
    // The first character of the expected host says whether the address should be accepted. A
    // refused one must come with a reason, and the server's fields are then not looked at.
    EXPECT_EQ(ok, *c.host != 0);
    if (!ok) {
      EXPECT_FALSE(why.isEmpty());
      continue;
    }
    EXPECT_EQ(server.host, QString::fromUtf8(c.host));
    EXPECT_EQ(server.port, c.port);
    EXPECT_EQ(server.tls, c.tls);
  }
}

// ---- against the test server ----

QString serversDir() { return qEnvironmentVariable("SUITE_SERVERS_DIR"); }
// Both signs are needed: the environment variable that says where the servers keep their files,
// and the ready file in that folder. Without them the tests built on the FtpServer fixture are
// skipped rather than failed.
bool serverRunning() {
  return !serversDir().isEmpty() && QFile::exists(serversDir() + "/ftp.ready");
}
// The server's own folder for a user, on this machine's disk. Tests use it to place files without
// the client and to check what a command really did, independently of what the client reports.
QString homeOf(const QString& user) { return serversDir() + "/ftp/home/" + user; }
QByteArray serverLog() {
  QFile f(serversDir() + "/ftp/ftp.log");
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Turns a call that reports through a callback into one that returns its result, by running an
// event loop until the callback comes. The call must report exactly once: with no report the loop
// never ends, and a late second one would write to locals that are gone.
template <typename Call>
ftp::Result run(Call call) {
  ftp::Result result;
  bool finished = false;
  QEventLoop loop;
  call([&](const ftp::Result& r) {
    result = r;
    finished = true;
    loop.quit();
  });
  // A call may report before it returns, as a refusal made without any network traffic can. The
  // quit() then comes before exec() and has no effect, so entering the loop would wait for ever;
  // the flag prevents that.
  if (!finished) loop.exec();
  return result;
}

// A transfer the server ends with 426 after the last byte: plain words naming the server and the
// file, never libcurl's, and a fetch leaves nothing behind.
TEST(FtpTransferFailure, ABrokenOffTransferSaysSoNamingServerAndFile) {
  testing_support::AbortingFtpServer server;
  ASSERT_GT(server.port(), 0) << "the stand-in server did not start";
  QTemporaryDir local;
  QFile source(local.filePath("up.bin"));
  ASSERT_TRUE(source.open(QIODevice::WriteOnly));
  source.write(QByteArray(50000, 'u'));
  source.close();
  ftp::Client c;
  ASSERT_TRUE(run([&](auto d) { c.connectTo({server.address(), "u", "pw"}, d); }).ok);
  // The messages name the server by address and port in words, not in the "host:port" form it was
  // reached by.
  const QString where = "127.0.0.1 port " + QString::number(server.port());
  const ftp::Result got = run([&](auto d) { c.get("photo.jpg", local.filePath("photo.jpg"), d); });
  EXPECT_FALSE(got.ok);
  EXPECT_EQ(got.error, "The download of \"photo.jpg\" from " + where +
                           " broke off before the end: the server ended the transfer early (the "
                           "server said \"426 Connection closed; transfer aborted.\"). Nothing "
                           "was saved.");
  EXPECT_FALSE(got.error.contains("did not report OK"));
  // Hidden files are listed too, so a work file with a leading dot would show up here. Only the
  // upload's source may remain.
  EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"up.bin"});
  const ftp::Result put = run([&](auto d) { c.put(source.fileName(), "up.bin", d); });
  EXPECT_FALSE(put.ok);
  EXPECT_TRUE(put.error.startsWith("The upload of \"up.bin\" to " + where + " broke off"))
      << put.error.toStdString();
}

// The reasons a transfer ends without the server's help, in the user's words.
TEST(FtpTransferFailure, EveryEndHasPlainWords) {
  // transferFailure is called directly with a libcurl code, the last reply code and the reply's
  // text, so each ending is checked without provoking it on a network. The reply is quoted only
  // where there is one, and the direction picks "download ... from" or "upload ... to".
  const struct {
    CURLcode code;
    long reply;
    const char* said;
    bool download;
    const char* words;
  } cases[] = {
      {CURLE_OPERATION_TIMEDOUT, 150, "", true,
       "The download of \"a.jpg\" from srv stopped: nothing moved for 60 seconds, so the server "
       "or the network no longer answers. Nothing was saved."},
      {CURLE_REMOTE_FILE_NOT_FOUND, 550, "550 No such file", true,
       "The download of \"a.jpg\" from srv failed: the server has no such file or does not let "
       "it be read (the server said \"550 No such file\")."},
      {CURLE_UPLOAD_FAILED, 553, "553 Not allowed", false,
       "The upload of \"a.jpg\" to srv was refused by the server (the server said \"553 Not "
       "allowed\")."},
      {CURLE_WRITE_ERROR, 150, "", true,
       "The download of \"a.jpg\" from srv failed: the file could not be written on this "
       "computer (is the disk full?). Nothing was saved."},
      {CURLE_RECV_ERROR, 150, "", true,
       "The download of \"a.jpg\" from srv failed: the connection to the server broke. Nothing "
       "was saved."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    EXPECT_EQ(ftp::Client::transferFailure(c.code, c.reply, c.said, "srv", "a.jpg", c.download),
              c.words);
  }
}

// Gives each test a user of its own on the shared test server. The server keeps one home per user,
// so a random name means an empty home, and tests can compare whole listings without seeing what
// another test or an earlier run left.
class FtpServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!serverRunning()) GTEST_SKIP() << "the test FTP server is not running";
    user_ = QStringLiteral("u%1").arg(QRandomGenerator::global()->generate());
  }
  // Signs on as this test's user and waits for the outcome. The host takes whatever a user may
  // type, including a scheme and a port, which the TLS and failure tests rely on.
  ftp::Result login(ftp::Client& c, const QString& password = QStringLiteral(" pw"),
                    const QString& host = QStringLiteral("127.0.0.1")) {
    return run([&](auto done) { c.connectTo({host, user_, password}, done); });
  }
  QString user_;
};

TEST_F(FtpServer, PasswordIsSentExactlyAsTyped) {
  // The server's password starts with a blank, so a client that trimmed what was typed would fail
  // the second sign-on, and a server that ignored blanks would let this first one in. The refusal
  // must not repeat the password; the user name, "u" and digits, cannot cause a false match.
  ftp::Client wrong;
  const ftp::Result refused = login(wrong, QStringLiteral("pw"));
  EXPECT_FALSE(refused.ok);
  EXPECT_FALSE(refused.error.contains("pw"));
  EXPECT_FALSE(wrong.isConnected());

  ftp::Client c;
  const ftp::Result r = login(c);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_TRUE(c.isConnected());
  EXPECT_EQ(c.currentFolder(), "/");
}

TEST_F(FtpServer, FoldersRoundTripAndListingMatchesTheServer) {
  ftp::Client c;
  ASSERT_TRUE(login(c).ok);
  ASSERT_TRUE(run([&](auto d) { c.makeFolder("sub dir", d); }).ok);
  // Written straight into the server's folder, so the client can learn of it only by listing. The
  // five bytes of "hello" are the size expected below.
  QFile f(homeOf(user_) + "/my file.txt");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("hello");
  f.close();

  ASSERT_TRUE(run([&](auto d) { c.list(d); }).ok);
  QStringList names;
  for (const ftp::Entry& e : c.listing()) names << e.name;
  // Sorted because the order of a listing is the server's choice.
  names.sort();
  EXPECT_EQ(names, QStringList({"my file.txt", "sub dir"}));
  for (const ftp::Entry& e : c.listing()) {
    EXPECT_TRUE(e.recognised) << e.line.toStdString();
    if (e.name == "sub dir") EXPECT_EQ(e.kind, Kind::Folder);
    if (e.name == "my file.txt") EXPECT_EQ(e.size, 5);
  }

  ASSERT_TRUE(run([&](auto d) { c.changeFolder("sub dir", d); }).ok);
  EXPECT_EQ(c.currentFolder(), "/sub dir");
  ASSERT_TRUE(run([&](auto d) { c.makeFolder("inner", d); }).ok);
  EXPECT_TRUE(QFileInfo(homeOf(user_) + "/sub dir/inner").isDir());
  ASSERT_TRUE(run([&](auto d) { c.list(d); }).ok);
  ASSERT_EQ(c.listing().size(), 1);
  EXPECT_EQ(c.listing()[0].name, "inner");

  ASSERT_TRUE(run([&](auto d) { c.folderUp(d); }).ok);
  EXPECT_EQ(c.currentFolder(), "/");
  // A refused change must leave the current folder where it was. Otherwise the relative names used
  // from here on, such as "sub dir/inner", would be looked up in the wrong place.
  const ftp::Result missing = run([&](auto d) { c.changeFolder("nowhere", d); });
  EXPECT_FALSE(missing.ok);
  EXPECT_TRUE(missing.error.contains("550")) << missing.error.toStdString();
  EXPECT_EQ(c.currentFolder(), "/");

  ASSERT_TRUE(run([&](auto d) { c.removeFolder("sub dir/inner", d); }).ok);
  ASSERT_TRUE(run([&](auto d) { c.rename("my file.txt", "renamed.txt", d); }).ok);
  EXPECT_TRUE(QFile::exists(homeOf(user_) + "/renamed.txt"));
  ASSERT_TRUE(run([&](auto d) { c.remove("renamed.txt", d); }).ok);
  EXPECT_FALSE(QFile::exists(homeOf(user_) + "/renamed.txt"));
  EXPECT_FALSE(QFile::exists(homeOf(user_) + "/sub dir/inner"));
}

TEST_F(FtpServer, PutThenGetIsByteIdenticalAndGetNeverReplaces) {
  QTemporaryDir local;
  // One MiB of random bytes, filled as 262144 four-byte numbers, so the size has to stay a
  // multiple of 4. Random content holds bare CR and LF bytes, which a transfer in text mode could
  // alter.
  QByteArray data(1 << 20, Qt::Uninitialized);
  QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(data.data()),
                                        data.size() / 4);
  QFile src(local.filePath("src.bin"));
  ASSERT_TRUE(src.open(QIODevice::WriteOnly));
  src.write(data);
  src.close();

  ftp::Client c;
  ASSERT_TRUE(login(c).ok);
  ASSERT_TRUE(run([&](auto d) { c.put(src.fileName(), "copy.bin", d); }).ok);
  // With this mask a file created the usual way, with mode 0666, ends up as 0640, which a private
  // 0600 or a fixed 0644 would not match. The mask belongs to the whole process, so it is put back
  // before any assertion can leave the test.
  const mode_t mask = ::umask(027);
  const ftp::Result got =
      run([&](auto d) { c.get("copy.bin", local.filePath("back.bin"), d); });
  ::umask(mask);
  ASSERT_TRUE(got.ok) << got.error.toStdString();
  QFile back(local.filePath("back.bin"));
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  EXPECT_TRUE(back.readAll() == data);
  // A downloaded file is the user's like any other: the usual mode, not a private one.
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(back.fileName()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, mode_t(0640));

  // On a disk that takes no more: nothing is saved, and the message names the file.
  {
    const QString target = local.filePath("full.bin");
    ftp::Result full;
    {
      // The copy is 1 MiB and the limit 64 KiB, so the write fails partway, after some data has
      // already been stored. The inner block ends the limit before the checks run, which is why
      // the result is declared outside it.
      testing_support::FileSizeLimit limit(64 * 1024);
      ASSERT_TRUE(limit.ok());
      full = run([&](auto d) { c.get("copy.bin", target, d); });
    }
    EXPECT_FALSE(full.ok);
    EXPECT_TRUE(full.error.startsWith("The download of \"copy.bin\" from "));
    EXPECT_TRUE(full.error.endsWith(": " + target + " could not be written: the file would be "
                                    "larger than this system allows. Nothing was saved."))
        << full.error.toStdString();
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              QStringList({"back.bin", "src.bin"}));
  }

  // Onto an existing file: refused, the file as it was, no work file left behind.
  const ftp::Result again = run([&](auto d) { c.get("copy.bin", src.fileName(), d); });
  // The target is a small file made only for this, so its content can be compared afterwards. The
  // folder listing then shows that neither refused download left a work file or a renamed copy.
  QFile kept(local.filePath("victim"));
  ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
  kept.write("mine");
  kept.close();
  const ftp::Result onto = run([&](auto d) { c.get("copy.bin", kept.fileName(), d); });
  EXPECT_FALSE(again.ok);
  EXPECT_FALSE(onto.ok);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "mine");
  EXPECT_EQ(QDir(local.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
            QStringList({"back.bin", "src.bin", "victim"}));
}

TEST_F(FtpServer, StoppedOrFailedGetLeavesNothing) {
  // The home is made by hand because the file has to be there before this user has ever signed on.
  QDir().mkpath(homeOf(user_));
  QFile big(homeOf(user_) + "/big.bin");
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  // Growing an empty file to 200 MiB avoids writing the data here, yet gives the server enough to
  // send that progress is reported well before the end.
  ASSERT_TRUE(big.resize(200LL << 20));
  big.close();
  QTemporaryDir local;

  ftp::Client c;
  ASSERT_TRUE(login(c).ok);
  bool stopped = false;
  QObject::connect(&c, &ftp::Client::progress, [&](qint64 done, qint64) {
    // Waiting for the first bytes makes this a stop in mid-transfer, not before the start. The
    // flag stays set, so the later download and listing on the same client are not stopped as
    // well.
    if (done > 0 && !stopped) {
      stopped = true;
      c.stop();
    }
  });
  const ftp::Result r = run([&](auto d) { c.get("big.bin", local.filePath("big.bin"), d); });
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.stopped);
  const ftp::Result missing =
      run([&](auto d) { c.get("absent.bin", local.filePath("absent.bin"), d); });
  EXPECT_FALSE(missing.ok);
  EXPECT_TRUE(QDir(local.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

  // The client still works after a stop.
  EXPECT_TRUE(run([&](auto d) { c.list(d); }).ok);
}

TEST_F(FtpServer, NamesWithLineBreaksAreRefusedBeforeSending) {
  ftp::Client c;
  ASSERT_TRUE(login(c).ok);
  // FTP commands end at a line break, so the first name sent as it stands would make a folder "a"
  // and then delete "x". The last name holds a NUL character, which would cut the text short
  // wherever it is handled as a C string.
  for (const QString& name : {QStringLiteral("a\r\nDELE x"), QStringLiteral("a\nb"),
                              QStringLiteral("a") + QChar(0) + "b"}) {
    const ftp::Result r = run([&](auto d) { c.makeFolder(name, d); });
    EXPECT_FALSE(r.ok);
  }
  // The home must be wholly empty: even a folder "a", made from the part before the break, would
  // be a failure.
  EXPECT_TRUE(QDir(homeOf(user_)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

// Each failed sign-on says why in plain words naming the server; nothing is left connected.
TEST_F(FtpServer, AFailedSignOnSaysWhy) {
  // One case for each stage at which a sign-on can fail: the password, the connection, the name
  // lookup and the address itself. Names under ".invalid" are reserved never to resolve, and 99999
  // is above the highest port, 65535, so that address is turned down as typed.
  const struct {
    const char* host;
    const char* password;
    const char* words;
  } cases[] = {
      {"127.0.0.1", "wrong", "127.0.0.1 refused the user ID or password"},
      {"127.0.0.1:9", " pw", "No FTP server answers at 127.0.0.1 port 9"},
      {"no-such-server.invalid", " pw", "No server named no-such-server.invalid can be found"},
      {"127.0.0.1:99999", " pw", "is not a server name or address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    ftp::Client client;
    const ftp::Result r = login(client, QString::fromUtf8(c.password), QString::fromUtf8(c.host));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.stopped);
    EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.words))) << r.error.toStdString();
    // The network library's name must not reach the user, in whatever case it is written.
    EXPECT_FALSE(r.error.contains("curl", Qt::CaseInsensitive)) << r.error.toStdString();
    EXPECT_FALSE(client.isConnected());
  }
}

// A server on another port is reached by "host:port" and "ftp://host:port".
TEST(FtpOtherPort, IsReachedByHostColonPort) {
  QTemporaryDir home;
  // The file object is a temporary that closes at the end of the statement, leaving an empty file
  // for the server to list. Its name proves that the client reached this server and not one on
  // port 21.
  ASSERT_TRUE(QFile(home.filePath("on-the-other.txt")).open(QIODevice::WriteOnly));
  testing_support::OtherFtpServer server(home.path());
  ASSERT_NE(server.port(), 0);
  for (const QString& typed : {QStringLiteral("127.0.0.1:%1"), QStringLiteral("ftp://127.0.0.1:%1/")}) {
    SCOPED_TRACE(typed.toStdString());
    ftp::Client c;
    const ftp::Result r =
        run([&](auto done) { c.connectTo({typed.arg(server.port()), "other", "secret"}, done); });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_TRUE(run([&](auto d) { c.list(d); }).ok);
    ASSERT_EQ(c.listing().size(), 1);
    EXPECT_EQ(c.listing().first().name, "on-the-other.txt");
  }
}

TEST_F(FtpServer, FtpsVerifiesTheServerAgainstTheExtraAuthority) {
  ftp::Client c;
  // The test server's certificate is checked against this authority, given as a file besides those
  // the system knows.
  c.setTls({serversDir() + "/ca/ca.pem"});
  const ftp::Result r = login(c, QStringLiteral(" pw"), QStringLiteral("ftps://127.0.0.1"));
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(c.currentFolder(), "/");
  // The server is a separate process and may write its log a little after the client has its
  // answer, so the log is read again until the line appears or the time runs out.
  EXPECT_TRUE(QTest::qWaitFor([] { return serverLog().contains("AUTH TLS"); }, testing_support::kPatientMs));

  ftp::Client other;
  // The same server and password with a different authority must fail. This shows that the success
  // above came from a real check of the certificate and not from accepting whatever the server
  // presents.
  other.setTls({serversDir() + "/ca/other-ca.pem"});
  EXPECT_FALSE(login(other, QStringLiteral(" pw"), QStringLiteral("ftps://127.0.0.1")).ok);
  EXPECT_FALSE(other.isConnected());
}

}  // namespace

namespace {
// A server on loopback that speaks plain FTP only: it refuses AUTH TLS and AUTH SSL and
// records every command it is sent. Asked for "ftps://", the client must give up before it
// sends the user's password in the clear.
class PlainOnlyServer : public QObject {
 public:
  // Port 0 lets the system choose a free port, which port() then reports. The server lives in the
  // test's own thread, so it answers only while an event loop runs, as it does inside run().
  PlainOnlyServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
      QTcpSocket* s = server_.nextPendingConnection();
      s->write("220 plain FTP only\r\n");
      connect(s, &QTcpSocket::readyRead, this, [this, s] {
        // One readyRead can bring several commands or only part of one. Complete lines are taken
        // one by one, and an unfinished one stays in the socket's buffer until the rest arrives.
        while (s->canReadLine()) {
          const QByteArray line = s->readLine().trimmed();
          commands << line;
          const QByteArray verb = line.split(' ').value(0).toUpper();
          // Only AUTH is refused, while a user and password would be accepted. A client that fell
          // back to plain FTP would therefore sign on without trouble, and the test would see it.
          if (verb == "AUTH") s->write("504 Security mechanism not implemented\r\n");
          else if (verb == "USER") s->write("331 Password required\r\n");
          else if (verb == "PASS") s->write("230 Logged in\r\n");
          else if (verb == "PWD") s->write("257 \"/\" is the current folder\r\n");
          else if (verb == "QUIT") s->write("221 Bye\r\n");
          else s->write("200 OK\r\n");
        }
      });
    });
  }
  quint16 port() const { return server_.serverPort(); }
  // The commands of all connections in the order they came, each with its arguments, so a password
  // sent in the clear would be found here.
  QList<QByteArray> commands;

 private:
  QTcpServer server_;
};

TEST(FtpTls, AServerWithoutTlsIsRefusedBeforeThePasswordIsSent) {
  PlainOnlyServer server;
  ASSERT_NE(server.port(), 0);
  ftp::Client c;
  const ftp::Result r = run([&](auto done) {
    c.connectTo({QStringLiteral("ftps://127.0.0.1:%1").arg(server.port()), "ann", " secret"}, done);
  });
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.error.isEmpty());
  EXPECT_FALSE(c.isConnected());
  // Without this check the test would also pass if the client had failed before sending anything.
  // It must have asked for TLS, been refused, and then stopped before naming the user.
  bool askedForTls = false;
  for (const QByteArray& command : server.commands) {
    if (command.startsWith("AUTH")) askedForTls = true;
    EXPECT_FALSE(command.startsWith("PASS")) << command.toStdString();
    EXPECT_FALSE(command.startsWith("USER")) << command.toStdString();
  }
  EXPECT_TRUE(askedForTls);

  // The same server as plain FTP signs on: the refusal above came from the missing TLS.
  ftp::Client plain;
  // This comes after the commands have been examined, because a plain sign-on does send USER and
  // PASS and the server adds them to the same list.
  const ftp::Result ok = run([&](auto done) {
    plain.connectTo({QStringLiteral("127.0.0.1:%1").arg(server.port()), "ann", " secret"}, done);
  });
  EXPECT_TRUE(ok.ok) << ok.error.toStdString();
}
}  // namespace

namespace {
// Quitting ends the session but not the client object. The second sign-on and listing show that
// nothing from the closed session, such as a dead connection, is used again.
TEST_F(FtpServer, QuitThenConnectAgain) {
  ftp::Client c;
  ASSERT_TRUE(login(c).ok);
  ASSERT_TRUE(run([&](auto d) { c.list(d); }).ok);
  ASSERT_TRUE(run([&](auto d) { c.quit(d); }).ok);
  EXPECT_FALSE(c.isConnected());
  const ftp::Result again = login(c);
  ASSERT_TRUE(again.ok) << again.error.toStdString();
  const ftp::Result listed = run([&](auto d) { c.list(d); });
  EXPECT_TRUE(listed.ok) << listed.error.toStdString();
}
}  // namespace
