/*
 * Edits the mail accounts one row at a time. rows_ holds what the store returned, row_ is the
 * working copy behind the fields, index_ is the place in rows_, and state_ tells whether the row
 * is browsed, edited or new. Showing the dialog opens the store and loads the rows; showRow copies
 * row_ to the fields and readFields copies them back. Adding a row or moving to another first
 * passes through store(), which writes a pending change, and a failed write keeps the user on the
 * row. After a write or a removal the list is read again, so index_ is always set anew.
 */
#include "vardex/transfer/mail/TEMailCfg1.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/keyring/Keyring.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/Globals.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/settings/Secrets.h"
#include "vardex/transfer/mail/FieldMenu.h"
#include "vardex/transfer/mail/MailRules.h"

namespace vardex::mail {

namespace {

QLineEdit* edit(const char* name, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  return e;
}

QToolButton* toolButton(const char* name, const QString& caption, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(caption);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

}  // namespace

// The keyring is made here and handed to the store at each opening, so it outlives the single
// openings of the account table.
TEMailCfg1::TEMailCfg1(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      keys_(std::make_unique<keyring::Keyring>(QStringLiteral("vardex"))) {
  setObjectName(QStringLiteral("TEMailCfg1"));
  setWindowTitle(QStringLiteral("EMail Configuration"));
  setModal(false);
  build();
  resize(505, 325);
  move(600, 250);  // where it was designed to stand, not centred over the main window
}

// Defined here, where Keyring.h is included, because destroying keys_ needs the complete type.
TEMailCfg1::~TEMailCfg1() = default;

// The page's address is looked up at each double click, in folder_ or, when that is empty, in
// ROOTPATH: the same choice OpenAccountTable makes.
void TEMailCfg1::Edit2DblClick() {
  openServerListPage(loadSecrets(folder_.isEmpty() ? Globals1.ROOTPATH : folder_)
                         .value(kServerListPage));
}

void TEMailCfg1::Edit7DblClick() { Edit2DblClick(); }

// Catches double clicks on the two server name fields only. Returning true ends the event there,
// so the field does not also select the word under the mouse.
bool TEMailCfg1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && (watched == Edit2 || watched == Edit7)) {
    watched == Edit2 ? Edit2DblClick() : Edit7DblClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// Creates the buttons, the two pages and their connections. The object names matter:
// setFieldsEnabled and the colouring table in showEvent refer to the buttons by them. The page
// order matters too, since TSaveBtnClick takes index 1 to be SMTP.
void TEMailCfg1::build() {
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  const struct {
    const char* name;
    const char* caption;
    void (TEMailCfg1::*slot)();
  } tools[] = {{"TAddBtn", "Add", &TEMailCfg1::TAddBtnClick},
               {"TEditBtn", "Edit", &TEMailCfg1::TEditBtnClick},
               {"TSaveBtn", "Save", &TEMailCfg1::TSaveBtnClick},
               {"TPriorBtn", "Previous", &TEMailCfg1::TPriorBtnClick},
               {"TNextBtn", "Next", &TEMailCfg1::TNextBtnClick},
               {"TDeleteBtn", "Delete", &TEMailCfg1::TDeleteBtnClick},
               {"TCancelBtn", "Close", &TEMailCfg1::TCancelBtnClick}};
  for (const auto& t : tools) {
    QToolButton* b = toolButton(t.name, QString::fromLatin1(t.caption), this);
    connect(b, &QToolButton::clicked, this, t.slot);
    bar->addWidget(b);
    buttons_ << b;
  }
  // Kept out of buttons_, so setFieldsEnabled leaves help usable when the account table cannot be
  // opened.
  QToolButton* help = toolButton("THelpBtn", QStringLiteral("?"), this);
  connect(help, &QToolButton::clicked, this, [this] {
    if (showHelp) showHelp(QStringLiteral("email_configuration.htm"));
  });
  bar->addWidget(help);
  bar->addStretch();
  layout->addLayout(bar);

  pager_ = new QTabWidget(this);
  pager_->setObjectName(QStringLiteral("PageControl1"));
  auto* pop = new QWidget;
  auto* popForm = new QFormLayout(pop);
  Edit6 = edit("Edit6", pop);
  auto* copyUser = toolButton("CpyUsrBtn", QStringLiteral("..."), pop);
  copyUser->setToolTip(QStringLiteral("Copy EMail Address to User IDs."));
  connect(copyUser, &QToolButton::clicked, this, &TEMailCfg1::CpyUsrBtnClick);
  auto* addressRow = new QHBoxLayout;
  addressRow->addWidget(Edit6);
  addressRow->addWidget(copyUser);
  popForm->addRow(QStringLiteral("Account Email Address:"), addressRow);
  Edit1 = edit("Edit1", pop);
  popForm->addRow(QStringLiteral("EMail Account Name:"), Edit1);
  Edit2 = edit("Edit2", pop);
  popForm->addRow(QStringLiteral("Incoming Mail Server (POP):"), Edit2);
  Edit3 = edit("Edit3", pop);
  // The validator limits typing only; an empty field is still possible and readFields turns it
  // into 0.
  Edit3->setValidator(new QIntValidator(0, 65535, Edit3));
  popForm->addRow(QStringLiteral("Port:"), Edit3);
  Edit4 = edit("Edit4", pop);
  popForm->addRow(QStringLiteral("User Account:"), Edit4);
  Edit5 = edit("Edit5", pop);
  Edit5->setEchoMode(QLineEdit::Password);
  auto* popToggle = toolButton("POPPassBtn1", QStringLiteral("*"), pop);
  popToggle->setToolTip(QStringLiteral("Toggle between Display and no Display of Password"));
  // Changes only how the password is drawn; text() returns the same value in both modes.
  connect(popToggle, &QToolButton::clicked, this, [this] {
    Edit5->setEchoMode(Edit5->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                : QLineEdit::Password);
  });
  auto* popPassRow = new QHBoxLayout;
  popPassRow->addWidget(Edit5);
  popPassRow->addWidget(popToggle);
  popForm->addRow(QStringLiteral("Password:"), popPassRow);
  pager_->addTab(pop, QStringLiteral("POP3"));

  auto* smtp = new QWidget;
  auto* smtpForm = new QFormLayout(smtp);
  Edit7 = edit("Edit7", smtp);
  smtpForm->addRow(QStringLiteral("Outgoing Mail Server (SMTP):"), Edit7);
  Edit8 = edit("Edit8", smtp);
  Edit8->setValidator(new QIntValidator(0, 65535, Edit8));
  smtpForm->addRow(QStringLiteral("Port:"), Edit8);
  CMBTYPE = new QComboBox(smtp);
  CMBTYPE->setObjectName(QStringLiteral("CMBTYPE"));
  // The order is relied on: showRow and readFields treat index 0 as SMTPAuth 0 and index 1 as
  // login.
  CMBTYPE->addItems({QStringLiteral("None"), QStringLiteral("Simple Login")});
  smtpForm->addRow(QStringLiteral("Type:"), CMBTYPE);
  Edit9 = edit("Edit9", smtp);
  smtpForm->addRow(QStringLiteral("User Account:"), Edit9);
  Edit10 = edit("Edit10", smtp);
  Edit10->setEchoMode(QLineEdit::Password);
  auto* smtpToggle = toolButton("SMTPPassBtn", QStringLiteral("*"), smtp);
  smtpToggle->setToolTip(QStringLiteral("Toggle between Display and no Display of Password"));
  connect(smtpToggle, &QToolButton::clicked, this, [this] {
    Edit10->setEchoMode(Edit10->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                  : QLineEdit::Password);
  });
  auto* smtpPassRow = new QHBoxLayout;
  smtpPassRow->addWidget(Edit10);
  smtpPassRow->addWidget(smtpToggle);
  smtpForm->addRow(QStringLiteral("Password:"), smtpPassRow);
  pager_->addTab(smtp, QStringLiteral("SMTP"));
  layout->addWidget(pager_);

  // textEdited fires for the user's typing but not for setText, so code that fills a field on the
  // user's behalf has to call fieldEdited itself.
  for (QLineEdit* e : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10})
    connect(e, &QLineEdit::textEdited, this, &TEMailCfg1::fieldEdited);
  connect(CMBTYPE, &QComboBox::activated, this, &TEMailCfg1::fieldEdited);
  // Comes on Return or when the field loses the focus, so the other page's fields are filled in
  // after the entry is complete and not at each key.
  connect(Edit2, &QLineEdit::editingFinished, this, &TEMailCfg1::Edit2Exit);
  connect(Edit5, &QLineEdit::editingFinished, this, &TEMailCfg1::Edit5Exit);
  Edit2->installEventFilter(this);
  Edit7->installEventFilter(this);
  setTabOrder(Edit6, Edit1);
  PopupMenu1 = new FieldMenu(this, {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10},
                             {{FieldMenu::Role::Cut, "mnuCut1", QStringLiteral("C&ut")},
                              {FieldMenu::Role::Copy, "mnuCopy1", QStringLiteral("&Copy")},
                              {FieldMenu::Role::Paste, "mnuPaste1", QStringLiteral("Paste")}},
                             FieldMenu::Cut::WholeField);
  // Stays off until OpenAccountTable has opened the store.
  setFieldsEnabled(false);
}

void TEMailCfg1::mnuCut1Click() { PopupMenu1->cut(); }
void TEMailCfg1::mnuCopy1Click() { PopupMenu1->copy(); }
void TEMailCfg1::mnuPaste1Click() { PopupMenu1->paste(); }

// The first change to a browsed row makes it an edited one, which is what lets store() write it. A
// new row stays Inserting, so that store() can still tell it from a changed one, and changes made
// while showRow fills the fields do not count.
void TEMailCfg1::fieldEdited() {
  if (!filling_ && state_ == RowState::Browsing && index_ >= 0) state_ = RowState::Editing;
}

// Close is left out, so the dialog can still be closed from its own button when the store did not
// open.
void TEMailCfg1::setFieldsEnabled(bool on) {
  pager_->setEnabled(on);
  for (QToolButton* b : buttons_)
    if (b->objectName() != QLatin1String("TCancelBtn")) b->setEnabled(on);
}

// The accounts are read again at each showing, since closeEvent closes the store and empties the
// rows.
void TEMailCfg1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  using colors::Kind;
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{Kind::GlowButton,
        {"TAddBtn", "TEditBtn", "TSaveBtn", "TPriorBtn", "TNextBtn", "TDeleteBtn", "TCancelBtn",
         "THelpBtn"}}},
      {"TAddBtn", "TEditBtn", "TSaveBtn", "TPriorBtn", "TNextBtn", "TDeleteBtn", "TCancelBtn",
       "THelpBtn"}};
  colors::applySchemeColoring(this, table, Globals1);
  OpenAccountTable();
}

void TEMailCfg1::closeEvent(QCloseEvent* event) {
  store_.close();  // an unsaved change is dropped
  rows_.clear();
  index_ = -1;
  state_ = RowState::Browsing;
  QDialog::closeEvent(event);
}

// Opens the store and shows the first account, or starts a new one when there is none. When
// opening fails, the fields are blanked and disabled, the store's error is shown and the result is
// false.
bool TEMailCfg1::OpenAccountTable() {
  CMBTYPE->setCurrentIndex(1);
  rows_.clear();
  index_ = -1;
  state_ = RowState::Browsing;
  const QString folder = folder_.isEmpty() ? Globals1.ROOTPATH : folder_;
  if (!store_.open(folder, keys_.get())) {
    setFieldsEnabled(false);
    row_ = EMailAccount{};
    showRow();
    ui::prompter().message(this, QMessageBox::NoIcon, applicationTitle(), store_.error(),
                           QMessageBox::Ok, QMessageBox::Ok);
    return false;
  }
  setFieldsEnabled(true);
  // Told once in the life of this dialog object, not at each opening.
  if (!store_.passwords()->persistent() && !warnedMemory_) {
    warnedMemory_ = true;
    ui::prompter().message(this, QMessageBox::NoIcon, applicationTitle(),
                           QStringLiteral("No password store answers on this desktop: passwords "
                                          "are kept only until the program ends."),
                           QMessageBox::Ok, QMessageBox::Ok);
  }
  // Must come before the test for an empty list, as it fills rows_.
  reload(0);
  if (rows_.empty()) TAddBtnClick();
  Edit6->setFocus();
  return true;
}

// Reads the rows again and shows the one with keepId, or the first when none has it. With IDs 3, 5
// and 9, keepId 5 gives index_ 1 and keepId 0 gives index_ 0. Without rows index_ is -1 and a
// blank row is shown. Unsaved field contents are lost, because state_ returns to Browsing and the
// fields are filled anew.
void TEMailCfg1::reload(qint64 keepId) {
  rows_ = store_.accounts().value_or(std::vector<EMailAccount>{});
  index_ = rows_.empty() ? -1 : 0;
  for (int i = 0; i < int(rows_.size()); ++i)
    if (rows_[i].ID == keepId) index_ = i;
  row_ = index_ >= 0 ? rows_[index_] : EMailAccount{};
  state_ = RowState::Browsing;
  showRow();
}

void TEMailCfg1::showRow() {
  // Keeps fieldEdited from taking the filling for a change by the user.
  filling_ = true;
  Edit1->setText(row_.AccountName);
  Edit2->setText(row_.POPServerName);
  Edit3->setText(QString::number(row_.POPServerPort));
  Edit4->setText(row_.POPServerUser);
  Edit5->setText(row_.POPServerPassword);
  Edit6->setText(row_.SMTPUserEMail);
  Edit7->setText(row_.SMTPServerName);
  Edit8->setText(QString::number(row_.SMTPPort));
  Edit9->setText(row_.SMTPServerUser);
  Edit10->setText(row_.SMTPServerPassword);
  // Any SMTPAuth other than 0 shows as the second entry.
  CMBTYPE->setCurrentIndex(row_.SMTPAuth == 0 ? 0 : 1);
  filling_ = false;
}

// Copies the fields into row_ but leaves its ID alone, so the row keeps its identity when it is
// saved.
void TEMailCfg1::readFields() {
  row_.AccountName = Edit1->text();
  row_.POPServerName = Edit2->text();
  row_.POPServerPort = Edit3->text().toInt();
  row_.POPServerUser = Edit4->text();
  row_.POPServerPassword = Edit5->text();
  row_.SMTPUserEMail = Edit6->text();
  row_.SMTPServerName = Edit7->text();
  row_.SMTPPort = Edit8->text().toInt();
  row_.SMTPServerUser = Edit9->text();
  row_.SMTPServerPassword = Edit10->text();
  row_.SMTPAuth = CMBTYPE->currentIndex() == 0 ? 0 : 1;
}

// Writes a pending change. True means the caller may go on: nothing was pending, a blank new row
// was dropped, or the row was saved. False means the save failed and was reported; state_ and the
// fields are left as they were, so the user can try again.
bool TEMailCfg1::store() {
  if (state_ == RowState::Browsing) return true;
  readFields();
  // A new row the user left blank is no account: it is dropped, never stored.
  if (state_ == RowState::Inserting && row_.AccountName.trimmed().isEmpty() &&
      row_.POPServerName.trimmed().isEmpty() && row_.POPServerUser.trimmed().isEmpty() &&
      row_.SMTPUserEMail.trimmed().isEmpty() && row_.SMTPServerName.trimmed().isEmpty() &&
      row_.SMTPServerUser.trimmed().isEmpty()) {
    reload(0);
    return true;
  }
  if (!store_.save(row_)) {
    ui::prompter().message(this, QMessageBox::NoIcon, applicationTitle(), store_.error(),
                           QMessageBox::Ok, QMessageBox::Ok);
    return false;
  }
  // Reading again by ID finds the saved row wherever it now stands in the list.
  reload(row_.ID);
  return true;
}

// A pending change is stored first; if that fails, the user stays on that row and no new one
// begins. index_ keeps its old value while the new row is shown, so state_ has to be tested before
// index_ is relied on.
void TEMailCfg1::TAddBtnClick() {
  if (!store_.isOpen() || !store()) return;
  row_ = AccountStore::newAccount();
  state_ = RowState::Inserting;
  showRow();
  Edit6->setFocus();
}

void TEMailCfg1::TEditBtnClick() {
  if (store_.isOpen() && index_ >= 0 && state_ == RowState::Browsing) state_ = RowState::Editing;
}

void TEMailCfg1::TSaveBtnClick() {
  if (!store_.isOpen() || state_ == RowState::Browsing) return;
  readFields();
  // The second argument says whether the SMTP page is in front. On a problem nothing is stored,
  // the row stays pending and the focus goes to the field concerned.
  if (const auto problem = ValidateAccount(row_, pager_->currentIndex() == 1)) {
    ui::prompter().message(this, QMessageBox::NoIcon, applicationTitle(), problem->message,
                           QMessageBox::Ok, QMessageBox::Ok);
    // Stays where it is when fieldOf knows no field for the problem.
    if (QLineEdit* e = fieldOf(int(problem->field))) e->setFocus();
    return;
  }
  // The result is not needed: store() reports its own failure.
  store();
}

// Stores a pending change before moving, even when there is nowhere to go. On the last of three
// rows Next asks for index 3: the change is saved, then the range test returns and the row stays.
void TEMailCfg1::moveTo(int index) {
  if (!store_.isOpen()) return;
  // Noted before store(), whose reload sets state_ back to Browsing.
  const bool inserted = state_ == RowState::Inserting;
  if (!store()) return;
  if (inserted) return;  // the stored new row is the one shown now
  // Tested after store(), because that may have read rows_ again.
  if (index < 0 || index >= int(rows_.size())) return;
  index_ = index;
  row_ = rows_[index_];
  showRow();
}

void TEMailCfg1::TPriorBtnClick() { moveTo(index_ - 1); }
void TEMailCfg1::TNextBtnClick() { moveTo(index_ + 1); }

void TEMailCfg1::TDeleteBtnClick() {
  if (!store_.isOpen()) return;
  // A new row is not in the store yet, so dropping it means only going back to the stored ones.
  if (state_ == RowState::Inserting || index_ < 0) {
    reload(0);
    return;
  }
  // Kept because reload(0) moves index_ to the first row.
  const int at = index_;
  if (!store_.remove(row_.ID)) {
    ui::prompter().message(this, QMessageBox::NoIcon, applicationTitle(), store_.error(),
                           QMessageBox::Ok, QMessageBox::Ok);
    return;
  }
  reload(0);
  if (!rows_.empty()) {
    // Shows the row that moved into the gap, or the new last one. Of three rows, removing index 2
    // leaves two and min(2, 1) gives 1; removing index 0 shows index 0 again.
    index_ = std::min(at, int(rows_.size()) - 1);
    row_ = rows_[index_];
    showRow();
  }
}

void TEMailCfg1::TCancelBtnClick() { close(); }

// Replaces both user names, filled or not. setText does not emit textEdited, hence the call to
// fieldEdited.
void TEMailCfg1::CpyUsrBtnClick() {
  if (Edit6->text().trimmed().isEmpty()) return;
  Edit4->setText(Edit6->text());
  Edit9->setText(Edit6->text());
  fieldEdited();
}

// smtpServerAfterPop works out the SMTP server from both entries. Only a different result marks
// the row as changed, so merely leaving the field does not.
void TEMailCfg1::Edit2Exit() {
  const QString smtp = smtpServerAfterPop(Edit2->text(), Edit7->text());
  if (smtp != Edit7->text()) {
    Edit7->setText(smtp);
    fieldEdited();
  }
}

// Offers the POP3 password for SMTP only while that field is empty; one already entered is never
// replaced.
void TEMailCfg1::Edit5Exit() {
  if (Edit10->text().isEmpty() && !Edit5->text().isEmpty()) {
    Edit10->setText(Edit5->text());
    fieldEdited();
  }
}

// Maps a validation problem to its input field. A value without a case here falls through to
// nullptr, which the caller must test.
QLineEdit* TEMailCfg1::fieldOf(int field) {
  switch (AccountField(field)) {
    case AccountField::AccountName: return Edit1;
    case AccountField::POPServerName: return Edit2;
    case AccountField::POPServerUser: return Edit4;
    case AccountField::POPServerPassword: return Edit5;
    case AccountField::SMTPUserEMail: return Edit6;
    case AccountField::SMTPServerName: return Edit7;
    case AccountField::SMTPServerUser: return Edit9;
    case AccountField::SMTPServerPassword: return Edit10;
  }
  return nullptr;
}

}  // namespace vardex::mail
