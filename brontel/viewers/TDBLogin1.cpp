/*
 * Asks for a password, and on request a user ID, and hands both back through the shared state. The
 * opener chooses with setUserAsked whether the ID is wanted, then calls FormActivate to load the
 * fields, as showEvent does not do it. OK writes the fields back; Cancel only raises CANCEL_FLG.
 */
#include "brontel/viewers/TDBLogin1.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"

namespace brontel {

TDBLogin1::TDBLogin1(TabHost& host, QWidget* parent) : QDialog(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("TDBLogin1"));
  setWindowTitle(QStringLiteral("Sign onto Database"));
  resize(325, 156);
  auto* column = new QVBoxLayout(this);
  column->addWidget(new QLabel(QStringLiteral("Enter User ID and Password. Click OK."), this));
  auto* form = new QGridLayout;
  Label1_ = makeNamed<QLabel>(this, "Label1");
  Label1_->setText(QStringLiteral("Enter User ID:"));
  UserID_ = makeNamed<QLineEdit>(this, "UserID");
  auto* label2 = makeNamed<QLabel>(this, "Label2");
  label2->setText(QStringLiteral("Enter Password:"));
  Password_ = makeNamed<QLineEdit>(this, "Password");
  Password_->setEchoMode(QLineEdit::Password);
  Password_->setToolTip(QStringLiteral("Enter correct password"));
  form->addWidget(Label1_, 0, 0);
  form->addWidget(UserID_, 0, 1);
  form->addWidget(label2, 1, 0);
  form->addWidget(Password_, 1, 1);
  column->addLayout(form);
  auto* row = new QHBoxLayout;
  auto* ok = makeButton(this, "OKBtn", QStringLiteral("OK"));
  auto* cancel = makeButton(this, "CancelBtn", QStringLiteral("Cancel"));
  auto* help = makeButton(this, "HelpBtn", QStringLiteral("Help"));
  // Enter in a field is OK; the buttons must not take it first.
  for (QPushButton* b : {ok, cancel, help}) b->setAutoDefault(false);
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(help);
  column->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &TDBLogin1::OKBtnClick);
  connect(cancel, &QPushButton::clicked, this, &TDBLogin1::CancelBtnClick);
  connect(help, &QPushButton::clicked, this, &TDBLogin1::HelpBtnClick);
  connect(UserID_, &QLineEdit::returnPressed, this, &TDBLogin1::OKBtnClick);
  connect(Password_, &QLineEdit::returnPressed, this, &TDBLogin1::OKBtnClick);
  setUserAsked(false);
}

// Call it before FormActivate, which picks the focus by this setting. A hidden ID field still
// takes part: it is filled from USER_ID, and OK writes it back.
void TDBLogin1::setUserAsked(bool asked) {
  userAsked_ = asked;
  Label1_->setVisible(asked);
  UserID_->setVisible(asked);
}

void TDBLogin1::FormActivate() {
  UserID_->setText(state_.USER_ID);
  Password_->setText(state_.PASSWORD);
  // Cleared at each activation, so a cancel from an earlier use is not taken for one now.
  state_.CANCEL_FLG = false;
  // The cursor goes to the ID only when it is asked for and still blank; spaces alone count as
  // blank.
  if (!userAsked_ || !UserID_->text().trimmed().isEmpty())
    Password_->setFocus();
  else
    UserID_->setFocus();
}

void TDBLogin1::OKBtnClick() {
  // Stored before accept closes the dialog, and exactly as typed, without trimming.
  state_.USER_ID = UserID_->text();
  state_.PASSWORD = Password_->text();
  accept();
}

// USER_ID and PASSWORD keep their earlier values, so the flag or the dialog result has to be
// checked before using them.
void TDBLogin1::CancelBtnClick() {
  state_.CANCEL_FLG = true;
  reject();
}

void TDBLogin1::HelpBtnClick() { host_.mnuHelpContClick(); }

void TDBLogin1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
}

}  // namespace brontel
