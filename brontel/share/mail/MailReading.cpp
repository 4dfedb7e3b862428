// The e-mail page's reading: the list of the newest messages, showing one, deleting on the
// server, attachments and "View".
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

#include "brontel/app/ShellOpen.h"
#include "brontel/app/TTamsel1.h"
#include "brontel/share/mail/MailAccounts.h"
#include "brontel/share/mail/MailFiles.h"
#include "brontel/share/mail/MailPage.h"
#include "common/paths.h"
#include "platform/curl/Session.h"
#include "platform/mail/Pop3.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

struct Listing {
  int count = 0;
  MessageRange range;
  QList<mail::Message> headers;
};

}  // namespace

void MailPage::EMRecvBtnClick() {
  compose_.received();
  for (QPushButton* b : {AttachBtn_, DellAttBtn_, SaveAttBtn_}) b->setEnabled(false);
  FMsgCount_ = 0;
  prepareSession();
  setBusy(true);
  auto result = std::make_shared<Listing>();
  const mail::ServerAccount account = popAccount();
  const int numRead = std::max(0, main_.NUMEMAIL_READ);
  session_->enqueue(
      [account, numRead, result](net::Transfer& t) {
        t.close();  // the previous session ends here (its deletions take effect)
        mail::Pop3 pop(t, account);
        result->count = pop.count();
        result->range = listedRange(result->count, numRead);
        for (int i = 0; i < result->range.rows; ++i)
          result->headers.append(mail::parseMessage(pop.headers(result->range.first + i)));
      },
      [this, result](const net::Outcome& outcome) {
        setBusy(false);
        if (!outcome.ok) {
          // A stopped or failed Receive keeps the rows it had.
          if (!outcome.stopped) reportError(outcome.error);
          return;
        }
        FMsgCount_ = result->count;
        firstListed_ = result->range.first;
        const QSignalBlocker quiet(StringGrid4_);
        StringGrid4_->clearContents();
        StringGrid4_->setRowCount(int(result->headers.size()));
        for (int r = 0; r < result->headers.size(); ++r) {
          const mail::Message& h = result->headers[r];
          StringGrid4_->setItem(r, 0, new QTableWidgetItem(mail::listDate(h.date)));
          StringGrid4_->setItem(r, 1, new QTableWidgetItem(h.from));
          StringGrid4_->setItem(r, 2, new QTableWidgetItem(h.subject));
        }
        main_.SetGridColor();
      });
}

int MailPage::selectedMessageNumber() const {
  const QList<QTableWidgetItem*> items = StringGrid4_->selectedItems();
  if (items.isEmpty()) return 0;
  return firstListed_ + items.first()->row();
}

void MailPage::StringGrid4Click() {
  const int number = selectedMessageNumber();
  if (number <= 0) return;
  Msg_.clear();
  SaveAttBtn_->setEnabled(false);
  prepareSession();
  setBusy(true);
  auto message = std::make_shared<mail::Message>();
  const mail::ServerAccount account = popAccount();
  session_->enqueue(
      [account, number, message](net::Transfer& t) {
        mail::Pop3 pop(t, account);
        *message = mail::parseMessage(pop.retrieve(number));
      },
      [this, message](const net::Outcome& outcome) {
        setBusy(false);
        if (!outcome.ok) {
          // The connection is in doubt after a failed fetch: end it (QUIT) quietly.
          session_->closeConnections();
          return;
        }
        showMessage(*message);
      });
}

void MailPage::showMessage(const mail::Message& message) {
  Msg_ = message;
  Memo4_->setPlainText(Msg_.text);
  Edit16_->setText(Msg_.cc.join(u';'));
  refreshAttachmentList();
  SaveAttBtn_->setEnabled(!Msg_.attachments.isEmpty());
  Edit15_->setText(Msg_.from);
  Edit18_->setText(Msg_.to.join(u';'));
  Edit17_->setText(Msg_.subject);
  Label24_->setText(mail::listDate(Msg_.date));
  Label24_->show();
}

void MailPage::DellMsgBtnClick() {
  const int number = selectedMessageNumber();
  if (number <= 0) return;
  prepareSession();
  setBusy(true);
  const mail::ServerAccount account = popAccount();
  session_->enqueue(
      [account, number](net::Transfer& t) { mail::Pop3(t, account).remove(number); },
      [this](const net::Outcome& outcome) {
        setBusy(false);
        if (!outcome.ok && !outcome.stopped) reportError(outcome.error);
      });
}

void MailPage::SaveAttBtnClick() {
  QListWidgetItem* item = ListBox6_->currentItem();
  if (!item) return;
  const int index = item->data(Qt::UserRole).toInt();
  if (index < 0 || index >= Msg_.attachments.size()) return;
  const mail::Attachment& a = Msg_.attachments[index];
  if (!a.received) return;  // an added file is already a file of its own
  const QString error = brontel::saveAttachment(attachmentFolder(), a, nullptr);
  if (!error.isEmpty()) ui::warning(this, QStringLiteral("Brontel Express"), error);
}

void MailPage::ListBox6DblClick() {
  QListWidgetItem* item = ListBox6_->currentItem();
  if (!item) return;
  const int index = item->data(Qt::UserRole).toInt();
  if (index < 0 || index >= Msg_.attachments.size()) return;
  const mail::Attachment& a = Msg_.attachments[index];
  QString path = a.sourcePath;
  if (a.received) {
    // Only the copy inside "EMailAttm" is ever opened, never a path the sender wrote.
    const QString error = brontel::saveAttachment(attachmentFolder(), a, &path);
    if (!error.isEmpty()) {
      ui::warning(this, QStringLiteral("Brontel Express"), error);
      return;
    }
  }
  main_.DetermineMedia(common::upperExtension(path));
  if (!main_.IMAGEFILE_FLG) {
    ui::warning(this, QStringLiteral("Brontel Express"),
                QStringLiteral("\"%1\" is not a picture.").arg(QFileInfo(path).fileName()));
    return;
  }
  main_.ProcessFile(path);
}

void MailPage::ViewBtnClick() {
  const QString path = main_.ROOTPATH + main_.FILE_DELIM + QStringLiteral("a.htm");
  QString error = SaveMessageText(path, Memo4_->toPlainText());
  if (error.isEmpty()) error = handToDesktop(path);
  if (!error.isEmpty()) ui::warning(this, QStringLiteral("Brontel Express"), error);
}

}  // namespace brontel
