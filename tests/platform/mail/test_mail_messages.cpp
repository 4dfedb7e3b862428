/*
 * Checks the mail text code in memory, with no server: uuencoded blocks are written and found
 * again, raw messages are parsed, and built messages are parsed back and compared with what went
 * in. Address fields and over-long text lines are covered by tables of cases, where a failure
 * prints the input or length that caused it. The tests share no state, so they can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "platform/mail/Message.h"
#include "platform/mail/Uuencode.h"

namespace {

TEST(MailMessages, UuencodeRoundTripsAnyBytesAndLengths) {
  // A full uuencode line carries 45 bytes and data is coded in groups of three, so 1, 2, 44 and 46
  // leave an incomplete last group, 45 and 90 fill their lines exactly, and 0 has no data at all.
  for (int size : {0, 1, 2, 3, 14, 44, 45, 46, 90, 1000}) {
    QByteArray data;
    // Since 37 is odd, 256 consecutive steps (5, 42, 79, ...) hit every byte value once; the
    // 1000-byte case therefore covers them all, zero and the line end bytes included.
    for (int i = 0; i < size; ++i) data.append(char((i * 37 + 5) & 0xFF));
    const QString text = "before\n" + QString::fromLatin1(mail::uuencode("f.bin", data)) + "after";
    QList<mail::UuBlock> blocks;
    const QString rest = mail::extractUuBlocks(text, &blocks);
    // Asserted rather than expected, because blocks[0] is read next and must exist.
    ASSERT_EQ(blocks.size(), 1) << size;
    EXPECT_EQ(blocks[0].name, "f.bin");
    EXPECT_EQ(blocks[0].data, data) << size;
    EXPECT_EQ(rest, "before\nafter");
  }
  // 14 bytes give a line whose length character is "."; SMTP must not eat it.
  EXPECT_TRUE(mail::uuencode("x", QByteArray(14, 'a')).contains("\r\n.")) ;
}

// A begin line and an end line are not enough: when the lines between do not decode, the text must
// come back whole and no partial block may be listed.
TEST(MailMessages, BrokenUuBlockStaysText) {
  QList<mail::UuBlock> blocks;
  const QString text = "begin 644 a.txt\nthis is not uuencoded at all\nend";
  EXPECT_EQ(mail::extractUuBlocks(text, &blocks), text);
  EXPECT_TRUE(blocks.isEmpty());
}

TEST(MailMessages, ParsesHeadersPartsAndUuBlocks) {
  const QByteArray raw =
      "From: =?utf-8?q?J=C3=BCrgen?= <j@example.org>\r\n"
      "To: a@x.org, b@y.org\r\nCc: c@z.org\r\n"
      "Subject: =?utf-8?b?R3LDvMOfZQ==?=\r\n"
      "Date: Tue, 2 Jan 2024 12:30:45 +0000\r\n"
      "MIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=XX\r\n\r\n"
      "--XX\r\nContent-Type: text/plain; charset=iso-8859-1\r\n"
      "Content-Transfer-Encoding: quoted-printable\r\n\r\nHallo =E4\r\n"
      "--XX\r\nContent-Type: image/jpeg\r\nContent-Disposition: attachment; filename=\"a.jpg\"\r\n"
      "Content-Transfer-Encoding: base64\r\n\r\nAAEC/w==\r\n--XX--\r\n";
  const mail::Message m = mail::parseMessage(raw);
  EXPECT_EQ(m.from, QString::fromUtf8("Jürgen <j@example.org>"));
  EXPECT_EQ(m.to, QStringList({"a@x.org", "b@y.org"}));
  EXPECT_EQ(m.cc, QStringList({"c@z.org"}));
  EXPECT_EQ(m.subject, QString::fromUtf8("Grüße"));
  // Compared in UTC so that the machine's time zone cannot change the result.
  EXPECT_EQ(m.date.toUTC().toString(Qt::ISODate), "2024-01-02T12:30:45Z");
  // The byte E4 is "ä" in the part's iso-8859-1 but not valid UTF-8 here, so this fails if the
  // part's charset is ignored.
  EXPECT_EQ(m.text.trimmed(), QString::fromUtf8("Hallo ä"));
  ASSERT_EQ(m.attachments.size(), 1);
  EXPECT_EQ(m.attachments[0].name, "a.jpg");
  // The length is given because the data starts with a zero byte; without it the expected array
  // would be empty.
  EXPECT_EQ(m.attachments[0].data, QByteArray("\x00\x01\x02\xff", 4));
  EXPECT_TRUE(m.attachments[0].received);

  // No MIME headers here: the block inside the plain body must become an attachment and leave the
  // text without its line ends.
  const QByteArray uuOnly = "From: a@x.org\r\nSubject: uu\r\n\r\nSee file.\r\n" +
                            mail::uuencode("d.txt", "hello") + "\r\n";
  const mail::Message u = mail::parseMessage(uuOnly);
  ASSERT_EQ(u.attachments.size(), 1);
  EXPECT_EQ(u.attachments[0].name, "d.txt");
  EXPECT_EQ(u.attachments[0].data, "hello");
  EXPECT_EQ(u.text, "See file.");
}

TEST(MailMessages, BuiltMessageReadsBack) {
  mail::Message out;
  out.from = "me@example.org";
  out.replyTo = "me@example.org";
  out.to = {"a@x.org", "Bea <b@y.org>"};
  out.cc = {"c@z.org"};
  out.subject = QString::fromUtf8("Grüße");
  // The "ü" is what rules out 7bit; the ASCII copy further down shows the other choice.
  out.text = QString::fromUtf8("Zeile eins\nZweite Zeile mit ü");
  out.attachments = {{"one.bin", QByteArray(14, '\x07'), "", false},
                     {"two.txt", "plain text", "", false}};
  const QByteArray bytes = mail::buildMessage(out);
  EXPECT_TRUE(bytes.contains("Content-Type: text/plain; charset=utf-8"));
  EXPECT_TRUE(bytes.contains("Content-Transfer-Encoding: quoted-printable"));
  EXPECT_TRUE(bytes.contains("Reply-To: me@example.org"));
  EXPECT_FALSE(bytes.contains("\r\r")) << "line ends doubled";
  const mail::Message back = mail::parseMessage(bytes);
  EXPECT_EQ(back.subject, out.subject);
  EXPECT_EQ(back.text, out.text);
  EXPECT_EQ(back.to.size(), 2);
  ASSERT_EQ(back.attachments.size(), 2);
  EXPECT_EQ(back.attachments[0].data, QByteArray(14, '\x07'));
  EXPECT_EQ(back.attachments[1].name, "two.txt");

  mail::Message ascii = out;
  ascii.text = "plain";
  ascii.subject = "s";
  EXPECT_TRUE(mail::buildMessage(ascii).contains("Content-Transfer-Encoding: 7bit"));
}

TEST(MailMessages, AddressFieldsSplitAtSemicolonsAndCommas) {
  struct Case {
    const char* field;
    QStringList expected;
    const char* bad;  // nullptr: accepted
  };
  // For refused fields only the reported piece is compared, so their expected list stays empty.
  // Empty pieces between separators are dropped, and an empty field is accepted as no addresses.
  const Case cases[] = {
      {"a@x;b@y", {"a@x", "b@y"}, nullptr},
      {" a@x , b@y;; ;", {"a@x", "b@y"}, nullptr},
      {"Ann <a@x>; b@y", {"Ann <a@x>", "b@y"}, nullptr},
      {"", {}, nullptr},
      {"a@x; not an address", {}, "not an address"},
      {"a@x;@y", {}, "@y"},
  };
  for (const Case& c : cases) {
    QStringList out;
    QString bad;
    const bool ok = mail::splitAddresses(QString::fromUtf8(c.field), &out, &bad);
    EXPECT_EQ(ok, c.bad == nullptr) << c.field;
    if (ok) EXPECT_EQ(out, c.expected) << c.field;
    else EXPECT_EQ(bad, QString::fromUtf8(c.bad)) << c.field;
  }
  EXPECT_EQ(mail::bareAddress("Ann <a@x>"), "a@x");
}

// SMTP servers may refuse or cut a line longer than 998 octets: a text with such a line must
// go out encoded so that no line of the message passes the limit, and read back unchanged.
TEST(MailMessages, LongTextLinesStayWithinTheLineLimit) {
  struct Case {
    int length;
    const char* encoding;
  };
  const Case cases[] = {{998, "7bit"}, {999, "quoted-printable"}, {1000, "quoted-printable"},
                        {5000, "quoted-printable"}};
  for (const Case& c : cases) {
    mail::Message out;
    out.from = "me@example.org";
    out.to = {"a@x.org"};
    out.subject = "long";
    // Plain ASCII, so only the line's length can decide the encoding.
    out.text = QString(c.length, u'x') + "\nshort line";
    const QByteArray bytes = mail::buildMessage(out);
    EXPECT_TRUE(bytes.contains(QByteArray("Content-Transfer-Encoding: ") + c.encoding)) << c.length;
    // Splitting at the line feed leaves the carriage return on the line; it is not counted, so 998
    // characters plus it still pass.
    for (const QByteArray& line : bytes.split('\n'))
      EXPECT_LE(line.size() - (line.endsWith('\r') ? 1 : 0), 998) << c.length;
    EXPECT_EQ(mail::parseMessage(bytes).text, out.text) << c.length;
  }
}

}  // namespace
