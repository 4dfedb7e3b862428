// Shows Vardex's e-mail window with two accounts listed and a message shown, for a screenshot:
//   vardex-email-screenshot USER1 USER2 OUT.png   (the test mail servers must be running;
//   SUITE_SERVERS_DIR names their folder). The window saves itself to OUT.png and quits.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "platform/webview/WebBrowser.h"
#include "vardex/app/Globals.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/transfer/mail/AccountStore.h"
#include "vardex/transfer/mail/TEMail2.h"

int main(int argc, char** argv) {
  webview::prepareApplication();
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  const QString out = QString::fromLocal8Bit(argv[3]);
  QTemporaryDir root;
  vardex::Globals1.ROOTPATH = root.path();
  // The shipped button pictures, as a data folder holds them.
  const QDir shipped(QCoreApplication::applicationDirPath() + "/Bmps");
  QDir().mkpath(root.filePath("Bmps"));
  for (const QString& name : shipped.entryList(QDir::Files))
    QFile::copy(shipped.filePath(name), root.filePath("Bmps/" + name));
  vardex::SetDefaultColors(vardex::Globals1);
  vardex::mail::AccountStore store;
  if (!store.open(root.path(), nullptr)) return 1;
  for (int i = 1; i <= 2; ++i) {
    vardex::mail::EMailAccount a;
    a.AccountName = i == 1 ? "Home" : "Club";
    a.POPServerName = "localhost";
    a.POPServerUser = QString::fromLocal8Bit(argv[i]);
    a.POPServerPassword = "pw";
    a.SMTPServerName = "localhost";
    a.SMTPServerUser = "u";
    a.SMTPServerPassword = "pw";
    a.SMTPUserEMail = a.POPServerUser + "@example.org";
    store.save(a);
  }
  vardex::Globals1.EMAIL_MODE = "R";
  auto* window = new vardex::mail::TEMail2;
  window->setExtraCaFile(qEnvironmentVariable("SUITE_SERVERS_DIR") + "/ca/ca.pem");
  int stage = 0;
  QObject::connect(window, &vardex::mail::TEMail2::workDone, window, [&] {
    auto* tree = window->findChild<QTreeWidget*>("TreeView1");
    // The listing ends showing the last account's last message; the first is chosen.
    QTreeWidgetItem* first = tree->topLevelItem(1)->child(0)->child(0);
    if (stage++ == 0 && tree->currentItem() != first) {
      tree->expandAll();
      tree->setCurrentItem(first);
      return;
    }
    tree->expandAll();
    // The page view draws a moment after it has loaded.
    QTimer::singleShot(1500, window, [&] {
      window->grab().save(out);
      app.quit();
    });
  });
  window->show();
  QTimer::singleShot(60000, &app, [&] { app.exit(1); });
  return app.exec();
}
