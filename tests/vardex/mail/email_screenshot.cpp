// Shows Vardex's e-mail window with two accounts listed and a message shown, for a screenshot:
//   vardex-email-screenshot USER1 USER2 OUT.png [send [WxH]]   (the test mail servers must be
//   running; SUITE_SERVERS_DIR names their folder). The window saves itself to OUT.png and quits.
//   With "send" it opens in send mode, sends a message once the listing has ended and is
//   grabbed with the send's status showing; WxH resizes the window first.
#include <QApplication>
#include <QDir>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>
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
  const bool send = argc > 4 && QString::fromLatin1(argv[4]) == QLatin1String("send");
  vardex::Globals1.EMAIL_MODE = send ? "S" : "R";
  auto* window = new vardex::mail::TEMail2;
  window->setExtraCaFile(qEnvironmentVariable("SUITE_SERVERS_DIR") + "/ca/ca.pem");
  if (argc > 5) {
    const QStringList size = QString::fromLatin1(argv[5]).split(u'x');
    window->resize(size.value(0).toInt(), size.value(1).toInt());
  }
  // The notice after a send waits for an OK: it is given one.
  QTimer notices;
  QObject::connect(&notices, &QTimer::timeout, [] {
    if (QWidget* box = QApplication::activeModalWidget()) box->close();
  });
  notices.start(500);
  int stage = 0;
  QObject::connect(window, &vardex::mail::TEMail2::workDone, window, [&] {
    if (send) {
      if (stage++ == 0) {
        window->findChild<QComboBox*>("CMBTOADR")->setEditText("friend@example.org");
        window->findChild<QLineEdit*>("Text3")->setText("Pictures");
        window->findChild<QToolButton*>("SendBtn")->click();
        return;
      }
      QTimer::singleShot(500, window, [&] {
        window->grab().save(out);
        app.quit();
      });
      return;
    }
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
