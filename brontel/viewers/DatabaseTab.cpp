#include "brontel/viewers/DatabaseTab.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QProcess>
#include <QTableView>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/TTamsel1.h"
#include "common/paths.h"
#include "platform/ui/Prompter.h"

namespace brontel {

ProgramCall rastelCall(const QString& programFolder, const QString& tablePath) {
  return {programFolder + QStringLiteral("/rasteldbf"), {tablePath}};
}

DatabaseTab::DatabaseTab(TTamsel1& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("TabDatabase"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  column->addLayout(bar);
  auto* help = makeButton(this, "DBHelpBtn", tr("Help"));
  bar->addStretch(1);
  bar->addWidget(help);
  Grid1_ = makeNamed<QTableView>(this, "Grid1");
  column->addWidget(Grid1_, 1);
  connect(help, &QPushButton::clicked, &main_, &TTamsel1::mnuHelpContClick);
}

void DatabaseTab::OpenDatabaseFile(const QString& path) {
  if (common::upperExtension(path) == QLatin1String(".DBF")) {
    const ProgramCall call = rastelCall(QCoreApplication::applicationDirPath(), path);
    // A silent failure here would leave the user waiting for a window that never comes.
    if (!QProcess::startDetached(call.program, call.arguments))
      ui::warning(this, QCoreApplication::applicationName(),
                  QStringLiteral("The table viewer \"%1\" could not be started.").arg(call.program));
  }
}

void DatabaseTab::closeTable() {}

}  // namespace brontel
