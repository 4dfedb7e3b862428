/*
 * Shows a two-column table of captions and system values that is refreshed while the window lives.
 * The constructor makes one pair of labels per caption and keeps them in names and values, where
 * the same index means the same row. GetSysData fills the value column from sysinfo::collect, so
 * the order of that list has to match the captions. Showing, activation and the OK button all lead
 * to GetSysData; Cancel closes the window.
 */
#include "vardex/tools/TSysInfo1.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "vardex/app/Globals.h"
#include "vardex/browse/Controls.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/tools/SysInfo.h"

namespace vardex {

TSysInfo1::TSysInfo1(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("TSysInfo1"));
  setWindowTitle(QStringLiteral("Display System Information"));
  setModal(false);
  auto* column = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const QStringList& captions = sysinfo::captions();
  for (int i = 0; i < captions.size(); ++i) {
    auto* name = new QLabel(captions[i], this);
    name->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* value = new QLabel(this);
    // Captions are numbered from 1 and values by the same number times 100, so the first row has
    // Label1 and Label100 and the fifteenth Label15 and Label1500. The two series do not meet as
    // long as there are fewer than 100 rows.
    value->setObjectName(QStringLiteral("Label%1").arg((i + 1) * 100));
    value->setMinimumWidth(300);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(name, i, 0);
    grid->addWidget(value, i, 1);
    names << name;
    values << value;
  }
  column->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  addDialogButtons<TSysInfo1>(this, buttons,
                              {{"OKBtn1", "OK", "Close About Window", &TSysInfo1::OKBtn1Click},
                               {"CancelBtn", "Cancel", "Close Window", &TSysInfo1::CancelBtnClick},
                               {"HelpBtn", "Help", "Help with Window", &TSysInfo1::HelpBtnClick}});
  column->addLayout(buttons);
}

void TSysInfo1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  InitColors();
  GetSysData();
}

bool TSysInfo1::event(QEvent* event) {
  // Refreshes when the user comes back from another window. A showing that also activates the
  // window reads the values twice. The event must still go on to QDialog::event, which dispatches
  // to handlers such as showEvent.
  if (event->type() == QEvent::WindowActivate) GetSysData();
  return QDialog::event(event);
}

void TSysInfo1::GetSysData() {
  const QStringList facts = sysinfo::collect();
  // Stops at the shorter list, so a missing fact leaves its label unchanged instead of indexing
  // past the end.
  for (int i = 0; i < values.size() && i < facts.size(); ++i) values[i]->setText(facts[i]);
  ++readings_;
}

void TSysInfo1::InitColors() {
  // The names are taken from the labels themselves, so the colouring follows the number of
  // captions without a second list to maintain.
  QStringList nameList, valueList;
  for (QLabel* l : names) nameList << l->objectName();
  for (QLabel* l : values) valueList << l->objectName();
  const QStringList buttons{QStringLiteral("OKBtn1"), QStringLiteral("CancelBtn"), QStringLiteral("HelpBtn")};
  const colors::WindowColoring table{colors::Row::SelectWindow,
                                     true,
                                     {{colors::Kind::PlainLabel, nameList},
                                      {colors::Kind::GradientLabel, valueList},
                                      {colors::Kind::GlowButton, buttons}},
                                     nameList + valueList + buttons};
  colors::applySchemeColoring(this, table, Globals1);
}

void TSysInfo1::OKBtn1Click() { GetSysData(); }
void TSysInfo1::CancelBtnClick() { close(); }
void TSysInfo1::HelpBtnClick() { emit helpRequested(QStringLiteral("About the brontel.htm")); }

}  // namespace vardex
