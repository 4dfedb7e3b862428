/*
 * Shows an introductory tour one page at a time, in a dialog that stays above other windows. The
 * whole text sits in the hidden Memo2_; ShowQuickStartPage cuts one page's lines out of it and
 * puts them centred in Memo1_. wkIndex_ holds the current page, counted from 1, and the Next and
 * Back handlers change it before they redraw. Every show event starts the tour again at page 1.
 */
#include "brontel/app/TQuikStart1.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/HelpTopics.h"
#include "brontel/app/TTamsel1.h"

namespace brontel {

TQuikStart1::TQuikStart1(TTamsel1& main, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint), main_(main) {
  setObjectName(QStringLiteral("TQuikStart1"));
  setWindowTitle(QStringLiteral("Getting Started"));
  resize(646, 418);
  auto* column = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto* next = makeButton(this, "NextBtn", QStringLiteral("Next"));
  auto* prev = makeButton(this, "PrevBtn", QStringLiteral("Back"));
  auto* close = makeButton(this, "CloseBtn", QStringLiteral("Close"));
  bar->addWidget(prev);
  bar->addWidget(next);
  bar->addStretch(1);
  bar->addWidget(close);
  column->addLayout(bar);
  Memo1_ = makeNamed<QTextEdit>(this, "Memo1");
  Memo1_->setReadOnly(true);
  QFont f = Memo1_->font();
  f.setPointSize(16);
  Memo1_->setFont(f);
  column->addWidget(Memo1_, 1);
  Memo2_ = makeNamed<QPlainTextEdit>(this, "Memo2");
  Memo2_->setPlainText(quickStartLines().join(u'\n'));
  Memo2_->hide();
  connect(next, &QPushButton::clicked, this, &TQuikStart1::NextBtnClick);
  connect(prev, &QPushButton::clicked, this, &TQuikStart1::PrevBtnClick);
  connect(close, &QPushButton::clicked, this, &TQuikStart1::CloseBtnClick);
}

void TQuikStart1::FormShow() {
  wkIndex_ = 1;
  ShowQuickStartPage(wkIndex_);
}

void TQuikStart1::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

// The memo is split again on each call, so the page ranges must count lines exactly as
// quickStartLines() delivers them.
void TQuikStart1::ShowQuickStartPage(int page) {
  const QStringList text = Memo2_->toPlainText().split(u'\n');
  showCentredLines(Memo1_, linesOf(text, quickStartPageRange(page)));
}

void TQuikStart1::NextBtnClick() {
  // After the last page the tour starts again at the first.
  wkIndex_ = wkIndex_ < quickStartPageCount() ? wkIndex_ + 1 : 1;
  ShowQuickStartPage(wkIndex_);
}

// Unlike Next, Back does not wrap: on page 1 it returns without redrawing, and from page 2 it
// shows page 1.
void TQuikStart1::PrevBtnClick() {
  if (wkIndex_ <= 1) {
    wkIndex_ = 1;
    return;
  }
  --wkIndex_;
  ShowQuickStartPage(wkIndex_);
}

void TQuikStart1::CloseBtnClick() { close(); }

}  // namespace brontel
