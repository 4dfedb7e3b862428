#include "brontel/organizer/OrganizeTab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/TTamsel1.h"

namespace brontel {

OrganizeTab::OrganizeTab(TTamsel1& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("TabOrgnz"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  column->addLayout(bar);
  Edit2_ = makeNamed<QLineEdit>(this, "Edit2");
  auto* help = makeButton(this, "HelpBtn7", tr("Help"));
  bar->addWidget(Edit2_, 1);
  bar->addWidget(help);
  TreeView1_ = makeNamed<QTreeWidget>(this, "TreeView1");
  TreeView1_->setHeaderHidden(true);
  column->addWidget(TreeView1_, 1);
  connect(help, &QPushButton::clicked, &main_, &TTamsel1::mnuHelpContClick);
}

void OrganizeTab::InitOrganizerTree() {}
void OrganizeTab::OpenDataFile() {}
void OrganizeTab::OpenDataFile2() {}
void OrganizeTab::LoadOrganizerTree() {}
void OrganizeTab::LoadListCombos() {}
void OrganizeTab::closeDataFiles() {}
void OrganizeTab::focusListName() { Edit2_->setFocus(); }

}  // namespace brontel
