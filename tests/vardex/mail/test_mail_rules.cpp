/*
 * Checks the rules behind the mail forms by passing in plain values and comparing results, mostly
 * from tables of cases. They cover account validation, the suggested SMTP server, recipient lists,
 * zip paths, log lines and address book lines. No mail server is needed; only the last test works
 * on disk, with an address book in a temporary folder.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "common/textfile.h"
#include "vardex/transfer/mail/MailRules.h"

using namespace vardex::mail;

namespace {

// The second argument picks the page, false for POP and true for SMTP, and a result that tests
// false means no problem. Each case blanks one field of an otherwise full row, so that field alone
// can cause the message.
TEST(AccountRules, ValidateChecksOnlyTheShownPageInOrder) {
  EMailAccount full;
  full.AccountName = "Home";
  full.POPServerName = "pop.x.org";
  full.POPServerUser = "u";
  full.POPServerPassword = "p";
  full.SMTPUserEMail = "u@x.org";
  full.SMTPServerName = "smtp.x.org";
  full.SMTPServerUser = "u";
  full.SMTPServerPassword = "p";
  EXPECT_FALSE(ValidateAccount(full, false));
  EXPECT_FALSE(ValidateAccount(full, true));

  struct Case {
    // A pointer to member lets one loop blank a different field in each case.
    QString EMailAccount::*field;
    // The page does not follow from the field's name: SMTPUserEMail is checked on the POP page.
    bool smtpPage;
    AccountField named;
    const char* text;
  } cases[] = {
      {&EMailAccount::AccountName, false, AccountField::AccountName,
       "        You must Enter a Name for the EMail Account."},
      {&EMailAccount::POPServerName, false, AccountField::POPServerName,
       "        You must Enter Enter POP3 Server Address for the EMail Account."},
      {&EMailAccount::POPServerPassword, false, AccountField::POPServerPassword,
       "        You must Enter a Password for the POP User Account."},
      {&EMailAccount::SMTPUserEMail, false, AccountField::SMTPUserEMail,
       "        You must Enter a EMail Address for the EMail Account."},
      {&EMailAccount::SMTPServerUser, true, AccountField::SMTPServerUser,
       "        You must Enter User Account for the EMail Account."},
      {&EMailAccount::SMTPServerPassword, true, AccountField::SMTPServerPassword,
       "        You must Enter a Password for the EMail Account."},
  };
  for (const Case& c : cases) {
    EMailAccount row = full;
    row.*c.field = "   ";  // blanks only count as empty
    const auto problem = ValidateAccount(row, c.smtpPage);
    ASSERT_TRUE(problem) << c.text;
    EXPECT_EQ(problem->field, c.named);
    // The whole text is compared, leading blanks included.
    EXPECT_EQ(problem->message, QString::fromLatin1(c.text));
    // The other page does not look at it.
    EXPECT_FALSE(ValidateAccount(row, !c.smtpPage)) << c.text;
  }
  // The first empty field of the page is the one named.
  EMailAccount empty;
  EXPECT_EQ(ValidateAccount(empty, false)->field, AccountField::AccountName);
  EXPECT_EQ(ValidateAccount(empty, true)->field, AccountField::SMTPServerName);
}

TEST(AccountRules, LeavingThePopServerSuggestsTheSmtpServer) {
  // Only the letters "pop" are exchanged, so pop3 becomes smtp3. The match is case-sensitive, an
  // SMTP server already entered is kept, and a name without "pop" suggests nothing.
  const struct {
    const char *pop, *smtp, *expected;
  } cases[] = {{"pop.x.org", "", "smtp.x.org"},
               {"mail.pop3.x.org", "", "mail.smtp3.x.org"},
               {"POP.x.org", "", ""},
               {"pop.x.org", "out.y.org", "out.y.org"},
               {"mail.x.org", "", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(smtpServerAfterPop(c.pop, c.smtp), QString::fromLatin1(c.expected)) << c.pop;
}

TEST(SendRules, SplitAddressListCountsAndFinds) {
  const QString three = "a@x.org;Bob@y.org;c@z.org";
  const struct {
    QString to, text;
    int expected;
  } cases[] = {{three, "9999", 3},          {three, "bob@Y.ORG", 2}, {three, "a@x.org", 1},
               {three, "nobody@x.org", -1}, {three, "", 0},          {"", "9999", 0},
               {"a@x.org;", "9999", 1},     {"a@x.org; b@x.org", "b@x.org", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(SplitAddressList(c.to, c.text), c.expected)
        << c.to.toStdString() << " / " << c.text.toStdString();
  // No limit of a hundred.
  QStringList many;
  // The list runs from u0 to u149, so u149 stands at position 150.
  for (int i = 0; i < 150; ++i) many << QStringLiteral("u%1@x.org").arg(i);
  EXPECT_EQ(SplitAddressList(many.join(';'), "9999"), 150);
  EXPECT_EQ(SplitAddressList(many.join(';'), "U149@x.org"), 150);
}

TEST(SendRules, AddressesAppendOnceAndListChecksIgnoreCase) {
  EXPECT_EQ(appendAddress("", "a@x.org"), "a@x.org");
  EXPECT_EQ(appendAddress("a@x.org", "b@x.org"), "a@x.org;b@x.org");
  EXPECT_EQ(addAllAddresses("A@x.org", {"a@x.org", "b@x.org", "b@x.org"}), "A@x.org;b@x.org");
  EXPECT_TRUE(ChkListEMailAddr({"a@x.org", "Bob@y.org"}, "BOB@Y.ORG"));
  EXPECT_FALSE(ChkListEMailAddr({"a@x.org"}, "b@x.org"));
}

TEST(SendRules, ZipPathsNeverNameAnAttachment) {
  // The file name is cut at its first dot, so a.tar.gz gives a.Zip, while the dot in the folder
  // .cache is left alone.
  EXPECT_EQ(derivedZipPath("/home/u/.cache/a.jpg"), "/home/u/.cache/a.Zip");
  EXPECT_EQ(derivedZipPath("/home/u/pics/a.tar.gz"), "/home/u/pics/a.Zip");
  EXPECT_EQ(derivedZipPath("/home/u/pics/README"), "/home/u/pics/README.Zip");
  const QStringList files = {"/p/a.jpg", "/p/b.jpg"};
  // With no path given, the zip is named after the first attachment.
  EXPECT_EQ(zipPathFor("", files), "/p/a.Zip");
  EXPECT_EQ(zipPathFor("/q/out.zip", files), "/q/out.zip");
  // After reading a message Text5 holds the last saved attachment: it is never overwritten.
  EXPECT_EQ(zipPathFor("/p/b.jpg", files), "/p/a.Zip");
  EXPECT_EQ(withZipExtension("/q/out"), "/q/out.Zip");
  // An extension already there is recognised in any case and kept as typed.
  EXPECT_EQ(withZipExtension("/q/out.ZiP"), "/q/out.ZiP");
  // Unlike derivedZipPath, this cuts at the last dot: photo.v1.jpg gives photo.v1.*, and a name
  // without a dot matches everything.
  EXPECT_EQ(siblingMask("photo.jpg"), "photo.*");
  EXPECT_EQ(siblingMask("photo.v1.jpg"), "photo.v1.*");
  EXPECT_EQ(siblingMask("README"), "*");
}

TEST(SendRules, LogHasALineForEveryAttachmentAndRecipient) {
  const QDateTime when(QDate(2026, 3, 5), QTime(9, 7, 3));
  const QStringList lines = logLines({"/p/a.jpg", "/p/b.jpg"}, {"x@a", "y@b", "z@c"}, when);
  // Two files times three recipients make six lines, grouped by file, so the second file starts at
  // index 3.
  ASSERT_EQ(lines.size(), 6);
  EXPECT_TRUE(lines[0].startsWith("/p/a.jpg - x@a - "));
  EXPECT_TRUE(lines[2].startsWith("/p/a.jpg - z@c - "));
  EXPECT_TRUE(lines[3].startsWith("/p/b.jpg - x@a - "));
  // Nothing else in the line yields "07", so this shows the minute 7 written with its leading
  // zero.
  EXPECT_TRUE(lines[0].contains("07")) << lines[0].toStdString();
  EXPECT_TRUE(logLines({}, {"x@a"}, when).isEmpty());
}

TEST(AddressBook, LinesSplitAtTheFirstBar) {
  // One blank on each side of the bar belongs to the separator and is dropped; further blanks are
  // kept. A line without a bar is all name.
  const struct {
    const char *line, *name, *address;
  } cases[] = {{"Mary | m@x.org", "Mary", "m@x.org"},
               {" | ", "", ""},
               {"  Two blanks  |  a@b", "  Two blanks ", " a@b"},
               {"no bar", "no bar", ""}};
  for (const auto& c : cases) {
    const BookEntry e = splitBookLine(c.line);
    EXPECT_EQ(e.name, QString::fromLatin1(c.name)) << c.line;
    EXPECT_EQ(e.address, QString::fromLatin1(c.address)) << c.line;
  }
  // An empty entry still gets its separator, and the case above reads that line back as two empty
  // parts.
  EXPECT_EQ(bookLine("", ""), " | ");
}

TEST(AddressBook, OkAddsOnceWritesEachTimeAndRefusesABar) {
  QTemporaryDir dir;
  AddressBook book(dir.path());
  EXPECT_FALSE(book.LoadEMailList());  // missing: nothing, no message
  QString error;
  ASSERT_TRUE(book.add("Mary", "m@x.org", &error));
  // With the file gone, its presence after the next add() proves that add() wrote it even though
  // the entry was a duplicate.
  QFile::remove(book.path());
  ASSERT_TRUE(book.add("MARY", "M@X.ORG", &error));  // same in other case: written, not added
  EXPECT_EQ(book.lines(), QStringList{"Mary | m@x.org"});
  QFile file(book.path());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("Mary | m@x.org\r\n"));

  // The bar separates name from address in a line, so a name holding one is refused; the list
  // stays as it was.
  EXPECT_FALSE(book.add("a|b", "c@x.org", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(book.lines().size(), 1);

  // A removal not followed by OK is undone by the next load.
  book.removeAt(0);
  // removeAt() changes only the list in memory. The load that follows replaces the list with the
  // file's lines, which still hold the entry.
  EXPECT_TRUE(book.lines().isEmpty());
  ASSERT_TRUE(book.LoadEMailList());
  EXPECT_EQ(book.lines(), QStringList{"Mary | m@x.org"});
}

}  // namespace
