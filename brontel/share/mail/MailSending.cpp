// The e-mail page's composing and sending: the "New"/"Send" button's modes, replies and
// forwards, attachments added and removed, and the SMTP send.
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>

#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/share/mail/MailAccounts.h"
#include "brontel/share/mail/MailPage.h"
#include "platform/curl/Session.h"
#include "platform/mail/Smtp.h"
#include "platform/ui/Prompter.h"

namespace brontel {

// One button serves several modes: compose_ decides what a click means, and only the Send case
// queues mail work.
void MailPage::EMSendBtnClick() {
  switch (compose_.sendClicked()) {
    case ComposeState::SendAction::BeginNew:
      compose_.beginNew();
      AttachBtn_->setEnabled(true);
      DellAttBtn_->setEnabled(true);
      Edit15_->setText(state_.FROM_EMAIL);
      Edit18_->clear();
      Edit16_->clear();
      Edit17_->clear();
      Memo4_->clear();
      // A new message starts empty: the last message read keeps its parts (and its date) to
      // itself.
      Msg_.clear();
      Label24_->clear();
      Label24_->hide();
      refreshAttachmentList();
      // Runs after the To box was cleared, so the options' list starts from an empty field.
      if (state_.USETOEMAIL_FLG) FillToAddresses();
      applyCompose();
      Edit18_->setFocus();
      return;
    case ComposeState::SendAction::Send:
      SendSMTPMessage();
      return;
    case ComposeState::SendAction::BackToReading:
      compose_.backToReading();
      applyCompose();
      Label24_->setText(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
      return;
    case ComposeState::SendAction::Repaint:
      applyCompose();
      return;
  }
}

// Swaps the two sides: the sender goes to To, the old recipients to From. Memo4_ is not touched
// here, so the text read stays in the box to be answered.
void MailPage::EMReplyBtnClick() {
  const QString sender = Msg_.from;
  Edit15_->setText(Msg_.to.join(u';'));
  Edit18_->setText(sender);
  if (!compose_.beginReply()) return;
  AttachBtn_->setEnabled(true);
  DellAttBtn_->setEnabled(true);
  Msg_.clearBody();
  Msg_.attachments.clear();
  refreshAttachmentList();
  applyCompose();
  Memo4_->setFocus();
}

// Unlike a reply, this leaves Msg_.attachments alone, so the received parts go out with the
// forwarded message.
void MailPage::EMFrwdBtnClick() {
  Edit18_->setText(Msg_.from);
  Msg_.clearBody();
  if (!compose_.beginForward()) return;
  AttachBtn_->setEnabled(true);
  DellAttBtn_->setEnabled(true);
  applyCompose();
  Edit18_->setFocus();
}

// Records only the name and path. The file is read when the message is sent, so later edits to it
// are included and a file removed meanwhile makes the send fail.
void MailPage::AttachBtnClick() {
  const QString file = ui::prompter().openFileName(&host_.dialogParent(), tr("Add Attachment"), QString(),
                                                   QStringLiteral("All Files (*)"));
  if (file.isEmpty()) return;
  mail::Attachment a;
  a.name = QFileInfo(file).fileName();
  a.sourcePath = QFileInfo(file).absoluteFilePath();
  Msg_.attachments.append(a);
  refreshAttachmentList();
}

void MailPage::DellAttBtnClick() {
  QListWidgetItem* item = ListBox6_->currentItem();
  if (!item) return;
  const int index = item->data(Qt::UserRole).toInt();
  if (index < 0 || index >= Msg_.attachments.size()) return;
  // Later entries move down by one, so the list is rebuilt to renew the positions its items carry.
  Msg_.attachments.removeAt(index);
  refreshAttachmentList();
}

// Addresses are checked on the window's thread before anything is queued; a refusal leaves the
// composed message as it is.
void MailPage::SendSMTPMessage() {
  QStringList to, cc;
  QString bad;
  // To is split before Cc and the first failure ends the test, so bad names the entry that stopped
  // it.
  if (!mail::splitAddresses(Edit18_->text(), &to, &bad) ||
      !mail::splitAddresses(Edit16_->text(), &cc, &bad)) {
    ui::warning(this, QStringLiteral("Brontel Express"),
                QStringLiteral("\"%1\" is not an e-mail address. Nothing was sent.").arg(bad));
    return;
  }
  if (to.isEmpty() && cc.isEmpty()) {
    ui::warning(this, QStringLiteral("Brontel Express"),
                QStringLiteral("The message has no recipient. Nothing was sent."));
    return;
  }
  // Works on a copy, so Msg_ is unchanged if the send fails. Attachments come from Msg_, while
  // text, recipients and subject come from the boxes.
  mail::Message out = Msg_;
  out.text = Memo4_->toPlainText();
  // The sender is the account's address, whatever Edit15_ shows; after a reply that box holds the
  // old recipients.
  out.from = state_.FROM_EMAIL;
  out.replyTo = state_.FROM_EMAIL;
  out.to = to;
  out.cc = cc;
  out.subject = Edit17_->text();
  // Drops the date of the message that was read, which a reply or forward may still carry.
  out.date = QDateTime();
  QStringList recipients;
  // The envelope takes bare addresses for To and Cc together, while the message keeps them as
  // split from the boxes.
  for (const QString& a : to + cc) recipients << mail::bareAddress(a);
  const QString sender = mail::bareAddress(state_.FROM_EMAIL);
  const mail::ServerAccount account = smtpAccount();
  const bool signIn = accounts_->active().signIn == 1;
  prepareSession();
  setBusy(true, true);
  session_->enqueue(
      [out, recipients, sender, account, signIn](net::Transfer& t) mutable {
        t.close();  // the mailbox's session ends before sending
        // Files are read on the worker thread into the job's own copy, which is why the lambda is
        // mutable. Received parts are skipped because their data came with the message.
        for (mail::Attachment& a : out.attachments) {
          if (a.received) continue;
          QFile file(a.sourcePath);
          // Throwing here ends the job before sendMail, so a message is not sent with an
          // attachment missing.
          if (!file.open(QIODevice::ReadOnly))
            throw net::Error(QStringLiteral("The attachment \"%1\" cannot be read: %2")
                                 .arg(a.sourcePath, file.errorString()));
          a.data = file.readAll();
        }
        mail::sendMail(t, account, signIn, sender, recipients, mail::buildMessage(out));
      },
      [this](const net::Outcome& outcome) {
        setBusy(false);
        if (!outcome.ok) {
          // Mode "N" and every field stay, for another try.
          if (!outcome.stopped) reportError(outcome.error);
          return;
        }
        // Reached only after success, so the compose mode is left only once the mail has gone out.
        compose_.sent();
        applyCompose();
      });
}

}  // namespace brontel
