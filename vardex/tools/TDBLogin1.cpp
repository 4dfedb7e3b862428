/*
 * Asks for a user id and a password and passes the answer back through Globals1 instead of return
 * values. On showing, FormShow loads both boxes from Globals1 and clears CANCEL_FLG; OK then
 * writes the boxes back, while Cancel sets the flag and writes neither. Each way of closing
 * empties the password box, so a reused dialog depends on FormShow to fill it again.
 */
#include "vardex/tools/TDBLogin1.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "vardex/app/Globals.h"
#include "vardex/browse/Controls.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex {

TDBLogin1::TDBLogin1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TDBLogin1"));
  setWindowTitle(QStringLiteral("Login to Database File"));
  auto* column = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  Label1 = new QLabel(QStringLiteral("Enter User ID:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  UserID = new QLineEdit(this);
  UserID->setObjectName(QStringLiteral("UserID"));
  Label2 = new QLabel(QStringLiteral("Enter Password:"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Password = new QLineEdit(this);
  Password->setObjectName(QStringLiteral("Password"));
  Password->setEchoMode(QLineEdit::Password);
  Password->setMinimumWidth(220);
  // The mask character is "*" in every style.
  Password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  form->addRow(Label1, UserID);
  form->addRow(Label2, Password);
  column->addLayout(form);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  addDialogButtons<TDBLogin1>(
      this, buttons,
      {{"OKBtn1", "OK", "Click OK to Open the Database File", &TDBLogin1::OKBtn1Click},
       {"CancelBtn", "Cancel", "Cancel opening the Database File", &TDBLogin1::CancelBtnClick},
       {"HelpBtn", "Help", "Help with Entering User ID and Password to Open Database File",
        &TDBLogin1::HelpBtnClick}});
  column->addLayout(buttons);
  // The button is found by the name given in the table above and used without a null check, so
  // this must follow addDialogButtons and the two strings must match.
  auto* ok = findChild<QPushButton*>(QStringLiteral("OKBtn1"));
  ok->setDefault(true);
  connect(UserID, &QLineEdit::returnPressed, this, &TDBLogin1::OKBtn1Click);
  connect(Password, &QLineEdit::returnPressed, this, &TDBLogin1::OKBtn1Click);
}

void TDBLogin1::hideUserId() {
  Label1->hide();
  UserID->hide();
}

void TDBLogin1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Runs on each showing, so text put into the boxes beforehand is overwritten by the Globals1
// values. Clearing CANCEL_FLG here keeps a Cancel from an earlier showing from being taken for the
// answer to this one. Focus goes to the password box when hideUserId was called, since a hidden
// box cannot take typing.
void TDBLogin1::FormShow() {
  InitColors();
  UserID->setText(Globals1.USER_ID);
  Password->setText(Globals1.PASSWORD);
  Globals1.CANCEL_FLG = false;
  (UserID->isHidden() ? Password : UserID)->setFocus();
}

void TDBLogin1::InitColors() {
  const QStringList buttons{QStringLiteral("OKBtn1"), QStringLiteral("CancelBtn"), QStringLiteral("HelpBtn")};
  const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{colors::Kind::Entry, {QStringLiteral("UserID"), QStringLiteral("Password")}},
       {colors::Kind::PlainLabel, {QStringLiteral("Label1"), QStringLiteral("Label2")}},
       {colors::Kind::GlowButton, buttons}},
      QStringList{QStringLiteral("UserID"), QStringLiteral("Password"), QStringLiteral("Label1"),
                  QStringLiteral("Label2")} +
          buttons};
  colors::applySchemeColoring(this, table, Globals1);
}

void TDBLogin1::OKBtn1Click() {
  // This also runs when the user id box is hidden. The box then still holds what FormShow loaded,
  // so USER_ID gets its own value back.
  Globals1.USER_ID = UserID->text();
  Globals1.PASSWORD = Password->text();
  // The typed password does not linger in the box once handed over.
  Password->clear();
  accept();
}

void TDBLogin1::CancelBtnClick() {
  Globals1.CANCEL_FLG = true;
  Password->clear();
  QDialog::reject();
}

// QDialog calls this for the Escape key too, so the password box is emptied on that way out as
// well.
void TDBLogin1::reject() {
  Password->clear();
  QDialog::reject();
}

void TDBLogin1::HelpBtnClick() { emit helpRequested(QStringLiteral("viewing database files.htm")); }

}  // namespace vardex
