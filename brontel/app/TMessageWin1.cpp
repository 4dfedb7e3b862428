/*
 * Asks the user to confirm a message, with question and answer both passing through the main
 * window's shared state. The caller fills MESSAGEWIN_MSG before calling ask(). The cancel flag is
 * set beforehand and in this dialog only OK clears it, so closing the window any other way counts
 * as a refusal.
 */
#include "brontel/app/TMessageWin1.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/TTamsel1.h"
#include "platform/ui/Prompter.h"

namespace brontel {

TMessageWin1::TMessageWin1(TTamsel1& main, QWidget* parent) : QDialog(parent), main_(main) {
  setObjectName(QStringLiteral("TMessageWin1"));
  setWindowTitle(QStringLiteral("Message Window"));
  setFixedSize(328, 170);
  auto* column = new QVBoxLayout(this);
  Label1_ = makeNamed<QLabel>(this, "Label1");
  Label1_->setAlignment(Qt::AlignCenter);
  Label1_->setWordWrap(true);
  column->addWidget(Label1_, 1);
  auto* row = new QHBoxLayout;
  auto* ok = makeButton(this, "OKBtn", QStringLiteral("OK"), QStringLiteral("Close Window"));
  auto* cancel =
      makeButton(this, "CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Close Window"));
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addStretch(1);
  column->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &TMessageWin1::OKBtnClick);
  connect(cancel, &QPushButton::clicked, this, &TMessageWin1::CancelBtnClick);
}

bool TMessageWin1::ask() {
  // The show event runs this again, but calling it here as well means an OK left from an earlier
  // question cannot count if the dialog is never shown.
  FormShow();
  ui::prompter().exec(this);
  return !main_.CANCEL_FLG;
}

void TMessageWin1::FormShow() {
  Label1_->setText(main_.MESSAGEWIN_MSG);
  main_.CANCEL_FLG = true;
}

void TMessageWin1::OKBtnClick() {
  main_.CANCEL_FLG = false;
  accept();
}

void TMessageWin1::CancelBtnClick() {
  main_.CANCEL_FLG = true;
  reject();
}

void TMessageWin1::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

}  // namespace brontel
