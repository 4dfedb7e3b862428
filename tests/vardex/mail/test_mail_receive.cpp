#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/curl/Session.h"
#include "platform/mail/MailFiles.h"
#include "tests/platform/mail/MailServers.h"
#include "tests/vardex/mail/MailFixtures.h"
#include "vardex/transfer/mail/MailReceive.h"

using namespace vardex::mail;
using namespace mail_fixtures;

namespace {

// ---- a fetched message put into files ----

struct Present : ::testing::Test {
  ShownMessage present(const QByteArray& raw) {
    return presentMessage(::mail::parseMessage(raw), dir.path());
  }
  QString attachments() const { return dir.filePath("EMailAttachments"); }
  QTemporaryDir dir;
};

TEST_F(Present, TextAndPhotoLandByteIdenticalUnderTheirOwnName) {
  const ShownMessage s = present(messageWith("holiday", "see the photo", {{"photo.jpg", photoBytes()}}));
  const QString saved = attachments() + "/photo.jpg";
  EXPECT_EQ(readFile(saved), photoBytes());
  EXPECT_EQ(s.attachments, QStringList{saved});
  EXPECT_EQ(s.zipField, saved);
  EXPECT_EQ(s.subject, "holiday");
  EXPECT_EQ(s.to, "Me <me@example.org>, other@example.org");
  EXPECT_EQ(s.from, "Sender <sender@example.org>");
  EXPECT_TRUE(s.text.contains("see the photo"));
  EXPECT_TRUE(s.problems.isEmpty());
  // The page view's file: byte-order mark, then the policy line, then the text.
  ASSERT_TRUE(s.pageWritten);
  const QByteArray page = readFile(dir.filePath("a.htm"));
  EXPECT_TRUE(page.startsWith("\xEF\xBB\xBF" + ::mail::safetyLine().toUtf8() + "\r\n"));
  EXPECT_TRUE(page.contains("see the photo"));

  // Shown again, a changed attachment replaces the older file of that name.
  present(messageWith("again", "x", {{"photo.jpg", "new"}}));
  EXPECT_EQ(readFile(saved), "new");
}

// Two attachments of one name in one message: the first view keeps both, a later view finds
// each under the name it got, asked nothing, with or without names chosen before.
TEST_F(Present, AttachmentsOfOneNameAreFoundAgainUnasked) {
  const ::mail::Message message = ::mail::parseMessage(
      messageWith("reports", "r", {{"report.pdf", "first"}, {"report.pdf", "second"}}));
  int asked = 0;
  const ::mail::AskReplace ask = [&](const QString&, const QString&) {
    ++asked;
    return ::mail::ReplaceAnswer::KeepBoth;
  };
  const QStringList both{attachments() + "/report.pdf", attachments() + "/report-2.pdf"};
  for (int view = 0; view < 3; ++view) {
    EXPECT_FALSE(attachmentsClash(message, dir.path())) << "view " << view;
    const ShownMessage unnamed = presentMessage(message, dir.path());
    EXPECT_EQ(unnamed.attachments, both) << "view " << view;
    const ShownMessage named =
        presentMessage(message, dir.path(), askAttachmentNames(message, dir.path(), ask));
    EXPECT_EQ(named.attachments, both) << "view " << view;
    EXPECT_EQ(asked, 0) << "view " << view;
    EXPECT_EQ(QDir(attachments()).entryList(QDir::Files, QDir::Name),
              (QStringList{"report-2.pdf", "report.pdf"}));
    EXPECT_EQ(readFile(both[0]), "first");
    EXPECT_EQ(readFile(both[1]), "second");
  }
  // The numbered copy edited by the user is another file: asked about, not taken.
  writeFile(both[1], "edited");
  EXPECT_TRUE(attachmentsClash(message, dir.path()));
  askAttachmentNames(message, dir.path(), ask);
  EXPECT_EQ(asked, 1);
}

TEST_F(Present, ZipUnpacksBesideItselfAndNamesFromOutsideStayInside) {
  const QByteArray album = zipOf({{"one.jpg", "1"}, {"two.jpg", "22"}, {"../evil", "x"}});
  ASSERT_FALSE(album.isEmpty()) << "python3 made no zip";
  const ShownMessage s = present(messageWith("album", "", {{"album.zip", album}}));
  const QString folder = attachments() + "/album";
  // The list shows the unpacked files instead of the zip; the zip field keeps the zip.
  EXPECT_EQ(s.attachments, (QStringList{folder + "/one.jpg", folder + "/two.jpg"}));
  EXPECT_EQ(s.zipField, attachments() + "/album.zip");
  EXPECT_EQ(readFile(folder + "/two.jpg"), "22");
  EXPECT_FALSE(QFile::exists(attachments() + "/evil"));
  EXPECT_FALSE(QFile::exists(dir.filePath("evil")));
  EXPECT_EQ(s.problems.size(), 1) << "the entry left out is named";

  // Shown a second time: the files are there already, which is no problem to report.
  EXPECT_TRUE(present(messageWith("album", "", {{"album.zip", album}})).problems.size() == 1);

  // A name with folders in it, the sender's or a path, is cut to its last part.
  const ShownMessage cut = present(messageWith("p", "t", {{"../../e.jpg", "e"}, {"C:\\\\x\\\\f.jpg", "f"}}));
  EXPECT_EQ(readFile(attachments() + "/e.jpg"), "e");
  EXPECT_FALSE(QFile::exists(dir.filePath("../e.jpg")));
  EXPECT_EQ(cut.attachments.size(), 2);

  // ".zip" alone names no folder: saved, not unpacked.
  const ShownMessage bare = present(messageWith("z", "t", {{".zip", zipOf({{"a", "a"}})}}));
  EXPECT_EQ(bare.attachments, QStringList{attachments() + "/.zip"});
  EXPECT_EQ(unpackFolderFor("/m/EMailAttachments/a.b.zip"), "/m/EMailAttachments/a");
}

TEST_F(Present, BodyOnlyMessageShowsItsBody) {
  const ShownMessage s =
      present("From: a@x.org\nTo: b@x.org\nSubject: plain\n\nline one\nline two\n");
  EXPECT_TRUE(s.text.startsWith("line one\nline two"));
  EXPECT_TRUE(s.attachments.isEmpty());
  EXPECT_TRUE(s.zipField.isEmpty());
}

// A page that cannot be written is shown as plain text, and the user is told which file it was.
TEST_F(Present, APageThatCannotBeWrittenIsNamedAmongTheProblems) {
  ASSERT_TRUE(QDir(dir.path()).mkdir("a.htm"));  // a folder in the page's way
  const ShownMessage s = present(messageWith("note", "the text", {}));
  EXPECT_FALSE(s.pageWritten);
  ASSERT_EQ(s.problems.size(), 1);
  EXPECT_TRUE(s.problems[0].contains(dir.filePath("a.htm"))) << s.problems[0].toStdString();
  EXPECT_TRUE(s.text.contains("the text"));
}

TEST(MailLog, ReadsBackWhatWasWrittenAndStartsEmptyWithoutAFile) {
  QTemporaryDir dir;
  EXPECT_TRUE(GetEMailLog(dir.path()).isEmpty());
  ASSERT_TRUE(BuildEMailLog(dir.path(), {"/a.jpg - x@y.org - 1/2/24 10:00:00", "é"}));
  EXPECT_EQ(readFile(dir.filePath("EMail.Log")),
            QByteArray("/a.jpg - x@y.org - 1/2/24 10:00:00\r\n\xC3\xA9\r\n"));
  EXPECT_EQ(GetEMailLog(dir.path()).size(), 2);
}

TEST(AccountSettings, SignInFollowsOnlyZeroAndOne) {
  EMailAccount row;
  row.ID = 7;
  row.POPServerName = "pop.x.org";
  row.SMTPServerUser = "s";
  for (const auto& [auth, before, after] :
       {std::tuple{0, true, false}, {1, false, true}, {5, true, true}, {5, false, false}}) {
    currentAccount().signIn = before;
    row.SMTPAuth = auth;
    LoadAccountSettings(row);
    EXPECT_EQ(currentAccount().signIn, after) << auth;
  }
  EXPECT_EQ(currentAccount().id, 7);
  EXPECT_EQ(currentAccount().pop.host, "pop.x.org");
}

// ---- the mailbox on the test server ----

struct Mailbox : ::testing::Test {
  void SetUp() override {
    if (!mail_servers::running()) GTEST_SKIP() << "the test mail servers are not running";
    session.setTls({mail_servers::caFile()});
  }
  ::mail::ServerAccount account(const QString& user) {
    return {QStringLiteral("localhost"), 110, user, QStringLiteral("pw")};
  }
  QList<ListedMessage> list(const QString& user) {
    QList<ListedMessage> out;
    const auto o = mail_servers::run(session, [&](net::Transfer& t) {
      t.close();
      listMailbox(t, account(user), [&](const ListedMessage& m) { out << m; });
    });
    EXPECT_TRUE(o.ok) << o.error.toStdString();
    return out;
  }
  net::Session session{QStringLiteral("test vardex pop3")};
};

TEST_F(Mailbox, ListsNodeTextsAndFindsMessagesByUidAfterRenumbering) {
  const QString user = "vx-list";
  QList<QByteArray> box;
  for (int i = 1; i <= 4; ++i) box << mail_servers::simpleMessage(QString("m%1").arg(i));
  box << messageWith("named", "x", {}, "\"Mary Jane\" <mary-jane@x.org>");
  mail_servers::writeMailbox(user, box);

  const QList<ListedMessage> listed = list(user);
  ASSERT_EQ(listed.size(), 5);
  EXPECT_EQ(listed[0].text, "Sender <sender@example.org> | m1 | 1");
  EXPECT_EQ(listed[4].text, "Mary Jane <mary-jane@x.org> | named | 5");
  for (const ListedMessage& m : listed) EXPECT_FALSE(m.uid.isEmpty());

  // Message 2 goes (committed by QUIT); the node of message 4 still fetches message 4.
  ASSERT_TRUE(mail_servers::run(session, [&](net::Transfer& t) {
                deleteMessage(t, account(user), listed[1].uid);
                t.close();
              }).ok);
  ::mail::Message fetched;
  bool gone = false;
  ASSERT_TRUE(mail_servers::run(session, [&](net::Transfer& t) {
                fetched = fetchMessage(t, account(user), listed[3].uid);
                try {
                  fetchMessage(t, account(user), listed[1].uid);
                } catch (const MessageGone&) {
                  gone = true;
                }
              }).ok);
  EXPECT_EQ(fetched.subject, "m4");
  EXPECT_TRUE(gone);
  EXPECT_EQ(list(user).size(), 4);
}

TEST_F(Mailbox, EmptyMailboxListsNothingAndAClosedPortFails) {
  mail_servers::writeMailbox("vx-empty", {});
  EXPECT_TRUE(list("vx-empty").isEmpty());
  ::mail::ServerAccount closed = account("vx-empty");
  closed.port = 1;
  const auto o = mail_servers::run(session, [&](net::Transfer& t) {
    t.close();
    listMailbox(t, closed, [](const ListedMessage&) {});
  });
  EXPECT_FALSE(o.ok);
}

}  // namespace
