/*
 * Asks for a search text, leaves the answer in the shared state, and supplies the search by
 * position. The show event here only sets the focus, so FormShow has to be called separately
 * before each showing; otherwise the false CANCEL_FLG of an earlier OK would survive a cancel.
 */
#include "brontel/viewers/TDocFind1.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SharedState.h"

namespace brontel {

int findFrom(const QString& within, int start, const QString& text) {
  // Without this guard a start of 0 would reach indexOf as -1, which Qt counts from the end. An
  // empty within always gives 0. Example: "a" in "abcabc" from 2 is looked up from index 1, found
  // at index 3 and returned as 4.
  if (start < 1 || within.size() < start) return 0;
  const qsizetype at = within.indexOf(text, start - 1, Qt::CaseSensitive);
  return at < 0 ? 0 : int(at) + 1;
}

TDocFind1::TDocFind1(SharedState& state, QWidget* parent) : QDialog(parent), state_(state) {
  setObjectName(QStringLiteral("TDocFind1"));
  setWindowTitle(QStringLiteral("Find Text in Document or Text Files"));
  auto* column = new QVBoxLayout(this);
  auto* label = makeNamed<QLabel>(this, "Label1", QStringLiteral("Enter Letters or Numbers to Find"));
  Edit1_ = makeNamed<QLineEdit>(this, "Edit1");
  Edit1_->setToolTip(QStringLiteral("Search using exact match with letters or numbers entered here"));
  Edit1_->setMinimumWidth(320);
  label->setBuddy(Edit1_);
  column->addWidget(label);
  column->addWidget(Edit1_);
  auto* row = new QHBoxLayout;
  auto* ok = makeButton(this, "OKBtn", QStringLiteral("OK"), QStringLiteral("Run Search"));
  auto* cancel = makeButton(this, "CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Close Search Window"));
  auto* help = makeButton(this, "HelpBtn", QStringLiteral("Help"));
  ok->setDefault(true);
  row->addStretch(1);
  row->addWidget(ok);
  row->addWidget(cancel);
  row->addWidget(help);
  column->addLayout(row);
  connect(ok, &QPushButton::clicked, this, &TDocFind1::OKBtnClick);
  connect(cancel, &QPushButton::clicked, this, &TDocFind1::CancelBtnClick);
}

void TDocFind1::FormShow() {
  state_.CANCEL_FLG = true;
  state_.LASTSEARCH_POSITION = 1;
  state_.SEARCHSTRING.clear();
  // The last text stays but is selected, so typing replaces it.
  Edit1_->selectAll();
  Edit1_->setFocus();
}

void TDocFind1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Edit1_->setFocus();
}

// The text goes in as typed, untrimmed and possibly empty. Both fields are set before accept(), so
// they are ready when the dialog reports its result.
void TDocFind1::OKBtnClick() {
  state_.SEARCHSTRING = Edit1_->text();
  state_.CANCEL_FLG = false;
  accept();
}

void TDocFind1::CancelBtnClick() { reject(); }

}  // namespace brontel
