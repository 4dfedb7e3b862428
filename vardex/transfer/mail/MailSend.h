#pragma once
#include <QString>
#include <QStringList>

#include "platform/mail/Message.h"
#include "platform/mail/Pop3.h"

namespace net {
class Transfer;
}

namespace vardex::mail {

// What the e-mail window hands to a send: its fields and the current account's SMTP settings.
struct SendRequest {
  ::mail::ServerAccount smtp;
  bool signIn = true;  // SMTPAuth 1
  QString from, to, subject, body;
  QStringList files;  // ListBox1, in order
  bool omitZip = false;
  QString zipPath;  // Text5
};

// A message ready to go, made on the window's thread before anything touches the network.
struct SendPlan {
  QString error;  // set: nothing is sent; the status line shows it
  ::mail::Message message;
  QStringList recipients;  // bare addresses, one RCPT each
  QStringList attached;    // the files the log names
  QString zipPath;         // set: the listed files travel zipped in this file
  QStringList zipped;      // the listed files that exist, packed in list order
};

// Parses every To address first (an unparsable one is named and nothing is sent), keeps CR and
// LF out of every header, and lists the attachments: each file as it is with omitZip, otherwise
// one zip of the files that exist (the typed zip path, or the one derived from the first file).
// Nothing is written here; the zip is made by sendPlan.
SendPlan composeSend(const SendRequest& request);

// Runs inside a net::Session job: makes the zip (written beside its place and renamed over an
// older one only when complete), reads the attachments and sends one message to all recipients.
// Throws net::Error (the server's, libcurl's or the zip writer's words) on failure.
void sendPlan(net::Transfer& transfer, const SendRequest& request, SendPlan plan);

// The status line after a send, and the node the Sent Messages branch gains.
QString sentStatus(const QString& toField);
QString notSentStatus(const QString& why);
QString sentNodeText(const QString& toField, const QString& subject);
inline const char kSentNotice[] = "         Message Successfully Sent";
inline const char kSentNoticeTitle[] = "Brontel Information";

}  // namespace vardex::mail
