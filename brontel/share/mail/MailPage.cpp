/*
 * Builds the e-mail page from rows of buttons, a message table and a message panel, and ties them
 * to the accounts, the network session and the compose state. Clicks on the mail buttons pass
 * through ui::guard to the page's handlers. The account loaded by MailAccounts is what popAccount
 * and smtpAccount hand on for a connection. setBusy counts running jobs and holds back conflicting
 * buttons, while Escape stops the session. The account and address files have to be opened before
 * their records are used, and closeDataFiles closes them together with the connections.
 */
#include "brontel/share/mail/MailPage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SecretSettings.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/share/mail/MailAccounts.h"
#include "brontel/share/mail/TEMailAddr1.h"
#include "brontel/share/mail/TEMailSet1.h"
#include "platform/curl/Session.h"
#include "platform/keyring/Keyring.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"

namespace brontel {

// The accounts object borrows the keyring by plain pointer and does not own it, so the keyring has
// to live as long as the accounts do.
MailPage::MailPage(TabHost& host, QWidget* parent)
    : QWidget(parent),
      host_(host), state_(host.state()),
      keyring_(std::make_unique<keyring::Keyring>(QStringLiteral("brontel"))),
      accounts_(std::make_unique<MailAccounts>(host.state(), keyring_.get())),
      session_(std::make_unique<net::Session>(QStringLiteral("mail session"))) {
  setObjectName(QStringLiteral("MailPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QWidget(this);
  buildToolBar(bar);
  column->addWidget(bar);
  auto* split = new QSplitter(Qt::Vertical, this);
  StringGrid4_ = makeNamed<QTableWidget>(split, "StringGrid4");
  StringGrid4_->setColumnCount(3);
  StringGrid4_->setHorizontalHeaderLabels({tr("Date"), tr("From"), tr("Subject")});
  StringGrid4_->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid4_->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid4_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid4_->verticalHeader()->hide();
  StringGrid4_->setColumnWidth(0, 140);
  StringGrid4_->setColumnWidth(1, 200);
  StringGrid4_->setWordWrap(false);
  // Key presses arrive at the table itself but size changes of the visible area at its viewport,
  // so eventFilter has to watch both.
  StringGrid4_->installEventFilter(this);
  StringGrid4_->viewport()->installEventFilter(this);
  split->addWidget(StringGrid4_);
  Panel7_ = makeNamed<QWidget>(split, "Panel7");
  buildPanel(Panel7_);
  split->addWidget(Panel7_);
  column->addWidget(split, 1);

  // Following the selection instead of the click makes the arrow keys open a message too.
  connect(StringGrid4_, &QTableWidget::itemSelectionChanged, this,
          ui::guard(this, [this]() { StringGrid4Click(); }));
  connect(session_.get(), &net::Session::progress, this, [this](quint64, qint64 done, qint64 total) {
    // The maximum tells the bar's mode: 100 while a job shows percent, 1 when idle, 0 when the
    // length is unknown. Only the first takes values, for example 512 of 2048 bytes gives 25. A
    // total of 0 would divide by zero.
    if (AniIndicator1_->maximum() == 100 && total > 0) AniIndicator1_->setValue(int(done * 100 / total));
  });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  // Escape counts while the focus is on this page or a widget inside it, so other pages of the
  // same window keep their own use of the key.
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, this, &MailPage::stopWork);
  // Comes after both build steps, because it writes to the mode label of the panel and to the send
  // button of the tool rows.
  applyCompose();
}

MailPage::~MailPage() {
  // The session goes first: its worker ends every connection (deletions take effect) and
  // nothing it completes can reach the page any more.
  session_.reset();
}

void MailPage::buildToolBar(QWidget* bar) {
  // Rows, not a tool bar: the page shares the tab with the cloud pages, and a tool bar
  // would fold the last buttons behind an extension button that a bar outside a main window
  // cannot open.
  EMSetupBtn_ = makeButton(bar, "EMSetupBtn", tr("Setup"), tr("Setup EMail Account"));
  EMRecvBtn_ = makeButton(bar, "EMRecvBtn", tr("Receive"), tr("Receive EMail from Account"));
  // Help, Options and FTP are not kept as members; setBusy leaves them usable while a job runs.
  auto* help = makeButton(bar, "EMHelpBtn", tr("Help"));
  EMFrwdBtn_ = makeButton(bar, "EMFrwdBtn", tr("Forward"), tr("Forward EMail"));
  EMReplyBtn_ = makeButton(bar, "EMReplyBtn", tr("Reply"), tr("Reply to EMail"));
  EMSendBtn_ = makeButton(bar, "EMSendBtn", tr("New"), tr("Create New EMail"));
  EMAddress_ = makeButton(bar, "EMAddress", tr("Addresses"), tr("EMail Addresses"));
  auto* options = makeButton(bar, "EMOptions", tr("Options"));
  CMBEMADDR_ = makeNamed<QComboBox>(bar, "CMBEMADDR");
  CMBEMADDR_->setPlaceholderText(tr("Select EMail Account"));
  CMBEMADDR_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // Room for the whole placeholder when no account is listed yet.
  CMBEMADDR_->setMinimumContentsLength(int(CMBEMADDR_->placeholderText().size()) + 4);
  auto* ftp = makeButton(bar, "EMFtpBtn", tr("FTP"));
  auto* rows = new QVBoxLayout(bar);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(2);
  // Three short rows keep the page narrow enough for the window's smallest sensible width.
  const QList<QList<QWidget*>> lines = {{EMSetupBtn_, EMRecvBtn_, help, EMFrwdBtn_},
                                         {EMReplyBtn_, EMSendBtn_, EMAddress_, options},
                                         {CMBEMADDR_, ftp}};
  for (const QList<QWidget*>& row : lines) {
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    for (QWidget* w : row) line->addWidget(w);
    // Takes up the spare width, so the buttons stay together at the left.
    line->addStretch(1);
    rows->addLayout(line);
  }
  // Turns a page method without arguments into a guarded slot. The generic parameters swallow what
  // the signal carries, such as the checked state of clicked.
  auto g = [this](void (MailPage::*slot)()) { return ui::guard(this, [this, slot](auto&&...) { (this->*slot)(); }); };
  connect(EMSetupBtn_, &QPushButton::clicked, this, g(&MailPage::EMSetupBtnClick));
  connect(EMRecvBtn_, &QPushButton::clicked, this, g(&MailPage::EMRecvBtnClick));
  connect(EMFrwdBtn_, &QPushButton::clicked, this, g(&MailPage::EMFrwdBtnClick));
  connect(EMReplyBtn_, &QPushButton::clicked, this, g(&MailPage::EMReplyBtnClick));
  connect(EMSendBtn_, &QPushButton::clicked, this, g(&MailPage::EMSendBtnClick));
  connect(EMAddress_, &QPushButton::clicked, this, g(&MailPage::EMAddressClick));
  connect(ftp, &QPushButton::clicked, this, g(&MailPage::FTPBtnClick));
  connect(help, &QPushButton::clicked, this, [this] { host_.mnuHelpContClick(); });
  connect(options, &QPushButton::clicked, this, [this] { host_.mnuSetOptionsClick(); });
  // textActivated comes from a choice by the user, not from code that fills the box. It needs its
  // own lambda because the chosen name must reach the handler, which g would drop.
  connect(CMBEMADDR_, &QComboBox::textActivated, this,
          ui::guard(this, [this](const QString& name) { CMBEMADDRChange(name); }));
}

void MailPage::buildPanel(QWidget* panel) {
  auto* grid = new QGridLayout(panel);
  Edit15_ = makeNamed<QLineEdit>(panel, "Edit15");
  Edit18_ = makeNamed<QLineEdit>(panel, "Edit18");
  Edit16_ = makeNamed<QLineEdit>(panel, "Edit16");
  Edit17_ = makeNamed<QLineEdit>(panel, "Edit17");
  Memo4_ = makeNamed<QPlainTextEdit>(panel, "Memo4");
  ListBox6_ = makeNamed<QListWidget>(panel, "ListBox6");
  ViewBtn_ = makeButton(panel, "ViewBtn", tr("View"));
  DellMsgBtn_ = makeButton(panel, "DellMsgBtn", tr("Delete"), tr("Delete Current EMail Message"));
  AttachBtn_ = makeButton(panel, "AttachBtn", tr("Add"));
  DellAttBtn_ = makeButton(panel, "DellAttBtn", tr("Delete"));
  SaveAttBtn_ = makeButton(panel, "SaveAttBtn", tr("Save"));
  // These three start disabled, and setBusy does not touch them, so they are not switched on when
  // a job ends.
  for (QPushButton* b : {AttachBtn_, DellAttBtn_, SaveAttBtn_}) b->setEnabled(false);
  Label25_ = makeNamed<QLabel>(panel, "Label25");
  Label24_ = makeNamed<QLabel>(panel, "Label24");
  Label24_->hide();
  AniIndicator1_ = makeNamed<QProgressBar>(panel, "AniIndicator1");
  // A range of 0 to 1 at value 0 is the idle look that setBusy also restores; a range of 0 to 0
  // would show a moving bar.
  AniIndicator1_->setRange(0, 1);
  AniIndicator1_->setValue(0);
  AniIndicator1_->setTextVisible(false);
  AniIndicator1_->setMaximumWidth(120);

  // r is the current grid row, and the last item placed in a row moves it on. Sender, recipient,
  // copy and subject take rows 0 to 3, the message text row 4 and the attachments row 5.
  int r = 0;
  grid->addWidget(new QLabel(tr("From EMail Address:"), panel), r, 0);
  grid->addWidget(Edit15_, r, 1);
  grid->addWidget(Label25_, r, 2);
  grid->addWidget(Label24_, r, 3);
  grid->addWidget(AniIndicator1_, r++, 4);
  grid->addWidget(new QLabel(tr("To EMail Address:"), panel), r, 0);
  grid->addWidget(Edit18_, r++, 1, 1, 4);
  grid->addWidget(new QLabel(tr("Cc:"), panel), r, 0);
  grid->addWidget(Edit16_, r++, 1, 1, 4);
  grid->addWidget(new QLabel(tr("Subject:"), panel), r, 0);
  grid->addWidget(Edit17_, r++, 1, 1, 4);
  grid->addWidget(new QLabel(tr("Messages:"), panel), r, 0, Qt::AlignTop);
  grid->addWidget(Memo4_, r, 1, 1, 3);
  auto* textButtons = new QVBoxLayout;
  textButtons->addWidget(ViewBtn_);
  textButtons->addWidget(DellMsgBtn_);
  textButtons->addStretch(1);
  grid->addLayout(textButtons, r++, 4);
  grid->addWidget(new QLabel(tr("Attachments:"), panel), r, 0, Qt::AlignTop);
  grid->addWidget(ListBox6_, r, 1, 1, 3);
  auto* attButtons = new QVBoxLayout;
  attButtons->addWidget(AttachBtn_);
  attButtons->addWidget(DellAttBtn_);
  attButtons->addWidget(SaveAttBtn_);
  attButtons->addStretch(1);
  grid->addLayout(attButtons, r++, 4);
  grid->setColumnStretch(1, 1);
  // These are the fixed numbers of the message and attachment rows, which share spare height 3 to
  // 1. A row inserted above them means changing both numbers.
  grid->setRowStretch(4, 3);
  grid->setRowStretch(5, 1);

  auto g = [this](void (MailPage::*slot)()) { return ui::guard(this, [this, slot](auto&&...) { (this->*slot)(); }); };
  connect(ViewBtn_, &QPushButton::clicked, this, g(&MailPage::ViewBtnClick));
  connect(DellMsgBtn_, &QPushButton::clicked, this, g(&MailPage::DellMsgBtnClick));
  connect(AttachBtn_, &QPushButton::clicked, this, g(&MailPage::AttachBtnClick));
  connect(DellAttBtn_, &QPushButton::clicked, this, g(&MailPage::DellAttBtnClick));
  connect(SaveAttBtn_, &QPushButton::clicked, this, g(&MailPage::SaveAttBtnClick));
  // The double-clicked item is dropped by g, so the handler is called without it.
  connect(ListBox6_, &QListWidget::itemDoubleClicked, this, g(&MailPage::ListBox6DblClick));
}

// Start-up and close ------------------------------------------------------------------------

void MailPage::InitPasswordAlphabet() { accounts_->InitPasswordAlphabet(); }

void MailPage::OpenEMailConfig() {
  QString error;
  const QStringList names = accounts_->OpenEMailConfig(
      state_.ROOTPATH + state_.FILE_DELIM + accountFileName(), &error);
  if (!error.isEmpty()) host_.showStatus(error);
  // A failed open gives no names either, so the account box is then left as it stands.
  if (names.isEmpty()) return;
  syncAccountBox();
}

void MailPage::syncAccountBox() {
  const QStringList names = accounts_->accountNames();
  // Clearing and refilling would otherwise send change signals for selections that nobody made.
  const QSignalBlocker quiet(CMBEMADDR_);
  CMBEMADDR_->clear();
  CMBEMADDR_->addItems(names);
  // indexOf gives -1 when the active account is not listed, which selects nothing and lets the
  // placeholder show.
  CMBEMADDR_->setCurrentIndex(int(names.indexOf(accounts_->activeAccountName())));
}

void MailPage::OpenEMailAddressFile() {
  QString error;
  if (!accounts_->OpenEMailAddressFile(state_.ROOTPATH + state_.FILE_DELIM + addressFileName(),
                                       &error))
    host_.showStatus(error);
}

void MailPage::FillToAddresses() { Edit18_->setText(fillToAddresses(Edit18_->text(), state_.TOEMAIL)); }

void MailPage::closeDataFiles() {
  // The session object stays alive after this; only its connections are closed, and the destructor
  // ends the session itself.
  accounts_->closeFiles();
  session_->closeConnections();
}

void MailPage::setFromAddress(const QString& address) { Edit15_->setText(address); }
void MailPage::setToAddress(const QString& address) { Edit18_->setText(address); }

// Accounts ------------------------------------------------------------------------------------

void MailPage::EMSetupBtnClick() {
  // Made at the first click and kept, since closing does not delete it. Later clicks show the same
  // dialog, so its finished signal is connected once.
  if (!setup_) {
    setup_ = new TEMailSet1(host_, *accounts_, &host_.dialogParent());
    setup_->setAttribute(Qt::WA_DeleteOnClose, false);
    // Accounts added, renamed or put in use there show in the box once it closes.
    connect(setup_, &QDialog::finished, this, &MailPage::syncAccountBox);
  }
  setup_->show();
  setup_->raise();
}

void MailPage::EMAddressClick() {
  // The open book is raised only when the shared flag is set and this page still holds a pointer
  // to it; in any other case a new one is made.
  if (state_.EMAILADDR_FLG) {
    if (TEMailAddr1* open = book_) {
      open->raise();
      return;
    }
  }
  auto* book = new TEMailAddr1(host_, *accounts_, &host_.dialogParent());
  book_ = book;
  // A picked address is added to those already in the recipient box, so several can be chosen one
  // after another.
  connect(book, &TEMailAddr1::addressSelected, this,
          [this](const QString& address) { Edit18_->setText(appendAddress(Edit18_->text(), address)); });
  book->show();
}

// A name without a matching record leaves the active account as it was.
void MailPage::CMBEMADDRChange(const QString& name) { accounts_->selectAccount(name); }

void MailPage::FTPBtnClick() {
  // The signal has an effect only if somebody listens, so without a connection the user gets a
  // message instead of a click that does nothing.
  if (isSignalConnected(QMetaMethod::fromSignal(&MailPage::ftpRequested))) {
    emit ftpRequested();
    return;
  }
  ui::information(this, QStringLiteral("Brontel Express"),
                  QStringLiteral("The FTP window is not available yet."));
}

// Shared ----------------------------------------------------------------------------------------

bool MailPage::busy() const { return busyJobs_ > 0; }

TEMailSet1* MailPage::EMailSet1() const { return setup_.data(); }

void MailPage::setBusy(bool on, bool percent) {
  // Jobs are counted because they may overlap: two starts give 2, the first end gives 1 and the
  // page stays busy, the second gives 0 and restores it. Each start therefore needs exactly one
  // matching end. The lower bound keeps an extra end from hiding a later start.
  busyJobs_ = std::max(0, busyJobs_ + (on ? 1 : -1));
  const bool busy = busyJobs_ > 0;
  if (busy) {
    StringGrid4_->setCursor(Qt::WaitCursor);
    Panel7_->setCursor(Qt::WaitCursor);
    // Only a start resets the bar, so one job ending does not disturb the display of another. With
    // overlapping jobs the latest start decides between percent and the moving bar of range 0 to
    // 0.
    if (on) {
      AniIndicator1_->setRange(0, percent ? 100 : 0);
      AniIndicator1_->setValue(0);
    }
  } else {
    StringGrid4_->unsetCursor();
    Panel7_->unsetCursor();
    AniIndicator1_->setRange(0, 1);
    AniIndicator1_->setValue(0);
  }
  // What would start conflicting work waits until this is done.
  for (QPushButton* b : {EMRecvBtn_, EMSendBtn_, EMReplyBtn_, EMFrwdBtn_, DellMsgBtn_})
    b->setEnabled(!busy);
  // Choosing another account would rewrite the active settings in the middle of a job.
  CMBEMADDR_->setEnabled(!busy);
}

void MailPage::reportError(const QString& text) {
  ui::critical(this, QStringLiteral("Brontel Express"), text);
}

void MailPage::prepareSession() {
  // The setting is read at each call, so a changed certificate file reaches the session without a
  // restart. Spaces around the path are dropped.
  session_->setTls(net::TlsSettings{host_.secrets().value(Secret::ExtraCAFile).trimmed()});
}

mail::ServerAccount MailPage::popAccount() const {
  const ActiveMailAccount& a = accounts_->active();
  // Only the server name is trimmed; spaces in a user name or password may be meant and are passed
  // on as stored.
  return {a.popServer.trimmed(), a.popPort, a.popUser, a.popPassword};
}

mail::ServerAccount MailPage::smtpAccount() const {
  const ActiveMailAccount& a = accounts_->active();
  return {a.smtpServer.trimmed(), a.smtpPort, a.smtpUser, a.smtpPassword};
}

QString MailPage::attachmentFolder() const {
  return state_.ROOTPATH + state_.FILE_DELIM + QStringLiteral("EMailAttm");
}

// Asks the session to stop and leaves the busy count alone; the matching setBusy call is still
// needed to free the buttons.
void MailPage::stopWork() { session_->stop(); }

void MailPage::applyCompose() {
  Label25_->setText(compose_.modeLine);
  EMSendBtn_->setText(compose_.buttonCaption);
  // Draws the label at once instead of at the next pass of the event loop, so the new state shows
  // even when long work follows.
  Label25_->repaint();
}

void MailPage::refreshAttachmentList() {
  ListBox6_->clear();
  for (int i = 0; i < Msg_.attachments.size(); ++i) {
    const mail::Attachment& a = Msg_.attachments[i];
    auto* item = new QListWidgetItem(a.received ? a.name : a.sourcePath, ListBox6_);
    // Each item carries its position in Msg_.attachments. Adding or removing an attachment shifts
    // those positions, so the list has to be refilled after such a change.
    item->setData(Qt::UserRole, i);
    item->setToolTip(a.received ? tr("Received") : tr("Added"));
  }
}

void MailPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  StringGrid4Resized();
}

void MailPage::StringGrid4Resized() {
  // The subject column gets what the other two leave, less a margin of 25: a viewport of 800 with
  // columns of 140 and 200 gives 435. At 365 or less nothing is left and the column keeps its last
  // width.
  const int width = StringGrid4_->viewport()->width() - StringGrid4_->columnWidth(0) -
                    StringGrid4_->columnWidth(1) - 25;
  if (width > 0) StringGrid4_->setColumnWidth(2, width);
}

bool MailPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == StringGrid4_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    ui::guarded(this, [this] { DellMsgBtnClick(); });
    // The key is used up here, so the table does not handle Delete as well.
    return true;
  }
  // The visible area can change while the page does not, as when a scroll bar appears, which
  // resizeEvent alone would miss. The event still goes on to the viewport.
  if (watched == StringGrid4_->viewport() && event->type() == QEvent::Resize) StringGrid4Resized();
  return QWidget::eventFilter(watched, event);
}

}  // namespace brontel
