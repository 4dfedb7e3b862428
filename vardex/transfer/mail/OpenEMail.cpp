/*
 * Creates the e-mail window and connects it to the rest of the program through callbacks. Settings
 * from the secrets file go in first, then the links, then the address book receives functions that
 * read and write this window's To field. The links keep a reference to the host, so the host must
 * outlive the window.
 */
#include "vardex/transfer/mail/OpenEMail.h"

#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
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

QWidget* createEMailWindow(FrameHost& host) {
  auto* window = new TEMail2(host.frameWidget());
  const safefile::SecretsFile secrets = loadSecrets(Globals1.ROOTPATH);
  window->setExtraCaFile(secrets.value(kExtraCAFile));
  window->setMessageLimit(::mail::messageLimitFromMiB(secrets.value(kMessageLimitMiB)));
  window->setProductPage(secrets.value(kProductPage));
  // The cast gives null when the tool is absent or of another type, so each use of the book below
  // tests it.
  auto* book = qobject_cast<TMailAddr1*>(host.tools().MailAddr1);
  TEMail2::Links links;
  links.processFile = [&host](const QString& path) { host.ProcessFile(path); };
  links.showHelp = [&host](const QString& page) { host.ShowHelpPage(page); };
  links.showAccounts = [&host] { showTool(host.tools().EMailCfg1); };
  links.showBook = [book](const QString& address) {
    if (!book) return;
    if (!address.isEmpty()) book->setAddress(address);
    showTool(book);
  };
  links.showTips = [&host] { showTool(host.tools().QuikTips1); };
  links.selectedFiles = [&host] { return host.selectedListFiles(); };
  window->setLinks(std::move(links));
  if (book) {
    book->setToField({[window] { return window->toText(); },
                      [window](const QString& text) { window->setToText(text); },
                      [window] { return window->toList(); },
                      [window](const QString& text) { window->addToList(text); },
                      [window](bool on) { window->popupMenu()->setItemsEnabled(on); }});
    // The functions above hold a plain window pointer, so the book must drop them when the window
    // is destroyed.
    QObject::connect(window, &QObject::destroyed, book, [book] { book->clearToField(); });
  }
  return window;
}

}  // namespace vardex::mail
