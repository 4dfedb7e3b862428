/*
 * Edits mail account records in ClientDataSet6 and makes one of them the account in use. Boxes are
 * filled by loadRecord and written back by storeBoxes, while passwords travel apart from the
 * record's other values, through postAccount and storedPassword. Add, Prior and Next first post a
 * changed record through postCurrent and stay where they are if that fails. Save writes the
 * record, whereas OK checks the boxes and copies them into the active account without posting. The
 * dirty_ flag and loadedName_ tie the boxes to the loaded record, so both must be renewed whenever
 * a record is loaded or posted.
 */
#include "brontel/share/mail/TEMailSet1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SecretSettings.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/app/THelpWin1.h"
#include "brontel/share/mail/MailAccounts.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

const QString kTitle = QStringLiteral("EMail Setup");

// A width of 0 leaves the line edit's own length limit in place; the password boxes use this.
QLineEdit* box(QWidget* parent, const char* name, int width) {
  auto* e = makeNamed<QLineEdit>(parent, name);
  if (width > 0) e->setMaxLength(width);
  return e;
}

// A checkable button that shows the target's text while pressed in and masks it again when
// released.
QPushButton* maskButton(QWidget* parent, const char* name, QLineEdit* target) {
  auto* b = makeButton(parent, name, QObject::tr("Password"));
  b->setCheckable(true);
  QObject::connect(b, &QPushButton::toggled, target, [target](bool shown) {
    target->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
  });
  return b;
}

}  // namespace

TEMailSet1::TEMailSet1(TabHost& host, MailAccounts& accounts, QWidget* parent)
    : QDialog(parent, Qt::Window), host_(host), state_(host.state()), accounts_(accounts) {
  setObjectName(QStringLiteral("EMailSet1"));
  setWindowTitle(kTitle);
  auto* column = new QVBoxLayout(this);
  pages_ = makeNamed<QTabWidget>(this, "TabControl1");
  column->addWidget(pages_);

  auto* pop = new QWidget(pages_);
  auto* popForm = new QFormLayout(pop);
  AccountName_ = box(pop, "AccountName", 50);
  POPServer_ = box(pop, "POPServer", 50);
  Email_ = box(pop, "Email", 50);
  POPPort_ = box(pop, "POPPort", 5);
  POPPort_->setText(QStringLiteral("110"));
  POPAccount_ = box(pop, "POPAccount", 50);
  POPPassword_ = box(pop, "POPPassword", 0);
  POPPassword_->setEchoMode(QLineEdit::Password);
  CHKSECURE_ = makeNamed<QCheckBox>(pop, "CHKSECURE", tr("Use SSL Connection"));
  auto* emailBtn = makeButton(pop, "EMailBtn", tr("EMail"), tr("Add EMail Address to User Account"));
  auto* goBtn = makeButton(pop, "GoBtn", tr("Go"));
  auto* link1 = makeNamed<QLabel>(pop, "LinkLabel1", tr("<a href=\"list\">Mail servers of common providers</a>"));
  popForm->addRow(tr("EMail Account Name:"), AccountName_);
  popForm->addRow(tr("Incoming Mail Server (POP):"), POPServer_);
  popForm->addRow(tr("Port:"), POPPort_);
  popForm->addRow(tr("Your Email Address:"), Email_);
  popForm->addRow(QString(), emailBtn);
  popForm->addRow(tr("User Account:"), POPAccount_);
  auto* popPassRow = new QHBoxLayout;
  popPassRow->addWidget(POPPassword_);
  popPassRow->addWidget(maskButton(pop, "POPPassBtn", POPPassword_));
  popForm->addRow(tr("Password:"), popPassRow);
  popForm->addRow(QString(), CHKSECURE_);
  auto* goRow = new QHBoxLayout;
  goRow->addWidget(link1);
  goRow->addWidget(goBtn);
  popForm->addRow(goRow);
  pages_->addTab(pop, tr("POP 3 Settings"));

  auto* smtp = new QWidget(pages_);
  auto* smtpForm = new QFormLayout(smtp);
  SMTPServer_ = box(smtp, "SMTPServer", 50);
  SMTPPort_ = box(smtp, "SMTPPort", 5);
  SMTPPort_->setText(QStringLiteral("25"));
  cboAuthType_ = makeNamed<QComboBox>(smtp, "cboAuthType");
  // The order matters: OKBtnClick stores the index as signIn, so None is 0 and Simple Login is 1,
  // while the record stores the text.
  cboAuthType_->addItems({QStringLiteral("None"), QStringLiteral("Simple Login")});
  SMTPAccount_ = box(smtp, "SMTPAccount", 50);
  SMTPPassword_ = box(smtp, "SMTPPassword", 0);
  SMTPPassword_->setEchoMode(QLineEdit::Password);
  auto* link2 = makeNamed<QLabel>(smtp, "LinkLabel2", tr("<a href=\"list\">Mail servers of common providers</a>"));
  smtpForm->addRow(tr("Outgoing Mail Server (SMTP):"), SMTPServer_);
  smtpForm->addRow(tr("Port:"), SMTPPort_);
  smtpForm->addRow(tr("Type:"), cboAuthType_);
  smtpForm->addRow(tr("Account:"), SMTPAccount_);
  auto* smtpPassRow = new QHBoxLayout;
  smtpPassRow->addWidget(SMTPPassword_);
  smtpPassRow->addWidget(maskButton(smtp, "SMTPPassBtn", SMTPPassword_));
  smtpForm->addRow(tr("Password:"), smtpPassRow);
  smtpForm->addRow(link2);
  pages_->addTab(smtp, tr("SMTP 3 Settings"));

  auto* buttons = new QHBoxLayout;
  column->addLayout(buttons);
  struct B {
    const char* name;
    const char* text;
    void (TEMailSet1::*slot)();
  };
  for (const B& b : {B{"AddBtn", "Add", &TEMailSet1::AddBtnClick},
                     B{"EditBtn", "Edit", &TEMailSet1::EditBtnClick},
                     B{"SaveBtn", "Save", &TEMailSet1::SaveBtnClick},
                     B{"DeleteBtn", "Delete", &TEMailSet1::DeleteBtnClick},
                     B{"PriorBtn", "Prior", &TEMailSet1::PriorBtnClick},
                     B{"NextBtn", "Next", &TEMailSet1::NextBtnClick},
                     B{"OKBtn", "OK", &TEMailSet1::OKBtnClick}}) {
    auto* button = makeButton(this, b.name, tr(b.text));
    buttons->addWidget(button);
    // The slot pointer is copied because the loop's array does not outlive the constructor.
    connect(button, &QPushButton::clicked, this, ui::guard(this, [this, s = b.slot](auto&&...) { (this->*s)(); }));
  }
  auto* cancel = makeButton(this, "CancelBtn", tr("Cancel"));
  auto* help = makeButton(this, "HelpBtn", tr("Help"));
  buttons->addWidget(cancel);
  buttons->addWidget(help);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { host_.mnuHelpContClick(); });
  connect(emailBtn, &QPushButton::clicked, this, &TEMailSet1::EMailBtnClick);
  connect(goBtn, &QPushButton::clicked, this, &TEMailSet1::OpenServerListPage);
  connect(link1, &QLabel::linkActivated, this, &TEMailSet1::OpenServerListPage);
  connect(link2, &QLabel::linkActivated, this, &TEMailSet1::OpenServerListPage);
  link1->installEventFilter(this);
  // Uses clicked, not toggled, so that SyncSecureCheck can set the box from the port without
  // CHKSECUREChange rewriting both ports in return.
  connect(CHKSECURE_, &QCheckBox::clicked, this, ui::guard(this, [this](bool) { CHKSECUREChange(); }));
  // textEdited fires for the user's typing but not for setText, so filling the boxes from code
  // neither runs EmailChange nor sets dirty_.
  connect(Email_, &QLineEdit::textEdited, this, &TEMailSet1::EmailChange);
  for (QLineEdit* e : findChildren<QLineEdit*>())
    connect(e, &QLineEdit::textEdited, this, [this] { dirty_ = true; });
  connect(cboAuthType_, &QComboBox::activated, this, [this] { dirty_ = true; });
  POPServer_->installEventFilter(this);
  POPPassword_->installEventFilter(this);

  // FormCreate: the file is written out and opened again; the editor starts on a record.
  cds::Dataset& d = accounts_.ClientDataSet6();
  // The path is taken before the dataset is closed, because the same file is opened again below.
  const QString path = d.path();
  accounts_.dropBlankRecord();
  d.close();
  d.open(path);
  d.setIndexFieldNames(QStringLiteral("AccountName"));
  if (d.recordCount() == 0) {
    // A new record takes three steps in this order, here and in Add and Delete: append, let
    // ClientDataSet6NewRecord work on it, then load the boxes from the result.
    d.append();
    accounts_.ClientDataSet6NewRecord();
    loadRecord();
  } else {
    // The first record is the fallback; it stays current when no account is in use.
    d.first();
    // The record the account box shows, when the account in use has one.
    if (!accounts_.activeAccountName().isEmpty())
      d.locate({QStringLiteral("AccountName")}, {accounts_.activeAccountName()});
    d.edit();
    loadRecord();
    // loadRecord leaves the password boxes alone, so they are filled here from the account in use.
    POPPassword_->setText(accounts_.active().popPassword);
    SMTPPassword_->setText(accounts_.active().smtpPassword);
  }
  state_.EMSETUP_FLG = true;
}

bool TEMailSet1::editing() const {
  const auto s = accounts_.ClientDataSet6().state();
  return s == cds::Dataset::State::Edit || s == cds::Dataset::State::Insert;
}

// Fills the boxes from the current record, with null shown as empty text. The two user boxes and
// the two password boxes are not touched, so a caller that changes record has to set or clear
// those itself.
void TEMailSet1::loadRecord() {
  cds::Dataset& d = accounts_.ClientDataSet6();
  filling_ = true;
  auto str = [&](int pos) { return d.isNull(pos) ? QString() : d.asString(pos); };
  AccountName_->setText(str(acct::AccountName));
  POPServer_->setText(str(acct::POPServer));
  POPPort_->setText(d.isNull(acct::POPPort) ? QString() : QString::number(d.asInteger(acct::POPPort)));
  Email_->setText(str(acct::EMailAddress));
  SMTPServer_->setText(str(acct::SMTPServer));
  SMTPPort_->setText(d.isNull(acct::SMTPPort) ? QString() : QString::number(d.asInteger(acct::SMTPPort)));
  // findText gives -1 for a type that is not in the list, which leaves the combo box without a
  // selection; OKBtnClick turns that into 0.
  const int kind = cboAuthType_->findText(str(acct::SMTPType));
  cboAuthType_->setCurrentIndex(kind);
  // An empty loadedName_ marks a record that has not been saved yet.
  loadedName_ = d.state() == cds::Dataset::State::Insert ? QString() : str(acct::AccountName);
  filling_ = false;
  dirty_ = false;
}

// The counterpart of loadRecord, but it also writes both user boxes. Passwords are left out;
// postCurrent passes them to postAccount. The dataset must be in Edit or Insert, which the callers
// check first.
void TEMailSet1::storeBoxes() {
  cds::Dataset& d = accounts_.ClientDataSet6();
  d.setValue(acct::AccountName, AccountName_->text());
  d.setValue(acct::POPServer, POPServer_->text());
  bool ok = false;
  const int pop = POPPort_->text().trimmed().toInt(&ok);
  // Text that is no number is stored as null, not 0: " 995 " is trimmed and gives 995, while an
  // empty box gives null and loads as empty again.
  d.setValue(acct::POPPort, ok ? QVariant(pop) : QVariant());
  d.setValue(acct::EMailAddress, Email_->text());
  d.setValue(acct::SMTPServer, SMTPServer_->text());
  const int smtp = SMTPPort_->text().trimmed().toInt(&ok);
  d.setValue(acct::SMTPPort, ok ? QVariant(smtp) : QVariant());
  d.setValue(acct::SMTPType, cboAuthType_->currentText());
  d.setValue(acct::POPAccount, POPAccount_->text());
  d.setValue(acct::SMTPAccount, SMTPAccount_->text());
}

// Saves the current record with its passwords. It returns false after showing a warning, and
// callers must then stay on the record, or the typed text would be lost.
bool TEMailSet1::postCurrent() {
  // Passwords are checked before storeBoxes, so refused ones leave the record unwritten.
  QString error = accounts_.passwordProblem(POPPassword_->text(), SMTPPassword_->text());
  if (!error.isEmpty()) {
    ui::warning(this, kTitle, error);
    return false;
  }
  storeBoxes();
  // loadedName_ still holds the name from before any rename. With "Work" retyped as "Home", the
  // record says "Home" and this call passes "Work", so the old name can still be matched.
  if (!accounts_.postAccount(loadedName_, POPPassword_->text(), SMTPPassword_->text(), &error)) {
    ui::warning(this, kTitle, error);
    return false;
  }
  // From here on the saved name is the one the next rename starts from.
  loadedName_ = AccountName_->text();
  dirty_ = false;
  return true;
}

void TEMailSet1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TEMailSet1::FormShow() { SyncSecureCheck(); }

// Derives the check mark from the POP port: 110 clears it, 995 sets it, and any other port, such
// as 2110, leaves it as it was.
void TEMailSet1::SyncSecureCheck() {
  const QString port = POPPort_->text().trimmed();
  if (port == QLatin1String("110")) CHKSECURE_->setChecked(false);
  else if (port == QLatin1String("995")) CHKSECURE_->setChecked(true);
}

void TEMailSet1::CHKSECUREChange() {
  // The new ports belong to the record, so it must be in edit for them to be stored later.
  if (!editing()) accounts_.ClientDataSet6().edit();
  // Set by hand, because the setText calls below do not emit textEdited.
  dirty_ = true;
  const bool secure = CHKSECURE_->isChecked();
  POPPort_->setText(secure ? QStringLiteral("995") : QStringLiteral("110"));
  SMTPPort_->setText(secure ? QStringLiteral("465") : QStringLiteral("25"));
}

// Ports and passwords do not count, so a new record that holds nothing but port numbers is still
// blank.
bool TEMailSet1::boxesBlank() const {
  for (QLineEdit* box : {AccountName_, POPServer_, Email_, POPAccount_, SMTPServer_, SMTPAccount_})
    if (!box->text().trimmed().isEmpty()) return false;
  return true;
}

void TEMailSet1::AddBtnClick() {
  cds::Dataset& d = accounts_.ClientDataSet6();
  // A record left in edit is saved with its own boxes before the new one starts; one the user
  // left blank is no account and is dropped.
  if (editing() && !boxesBlank() && (dirty_ || d.isModified()) && !postCurrent()) return;
  // After a successful post there may be nothing left to cancel; a record still in edit here is
  // blank or unchanged, or has just been posted.
  if (editing()) d.cancel();
  d.append();
  accounts_.ClientDataSet6NewRecord();
  loadRecord();
  // loadRecord does not reach these four boxes, so without clearing them the previous account's
  // users and passwords would show up in the new one.
  POPAccount_->clear();
  SMTPAccount_->clear();
  POPPassword_->clear();
  SMTPPassword_->clear();
  Email_->setFocus();
}

void TEMailSet1::EditBtnClick() {
  accounts_.ClientDataSet6().edit();
  POPServer_->setFocus();
}

void TEMailSet1::SaveBtnClick() {
  if (!editing()) return;  // nothing is being edited: nothing to save
  // Tested before the missing name, so an entirely empty form gets the plain notice and not a
  // demand for a name.
  if (boxesBlank()) {
    ui::information(this, kTitle, QStringLiteral("There is nothing to save: the account is empty."));
    return;
  }
  if (AccountName_->text().trimmed().isEmpty()) {
    // An account is found by its name: a nameless one could never be chosen.
    ui::warning(this, kTitle, QStringLiteral("You must Enter a Name for the EMail Account."));
    AccountName_->setFocus();
    return;
  }
  // Must be worked out before postCurrent, which overwrites loadedName_. If the account in use is
  // "Work" and is renamed to "Home", the comparison is true here but would be false after the
  // post.
  const bool inUse = !loadedName_.isEmpty() && loadedName_ == accounts_.activeAccountName();
  if (!postCurrent()) return;
  // Saving the account in use also refreshes its passwords in memory; the other active settings
  // change only through OK.
  if (inUse) {
    accounts_.active().popPassword = POPPassword_->text();
    accounts_.active().smtpPassword = SMTPPassword_->text();
  }
  // Goes back into edit so that more typing can be saved, since Save returns at once when nothing
  // is being edited.
  accounts_.ClientDataSet6().edit();
}

void TEMailSet1::DeleteBtnClick() {
  cds::Dataset& d = accounts_.ClientDataSet6();
  // A record still being inserted is not in the saved list yet, so there is nothing to delete.
  if (d.recordCount() == 0 || d.state() == cds::Dataset::State::Insert) return;
  if (!host_.confirm(QStringLiteral("Delete the EMail Account - %1 ?").arg(AccountName_->text()))) {
    // CANCEL_FLG is shared with other windows, so a refusal here is not left standing as a cancel.
    state_.CANCEL_FLG = false;
    return;
  }
  QString error;
  if (!accounts_.deleteAccount(&error)) {
    ui::warning(this, kTitle, error);
    return;
  }
  // Deleting the last account starts a new record, so the editor still has one to work on.
  if (d.recordCount() == 0) {
    d.append();
    accounts_.ClientDataSet6NewRecord();
  } else {
    d.edit();
  }
  loadRecord();
  // Users and passwords are loaded separately because loadRecord leaves them out; storedPassword
  // takes false for POP and true for SMTP.
  POPAccount_->setText(d.isNull(acct::POPAccount) ? QString() : d.asString(acct::POPAccount));
  SMTPAccount_->setText(d.isNull(acct::SMTPAccount) ? QString() : d.asString(acct::SMTPAccount));
  POPPassword_->setText(accounts_.storedPassword(false));
  SMTPPassword_->setText(accounts_.storedPassword(true));
}

// Shared by Prior and Next. The old record is posted or cancelled first, then the position changes
// and all boxes are loaded for the new record.
void TEMailSet1::move(bool forward) {
  cds::Dataset& d = accounts_.ClientDataSet6();
  // The implicit post of a moved-away record stores this record's own boxes.
  if (editing() && !boxesBlank() && (dirty_ || d.isModified()) && !postCurrent()) return;
  // Only blank or unchanged edits, or ones just posted, get this far, so cancelling loses no typed
  // account.
  if (editing()) d.cancel();
  forward ? d.next() : d.prior();
  d.edit();
  loadRecord();
  POPAccount_->setText(d.isNull(acct::POPAccount) ? QString() : d.asString(acct::POPAccount));
  SMTPAccount_->setText(d.isNull(acct::SMTPAccount) ? QString() : d.asString(acct::SMTPAccount));
  POPPassword_->setText(accounts_.storedPassword(false));
  SMTPPassword_->setText(accounts_.storedPassword(true));
  // Comes after loadRecord because it reads the port box that loadRecord has just filled.
  SyncSecureCheck();
}

void TEMailSet1::NextBtnClick() { move(true); }
void TEMailSet1::PriorBtnClick() { move(false); }

void TEMailSet1::OKBtnClick() {
  const AccountBoxes boxes{AccountName_->text(), POPServer_->text(),  POPAccount_->text(),
                           POPPassword_->text(), Email_->text(),      SMTPServer_->text(),
                           SMTPAccount_->text(), SMTPPassword_->text()};
  // Page 1 is the SMTP page, so the check is told whether the user has that page open.
  const AccountCheck check = validateAccount(boxes, pages_->currentIndex() == 1);
  if (!check.message.isEmpty()) {
    host_.confirm(check.message);
    // check.box is an object name, which is why the names given to the boxes in the constructor
    // must match those the check returns.
    if (auto* target = findChild<QLineEdit*>(check.box)) target->setFocus();
    return;
  }
  ActiveMailAccount& a = accounts_.active();
  bool ok = false;
  a.popServer = POPServer_->text();
  a.popPort = POPPort_->text().trimmed().toInt(&ok);
  // toInt gives 0 for text that is no number, so the plain POP port is used instead; the SMTP port
  // below falls back to 25 the same way.
  if (!ok) a.popPort = 110;
  a.popUser = POPAccount_->text();
  a.popPassword = POPPassword_->text();
  a.smtpServer = SMTPServer_->text();
  a.smtpPort = SMTPPort_->text().trimmed().toInt(&ok);
  if (!ok) a.smtpPort = 25;
  a.smtpUser = SMTPAccount_->text();
  a.smtpPassword = SMTPPassword_->text();
  // With no type selected the index is -1, which becomes 0, the entry None.
  a.signIn = std::max(0, cboAuthType_->currentIndex());
  state_.FROM_EMAIL = Email_->text();
  accounts_.setActiveAccountName(AccountName_->text());
  accept();
}

// Uses the address as the user name for both servers; a blank address leaves the user boxes as
// they are.
void TEMailSet1::EMailBtnClick() {
  if (Email_->text().trimmed().isEmpty()) return;
  POPAccount_->setText(Email_->text());
  SMTPAccount_->setText(Email_->text());
}

// Typing in the address box puts the user names of the account in use back into both user boxes,
// replacing what they held.
void TEMailSet1::EmailChange() {
  if (filling_) return;
  POPAccount_->setText(accounts_.active().popUser);
  SMTPAccount_->setText(accounts_.active().smtpUser);
}

// An empty proposal means the outgoing server is to stay as it is.
void TEMailSet1::POPServerExit() {
  const QString proposed = smtpFromPop(POPServer_->text(), SMTPServer_->text());
  if (!proposed.isEmpty()) SMTPServer_->setText(proposed);
}

// Fills only an empty SMTP password, so one typed separately is kept.
void TEMailSet1::POPPasswordExit() {
  if (SMTPPassword_->text().isEmpty()) SMTPPassword_->setText(POPPassword_->text());
}

void TEMailSet1::OpenServerListPage() {
  const QUrl page(host_.secrets().value(Secret::MailServerListPage).trimmed());
  const QString scheme = page.scheme().toLower();
  // Only http and https addresses go to the browser; a blank or malformed setting makes the link
  // do nothing.
  if (!page.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return;
  ui::prompter().openUrl(page);
}

// Runs the two exit handlers when their box loses focus. Events are passed on to the base class
// afterwards, so the boxes still handle their own focus change.
bool TEMailSet1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (watched == POPServer_) POPServerExit();
    else if (watched == POPPassword_) POPPasswordExit();
  } else if (event->type() == QEvent::MouseButtonDblClick &&
             watched == findChild<QLabel*>(QStringLiteral("LinkLabel1"))) {
    OpenServerListPage();
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace brontel
