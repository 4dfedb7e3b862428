/*
 * Sends messages through composeSend and sendPlan to the local test mail servers, then reads back
 * what was stored and checks the envelope, headers and attachments. The fixture skips its tests
 * when the servers are not running and gives the session their CA file before anything is sent. A
 * test fills a SendRequest with request(), passes it to send() and looks up the outcome by
 * recipient with storedFor(). Each test writes to addresses of its own, so the counts of one do
 * not depend on another. The last test checks texts alone and needs no server.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include "platform/curl/Session.h"
#include "tests/platform/mail/MailServers.h"
#include "vardex/transfer/mail/MailSend.h"

using namespace vardex::mail;

namespace {

class MailSend : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!mail_servers::running()) GTEST_SKIP() << "the test mail servers are not running";
    session.setTls({mail_servers::caFile()});
  }
  SendRequest request(const QString& to, int port = 587) {
    SendRequest r;
    r.smtp = {QStringLiteral("localhost"), port, QStringLiteral("u"), QStringLiteral("pw")};
    r.from = QStringLiteral("Me <me@example.org>");
    r.to = to;
    r.subject = QStringLiteral("pictures");
    r.body = QStringLiteral("Here they are.\n");
    return r;
  }
  // Composes and sends as the window does; returns the job's error ("" when sent).
  QString send(const SendRequest& r) {
    // A request that cannot be composed ends here, before the session is used. Its error comes
    // back in the same form as a transfer error, so a test reads both the same way.
    SendPlan plan = composeSend(r);
    if (!plan.error.isEmpty()) return plan.error;
    const net::Outcome o = mail_servers::run(
        session, [r, plan](net::Transfer& t) { sendPlan(t, r, plan); });
    return o.ok ? QString() : o.error;
  }
  net::Session session{QStringLiteral("test vardex mail")};
  QTemporaryDir dir;
};

TEST_F(MailSend, OneMessageToEveryAddressWithFilesAsBlocks) {
  const QByteArray photo("\xff\xd8\xff\xe0 not really a jpeg\r\n.\r\nend", 36);
  const QString a = dir.filePath("a.jpg"), b = dir.filePath("b.jpg");
  for (const QString& p : {a, b}) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The path goes into the content so that the two files differ, and swapped attachments would
    // be noticed.
    f.write(photo + p.toUtf8());
  }
  const QString to = "vx-one@example.org;vx-two@example.org;Vx-Three@example.org";
  SendRequest r = request(to);
  r.files = {a, b};
  // Without this the files would travel inside one zip, as in the zip test below.
  r.omitZip = true;
  ASSERT_EQ(send(r), "");
  for (const QString& rcpt : {"vx-one@example.org", "vx-two@example.org", "vx-three@example.org"}) {
    const auto stored = mail_servers::storedFor(rcpt);
    ASSERT_EQ(stored.size(), 1) << rcpt.toStdString();
    // One message, all three recipients on it; STARTTLS on 587 and signed in.
    EXPECT_EQ(stored[0].record["rcpt_tos"].toArray().size(), 3);
    EXPECT_TRUE(stored[0].record["tls"].toBool());
    EXPECT_EQ(stored[0].record["auth_user"].toString(), "u");
    const auto back = ::mail::parseMessage(stored[0].message);
    EXPECT_EQ(back.subject, "pictures");
    ASSERT_EQ(back.attachments.size(), 2);
    EXPECT_EQ(back.attachments[0].name, "a.jpg");
    EXPECT_EQ(back.attachments[1].data, photo + b.toUtf8());
    EXPECT_TRUE(stored[0].message.contains("Reply-To: Me <me@example.org>") ||
                stored[0].message.contains("Reply-To: \"Me\" <me@example.org>"));
  }
  EXPECT_EQ(sentStatus(to), " EMail Sent To - " + to);
}

TEST_F(MailSend, RefusalsSendNothingAndSayWhy) {
  // The server refuses one recipient: its words reach the status line, nobody gets the message.
  QString why = send(request("vx-before@example.org;reject@example.org", 25));
  EXPECT_TRUE(why.contains("refused by the test server")) << why.toStdString();
  // The accepted address stands first on purpose: it had its turn before the second was refused,
  // and still nothing may be stored for it.
  EXPECT_TRUE(mail_servers::storedFor("vx-before@example.org").isEmpty());

  // Every address is parsed before any RCPT.
  why = send(request("vx-early@example.org;not an address", 25));
  EXPECT_TRUE(why.contains("not an address")) << why.toStdString();
  EXPECT_TRUE(mail_servers::storedFor("vx-early@example.org").isEmpty());

  // Zipped, with none of the listed files left: nothing is sent.
  SendRequest zipped = request("vx-zip@example.org", 25);
  zipped.files = {dir.filePath("gone.jpg")};
  EXPECT_FALSE(send(zipped).isEmpty());
  EXPECT_TRUE(mail_servers::storedFor("vx-zip@example.org").isEmpty());
}

TEST_F(MailSend, ZippedFilesTravelAsOneZipThatNeverReplacesAListedFile) {
  const QString a = dir.filePath("a.jpg"), b = dir.filePath("b.jpg");
  for (const QString& p : {a, b}) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(p.toUtf8());
  }
  SendRequest r = request("vx-zipped@example.org", 25);
  // The zip field names a listed file (left there by reading a message): the zip takes the
  // derived name and the file stays; a missing file is left out.
  r.files = {a, dir.filePath("missing.jpg"), b};
  r.zipPath = b;
  const SendPlan plan = composeSend(r);
  EXPECT_EQ(plan.zipPath, dir.filePath("a.Zip"));
  // Three files are listed but two are zipped: missing.jpg was never written. The attached list
  // below still names all three.
  EXPECT_EQ(plan.zipped, (QStringList{a, b}));
  EXPECT_EQ(plan.attached, r.files);
  // send() composes a plan of its own from the same request; the one above is only looked at.
  ASSERT_EQ(send(r), "");
  QFile kept(b);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), b.toUtf8());
  const auto stored = mail_servers::storedFor("vx-zipped@example.org");
  ASSERT_EQ(stored.size(), 1);
  const auto back = ::mail::parseMessage(stored[0].message);
  ASSERT_EQ(back.attachments.size(), 1);
  EXPECT_EQ(back.attachments[0].name, "a.Zip");
  QFile zip(dir.filePath("a.Zip"));
  ASSERT_TRUE(zip.open(QIODevice::ReadOnly));
  EXPECT_EQ(back.attachments[0].data, zip.readAll());
}

TEST_F(MailSend, LineBreaksNeverReachAHeader) {
  SendRequest r = request("vx-crlf@example.org", 25);
  r.subject = "hello\r\nBcc: victim@example.org";
  ASSERT_EQ(send(r), "");
  const auto stored = mail_servers::storedFor("vx-crlf@example.org");
  ASSERT_EQ(stored.size(), 1);
  // The words after the break may stay as part of the subject. What must not happen is that they
  // begin a line, where they would be read as a header.
  EXPECT_FALSE(stored[0].message.contains("\r\nBcc:"));
  EXPECT_EQ(stored[0].record["rcpt_tos"].toArray().size(), 1);
  EXPECT_TRUE(mail_servers::storedFor("victim@example.org").isEmpty());
}

TEST(MailSendTexts, SentNodeNamesTheFirstRecipient) {
  // The first field is the display name of the first recipient, without quotes. A bare address has
  // no name, so the last case begins with an empty field.
  EXPECT_EQ(sentNodeText("Mary Jane <mj@x.org>;b@y.org", "Hi"), "Mary Jane | Hi | ");
  EXPECT_EQ(sentNodeText("\"Bob\" <b@y.org>", "S"), "Bob | S | ");
  EXPECT_EQ(sentNodeText("a@x.org;b@y.org", "Hi"), " | Hi | ");
}

}  // namespace
