/*
 * Runs the POP3 and SMTP code against the test mail servers and against small servers made on the
 * spot, and checks the results, the words of failures and, in places, the bytes that cross the
 * wire. Network work is done in jobs given to a net::Session, which hands each job a
 * net::Transfer; run() returns the outcome, and jobs copy their results into variables of the
 * test. A connection can outlive the job that opened it, so tests that need a new sign-in, or need
 * QUIT to take effect, call close() on the transfer. The MailProtocols tests are skipped when the
 * test servers are down, while the Pop3Hostile and SmtpSignIn tests start a server of their own.
 */
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QProcess>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "platform/mail/Message.h"
#include "platform/mail/Pop3.h"
#include "platform/mail/Pop3Listing.h"
#include "platform/mail/Smtp.h"
#include "platform/mail/Uuencode.h"
#include "tests/platform/mail/MailServers.h"
#include "tests/platform/mail/StandInPop3.h"
#include "tests/support/Waits.h"

namespace {

using mail_servers::run;

class MailProtocols : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once, so the trust setting below is not reached and the
    // test body does not run.
    if (!mail_servers::running()) GTEST_SKIP() << "the test mail servers are not running";
    session.setTls({mail_servers::caFile()});
  }
  // gtest builds a new fixture object for each test, so a connection left open or an authority set
  // in one test does not reach the next.
  net::Session session{QStringLiteral("test mail")};
};

// Gives an account whose password is the one the test servers accept; the wrong-password test
// changes that field to get a refusal.
mail::ServerAccount pop(const QString& user, int port) {
  return {QStringLiteral("localhost"), port, user, QStringLiteral("pw")};
}

TEST_F(MailProtocols, Pop3ListsFetchesAndDeletesOnQuit) {
  const QString user = "proto-pop";
  QList<QByteArray> box;
  // Counting from 1 makes the number in each subject equal to the POP3 message number, so
  // headers(3) must bring "msg 3".
  for (int i = 1; i <= 5; ++i) box << mail_servers::simpleMessage(QString("msg %1").arg(i));
  mail_servers::writeMailbox(user, box);

  // Port 110 starts in plain text and port 995 speaks TLS at once. This loop deletes nothing, so
  // both rounds must see the same five messages.
  for (int port : {110, 995}) {
    int count = 0;
    QByteArray head, whole;
    const auto o = run(session, [&](net::Transfer& t) {
      mail::Pop3 p(t, pop(user, port));
      count = p.count();
      head = p.headers(3);
      whole = p.retrieve(4);
    });
    ASSERT_TRUE(o.ok) << port << " " << o.error.toStdString();
    EXPECT_EQ(count, 5);
    EXPECT_EQ(mail::parseMessage(head).subject, "msg 3");
    EXPECT_FALSE(head.contains("text\n")) << "TOP n 0 carries no body";
    EXPECT_EQ(mail::parseMessage(whole).subject, "msg 4");
    // Ends the session, so that the next port, and the deleting job after the loop, sign in anew.
    run(session, [](net::Transfer& t) { t.close(); });
  }
  // Dovecot says so when a login came over TLS; port 110 got there through STLS.
  EXPECT_TRUE(mail_servers::loginLine(user).contains("TLS"));

  int before = 0, after = 0;
  // This job leaves its connection open on purpose: the message is marked as deleted, but no QUIT
  // has been sent yet.
  ASSERT_TRUE(run(session, [&](net::Transfer& t) {
                mail::Pop3 p(t, pop(user, 110));
                p.remove(2);
                before = p.count();  // still listed until the session ends
              }).ok);
  ASSERT_TRUE(run(session, [&](net::Transfer& t) {
                // Closing sends QUIT on the connection the job above left open, and POP3 removes
                // marked messages for good only then. Without this line the count could come from
                // the old session and would prove nothing about the removal.
                t.close();
                mail::Pop3 p(t, pop(user, 110));
                after = p.count();
              }).ok);
  EXPECT_EQ(before, 4);  // LIST hides a deleted message already
  EXPECT_EQ(after, 4);
}

TEST_F(MailProtocols, Pop3StatNoopAndUidlsFollowDeletions) {
  const QString user = "proto-uidl";
  QList<QByteArray> box;
  for (int i = 1; i <= 4; ++i) box << mail_servers::simpleMessage(QString("u %1").arg(i));
  mail_servers::writeMailbox(user, box);

  // Each pair is a message number and its uid, taken before the deletion, after the mark, and
  // after signing in again.
  QList<QPair<int, QByteArray>> first, marked, renumbered;
  // Starting at -1 keeps a value that was never set from passing for a real count.
  int stat = -1, statAfter = -1;
  ASSERT_TRUE(run(session, [&](net::Transfer& t) {
                mail::Pop3 p(t, pop(user, 110));
                p.noop();  // signs in on a new connection
                stat = p.stat();
                first = p.uidls();
                p.remove(2);
                marked = p.uidls();
                t.close();  // QUIT: the server renumbers
                // A second Pop3 on the same transfer has to connect and sign in again, because
                // close() ended the first session.
                mail::Pop3 again(t, pop(user, 110));
                statAfter = again.stat();
                renumbered = again.uidls();
                t.close();
              }).ok);
  EXPECT_EQ(stat, 4);
  ASSERT_EQ(first.size(), 4);
  // A marked message leaves the listing at once; the others keep their numbers until QUIT.
  ASSERT_EQ(marked.size(), 3);
  // numberOf() answers 0 for a uid that is not in the list, which cannot be mistaken for a message
  // because numbers start at 1. Index 1 holds message 2, the deleted one.
  EXPECT_EQ(mail::Pop3::numberOf(marked, first[1].second), 0);
  // Index 3 holds message 4. It is still number 4 although the list now has three entries, so a
  // position in the list must not be used as a message number.
  EXPECT_EQ(mail::Pop3::numberOf(marked, first[3].second), 4);
  EXPECT_EQ(statAfter, 3);
  // After QUIT the messages 1, 3 and 4 become 1, 2 and 3, so the uid that stood at 4 is now at 3.
  // The uid is what ties a message to itself across sessions.
  EXPECT_EQ(mail::Pop3::numberOf(renumbered, first[3].second), 3);
  EXPECT_EQ(mail::Pop3::numberOf(renumbered, "no such id"), 0);
}

TEST_F(MailProtocols, WrongPasswordAndForeignAuthorityFail) {
  mail_servers::writeMailbox("proto-bad", {mail_servers::simpleMessage("x")});
  auto wrong = pop("proto-bad", 110);
  wrong.password = "nope";
  // Counting needs a signed-in session, so the refusal comes up here. A failure inside a job
  // arrives as ok and error in the outcome and does not leave run() as an exception.
  const auto denied = run(session, [&](net::Transfer& t) { mail::Pop3(t, wrong).count(); });
  EXPECT_FALSE(denied.ok);
  EXPECT_FALSE(denied.error.contains("nope")) << "a password never reaches a message";

  // Only the extra authority named is trusted besides the system's: another one fails.
  session.setTls({mail_servers::otherCaFile()});
  for (int port : {110, 995}) {
    // Each port has a user of its own, so the log search below cannot find a sign-in made over the
    // other port.
    const QString user = QString("proto-ca-%1").arg(port);
    mail_servers::writeMailbox(user, {mail_servers::simpleMessage("x")});
    const auto o = run(session, [&](net::Transfer& t) { mail::Pop3(t, pop(user, port)).count(); });
    EXPECT_FALSE(o.ok) << port;
    EXPECT_TRUE(o.error.contains("certificate", Qt::CaseInsensitive)) << o.error.toStdString();
    // It is not enough that the job fails: the server must not have logged a sign-in for this
    // user. On port 110 this shows that a failed STLS is not followed by signing in over plain
    // text.
    EXPECT_FALSE(mail_servers::dovecotLog().contains("user=<" + user.toUtf8() + ">, method"));
  }
  // An authority file that cannot be read must fail the job and be named, instead of being passed
  // over with just the system's authorities left in force.
  session.setTls({"/nonexistent/ca.pem"});
  const auto missing = run(session, [&](net::Transfer& t) { mail::Pop3(t, pop("proto-bad", 995)).count(); });
  EXPECT_FALSE(missing.ok);
  EXPECT_TRUE(missing.error.contains("/nonexistent/ca.pem"));
}

// A listener on 127.0.0.3 records what a client sends; it answers as a POP3 server without
// STLS when greet is set, and says nothing otherwise.
struct RawServer {
  QTcpServer server;
  // Bytes are added and never removed, because `answered` counts lines from the start and the
  // tests look at the whole text afterwards.
  QByteArray received;
  // The handlers run in the event loop of the thread that made the server, so it answers while the
  // test waits in run(). They hold a pointer to this object, which must stay where it is for as
  // long as the server listens.
  explicit RawServer(int port, bool greet) {
    EXPECT_TRUE(server.listen(QHostAddress("127.0.0.3"), quint16(port)));
    QObject::connect(&server, &QTcpServer::newConnection, [this, greet] {
      QTcpSocket* s = server.nextPendingConnection();
      if (greet) s->write("+OK ready\r\n");
      QObject::connect(s, &QTcpSocket::readyRead, [this, s, greet] {
        received += s->readAll();
        // In the silent mode the first bytes are kept and the connection is closed, so the client
        // fails soon instead of waiting for a TLS answer that never comes.
        if (!greet) return s->close();
        // Answers whole lines only, since a read may end in the middle of a command. With
        // "CAPA\r\nUSER pl" received there is one line end, so CAPA is answered and the rest waits
        // until its own line end arrives.
        while (received.count('\n') > answered) {
          const QByteArray line = received.split('\n').at(answered++).trimmed();
          // The capability list names USER but not STLS, so the client has nothing to upgrade to.
          // LIST below reports a single message of 10 bytes, which is where the expected count of
          // 1 comes from.
          if (line == "CAPA") s->write("+OK\r\nUSER\r\n.\r\n");
          else if (line.startsWith("USER") || line.startsWith("PASS")) s->write("+OK\r\n");
          else if (line == "LIST") s->write("+OK\r\n1 10\r\n.\r\n");
          else if (line == "QUIT") s->write("+OK bye\r\n"), s->disconnectFromHost();
          else s->write("-ERR\r\n");
        }
      });
    });
  }
  // Index of the next line to answer. It is set before the constructor body runs, as member
  // initialisers are, so the handlers find it ready.
  int answered = 0;
};

TEST_F(MailProtocols, Pop3TlsFromFirstByteOnlyOn995AndPlainWhenNoStls) {
  {
    RawServer tls(995, false);
    const auto o = run(session, [](net::Transfer& t) {
      mail::Pop3(t, {"127.0.0.3", 995, "u", "pw"}).count();
    });
    // The listener hangs up without a handshake, so this job is bound to fail; what counts is
    // which bytes the client sent first.
    EXPECT_FALSE(o.ok);
    ASSERT_GE(tls.received.size(), 2);
    EXPECT_EQ(tls.received.left(2), QByteArray("\x16\x03"));  // a TLS handshake record
  }
  RawServer plain(110, true);
  int count = 0;
  const auto o = run(session, [&](net::Transfer& t) {
    count = mail::Pop3(t, {"127.0.0.3", 110, "plainuser", "pw"}).count();
    // Sends QUIT while the listener still exists to answer it.
    t.close();
  });
  ASSERT_TRUE(o.ok) << o.error.toStdString();
  EXPECT_EQ(count, 1);
  // The capabilities are asked for before any credentials, so the client knows whether STLS is on
  // offer before the password goes out.
  EXPECT_TRUE(plain.received.startsWith("CAPA\r\n")) << plain.received.toStdString();
  EXPECT_TRUE(plain.received.contains("USER plainuser\r\nPASS pw\r\n"));
  EXPECT_FALSE(plain.received.contains("STLS"));
}

TEST_F(MailProtocols, SmtpPortsTlsAndSignIn) {
  struct Case {
    int port;
    bool signIn;
    // What the server should have recorded about the connection. It is an expectation only;
    // sendMail() is told the port and signIn, and the choice of TLS is its own.
    bool tls;
  };
  for (const Case& c : {Case{465, true, true}, Case{587, true, true}, Case{25, false, false},
                        Case{25, true, false}}) {
    // The port and the sign-in choice are both part of the address, so the two cases on port 25
    // are stored under different recipients and exactly one message can be expected for each.
    const QString rcpt = QString("smtp-%1-%2@example.org").arg(c.port).arg(c.signIn);
    mail::Message m;
    m.from = "me@example.org";
    m.to = {rcpt};
    m.subject = "port test";
    m.text = "hello";
    // A uuencoded line opens with the character whose code is its byte count plus 32. For 14 bytes
    // that is 46, a dot, so this attachment yields a line that starts with one. SMTP ends a
    // message at a line holding a single dot, so the sender doubles a leading dot and the receiver
    // takes one off; if either step were missing, the data would come back changed.
    m.attachments = {{"dot.bin", QByteArray(14, 'q'), "", false}};
    const QByteArray bytes = mail::buildMessage(m);
    const auto o = run(session, [&](net::Transfer& t) {
      mail::sendMail(t, {"localhost", c.port, "u", "pw"}, c.signIn, "me@example.org", {rcpt}, bytes);
    });
    ASSERT_TRUE(o.ok) << c.port << " " << o.error.toStdString();
    const auto stored = mail_servers::storedFor(rcpt);
    // ASSERT stops the test here, because the lines below read the first element.
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].record["tls"].toBool(), c.tls) << c.port;
    EXPECT_EQ(stored[0].record["auth_user"].toString(), c.signIn ? "u" : "") << c.port;
    const mail::Message back = mail::parseMessage(stored[0].message);
    ASSERT_EQ(back.attachments.size(), 1);
    EXPECT_EQ(back.attachments[0].data, QByteArray(14, 'q')) << "the line starting with . survived";
  }
}

TEST_F(MailProtocols, RefusedRecipientSendsNothingAndNamesTheServersWords) {
  const auto o = run(session, [](net::Transfer& t) {
    // The acceptable recipient comes first, so the server can already have agreed to it when the
    // second is refused. That its mailbox stays empty shows that one refusal holds back the whole
    // message.
    mail::sendMail(t, {"localhost", 25, "", ""}, false, "me@example.org",
                   {"ok-before-reject@example.org", "reject@example.org"}, "Subject: x\r\n\r\nx\r\n");
  });
  EXPECT_FALSE(o.ok);
  EXPECT_TRUE(o.error.contains("refused by the test server")) << o.error.toStdString();
  EXPECT_TRUE(mail_servers::storedFor("ok-before-reject@example.org").isEmpty());
}

TEST_F(MailProtocols, StopEndsTheRunningJobAndDropsTheQueue) {
  mail_servers::writeMailbox("proto-stop", {mail_servers::simpleMessage("x")});
  // Filled by the callbacks of both jobs, which refer to it by reference, so the test must not
  // leave before they have run.
  QList<net::Outcome> outcomes;
  QTcpServer silent;  // accepts and never answers: the job waits until stopped
  ASSERT_TRUE(silent.listen(QHostAddress("127.0.0.3"), 2110));
  // This job hangs waiting for the greeting, and the one queued after it has to wait its turn.
  // stop() is thus tried on a running job and on one that has not begun.
  session.enqueue([](net::Transfer& t) { mail::Pop3(t, {"127.0.0.3", 2110, "u", "pw"}).count(); },
                  [&](const net::Outcome& o) { outcomes << o; });
  session.enqueue([](net::Transfer&) {}, [&](const net::Outcome& o) { outcomes << o; });
  // Waits until the first job has really connected, since otherwise stop() might find both jobs
  // still in the queue. A connection shows up either as pending or as a socket that is a child of
  // the server.
  ASSERT_TRUE(QTest::qWaitFor([&] { return silent.hasPendingConnections() || silent.findChildren<QTcpSocket*>().size() > 0; }, testing_support::kPatientMs));
  session.stop();
  // Both callbacks must have come before the two outcomes are read by index.
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcomes.size() == 2; }, testing_support::kPatientMs));
  EXPECT_TRUE(outcomes[0].stopped);
  EXPECT_TRUE(outcomes[1].stopped);
  // The session goes on working afterwards.
  EXPECT_TRUE(run(session, [](net::Transfer& t) {
                mail::Pop3(t, pop("proto-stop", 110)).count();
              }).ok);
}

TEST_F(MailProtocols, SentMessageReadsBackFromAMailbox) {
  const QString rcpt = "readback@example.org";
  mail::Message m;
  m.from = "me@example.org";
  m.to = {rcpt};
  m.subject = "round trip";
  m.text = "Body line\nsecond";
  // The first four bytes lie above 0x7F, so the attachment comes back equal only if its encoding
  // carries more than plain text.
  m.attachments = {{"pic.jpg", QByteArray("\xff\xd8\xff\xe0 jpeg-ish", 11), "", false}};
  ASSERT_TRUE(run(session, [&](net::Transfer& t) {
                mail::sendMail(t, {"localhost", 25, "", ""}, false, "me@example.org", {rcpt},
                               mail::buildMessage(m));
              }).ok);
  const auto stored = mail_servers::storedFor(rcpt);
  ASSERT_EQ(stored.size(), 1);
  // The bytes the SMTP server stored become a POP3 mailbox, so one message passes through
  // building, sending, fetching and parsing.
  mail_servers::writeMailbox("readback", {stored[0].message});
  QByteArray raw;
  ASSERT_TRUE(run(session, [&](net::Transfer& t) {
                // The job before this one talked SMTP, so reading the mailbox starts from a closed
                // transfer.
                t.close();
                raw = mail::Pop3(t, pop("readback", 110)).retrieve(1);
              }).ok);
  const mail::Message back = mail::parseMessage(raw);
  // Mail travels with "\r\n" line ends, yet the text must come back with "\n" and with no line
  // gained or lost at its end.
  EXPECT_EQ(back.text, m.text);
  ASSERT_EQ(back.attachments.size(), 1);
  EXPECT_EQ(back.attachments[0].name, "pic.jpg");
  EXPECT_EQ(back.attachments[0].data, m.attachments[0].data);
}

// A mailbox with a message whose headers never end, one that stalls, one the server refuses
// and one over the size limit, among good ones: the good ones are listed, each bad one is
// marked with its reason in plain words, and the endless one is never read whole.
TEST(Pop3Hostile, GoodMessagesListedBadOnesMarkedAndNothingReadWhole) {
  using mail_servers::StandInPop3;
  using Kind = StandInPop3::Kind;
  using State = mail::ListedMessage::State;
  // The place in this list is the message number, counted from 1. The last entry claims a size of
  // 100 << 20 = 104,857,600 bytes, which the reason gives in decimal units as 104.9 MB.
  StandInPop3 server({{Kind::Good, mail_servers::standInMessage("first")},
                      {Kind::Endless, "Subject: endless\r\n"},
                      {Kind::Good, mail_servers::standInMessage("second")},
                      {Kind::Stalled, mail_servers::standInMessage("stalled")},
                      {Kind::Refused, {}},
                      {Kind::Good, mail_servers::standInMessage("big"), qint64(100) << 20}});
  const mail::ServerAccount account{"127.0.0.1", server.port(), "u", "pw"};
  mail::Pop3Limits limits;
  // Long enough that a good message is never taken for a stalled one while the machine is busy
  // (the stand-in answers from threads of this test); the stalled one costs this much time.
  limits.stallSeconds = 10;
  net::Session session(QStringLiteral("test hostile pop3"));
  QList<mail::ListedMessage> listed;
  int count = 0;
  const auto o = run(session, [&](net::Transfer& t) {
    // Hands over each message through the callback as a ListedMessage and returns how many there
    // are, the bad ones included.
    count = mail::listMailbox(t, account, limits, 0,
                              [&](const mail::ListedMessage& m) { listed << m; });
  });
  // Bad messages do not fail the job; each one's reason travels in its own entry.
  ASSERT_TRUE(o.ok) << o.error.toStdString();
  EXPECT_EQ(count, 6);
  ASSERT_EQ(listed.size(), 6);
  struct Expect {
    State state;
    const char* subject;
    const char* problem;  // words the reason holds
  };
  // A null problem means the reason must be empty. The message that is too large still has its
  // subject, because its headers were read, while the failed ones have none.
  const Expect expected[] = {
      {State::Listed, "first", nullptr},
      {State::Failed, "", "the server sent more than 1.0 MB, so the message is damaged or never ends"},
      {State::Listed, "second", nullptr},
      {State::Failed, "", "the server stopped answering"},
      {State::Failed, "", "this message is damaged on the server"},
      {State::TooLarge, "big", "104.9 MB, larger than the message limit"},
  };
  for (int i = 0; i < 6; ++i) {
    const mail::ListedMessage& m = listed[i];
    EXPECT_EQ(m.number, i + 1);
    EXPECT_EQ(m.uid, "uid-" + QByteArray::number(i + 1));
    EXPECT_EQ(m.state, expected[i].state) << i;
    EXPECT_EQ(m.headers.subject, expected[i].subject) << i;
    if (expected[i].problem) {
      EXPECT_TRUE(m.problem.contains(expected[i].problem)) << i << " " << m.problem.toStdString();
      EXPECT_FALSE(m.problem.contains("Operation")) << "never libcurl's own text";
    } else {
      EXPECT_TRUE(m.problem.isEmpty()) << i << " " << m.problem.toStdString();
    }
  }
  EXPECT_TRUE(listed[1].problem.startsWith("Mail server \"127.0.0.1\"")) << "names the server";
  // The endless headers were cut at the header limit: what got sent stays within the limit and
  // the sockets' buffers.
  EXPECT_LT(server.endlessBytesSent(), qint64(24) << 20);

  // Fetching goes by uid through a file, under the message limit.
  limits.messageBytes = 4 << 20;
  mail::Message first;
  QString endlessError;
  const auto fetched = run(session, [&](net::Transfer& t) {
    first = mail::fetchMessage(t, account, limits, "uid-1");
    // Caught inside the job, so the job itself ends well and the kind of failure can be asked for
    // with tooLong() before just the text is left.
    try {
      mail::fetchMessage(t, account, limits, "uid-2");
    } catch (const mail::Pop3Error& e) {
      EXPECT_TRUE(e.tooLong());
      endlessError = e.message();
    }
  });
  ASSERT_TRUE(fetched.ok) << fetched.error.toStdString();
  EXPECT_EQ(first.subject, "first");
  EXPECT_EQ(first.text, "hello");
  // The limit of 4 << 20 is 4,194,304 bytes, shown as 4.2 MB. The fetch was asked for by uid, but
  // the words name the message by its number.
  EXPECT_TRUE(endlessError.contains("fetching message 2 failed: the server sent more than 4.2 MB"))
      << endlessError.toStdString();
  // Twice the earlier bound, which leaves room for what the server had already sent during the
  // listing.
  EXPECT_LT(server.endlessBytesSent(), qint64(48) << 20);
}

// A server that lists a message with a size no message has, or gives two messages one uid:
// the odd one is listed and marked, and each of the twins is fetched as itself.
TEST(Pop3Hostile, OddSizesAreMarkedAndTwinUidsFetchTheirOwnMessage) {
  using mail_servers::StandInPop3;
  using Kind = StandInPop3::Kind;
  using State = mail::ListedMessage::State;
  // The fourth value of an entry is the size text the server lists and the fifth is its uid. "-5"
  // reads as a number but no size is negative, and "many" is no number at all.
  StandInPop3 server({{Kind::Good, mail_servers::standInMessage("twin one"), 0, {}, "same"},
                      {Kind::Good, mail_servers::standInMessage("minus"), 0, "-5", {}},
                      {Kind::Good, mail_servers::standInMessage("twin two"), 0, {}, "same"},
                      {Kind::Good, mail_servers::standInMessage("word"), 0, "many", {}},
                      {Kind::Good, mail_servers::standInMessage("twin three"), 0, {}, "same"}});
  const mail::ServerAccount account{"127.0.0.1", server.port(), "u", "pw"};
  net::Session session(QStringLiteral("test odd pop3"));
  QList<mail::ListedMessage> listed;
  int count = 0;
  ASSERT_TRUE(run(session, [&](net::Transfer& t) {
                count = mail::listMailbox(t, account, {}, 0,
                                          [&](const mail::ListedMessage& m) { listed << m; });
              }).ok);
  EXPECT_EQ(count, 5);
  ASSERT_EQ(listed.size(), 5);
  // These are list indexes, so they stand for messages 2 and 4; the expected text adds 1 for that
  // reason.
  for (const int odd : {1, 3}) {
    EXPECT_EQ(listed[odd].state, State::Failed) << odd;
    EXPECT_EQ(listed[odd].problem,
              QString("Mail server \"127.0.0.1\" lists message %1 with a size that cannot be "
                      "read, so it may be damaged on the server.")
                  .arg(odd + 1));
  }
  QStringList subjects;
  QSet<QByteArray> names;
  ASSERT_TRUE(run(session, [&](net::Transfer& t) {
                // The server gave these three the same uid, so each fetch must use the uid from
                // the listing, which tells them apart.
                for (const int twin : {0, 2, 4}) {
                  names << listed[twin].uid;
                  subjects << mail::fetchMessage(t, account, {}, listed[twin].uid).subject;
                }
                // A message marked for its unreadable size can still be fetched when asked for by
                // uid.
                subjects << mail::fetchMessage(t, account, {}, listed[3].uid).subject;
              }).ok);
  EXPECT_EQ(subjects, (QStringList{"twin one", "twin two", "twin three", "word"}));
  // Three different names for one server uid show that the listing made the twins distinct.
  EXPECT_EQ(names.size(), 3);
}

// An SMTP server on 127.0.0.1 whose EHLO offers sign-in only by the mechanisms given, answers
// every AUTH it is sent with the line given (acceptance by default), and takes every message;
// it prints its port, then each command.
constexpr const char* kOfferingSmtp = R"(
import socket, sys, threading
offered = sys.argv[1].encode()
auth_answer = (sys.argv[2] if len(sys.argv) > 2 else '235 accepted').encode()
def serve(c):
    f = c.makefile('rwb', buffering=0)
    f.write(b'220 stand-in ready\r\n')
    data = False
    for line in f:
        if data:
            if line == b'.\r\n':
                data = False
                f.write(b'250 taken\r\n')
            continue
        word = line.strip().split(b' ')[0].upper()
        print(word.decode(), flush=True)
        if word == b'EHLO': f.write(b'250-stand-in\r\n250-AUTH ' + offered + b'\r\n250 SIZE 1000000\r\n')
        elif word == b'AUTH': f.write(auth_answer + b'\r\n')
        elif word == b'DATA':
            data = True
            f.write(b'354 go on\r\n')
        elif word == b'QUIT':
            f.write(b'221 bye\r\n')
            break
        else: f.write(b'250 ok\r\n')
    c.close()
s = socket.socket()
s.bind(('127.0.0.1', 0))
s.listen(5)
print(s.getsockname()[1], flush=True)
while True:
    threading.Thread(target=serve, args=(s.accept()[0],), daemon=True).start()
)";

// A sign-in that fails without a refusal from the server is told as what happened: either no way
// the server offers takes a user name and password (naming what it offers), or it offered one
// and answered it with neither "signed in" nor a refusal (naming its answer). Neither blames the
// user name or password.
TEST(SmtpSignIn, AFailedSignInSaysWhatHappened) {
  // In the first case the server would say 235 to any AUTH, so the job can fail only if the client
  // sends none. In the second, 250 belongs to the codes that mean success, but SMTP accepts a
  // sign-in with 235, so it must not be taken for one.
  const struct {
    const char* offers;
    const char* authAnswer;
    const char* why;
  } cases[] = {
      {"XOAUTH2 OAUTHBEARER", "235 accepted",
       "the server offers no way of signing in that works with a user name and password (it "
       "offers XOAUTH2 OAUTHBEARER), so nothing was sent."},
      {"PLAIN LOGIN", "250 fine",
       "the server did not accept the sign-in (it answered \"250 fine\" instead of accepting "
       "it), so nothing was sent."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offers);
    QProcess server;
    // With -c, the arguments after the script become sys.argv[1] and sys.argv[2], here the
    // mechanisms and the answer to AUTH.
    server.start("python3", {"-c", kOfferingSmtp, c.offers, c.authAnswer});
    // The script prints its port after listen(), so once this first line is there a client can
    // connect.
    ASSERT_TRUE(server.waitForReadyRead(testing_support::kPatientMs)) << "the stand-in server did not start";
    const int port = server.readLine().trimmed().toInt();
    net::Session session(QStringLiteral("test smtp offers"));
    const auto o = run(session, [&](net::Transfer& t) {
      mail::sendMail(t, {"127.0.0.1", port, "u", "pw"}, true, "me@example.org", {"a@example.org"},
                     "Subject: x\r\n\r\nx\r\n");
    });
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.error, "Mail server \"127.0.0.1\" (port " + QString::number(port) +
                           "): sending the message failed: " + c.why)
        << o.error.toStdString();
    // The script accepts connections in an endless loop and does not end by itself. Waiting
    // afterwards lets the process be gone before the QProcess object is destroyed.
    server.kill();
    server.waitForFinished();
  }
}

TEST_F(MailProtocols, FailuresAreToldInPlainWordsNamingTheServer) {
  mail_servers::writeMailbox("proto-words", {mail_servers::simpleMessage("x")});
  struct Case {
    mail::ServerAccount account;
    const char* words;
  };
  // The failures come at three stages: signing in, connecting to a port where no server is
  // expected, and before there is a host to connect to. The last one names no port, because the
  // address part then reads "(no server set up)".
  const Case cases[] = {
      {{"localhost", 110, "proto-words", "nope"},
       "Mail server \"localhost\" (port 110): listing the messages failed: the server refused the "
       "user name or the password."},
      {{"127.0.0.1", 1, "proto-words", "pw"},
       "Mail server \"127.0.0.1\" (port 1): listing the messages failed: the server did not "
       "accept a connection"},
      {{"", 110, "proto-words", "pw"},
       "Mail server (no server set up): listing the messages failed: no server name is set up "
       "for this account."},
  };
  for (const Case& c : cases) {
    const auto o = run(session, [&](net::Transfer& t) {
      // Drops what an earlier case may have left open, so each case connects with its own account.
      t.close();
      mail::listMailbox(t, c.account, {}, 0, [](const mail::ListedMessage&) {});
    });
    EXPECT_FALSE(o.ok);
    // Only the beginning is compared, since more text may follow, as in the case of the refused
    // connection.
    EXPECT_TRUE(o.error.startsWith(c.words)) << o.error.toStdString();
  }
  // Sending: the same shape of words.
  const auto sent = run(session, [](net::Transfer& t) {
    mail::sendMail(t, {"127.0.0.1", 1, "", ""}, false, "me@example.org", {"a@example.org"},
                   "Subject: x\r\n\r\nx\r\n");
  });
  EXPECT_TRUE(sent.error.startsWith("Mail server \"127.0.0.1\" (port 1): sending the message "
                                    "failed: the server did not accept a connection"))
      << sent.error.toStdString();
  const auto noServer = run(session, [](net::Transfer& t) {
    mail::sendMail(t, {"", 25, "", ""}, false, "me@example.org", {"a@example.org"},
                   "Subject: x\r\n\r\nx\r\n");
  });
  EXPECT_TRUE(noServer.error.contains("no server name is set up for this account"))
      << noServer.error.toStdString();
}

}  // namespace
