/*
 * Lets the user pick a file type or type a name, choose where the search starts, and leaves the
 * answer for the caller to collect. The start is kept in start_, which has three states: no value
 * means the shown folder, an empty string means the beginning of the disk, and other text is a
 * chosen folder. The check box, the "..." button and OK write it, and takeStartFolder hands it
 * over and clears it. The filter entry and mask are set when OK is pressed, so they mean nothing
 * new after Cancel.
 */
#include "vardex/browse/TFindFile1.h"

#include "vardex/settings/GradientPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/Prompter.h"
#include "vardex/app/Globals.h"
#include "vardex/browse/Controls.h"
#include "vardex/browse/FindTypes.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex {

TFindFile1::TFindFile1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TFindFile1"));
  setWindowTitle(QStringLiteral("Find Files or File Types"));
  auto* layout = new QVBoxLayout(this);
  Frame1 = new GradientPanel(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setCaption(windowTitle());
  layout->addWidget(Frame1);
  auto* grid = new QGridLayout;
  auto* group = new QButtonGroup(this);
  const auto& types = findtypes::table();
  // Rows 0 to 17 fill the left column; row 18 starts the right one at its top.
  const int leftColumn = 18;
  for (int i = 0; i < int(types.size()); ++i) {
    auto* option = new QRadioButton(QString::fromUtf8(types[i].caption), this);
    option->setObjectName(QString::fromLatin1(types[i].button));
    option->setToolTip(QString::fromUtf8(types[i].hint));
    // The group makes the options exclusive across both columns.
    group->addButton(option, i);
    grid->addWidget(option, i < leftColumn ? i : i - leftColumn, i < leftColumn ? 0 : 1);
    options_ << option;
    if (i + 1 < int(types.size()))
      connect(option, &QRadioButton::clicked, this, &TFindFile1::RDFIND01Click);
    else
      connect(option, &QRadioButton::clicked, this, &TFindFile1::RDFIND34Click);
  }
  options_.first()->setChecked(true);  // FormCreate
  layout->addLayout(grid);

  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setToolTip(QStringLiteral("Enter File Name or Global Search Name"));
  connect(Text1, &QLineEdit::returnPressed, this, &TFindFile1::OKBtn1Click);
  // With 35 types the right column ends in grid row 16, so the name box lands in row 17, directly
  // below the typed name option.
  grid->addWidget(Text1, int(types.size()) - leftColumn, 1);

  auto* start = new QHBoxLayout;
  CHKBEGINFOLDER = new QCheckBox(QStringLiteral("Start from the Begining of Disk"), this);
  CHKBEGINFOLDER->setObjectName(QStringLiteral("CHKBEGINFOLDER"));
  CHKBEGINFOLDER->setToolTip(QStringLiteral("Start Searching from the Begining of Disk"));
  connect(CHKBEGINFOLDER, &QCheckBox::clicked, this, &TFindFile1::CHKBEGINFOLDERClick);
  StrtSrchBtn = new QPushButton(QStringLiteral("..."), this);
  StrtSrchBtn->setObjectName(QStringLiteral("StrtSrchBtn"));
  StrtSrchBtn->setToolTip(QStringLiteral("Set Starting Point for Search"));
  // Keeps this button from becoming the dialog's default button when it gets the focus.
  StrtSrchBtn->setAutoDefault(false);
  connect(StrtSrchBtn, &QPushButton::clicked, this, &TFindFile1::StrtSrchBtnClick);
  start->addWidget(CHKBEGINFOLDER);
  start->addWidget(StrtSrchBtn);
  start->addStretch();
  layout->addLayout(start);
  StartFolderLbl = new QLabel(this);
  StartFolderLbl->setObjectName(QStringLiteral("StartFolderLbl"));
  StartFolderLbl->setTextFormat(Qt::PlainText);
  layout->addWidget(StartFolderLbl);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  addDialogButtons<TFindFile1>(
      this, buttons,
      {{"OKBtn1", "OK", "Find First Instance of Database Files Selected Above", &TFindFile1::OKBtn1Click},
       {"CancelBtn", "Cancel", "Return to Main Window", &TFindFile1::CancelBtnClick},
       {"HelpBtn", "Help", "Help with Find Database Files Window", &TFindFile1::HelpBtnClick}});
  layout->addLayout(buttons);
  // Help is the dialog's default button; Enter in the name box still runs OK.
  if (auto* help = findChild<QPushButton*>(QStringLiteral("HelpBtn"))) help->setDefault(true);
}

// Hands the choice over once: a second call without a new choice returns no value. The check box
// is left as it is, so a ticked box can stand beside an unset start_.
std::optional<QString> TFindFile1::takeStartFolder() {
  auto out = start_;
  start_.reset();
  return out;
}

// Both folders serve the label alone; they don't alter start_.
void TFindFile1::setPlaces(const QString& shownFolder, const QString& diskRoot) {
  shownFolder_ = shownFolder;
  diskRoot_ = diskRoot;
  showStartFolder();
}

QString TFindFile1::shownStartFolder() const {
  // The ticked box outranks a chosen folder, in the same order as OK applies them.
  if (CHKBEGINFOLDER->isChecked()) return diskRoot_;
  if (start_ && !start_->isEmpty()) return *start_;
  return shownFolder_;
}

void TFindFile1::showStartFolder() {
  StartFolderLbl->setText(QStringLiteral("Search starts in: ") + shownStartFolder());
}

void TFindFile1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Done at each showing, so a color scheme changed while the dialog was closed is picked up.
  InitColors();
  // The label may be out of date, since takeStartFolder clears the choice without redrawing it.
  showStartFolder();
}

void TFindFile1::InitColors() {
  colors::WindowColoring table;
  table.row = colors::Row::SelectWindow;
  // The coloring finds controls by object name, so these strings must match the names given in the
  // constructor.
  QStringList choices{QStringLiteral("CHKBEGINFOLDER")};
  for (QRadioButton* o : options_) choices << o->objectName();
  const QStringList buttons{QStringLiteral("OKBtn1"), QStringLiteral("CancelBtn"),
                            QStringLiteral("HelpBtn")};
  table.controls = {{colors::Kind::HeaderPanel, {QStringLiteral("Frame1")}},
                    {colors::Kind::Entry, {QStringLiteral("Text1")}},
                    {colors::Kind::Choice, choices},
                    {colors::Kind::GlowButton, buttons}};
  table.boldList = QStringList{QStringLiteral("Text1")} + choices + buttons;
  colors::applySchemeColoring(this, table, Globals1);
}

// Sets the disk start again while the box is ticked, as an earlier takeStartFolder may have
// cleared it.
void TFindFile1::RDFIND01Click() {
  if (CHKBEGINFOLDER->isChecked()) start_ = QString();
}

void TFindFile1::RDFIND34Click() { Text1->setFocus(); }

void TFindFile1::CHKBEGINFOLDERClick() {
  // Unticking removes just the empty marker, leaving a real folder alone. Ticking has already
  // overwritten a folder chosen before, so ticking and unticking ends at the shown folder.
  if (CHKBEGINFOLDER->isChecked()) start_ = QString();
  else if (start_ && start_->isEmpty()) start_.reset();
  showStartFolder();
}

void TFindFile1::StrtSrchBtnClick() {
  const QString folder =
      ui::prompter().existingFolder(this, QStringLiteral("Set Starting Point for Search"), QString());
  // A cancelled folder prompt leaves the earlier choice and the box untouched.
  if (folder.isEmpty()) return;
  start_ = folder;
  // setChecked doesn't emit clicked, so CHKBEGINFOLDERClick doesn't run and the new folder stays
  // in start_.
  CHKBEGINFOLDER->setChecked(false);
  showStartFolder();
}

void TFindFile1::OKBtn1Click() {
  const auto& types = findtypes::table();
  int chosen = 0;
  // Positions in options_ equal rows of the type table, because the constructor fills both in one
  // loop.
  for (int i = 0; i < options_.size(); ++i)
    if (options_[i]->isChecked()) chosen = i;
  const findtypes::FindType& type = types[chosen];
  index_ = type.entry;
  // An empty extension list marks the typed name row; its text is used as typed apart from outer
  // spaces.
  mask_ = type.extensions.isEmpty() ? Text1->text().trimmed() : findtypes::maskOf(type);
  // Needed when the dialog is used again with the box still ticked: the last takeStartFolder
  // cleared start_, and without this line the search would not go back to the beginning of the
  // disk.
  if (CHKBEGINFOLDER->isChecked()) start_ = QString();
  accept();
}

void TFindFile1::CancelBtnClick() { reject(); }

void TFindFile1::HelpBtnClick() { emit helpRequested(QStringLiteral("Finding Files.htm")); }

}  // namespace vardex
