/*
 * Lets the user pick a transition effect, a starting album and a display time for a slide show.
 * The constructor builds the widgets and wires the buttons once, but leaves the lists empty; every
 * show event then runs FormShow, which refills them and resets the selections. OK writes the
 * display time and album to the shared Globals1, while the transition stays in the list, to be
 * read through transitionNumber and transitionName before the next showing rebuilds it.
 */
#include "vardex/viewers/thumbs/TQuikShow1.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/filters/TransitionEffects.h"
#include "vardex/app/Globals.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex {

namespace {

constexpr int kTimes = 12;  // 5 to 60 seconds in steps of 5

// Built on the first call and shared afterwards. The strings repeat the object names set in the
// constructor, so a renamed widget must be changed in both places.
const colors::WindowColoring& coloring() {
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{colors::Kind::HeaderPanel, {"Panel1"}},
       {colors::Kind::PlainLabel, {"Label1", "Label2", "Label3"}},
       {colors::Kind::Entry, {"CMBSSTIME", "CMBALBUM"}},
       {colors::Kind::GlowButton, {"OKBtn1", "CancelBtn", "HelpBtn"}}},
      {"Label1", "Label2", "Label3", "CMBSSTIME", "CMBALBUM", "OKBtn1", "CancelBtn", "HelpBtn"}};
  return table;
}

// The parent owns the new widget, so nothing here deletes it.
template <class W>
W* named(QWidget* parent, const char* name) {
  auto* w = new W(parent);
  w->setObjectName(QString::fromLatin1(name));
  return w;
}

}  // namespace

TQuikShow1::TQuikShow1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TQuikShow1"));
  setWindowTitle(QStringLiteral("Quick Slide Show"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  Panel1 = named<GradientPanel>(this, "Panel1");
  outer->addWidget(Panel1);
  auto* grid = new QGridLayout(Panel1);

  Label1 = named<QLabel>(Panel1, "Label1");
  Label1->setText(QStringLiteral("Select Transition Effect"));
  ListBox1 = named<QListWidget>(Panel1, "ListBox1");
  ListBox1->setToolTip(QStringLiteral("Transition List between pictures"));
  Label2 = named<QLabel>(Panel1, "Label2");
  Label2->setText(QStringLiteral("Select Starting Photo Album"));
  CMBALBUM = named<QComboBox>(Panel1, "CMBALBUM");
  Label3 = named<QLabel>(Panel1, "Label3");
  Label3->setText(QStringLiteral("Select Picture Display Time"));
  CMBSSTIME = named<QComboBox>(Panel1, "CMBSSTIME");
  OKBtn1 = named<QPushButton>(Panel1, "OKBtn1");
  OKBtn1->setText(QStringLiteral("OK"));
  OKBtn1->setToolTip(QStringLiteral("Run Quick Slide Show"));
  CancelBtn = named<QPushButton>(Panel1, "CancelBtn");
  CancelBtn->setText(QStringLiteral("Cancel"));
  CancelBtn->setToolTip(QStringLiteral("Close Quick Slide Show Window"));
  HelpBtn = named<QPushButton>(Panel1, "HelpBtn");
  HelpBtn->setText(QStringLiteral("Help"));
  // Push buttons in a QDialog are auto-default, which would let Enter in another field click one
  // of them.
  for (QPushButton* b : {OKBtn1, CancelBtn, HelpBtn}) b->setAutoDefault(false);

  grid->addWidget(Label1, 0, 0);
  // The list spans rows 1 to 5, reaching down beside the button row.
  grid->addWidget(ListBox1, 1, 0, 5, 1);
  grid->addWidget(Label2, 0, 1);
  grid->addWidget(CMBALBUM, 1, 1);
  grid->addWidget(Label3, 2, 1);
  grid->addWidget(CMBSSTIME, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(OKBtn1);
  buttons->addWidget(CancelBtn);
  buttons->addWidget(HelpBtn);
  grid->addLayout(buttons, 5, 1, Qt::AlignBottom);
  resize(480, 300);

  connect(OKBtn1, &QPushButton::clicked, this, &TQuikShow1::OKBtn1Click);
  connect(CancelBtn, &QPushButton::clicked, this, &TQuikShow1::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TQuikShow1::HelpBtnClick);
}

// Refilling at each showing picks up albums added since the last one, and drops earlier choices.
void TQuikShow1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TQuikShow1::FormShow() {
  colors::applySchemeColoring(this, coloring(), Globals1);
  ListBox1->clear();
  ListBox1->addItems(filters::transitionEffectNames());
  CMBSSTIME->clear();
  for (int i = 1; i <= kTimes; ++i) CMBSSTIME->addItem(QStringLiteral("%1 Seconds").arg(i * 5));
  CMBALBUM->clear();
  // Calling an empty std::function throws, hence the test; without a provider the album box stays
  // empty.
  if (albumNames) CMBALBUM->addItems(albumNames());
  if (CMBALBUM->count() > 0) CMBALBUM->setCurrentIndex(0);
  if (ListBox1->count() > 0) ListBox1->setCurrentRow(0);
  CMBSSTIME->setCurrentIndex(0);
}

// currentRow is -1 without a selection, giving 0; the first row gives 1.
int TQuikShow1::transitionNumber() const { return ListBox1->currentRow() + 1; }

QString TQuikShow1::transitionName() const {
  const QListWidgetItem* item = ListBox1->currentItem();
  return item ? item->text() : QString();
}

void TQuikShow1::OKBtn1Click() {
  Globals1.SLIDESHOW_FLG = true;
  // Must stay in step with the labels FormShow adds: index 0, "5 Seconds", gives 5000 and index 11
  // gives 60000. An index of -1 counts as 0.
  Globals1.SLIDE_INTERVAL = (std::max(0, CMBSSTIME->currentIndex()) + 1) * 5000;
  Globals1.SLIDE_ALBUM = CMBALBUM->currentText();
  // Comes last, so whatever reacts to the accepted dialog already finds the new values in
  // Globals1.
  accept();
}

void TQuikShow1::CancelBtnClick() { reject(); }

void TQuikShow1::HelpBtnClick() {
  emit helpRequested(QStringLiteral("view_picture_slide_show_music.htm"));
}

// The cast gives nullptr for a null pointer as well as for a widget of another class.
TQuikShow1* quickSlideShow(TToolWindows& tools) { return qobject_cast<TQuikShow1*>(tools.QuikShow1); }

}  // namespace vardex
