/*
 * Turns the fields of one outgoing e-mail into a complete plan, and later carries that plan out.
 * composeSend checks and cleans the fields without writing or sending, and returns early with an
 * error text when nothing can go. sendPlan then writes the zip if one is planned, loads the
 * attachment bytes and passes the built message to the SMTP code. It does not look at the plan's
 * error, so the caller must do that first. The other functions only format texts for the status
 * line and the sent node.
 */
#include "vardex/transfer/mail/MailSend.h"

#include <QFile>
#include <QFileInfo>

#include "platform/curl/Transfer.h"
#include "platform/archive/ZipWrite.h"
#include "platform/mail/Smtp.h"
#include "vardex/transfer/mail/MailRules.h"

namespace vardex::mail {

namespace {

// A header value on one line: CR and LF would start a header of the sender's choosing.
QString oneLine(QString text) {
  text.replace(u'\r', u' ').replace(u'\n', u' ');
  return text;
}

}  // namespace

SendPlan composeSend(const SendRequest& request) {
  SendPlan plan;
  QString bad;
  if (!::mail::splitAddresses(request.to, &plan.recipients, &bad)) {
    plan.error = QStringLiteral("Invalid Address - ") + oneLine(bad);
    return plan;
  }
  if (plan.recipients.isEmpty()) {
    plan.error = QStringLiteral("No Address");
    return plan;
  }
  ::mail::Message& m = plan.message;
  m.from = oneLine(request.from);
  m.replyTo = m.from;
  m.to = plan.recipients;
  m.subject = oneLine(request.subject);
  m.text = request.body;
  if (!request.files.isEmpty()) {
    plan.attached = request.files;
    if (!request.omitZip) {
      for (const QString& path : request.files)
        if (QFileInfo(path).isFile()) plan.zipped << path;
      if (plan.zipped.isEmpty()) {
        plan.error = QStringLiteral("None of the Attachments can be found");
        return plan;
      }
      plan.zipPath = zipPathFor(request.zipPath, request.files);
      ::mail::Attachment a;
      a.name = QFileInfo(plan.zipPath).fileName();
      a.sourcePath = plan.zipPath;
      m.attachments << a;
      return plan;
    }
    // Files are not tested for existence here; a missing one makes sendPlan throw when it opens
    // it.
    for (const QString& path : request.files) {
      ::mail::Attachment a;
      a.name = QFileInfo(path).fileName();
      a.sourcePath = path;
      m.attachments << a;
    }
  }
  return plan;
}

void sendPlan(net::Transfer& transfer, const SendRequest& request, SendPlan plan) {
  if (!plan.zipPath.isEmpty()) {
    const archive::ZipWriteResult zip = archive::writeZip(plan.zipped, plan.zipPath);
    if (!zip.ok) throw net::Error(zip.error);
  }
  // Loading comes after writeZip because the zip's own attachment entry points at the file just
  // made.
  for (::mail::Attachment& a : plan.message.attachments) {
    QFile file(a.sourcePath);
    if (!file.open(QIODevice::ReadOnly))
      throw net::Error(QStringLiteral("%1: %2").arg(a.sourcePath, file.errorString()));
    a.data = file.readAll();
  }
  ::mail::sendMail(transfer, request.smtp, request.signIn, ::mail::bareAddress(plan.message.from),
                   plan.recipients, ::mail::buildMessage(plan.message));
}

QString sentStatus(const QString& toField) { return QStringLiteral(" EMail Sent To - ") + toField; }

QString notSentStatus(const QString& why) { return QStringLiteral(" EMail Not Sent - ") + why; }

QString sentNodeText(const QString& toField, const QString& subject) {
  const QString first = toField.section(u';', 0, 0).trimmed();
  // With the To field "Ann" <a>; b the first part is "Ann" <a>, angle is 6, and the quotes come
  // off to leave Ann. A bare address has no angle bracket, so the name stays empty.
  const int angle = first.indexOf(u'<');
  QString name = angle > 0 ? first.left(angle).trimmed() : QString();
  if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
    name = name.mid(1, name.size() - 2);
  return name + QStringLiteral(" | ") + subject + QStringLiteral(" | ");
}

}  // namespace vardex::mail
