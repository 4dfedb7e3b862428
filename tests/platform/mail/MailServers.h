#pragma once
// The test mail servers started for the whole run (scripts/servers): where their files are, a
// mailbox written for a user, what the SMTP server stored, and a job run to its end.
#include <QByteArray>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTest>

#include "platform/curl/Session.h"
#include "tests/support/Waits.h"

namespace mail_servers {

inline QString dir() { return qEnvironmentVariable("SUITE_SERVERS_DIR"); }
inline bool running() {
  return !dir().isEmpty() && QFile::exists(dir() + "/dovecot.ready") &&
         QFile::exists(dir() + "/smtpd.ready");
}
inline QString caFile() { return dir() + "/ca/ca.pem"; }
inline QString otherCaFile() { return dir() + "/ca/other-ca.pem"; }

// Replaces user's mailbox with these messages (oldest first).
inline void writeMailbox(const QString& user, const QList<QByteArray>& messages) {
  const QString folder = dir() + "/dovecot/mail/" + user;
  QDir().mkpath(folder);
  QFile::setPermissions(folder, QFile::Permissions(0x7777));
  QByteArray mbox;
  for (QByteArray m : messages) {
    m.replace("\r\n", "\n");
    mbox += "From sender@example.org Mon Jan  1 00:00:00 2024\n";
    for (const QByteArray& line : m.split('\n'))
      mbox += (line.startsWith("From ") ? ">" + line : line) + "\n";
    if (!mbox.endsWith("\n\n")) mbox += "\n";
  }
  QFile f(folder + "/inbox");
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(mbox);
  f.close();
  f.setPermissions(QFile::Permissions(0x6666));
  // Dovecot's index from an earlier mailbox of this user would not match the new file.
  QDir(folder + "/.imap").removeRecursively();
}

inline QByteArray simpleMessage(const QString& subject, const QByteArray& body = "text\n") {
  return "From: Sender <sender@example.org>\nTo: someone@example.org\nSubject: " +
         subject.toUtf8() + "\nDate: Mon, 1 Jan 2024 10:00:00 +0000\n\n" + body;
}

struct Stored {
  QByteArray message;
  QJsonObject record;  // mail_from, rcpt_tos, port, tls, auth_mechanism, auth_user
};

// What the SMTP server stored for a recipient, oldest first.
inline QList<Stored> storedFor(const QString& recipient) {
  QList<Stored> out;
  const QDir folder(dir() + "/smtpd/" + recipient.toLower());
  for (const QString& name : folder.entryList({"*.eml"}, QDir::Files, QDir::Name)) {
    QFile eml(folder.filePath(name));
    QFile json(folder.filePath(QString(name).replace(".eml", ".json")));
    eml.open(QIODevice::ReadOnly);
    json.open(QIODevice::ReadOnly);
    out.append({eml.readAll(), QJsonDocument::fromJson(json.readAll()).object()});
  }
  return out;
}

inline QByteArray dovecotLog() {
  QFile f(dir() + "/dovecot/dovecot.log");
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Dovecot's line for a user's login, once it is there (the log is written a moment later).
inline QByteArray loginLine(const QString& user) {
  QByteArray found;
  (void)QTest::qWaitFor(
      [&] {
        for (const QByteArray& line : dovecotLog().split('\n'))
          if (line.contains("Login: user=<" + user.toUtf8() + ">")) found = line;
        return !found.isEmpty();
      }, testing_support::kPatientMs);
  return found;
}

// Runs one job on the session and waits for its completion.
inline net::Outcome run(net::Session& session, net::Session::Work work) {
  net::Outcome result;
  bool finished = false;
  QEventLoop loop;
  session.enqueue(std::move(work), [&](const net::Outcome& o) {
    result = o;
    finished = true;
    loop.quit();
  });
  if (!finished) loop.exec();
  return result;
}

}  // namespace mail_servers
