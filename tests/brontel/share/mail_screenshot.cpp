// Shows the e-mail page with the newest messages listed and one shown, for a screenshot:
//   mail-screenshot USER [OUT.png]   (the test mail servers must be running; SUITE_SERVERS_DIR
//   names their folder). With OUT.png the window saves itself there and quits.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "brontel/app/TTamsel1.h"
#include "brontel/share/CloudTab.h"
#include "brontel/share/mail/MailAccounts.h"
#include "brontel/share/mail/MailPage.h"
#include "platform/ui/Guard.h"

int main(int argc, char** argv) {
  ui::GuardedApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString user = QString::fromLocal8Bit(argv[1]);
  const QString out = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
  QTemporaryDir root;
  // The shipped styles, so the page looks as it does in a real data folder.
  const QDir shipped(qEnvironmentVariable("SUITE_BIN_DIR", QCoreApplication::applicationDirPath() + "/../../bin") + "/Styles");
  QDir().mkpath(root.filePath("Styles"));
  for (const QString& f : shipped.entryList(QDir::Files))
    QFile::copy(shipped.filePath(f), root.filePath("Styles/" + f));
  brontel::TTamsel1 window;
  if (!window.startUp(root.path(), {})) return 1;
  window.RUNQKSTRT_FLG = false;
  window.secrets().setValue(brontel::Secret::ExtraCAFile,
                            qEnvironmentVariable("SUITE_SERVERS_DIR") + "/ca/ca.pem");
  window.NUMEMAIL_READ = 10;
  brontel::MailPage* page = window.cloud()->mail();
  page->accounts().active() = {"localhost", 995, user, "pw", "localhost", 465, "u", "pw", 1};
  window.FROM_EMAIL = user + "@example.org";
  window.resize(1400, 900);
  window.show();
  window.setActiveTab(window.cloud());
  page->EMRecvBtnClick();
  QTest::qWaitFor([&] { return !page->busy(); }, 30000);
  window.findChild<QTableWidget*>("StringGrid4")->selectRow(2);
  QTest::qWaitFor([&] { return !page->busy(); }, 30000);
  if (out.isEmpty()) return app.exec();
  QTest::qWait(300);  // let the window paint once before it is grabbed
  return window.grab().save(out) ? 0 : 1;
}
