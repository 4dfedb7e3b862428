/*
 * Runs the text-search prompt and exchanges data with its caller through Globals1. SEARCH_SOURCE
 * must be set before the window is shown, because showEvent calls FormShow, which reads it to
 * choose the instruction line. The OK and Cancel handlers write SEARCHSTRING first and then end
 * the dialog. The constructor builds the widgets and gives them the object names that the coloring
 * table lists.
 */
#include "vardex/viewers/TTextSrch1.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex {

namespace {

// The strings are object names set in the constructor, so a widget renamed there must be renamed
// here too. The table is static: it is built on the first call and the returned reference stays
// valid afterwards.
const colors::WindowColoring& coloring() {
  using colors::Kind;
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{Kind::HeaderPanel, {"Frame1"}},
       {Kind::SmoothLabel, {"Label1"}},
       {Kind::GlowButton, {"OKBtn1", "CancelBtn", "HelpBtn"}}},
      {"Text1", "Label1", "OKBtn1", "CancelBtn", "HelpBtn"}};
  return table;
}

// Finds the main window by testing which top-level widget also implements FrameHost, so the dialog
// needs no host passed in. Returns null when there is none, which callers must check.
FrameHost* frameHost() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* host = dynamic_cast<FrameHost*>(w)) return host;
  return nullptr;
}

}  // namespace

TTextSrch1::TTextSrch1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TTextSrch1"));
  setWindowTitle(QStringLiteral("Search for Text"));
  setModal(true);

  Frame1 = new GradientPanel(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setCaption(QStringLiteral("Search for Text"));
  Label1 = new GradientPanel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setToolTip(QStringLiteral("Enter letters and/or numbers to match"));
  Text1->setPlaceholderText(Text1->toolTip());
  OKBtn1 = new QPushButton(QStringLiteral("OK"), this);
  OKBtn1->setObjectName(QStringLiteral("OKBtn1"));
  OKBtn1->setDefault(true);
  CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  HelpBtn = new QPushButton(QStringLiteral("Help"), this);
  HelpBtn->setObjectName(QStringLiteral("HelpBtn"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Frame1);
  layout->addWidget(Label1);
  layout->addWidget(Text1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {OKBtn1, CancelBtn, HelpBtn}) buttons->addWidget(b);
  layout->addLayout(buttons);
  resize(460, 170);

  connect(OKBtn1, &QPushButton::clicked, this, &TTextSrch1::OKBtn1Click);
  connect(Text1, &QLineEdit::returnPressed, this, &TTextSrch1::OKBtn1Click);
  connect(CancelBtn, &QPushButton::clicked, this, &TTextSrch1::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TTextSrch1::HelpBtnClick);
}

void TTextSrch1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TTextSrch1::InitColors() { colors::applySchemeColoring(this, coloring(), Globals1); }

// Runs at every show, so the colors and the instruction follow the current globals even when the
// same dialog object is used again. A SEARCH_SOURCE other than "D" or "T" leaves the previous
// caption in place.
void TTextSrch1::FormShow() {
  InitColors();
  if (Globals1.SEARCH_SOURCE == u"D") {
    Label1->setCaption(QStringLiteral(
        "Enter Text below to Find in Selected Table Column. Use the Index button to select "
        "table column."));
  } else if (Globals1.SEARCH_SOURCE == u"T") {
    Label1->setCaption(QStringLiteral("Enter Text below to Find in Document."));
  }
  Text1->setFocus();
  // With the earlier text selected, typing replaces it, while OK repeats the same search.
  Text1->selectAll();
}

void TTextSrch1::OKBtn1Click() {
  // Stored before accept(), since the caller reads it once the dialog has ended. OK with an empty
  // field stores an empty string, the same value Cancel leaves.
  Globals1.SEARCHSTRING = Text1->text();
  accept();
}

void TTextSrch1::CancelBtnClick() {
  Globals1.SEARCHSTRING.clear();
  reject();
}

void TTextSrch1::HelpBtnClick() {
  if (FrameHost* host = frameHost()) {
    host->ShowHelpPage(QStringLiteral("searching for text in text and database.htm"));
  }
}

}  // namespace vardex
