/*
 * Shows tips one at a time in a small window that stays on top, in one of two modes. On each
 * showing FormShow picks the mode from Globals1.TIPS_TOPIC, reads the matching tip file into book_
 * and chooses the first row; SetTips then displays the row and moves the book on. Next repeats
 * SetTips, drawing a new random row first in quick mode. A topic changed while the window is open
 * therefore takes effect only at the next showing.
 */
#include "vardex/tools/TQuikTips1.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include "common/paths.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/Globals.h"
#include "vardex/browse/Controls.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex {

TQuikTips1::TQuikTips1(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("TQuikTips1"));
  setWindowTitle(QStringLiteral("Getting Started with Brontel"));
  setModal(false);
  // The upper bound of bounded() is exclusive, hence the + 1: a highest row of 5 calls bounded(1,
  // 6) and yields 1 to 5. The range needs highest to be at least 1; TipBook::pickRandom calls this
  // only when rows were read.
  random = [](int highest) { return int(QRandomGenerator::global()->bounded(1, highest + 1)); };
  auto* column = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  Image1 = new QLabel(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  const QString bulb = pictures::pathOf(Globals1.ROOTPATH, QStringLiteral("BulbOn.Bmp"));
  if (!bulb.isEmpty()) Image1->setPixmap(QPixmap(bulb).scaled(32, 32, Qt::KeepAspectRatio));
  Label1 = new QLabel(QStringLiteral("Getting Started with ...."), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setWordWrap(true);
  top->addWidget(Image1);
  top->addWidget(Label1, 1);
  column->addLayout(top);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  column->addWidget(Memo1, 1);
  CHKSTART = new QCheckBox(QStringLiteral("Do Not Show on Start Up"), this);
  CHKSTART->setObjectName(QStringLiteral("CHKSTART"));
  CHKSTART->setToolTip(QStringLiteral("Do Not Show on Start Up"));
  connect(CHKSTART, &QCheckBox::clicked, this, &TQuikTips1::CHKSTARTClick);
  column->addWidget(CHKSTART);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  addDialogButtons<TQuikTips1>(this, buttons,
                               {{"OKBtn1", "  Next", "Go to the Next Tip", &TQuikTips1::OKBtn1Click},
                                {"CancelBtn", "Cancel", "Close Quick Tip Window", &TQuikTips1::CancelBtnClick},
                                {"HelpBtn", "Help", "Help with Quick Tips", &TQuikTips1::HelpBtnClick}});
  column->addLayout(buttons);
  setFixedSize(440, 300);
}

void TQuikTips1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TQuikTips1::FormShow() {
  InitColors();
  QFont font = Memo1->font();
  quick_ = Globals1.TIPS_TOPIC == u"X";
  if (!quick_) {
    book_.read(common::joinPath(Globals1.ROOTPATH, QStringLiteral("StartTip.Txt")));
    font.setPointSize(9);
    // Must come after read, because a letter without a range takes its last row from the number of
    // rows read. An empty TIPS_TOPIC passes a null QChar, which matches no topic and so takes that
    // path.
    book_.startTopic(Globals1.TIPS_TOPIC.isEmpty() ? QChar() : Globals1.TIPS_TOPIC.at(0));
    Label1->setText(book_.title());
    CHKSTART->show();
  } else {
    book_.read(common::joinPath(Globals1.ROOTPATH, QStringLiteral("TipHelp.Txt")));
    font.setPointSize(12);
    // Also depends on read having run, since the row is drawn from the rows just read. Label1 is
    // not set in this mode and keeps its earlier text.
    book_.pickRandom(random);
    CHKSTART->hide();
  }
  Memo1->setFont(font);
  SetTips();
}

void TQuikTips1::SetTips() {
  Memo1->clear();
  Memo1->setPlainText(book_.showAndAdvance(quick_).join(u'\n'));
}

void TQuikTips1::OKBtn1Click() {
  // SetTips has already moved the book one row on, and this draw overrides that step. Start tips
  // need no such call: the step itself is their next tip.
  if (quick_) book_.pickRandom(random);
  SetTips();
}

void TQuikTips1::CancelBtnClick() { close(); }

void TQuikTips1::HelpBtnClick() { emit helpRequested(QStringLiteral("introduction.htm")); }

// The box says "do not show" while the flag means "show", hence the negation: ticked stores false.
// The clicked signal comes from user action and not from setChecked, so setting the box in code
// leaves the flag alone.
void TQuikTips1::CHKSTARTClick() { Globals1.STARTTIPS_FLG = !CHKSTART->isChecked(); }

void TQuikTips1::InitColors() {
  const QStringList buttons{QStringLiteral("OKBtn1"), QStringLiteral("CancelBtn"), QStringLiteral("HelpBtn")};
  const colors::WindowColoring table{
      colors::Row::QuickTips,
      true,
      {{colors::Kind::GradientLabel, {QStringLiteral("Label1")}},
       {colors::Kind::List, {QStringLiteral("Memo1")}},
       {colors::Kind::PlainLabel, {QStringLiteral("CHKSTART")}},
       {colors::Kind::GlowButton, buttons}},
      QStringList{QStringLiteral("Memo1"), QStringLiteral("CHKSTART"), QStringLiteral("Label1")} + buttons};
  colors::applySchemeColoring(this, table, Globals1);
}

}  // namespace vardex
