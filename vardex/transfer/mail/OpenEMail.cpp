#include "vardex/transfer/mail/OpenEMail.h"

#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/TShellList.h"
#include "vardex/settings/Secrets.h"
#include "vardex/transfer/mail/FieldMenu.h"
#include "vardex/transfer/mail/TEMail2.h"
#include "vardex/transfer/mail/TMailAddr1.h"

namespace vardex::mail {

namespace {

void showTool(QWidget* tool) {
  if (!tool) return;
  tool->show();
  tool->raise();
  tool->activateWindow();
}

}  // namespace

QWidget* createEMailWindow(TTamsel1& main) {
  auto* window = new TEMail2(&main);
  const common::SecretsFile secrets = loadSecrets(Globals1.ROOTPATH);
  window->setExtraCaFile(secrets.value(kExtraCAFile));
  window->setMessageLimit(::mail::messageLimitFromMiB(secrets.value(kMessageLimitMiB)));
  window->setProductPage(secrets.value(kProductPage));
  auto* book = qobject_cast<TMailAddr1*>(main.tools().MailAddr1);
  TEMail2::Links links;
  links.processFile = [&main](const QString& path) { main.ProcessFile(path); };
  links.showHelp = [&main](const QString& page) { main.ShowHelpPage(page); };
  links.showAccounts = [&main] { showTool(main.tools().EMailCfg1); };
  links.showBook = [book](const QString& address) {
    if (!book) return;
    if (!address.isEmpty()) book->setAddress(address);
    showTool(book);
  };
  links.showTips = [&main] { showTool(main.tools().QuikTips1); };
  links.selectedFiles = [&main] { return main.PTxShList1->selectedPaths(); };
  window->setLinks(std::move(links));
  if (book) {
    book->setToField({[window] { return window->toText(); },
                      [window](const QString& text) { window->setToText(text); },
                      [window] { return window->toList(); },
                      [window](const QString& text) { window->addToList(text); },
                      [window](bool on) { window->popupMenu()->setItemsEnabled(on); }});
    QObject::connect(window, &QObject::destroyed, book, [book] { book->clearToField(); });
  }
  return window;
}

}  // namespace vardex::mail
