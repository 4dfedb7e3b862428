#include "brontel/share/DistributeTab.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/TTamsel1.h"

namespace brontel {

DistributeTab::DistributeTab(TTamsel1& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("TabDist"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  auto* toolBar13 = makeNamed<QToolBar>(this, "ToolBar13");
  Edit13_ = makeNamed<QLineEdit>(this, "Edit13");
  Label30_ = makeNamed<QLabel>(this, "Label30");
  Label30_->setText(QStringLiteral("Copy"));
  auto* go = makeButton(this, "DstGoBtn", tr("Go"));
  toolBar13->addWidget(Edit13_);
  toolBar13->addWidget(Label30_);
  toolBar13->addWidget(go);
  column->addWidget(toolBar13);
  column->addStretch(1);
}

void DistributeTab::InitDistributionTree() {}
void DistributeTab::focusResultFolder() { Edit13_->setFocus(); }

}  // namespace brontel
