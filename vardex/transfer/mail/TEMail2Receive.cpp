// The e-mail window's receiving side: the message tree filled off-thread, a message fetched by
// its uid and shown, and deleting on the server.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "platform/curl/Session.h"
#include "platform/mail/MailErrors.h"
#include "platform/ui/Prompter.h"
#include "platform/webview/WebBrowser.h"
#include "vardex/app/AppTitle.h"
#include "vardex/settings/Secrets.h"
#include "vardex/transfer/mail/TEMail2.h"

namespace vardex::mail {

namespace {

constexpr int kIdRole = Qt::UserRole;       // account nodes and message nodes: the row's ID
constexpr int kUidRole = Qt::UserRole + 1;  // message nodes: the server's uid
// The nodes made here carry 0 for InBox, 1 for UnRead, 2 for a message and 3 for Sent Messages;
// account nodes carry none.
constexpr int kPictureRole = Qt::UserRole + 2;
constexpr int kSizeRole = Qt::UserRole + 3;     // message nodes: the size LIST gave
// A damaged message stays in the tree, but finishListing does not fetch it by itself.
constexpr int kDamagedRole = Qt::UserRole + 4;  // message nodes: its headers could not be read

const char kNoAccount[] = "         You must Setup Incoming and Outgoing Mail Data.";
// Put before the error text only when listAccount's job found the server unreachable; a refusal by
// a server that answered is shown without it.
const char kNoConnection[] =
    "         Unable to Connect to POP3 Server. Please Check Account Configuration";
const char kInformation[] = "Brontel Information";

// The parent item owns the new one, so clearing the tree or deleting the parent frees it. The
// picture is kept as a number in the item's data, not as an icon.
QTreeWidgetItem* node(QTreeWidgetItem* parent, const QString& text, int picture) {
  auto* item = new QTreeWidgetItem(parent, {text});
  item->setData(0, kPictureRole, picture);
  return item;
}

}  // namespace

// Carries listed messages from the session's thread to the window's. A listing job adds to items
// and drainPending takes them out, both under the mutex. Each entry holds its account's ID and no
// tree item, so the worker never touches a widget.
struct TEMail2::Pending {
  std::mutex mutex;
  std::vector<std::pair<qint64, ListedMessage>> items;
};

// Relies on LoadMail adding InBox as the first child of each account. Gives nullptr when the
// account is no longer in the tree, which callers must test.
QTreeWidgetItem* TEMail2::inboxOf(qint64 id) const {
  for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
    QTreeWidgetItem* account = TreeView1->topLevelItem(i);
    if (account->data(0, kIdRole).toLongLong() == id) return account->child(0);
  }
  return nullptr;
}

// Makes the account current, so that currentAccount().pop read right after it belongs to this ID.
// When no row has the ID, the account that was current stays.
void TEMail2::useAccount(qint64 id) {
  if (currentAccount().id == id) return;
  for (const EMailAccount& row : accounts_)
    if (row.ID == id) LoadAccountSettings(row);
}

void TEMail2::RecvBtnClick() {
  if (busy()) return;
  SRModeBtn->setChecked(false);
  setModeButton(false);
  LoadMail();
}

// Rebuilds the tree from the account store and queues one listing job per account. The tree gets
// its account and folder nodes at once; the messages follow through pending_ as the jobs deliver
// them. loading_ stays true until finishListing, and a second call in that time does nothing.
void TEMail2::LoadMail() {
  if (loading_) return;
  // In send mode ListBox1 keeps its entries.
  if (!sendMode()) ListBox1->clear();
  TreeView1->clear();
  // With no message on display, TreeView1Delete refuses to act until another one has been fetched.
  shownUid_.clear();
  shownId_ = 0;
  store_.close();
  std::optional<std::vector<EMailAccount>> rows;
  if (store_.open(root(), keys_.get())) rows = store_.accounts();
  if (!rows) {
    ui::warning(this, applicationTitle(), store_.error());
    return;
  }
  accounts_ = std::move(*rows);
  if (accounts_.empty()) {
    ui::information(this, QLatin1String(kInformation), QLatin1String(kNoAccount));
    if (links_.showAccounts) links_.showAccounts();
    store_.close();
    return;
  }
  loading_ = true;
  listingStopped_ = false;
  // Each job holds the Pending it was started with, so anything still written through an older one
  // cannot land in the new tree.
  pending_ = std::make_shared<Pending>();
  for (int i = 0; i < int(accounts_.size()); ++i) {
    const EMailAccount& row = accounts_[i];
    // Loading each row in turn leaves the last account as the current one, which matches
    // connectedId_ below.
    LoadAccountSettings(row);
    auto* account = new QTreeWidgetItem(TreeView1, {accountNodeText(row)});
    account->setData(0, kIdRole, row.ID);
    QTreeWidgetItem* inbox = node(account, QStringLiteral("InBox"), 0);
    node(account, QStringLiteral("UnRead"), 1);
    node(account, QStringLiteral("Sent Messages"), 3);
    // The job's end handler finds the InBox by account ID, so the nodes must be in the tree before
    // the event loop runs again.
    listAccount(i, inbox, true);
  }
  // The connection stays with the last account listed, the current one.
  connectedId_ = accounts_.back().ID;
  batch_->start();
}

// Queues the listing of one account's mailbox. The work part runs off this thread and therefore
// uses only values copied here, not accounts_, limits_ or pending_; the second part runs when the
// job has ended and may touch the window. listingJobs_ goes up before queueing and down in that
// second part, so it reaches 0 exactly when the last listing has ended.
void TEMail2::listAccount(int row, QTreeWidgetItem* inbox, bool whole) {
  (void)inbox;
  const EMailAccount account = accounts_[row];
  const ::mail::ServerAccount pop{account.POPServerName, account.POPServerPort,
                                  account.POPServerUser, account.POPServerPassword};
  std::shared_ptr<Pending> pending = pending_;
  const qint64 id = account.ID;
  const ::mail::Pop3Limits limits = limits_;
  // Shared by both parts of the job: written by the work, read after it has ended.
  auto unreachable = std::make_shared<bool>(false);
  ++listingJobs_;
  queue(
      [pop, pending, id, limits, unreachable](net::Transfer& t) {
        t.close();  // the previous account's connection ends (its deletions take effect)
        try {
          listMailbox(
              t, pop,
              [&](const ListedMessage& m) {
                std::lock_guard lock(pending->mutex);
                pending->items.emplace_back(id, m);
              },
              limits);
        } catch (const net::Error&) {
          *unreachable = ::mail::serverUnreachable(t.lastResult());
          throw;
        }
      },
      [this, whole, unreachable](const net::Outcome& o) {
        --listingJobs_;
        // Messages that arrived before a failure or a stop are still put in the tree.
        drainPending();
        if (o.stopped) listingStopped_ = true;
        // The reason in plain words, naming the server: a server that answered and refused is
        // not a server that could not be reached.
        if (!o.ok && !o.stopped) {
          QString text = o.error;
          if (*unreachable)
            text = QString::fromLatin1(kNoConnection) + QStringLiteral("\n\n") + text;
          ui::information(this, QLatin1String(kInformation), text);
        }
        // A send queued meanwhile runs after the listing; the listing has ended all the same.
        if (listingJobs_ == 0) finishListing(whole);
      });
}

// Turns the waiting messages into nodes under their InBox. The list is swapped out under the lock
// and the nodes are built after it is released, so a listing job waits only for the swap and not
// for the tree.
void TEMail2::drainPending() {
  if (!pending_) return;
  std::vector<std::pair<qint64, ListedMessage>> items;
  {
    std::lock_guard lock(pending_->mutex);
    items.swap(pending_->items);
  }
  for (const auto& [id, m] : items) {
    QTreeWidgetItem* inbox = inboxOf(id);
    // The account has left the tree since the message was listed; its entry is dropped.
    if (!inbox) continue;
    QTreeWidgetItem* item = node(inbox, m.text, 2);
    item->setData(0, kIdRole, id);
    item->setData(0, kUidRole, m.uid);
    item->setData(0, kSizeRole, m.size);
    item->setData(0, kDamagedRole, m.damaged);
    if (!m.problem.isEmpty()) item->setToolTip(0, m.problem);
  }
}

// Ends a listing and, after a full one, picks the last account's last message to show. A relisting
// of one account (whole false) neither picks a message nor brings the window to the front.
void TEMail2::finishListing(bool whole) {
  batch_->stop();
  drainPending();
  if (TreeView1->topLevelItemCount() > 0) TreeView1->topLevelItem(0)->setExpanded(true);
  // The third node from the end: the last account's last message, or its InBox when it has
  // none. A listing stopped by the user fetches nothing more.
  QTreeWidgetItem* chosen = nullptr;
  if (whole && !listingStopped_) {
    QList<QTreeWidgetItem*> nodes;
    for (QTreeWidgetItemIterator it(TreeView1); *it; ++it) nodes << *it;
    // Each account ends with UnRead and Sent Messages, hence 3. One account with two messages
    // gives 6 nodes: account, InBox, two messages, UnRead, Sent Messages; index 3 is the second
    // message. With no messages there are 4 nodes and index 1 is the InBox, which has no uid, so
    // ShowMessage returns at once.
    if (nodes.size() >= 3) chosen = nodes[nodes.size() - 3];
  }
  // A message over the limit or a damaged one is fetched only when the user asks for it; a
  // message the user picked, or typed into the fields, is never replaced by the last one.
  if (chosen && (chosen->data(0, kSizeRole).toLongLong() > limits_.messageBytes ||
                 chosen->data(0, kDamagedRole).toBool() || !waitingUid_.isEmpty() ||
                 fieldsTouched()))
    chosen = nullptr;
  if (chosen) {
    // Signals are held back so that selecting the node does not start a fetch of its own;
    // ShowMessage is called below.
    const QSignalBlocker quiet(TreeView1);
    TreeView1->setCurrentItem(chosen);
  }
  // Must be cleared before ShowMessage, which would otherwise only note the message as waiting.
  loading_ = false;
  if (chosen && !sendMode()) ShowMessage(chosen);
  if (whole && isVisible()) activateWindow();
}

void TEMail2::TreeView1Change() {
  QTreeWidgetItem* current = TreeView1->currentItem();
  if (!current || TreeView1->topLevelItemCount() == 0) return;
  ShowMessage(current);
}

// Remembers the message by account and uid, not by its item, because a relisting deletes the
// items. There is one place to wait: a later pick replaces an earlier one.
void TEMail2::waitFor(QTreeWidgetItem* item) {
  waitingId_ = item->data(0, kIdRole).toLongLong();
  waitingUid_ = item->data(0, kUidRole).toByteArray();
  Label7->setText(loading_ ? QStringLiteral(" Waiting - the message is shown when the listing "
                                            "has ended.")
                           : QStringLiteral(" Waiting - the message is shown when the work "
                                            "that runs has ended."));
  Label7->show();
}

// Looks up the waiting message in the tree as it is now and shows it; when it is no longer listed,
// nothing is shown.
void TEMail2::showWaiting() {
  if (waitingUid_.isEmpty() || loading_ || busy()) return;
  const QByteArray uid = waitingUid_;
  // Cleared before ShowMessage, which may have to set it again, and so that a message no longer
  // listed is not looked for a second time.
  waitingUid_.clear();
  QTreeWidgetItem* inbox = inboxOf(waitingId_);
  for (int i = 0; inbox && i < inbox->childCount(); ++i) {
    QTreeWidgetItem* item = inbox->child(i);
    if (item->data(0, kUidRole).toByteArray() != uid) continue;
    if (TreeView1->currentItem() != item) {
      const QSignalBlocker quiet(TreeView1);
      TreeView1->setCurrentItem(item);
    }
    ShowMessage(item);
    return;
  }
}

// Fetches the message by uid on the session and fills the window once the job has ended. While
// other work runs it only notes the message through waitFor. The handlers capture the ID and uid
// rather than the item, which may be deleted before they run.
void TEMail2::ShowMessage(QTreeWidgetItem* item) {
  // Only a message of an InBox: a Sent Messages node names no message on the server.
  if (!item->parent() || !item->parent()->parent()) return;
  const QByteArray uid = item->data(0, kUidRole).toByteArray();
  if (uid.isEmpty()) return;
  if (loading_ || busy()) {
    waitFor(item);
    return;
  }
  const qint64 id = item->data(0, kIdRole).toLongLong();
  useAccount(id);
  const ::mail::ServerAccount pop = currentAccount().pop;
  const qint64 size = item->data(0, kSizeRole).toLongLong();
  // Refused here from the size the listing gave, before any connection is made.
  if (size > limits_.messageBytes) {
    ui::information(this, QLatin1String(kInformation),
                    ::mail::tooLargeMessage(pop.host, size, limits_.messageBytes,
                                            QLatin1String(kMessageLimitMiB)));
    return;
  }
  // One connection serves all accounts, so it is closed first when it belongs to another one.
  // connectedId_ is set when the job is queued and put back to 0 if the job fails.
  const bool reconnect = connectedId_ != id;
  connectedId_ = id;
  const ::mail::Pop3Limits limits = limits_;
  const QString folder = root();
  struct Result {
    ::mail::Message message;
    // Filled by the job only when there is no clash; otherwise a second job makes it after the
    // user's answers, from the message kept above.
    ShownMessage shown;
    bool gone = false;
    bool clash = false;  // saving would replace a file with other bytes: the user is asked
  };
  auto result = std::make_shared<Result>();
  queue(
      [reconnect, pop, uid, folder, limits, result](net::Transfer& t) {
        if (reconnect) t.close();
        try {
          result->message = fetchMessage(t, pop, uid, limits);
        } catch (const MessageGone&) {
          result->gone = true;
          return;
        }
        result->clash = attachmentsClash(result->message, folder);
        if (!result->clash) result->shown = presentMessage(result->message, folder);
      },
      [this, id, uid, result, folder](const net::Outcome& o) {
        if (!o.ok) {
          connectedId_ = 0;  // the connection is in doubt: the next fetch signs in afresh
          if (!o.stopped) ui::warning(this, applicationTitle(), o.error);
          return;
        }
        // The uid is no longer on the server, so the tree is out of date: this InBox is emptied
        // and its account listed again. The batch timer is not started for this; the nodes appear
        // when the job ends.
        if (result->gone) {
          if (QTreeWidgetItem* inbox = inboxOf(id)) {
            qDeleteAll(inbox->takeChildren());
            pending_ = std::make_shared<Pending>();
            for (int i = 0; i < int(accounts_.size()); ++i)
              if (accounts_[i].ID == id) listAccount(i, inbox, false);
          }
          return;
        }
        shownId_ = id;
        shownUid_ = uid;
        if (!result->clash) {
          GetMessage(result->shown);
          return;
        }
        // A file the user may have edited, or another message's attachment of the same name,
        // is replaced only when the user says so.
        const SaveNames names = askAttachmentNames(
            result->message, folder, [this](const QString& file, const QString& free) {
              const auto answer = ui::question(
                  this, applicationTitle(),
                  ::mail::replaceQuestion(QLatin1String(kAttachmentFolder), file, free) +
                      QStringLiteral(" Cancel leaves it unsaved."),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
              return answer == QMessageBox::Yes  ? ::mail::ReplaceAnswer::Replace
                     : answer == QMessageBox::No ? ::mail::ReplaceAnswer::KeepBoth
                                                 : ::mail::ReplaceAnswer::Cancel;
            });
        auto shown = std::make_shared<ShownMessage>();
        // Presenting the message goes back to the session, now with the chosen names, to keep that
        // work off this thread.
        queue([message = result->message, folder, names,
               shown](net::Transfer&) { *shown = presentMessage(message, folder, names); },
              [this, shown](const net::Outcome& saved) {
                if (saved.ok) GetMessage(*shown);
              });
      });
}

// Fills the fields from a fetched message. markFieldsUntouched comes after the fields are set, so
// that filling them does not count as the user's typing.
void TEMail2::GetMessage(const ShownMessage& shown) {
  Label7->show();
  setToText(shown.to);
  Text2->setText(shown.from);
  Text3->setText(shown.subject);
  Text4->setPlainText(shown.text);
  markFieldsUntouched();
  ListBox1->clear();
  ListBox1->addItems(shown.attachments);
  // An empty zipField leaves what Text5 already holds.
  if (!shown.zipField.isEmpty()) Text5->setText(shown.zipField);
  if (shown.pageWritten && WebBrowser1) {
    WebBrowser1->navigate(QDir(root()).filePath(QStringLiteral("a.htm")));
    showPlain(false);
  } else {
    showPlain(true);
  }
  Label7->setText(shown.date);
  if (!shown.problems.isEmpty())
    ui::warning(this, applicationTitle(), shown.problems.join(QStringLiteral("\n")));
}

// Deletes the displayed message on the server, and takes its node out of the tree only after the
// job has succeeded. It does nothing while other work runs; unlike a message to show, a deletion
// is not kept waiting.
void TEMail2::TreeView1Delete() {
  QTreeWidgetItem* item = TreeView1->currentItem();
  if (busy() || loading_ || !item || !item->parent() || !item->parent()->parent()) return;
  const qint64 id = item->data(0, kIdRole).toLongLong();
  const QByteArray uid = item->data(0, kUidRole).toByteArray();
  // Only the message on display is deleted, and only when it is the one selected.
  if (uid.isEmpty() || id != shownId_ || uid != shownUid_) return;
  const QString question = QStringLiteral("Do You want to Delete the Message - ") +
                           Text3->text() + QStringLiteral(" From: ") + Text2->text() + u'?';
  if (ui::question(this, applicationTitle(), question) != QMessageBox::Yes) return;
  useAccount(id);
  const bool reconnect = connectedId_ != id;
  connectedId_ = id;
  const ::mail::ServerAccount pop = currentAccount().pop;
  auto gone = std::make_shared<bool>(false);
  queue(
      [reconnect, pop, uid, gone](net::Transfer& t) {
        if (reconnect) t.close();
        try {
          deleteMessage(t, pop, uid);
        } catch (const MessageGone&) {
          *gone = true;
        }
      },
      [this, id, uid, gone](const net::Outcome& o) {
        if (!o.ok) {
          connectedId_ = 0;
          if (!o.stopped) ui::warning(this, applicationTitle(), o.error);
          return;
        }
        QTreeWidgetItem* inbox = inboxOf(id);
        if (!inbox) return;
        // Destroying an item also takes it out of its parent, so the InBox needs no further
        // update.
        for (int i = 0; i < inbox->childCount(); ++i)
          if (inbox->child(i)->data(0, kUidRole).toByteArray() == uid) delete inbox->child(i);
        // Nothing deletable is on display now, so a second Delete does nothing until another
        // message is shown.
        shownUid_.clear();
      });
}

// Forgets the signed-in account at once and closes the connection in a queued job, so the next
// fetch signs in afresh. A close the user stopped is not reported.
void TEMail2::NewSession() {
  connectedId_ = 0;
  queue([](net::Transfer& t) { t.close(); },
        [this](const net::Outcome& o) {
          if (!o.ok && !o.stopped)
            ui::critical(this, QStringLiteral("Brontel Error"), QStringLiteral("Cannot Connect"));
        });
}

}  // namespace vardex::mail
