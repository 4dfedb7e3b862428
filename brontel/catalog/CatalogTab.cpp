#include "brontel/catalog/CatalogTab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/TTamsel1.h"

namespace brontel {

CatalogTab::CatalogTab(TTamsel1& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("TabCatlg"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  column->addLayout(bar);
  auto* help = makeButton(this, "HelpBtn8", tr("Help"));
  bar->addStretch(1);
  bar->addWidget(help);
  column->addWidget(makeNamed<QWidget>(this, "Panel6"), 1);
  connect(help, &QPushButton::clicked, &main_, &TTamsel1::mnuHelpContClick);
}

void CatalogTab::LoadCatalogList(const QString& folder) { Q_UNUSED(folder); }
void CatalogTab::closeDataFiles() {}
void CatalogTab::LayoutCatalogDetail() {}

}  // namespace brontel
