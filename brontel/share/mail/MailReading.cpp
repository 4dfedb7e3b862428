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
#include "brontel/app/SecretSettings.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/share/mail/MailAccounts.h"
#include "brontel/share/mail/MailFiles.h"
#include "brontel/share/mail/MailPage.h"
#include "common/paths.h"
#include "platform/curl/Session.h"
#include "platform/mail/MailFiles.h"
#include "platform/mail/Pop3Listing.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

// What a row of the message list carries on its first cell: the message for good (its uid),
// its size, and whether it can be fetched.
constexpr int kUidRole = Qt::UserRole;
// Size as listed, in the unit of Pop3Limits::messageBytes; StringGrid4Click compares the two
// before it fetches.
constexpr int kSizeRole = Qt::UserRole + 1;
constexpr int kStateRole = Qt::UserRole + 2;
// Not set on a fresh row: data() then gives an invalid QVariant, which reads as false, so only
// markGone has to write it.
constexpr int kGoneRole = Qt::UserRole + 3;

// Filled by the Receive job on the worker thread and read by its completion handler on the
// window's thread; a shared_ptr captured by both keeps it alive between them. count is what
// listMailbox returned and is kept apart from the number of messages listed, which the request
// caps.
struct Listing {
  int count = 0;
  QList<mail::ListedMessage> messages;
};

}  // namespace

// Built again for each job, so a changed setting takes effect with the next Receive or click.
// Limits other than messageBytes keep their defaults.
mail::Pop3Limits MailPage::popLimits() const {
  mail::Pop3Limits limits;
  limits.messageBytes =
      mail::messageLimitFromMiB(host_.secrets().value(Secret::MailMessageLimitMiB));
  return limits;
}

// Account, limits and the number wanted are taken on the window's thread and captured by value, so
// the job itself reads no page state. The grid is touched only in the completion handler, once the
// whole listing has arrived.
void MailPage::EMRecvBtnClick() {
  compose_.received();
  for (QPushButton* b : {AttachBtn_, DellAttBtn_, SaveAttBtn_}) b->setEnabled(false);
  FMsgCount_ = 0;
  prepareSession();
  setBusy(true);
  auto result = std::make_shared<Listing>();
  const mail::ServerAccount account = popAccount();
  const mail::Pop3Limits limits = popLimits();
  // The newest NUMEMAIL_READ + 1 messages, all of them when the mailbox holds fewer.
  const int newest = std::max(0, state_.NUMEMAIL_READ) + 1;
  session_->enqueue(
      [account, limits, newest, result](net::Transfer& t) {
        t.close();  // the previous session ends here (its deletions take effect)
        // newest is at least 1: a NUMEMAIL_READ of 24 asks for 25 messages, and a negative value
        // such as -5 is raised to 0 and asks for one.
        result->count = mail::listMailbox(t, account, limits, newest,
                                          [&](const mail::ListedMessage& m) {
                                            result->messages.append(m);
                                          });
      },
      [this, result](const net::Outcome& outcome) {
        // Comes before the outcome is looked at, so a stopped or failed job ends the busy state as
        // well.
        setBusy(false);
        if (!outcome.ok) {
          // A stopped or failed Receive keeps the rows it had.
          if (!outcome.stopped) reportError(outcome.error);
          return;
        }
        FMsgCount_ = result->count;
        // Emptying and refilling the grid would otherwise emit its signals while rows are half
        // built. The block lasts to the end of the handler, so it also covers SetGridColor.
        const QSignalBlocker quiet(StringGrid4_);
        // Deletes the old items together with their gone marks and struck-out fonts; the new rows
        // start clean of both.
        StringGrid4_->clearContents();
        StringGrid4_->setRowCount(int(result->messages.size()));
        for (int r = 0; r < result->messages.size(); ++r) {
          const mail::ListedMessage& m = result->messages[r];
          const mail::Message& h = m.headers;
          QString subject = h.subject;
          // A message that could not be read shows its problem in place of a subject. One that was
          // read but has a remark keeps its subject: "Hello" with the problem "cut short" becomes
          // "Hello (cut short)".
          if (m.state == mail::ListedMessage::State::Failed)
            subject = QStringLiteral("(damaged) ") + m.problem;
          else if (!m.problem.isEmpty())
            subject += QStringLiteral(" (") + m.problem + u')';
          // The grid owns the items once setItem has taken them. The roles go on column 0 only,
          // which is why the other methods go to that cell first.
          auto* first = new QTableWidgetItem(mail::listDate(h.date));
          first->setData(kUidRole, m.uid);
          first->setData(kSizeRole, m.size);
          first->setData(kStateRole, int(m.state));
          StringGrid4_->setItem(r, 0, first);
          StringGrid4_->setItem(r, 1, new QTableWidgetItem(h.from));
          StringGrid4_->setItem(r, 2, new QTableWidgetItem(subject));
          if (!m.problem.isEmpty()) StringGrid4_->item(r, 2)->setToolTip(m.problem);
        }
        host_.SetGridColor();
      });
}

// Whichever cell of the row is selected, the answer is the cell in column 0, which carries the
// uid. Null means no selection or a row marked gone, so callers need no separate test for deleted
// messages.
QTableWidgetItem* MailPage::selectedMessage() const {
  const QList<QTableWidgetItem*> items = StringGrid4_->selectedItems();
  if (items.isEmpty()) return nullptr;
  QTableWidgetItem* first = StringGrid4_->item(items.first()->row(), 0);
  if (!first || first->data(kGoneRole).toBool()) return nullptr;
  return first;
}

void MailPage::markGone(QTableWidgetItem* row, const QString& note) {
  // The row stays where it was, so the rows below keep their places.
  const int r = row->row();
  // This mark is what makes selectedMessage refuse the row from now on; the note, as in "(deleted)
  // Hello", and the strike-out only show it.
  row->setData(kGoneRole, true);
  if (QTableWidgetItem* subject = StringGrid4_->item(r, 2))
    subject->setText(QStringLiteral("(%1) ").arg(note) + subject->text());
  for (int c = 0; c < StringGrid4_->columnCount(); ++c)
    if (QTableWidgetItem* cell = StringGrid4_->item(r, c)) {
      // font() returns a copy, so the change has to be set back on the cell.
      QFont font = cell->font();
      font.setStrikeOut(true);
      cell->setFont(font);
    }
}

// Fetches by uid rather than by row number, because positions in the mailbox can shift between
// sessions. The uid is copied out of the item here, as the item may be deleted before the job
// ends.
void MailPage::StringGrid4Click() {
  QTableWidgetItem* row = selectedMessage();
  if (!row) return;
  const QByteArray uid = row->data(kUidRole).toByteArray();
  const mail::ServerAccount account = popAccount();
  const mail::Pop3Limits limits = popLimits();
  const qint64 size = row->data(kSizeRole).toLongLong();
  // Refused from the listed size, before anything is cleared or queued, so the message on show
  // stays usable. A size equal to the limit still passes.
  if (size > limits.messageBytes) {
    reportError(mail::tooLargeMessage(account.host, size, limits.messageBytes,
                                      QStringLiteral("Mail/MessageLimitMiB")));
    return;
  }
  // Emptied before the fetch: while it runs, or after it fails, entries left in the attachment
  // list fail the index check in SaveAttBtnClick and ListBox6DblClick instead of reaching an old
  // message's parts.
  Msg_.clear();
  SaveAttBtn_->setEnabled(false);
  prepareSession();
  setBusy(true);
  struct Fetched {
    mail::Message message;
    bool gone = false;
  };
  auto result = std::make_shared<Fetched>();
  // Holds the place without holding the item: the index follows its row if rows move and turns
  // invalid if the row is removed.
  const QPersistentModelIndex where = StringGrid4_->model()->index(row->row(), 0);
  session_->enqueue(
      [account, limits, uid, result](net::Transfer& t) {
        // A missing message is caught inside the job, so the outcome counts as ok and the handler
        // can mark the row. Other exceptions leave the job as failures.
        try {
          result->message = mail::fetchMessage(t, account, limits, uid);
        } catch (const mail::MessageGone&) {
          result->gone = true;
        }
      },
      [this, result, where, uid](const net::Outcome& outcome) {
        setBusy(false);
        if (!outcome.ok) {
          if (!outcome.stopped) reportError(outcome.error);
          return;
        }
        // The row may have vanished or been refilled while the job ran, so the uid is compared too
        // before anything is marked.
        QTableWidgetItem* row = where.isValid() ? StringGrid4_->item(where.row(), 0) : nullptr;
        if (result->gone) {
          if (row && row->data(kUidRole).toByteArray() == uid)
            markGone(row, QStringLiteral("gone from the server"));
          return;
        }
        showMessage(result->message);
      });
}

// Msg_ is set first because the lines below read it, and the attachment, reply and send handlers
// work from it later. Address lists are joined with semicolons, "ann;bob", and SendSMTPMessage
// splits those same boxes again.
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

// Deletes by uid in a queued job; the row is marked only after the job succeeds, so a stopped or
// failed delete leaves it selectable.
void MailPage::DellMsgBtnClick() {
  QTableWidgetItem* row = selectedMessage();
  if (!row) return;
  const QByteArray uid = row->data(kUidRole).toByteArray();
  const QPersistentModelIndex where = StringGrid4_->model()->index(row->row(), 0);
  prepareSession();
  setBusy(true);
  const mail::ServerAccount account = popAccount();
  // Written by the job and read by the handler afterwards. A message that was already missing
  // counts as success, and only the note on the row differs.
  auto gone = std::make_shared<bool>(false);
  session_->enqueue(
      [account, uid, gone](net::Transfer& t) {
        try {
          mail::deleteMessage(t, account, uid);
        } catch (const mail::MessageGone&) {
          *gone = true;
        }
      },
      [this, where, uid, gone](const net::Outcome& outcome) {
        setBusy(false);
        if (!outcome.ok) {
          if (!outcome.stopped) reportError(outcome.error);
          return;
        }
        QTableWidgetItem* row = where.isValid() ? StringGrid4_->item(where.row(), 0) : nullptr;
        if (row && row->data(kUidRole).toByteArray() == uid)
          markGone(row, *gone ? QStringLiteral("gone from the server")
                              : QStringLiteral("deleted"));
      });
}

void MailPage::SaveAttBtnClick() {
  QListWidgetItem* item = ListBox6_->currentItem();
  if (!item) return;
  // The item carries its position in Msg_.attachments; the range check covers a list that no
  // longer matches Msg_.
  const int index = item->data(Qt::UserRole).toInt();
  if (index < 0 || index >= Msg_.attachments.size()) return;
  const mail::Attachment& a = Msg_.attachments[index];
  if (!a.received) return;  // an added file is already a file of its own
  QString path;
  // The user is told only when the name on disk is not the expected one, as when the copy went
  // under a free name.
  if (saveReceived(a, &path) && QFileInfo(path).fileName() != receivedFileName(a.name))
    ui::information(this, QStringLiteral("Brontel Express"),
                    QStringLiteral("The attachment was saved as \"%1\".")
                        .arg(QFileInfo(path).fileName()));
}

// Works in two steps: placeAttachment settles the name, asking through the callback, then
// saveAttachment writes the file and reports failure as a non-empty text. path is handed to the
// second step, so callers should use it only after true.
bool MailPage::saveReceived(const mail::Attachment& a, QString* path) {
  const QString folder = attachmentFolder();
  // A copy saved earlier may have been edited since: it is not replaced unasked.
  const std::optional<QString> name = mail::placeAttachment(
      folder, a, [this](const QString& file, const QString& free) {
        // No is the default button, so Enter keeps both files. An answer other than Yes or No
        // counts as Cancel.
        const auto answer =
            ui::question(this, QStringLiteral("Brontel Express"),
                         mail::replaceQuestion(QStringLiteral("EMailAttm"), file, free),
                         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                         QMessageBox::No);
        return answer == QMessageBox::Yes  ? mail::ReplaceAnswer::Replace
               : answer == QMessageBox::No ? mail::ReplaceAnswer::KeepBoth
                                           : mail::ReplaceAnswer::Cancel;
      });
  if (!name) return false;
  const QString error = brontel::saveAttachment(folder, a, path, *name);
  if (!error.isEmpty()) {
    ui::warning(this, QStringLiteral("Brontel Express"), error);
    return false;
  }
  return true;
}

// An added file is opened from its sourcePath; a received one is saved first, and path then comes
// from saveReceived.
void MailPage::ListBox6DblClick() {
  QListWidgetItem* item = ListBox6_->currentItem();
  if (!item) return;
  const int index = item->data(Qt::UserRole).toInt();
  if (index < 0 || index >= Msg_.attachments.size()) return;
  const mail::Attachment& a = Msg_.attachments[index];
  QString path = a.sourcePath;
  // Only the copy inside "EMailAttm" is ever opened, never a path the sender wrote.
  if (a.received && !saveReceived(a, &path)) return;
  // Has to run before IMAGEFILE_FLG is read. It is given only the extension, so the name decides
  // here, not the content.
  host_.DetermineMedia(common::upperExtension(path));
  if (!state_.IMAGEFILE_FLG) {
    ui::warning(this, QStringLiteral("Brontel Express"),
                QStringLiteral("\"%1\" is not a picture.").arg(QFileInfo(path).fileName()));
    return;
  }
  host_.ProcessFile(path);
}

// Takes the text from Memo4_, not Msg_, so edits are included. The file name is fixed, and the
// desktop gets it only when saving succeeded.
void MailPage::ViewBtnClick() {
  const QString path = state_.ROOTPATH + state_.FILE_DELIM + QStringLiteral("a.htm");
  QString error = SaveMessageText(path, Memo4_->toPlainText());
  if (error.isEmpty()) error = handToDesktop(path);
  if (!error.isEmpty()) ui::warning(this, QStringLiteral("Brontel Express"), error);
}

}  // namespace brontel
