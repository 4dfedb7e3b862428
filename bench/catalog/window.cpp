// bench-catalog-window ROOT (or bench-catalog --window ROOT): the same build started from the real windows (a private data
// folder, the catalog dialog filled with ROOT and OK pressed), left running so that one can look
// at the dialog and the Catalog page while it builds.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "platform/ui/Guard.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/catalog/TCataLog1.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const QString root = QString::fromLocal8Bit(argv[1]);
  ui::GuardedApplication app(argc, argv);
  QTemporaryDir data;
  if (qEnvironmentVariableIsEmpty("VARDEX_ROOT")) qputenv("VARDEX_ROOT", data.path().toLocal8Bit());
  vardex::TTamsel1 window(vardex::StartupContext{QCoreApplication::applicationDirPath(), {}});
  window.show();
  auto* dialog = qobject_cast<vardex::catalog::TCataLog1*>(window.tools().CataLog1);
  window.CatalogEntireDisk1Click();
  dialog->move(window.x() + 300, window.y() + 120);
  dialog->goToFolder(root);
  dialog->AddBtn1Click();
  dialog->CMBFILTER->setCurrentIndex(37);
  dialog->Text1->setText(QStringLiteral("Disk 1"));
  dialog->Text2->setText(QStringLiteral("Every file of the test tree"));
  dialog->OKBtn1->click();
  return app.exec();
}
