#pragma once
// The FTP window inside a started main window, with the test FTP server
// (scripts/servers/ftp.start: any user, password " pw", a home of its own per user).
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTreeWidget>

#include "tests/support/TestFiles.h"
#include "tests/vardex/app/VardexSession.h"
#include "vardex/transfer/ftp/TFTPForm1.h"
#include "tests/support/Waits.h"

namespace testing_support {

inline QString serversDir() { return qEnvironmentVariable("SUITE_SERVERS_DIR"); }
inline bool ftpServerRunning() {
  return !serversDir().isEmpty() && QFile::exists(serversDir() + "/ftp.ready");
}

struct FtpSession {
  VardexSession s;
  QPointer<vardex::TFTPForm1> ftp;
  QString user = QStringLiteral("v%1").arg(QRandomGenerator::global()->generate());

  // Starts the program and opens the FTP window by its button.
  bool open() {
    s.start();
    return attach();
  }
  // Opens the window by the main window's FTP button and takes it.
  bool attach() {
    s.window->TFTPBtnClick();
    for (QMdiSubWindow* sub : s.window->mdiArea()->subWindowList())
      if (auto* w = qobject_cast<vardex::TFTPForm1*>(sub->widget())) ftp = w;
    return !ftp.isNull();
  }
  QString home() const { return serversDir() + "/ftp/home/" + user; }
  void putOnServer(const QString& name, const QByteArray& data = "x") {
    writeFile(home() + "/" + name, data);
  }
  static QByteArray serverLog() { return readFile(serversDir() + "/ftp/ftp.log"); }
  // What this session's user sent, as the server logged it.
  QByteArray sent(const QByteArray& command) const {
    return "[" + user.toUtf8() + "] <- " + command;
  }

  void fill(const QString& address, const QString& u, const QString& password) {
    ftp->CMBIPLIST->setEditText(address);
    ftp->Text2->setText(u);
    ftp->Text3->setText(password);
  }
  // Runs one command of the window to its end.
  template <typename F>
  bool run(F&& start) {
    QSignalSpy done(ftp.data(), &vardex::TFTPForm1::commandDone);
    start();
    return !done.isEmpty() || done.wait(testing_support::kPatientMs);
  }
  bool connectAs(const QString& address, const QString& password = QStringLiteral(" pw")) {
    fill(address, user, password);
    if (!run([&] { ftp->OKBtn1->click(); })) return false;
    return ftp->OKBtn1->text() == QLatin1String("DisConnect");
  }
  bool disconnect() { return run([&] { ftp->OKBtn1->click(); }); }

  QStringList nodeTexts() const {
    QStringList out;
    for (int i = 0; i < ftp->TreeView1->topLevelItemCount(); ++i)
      out << ftp->TreeView1->topLevelItem(i)->text(0);
    return out;
  }
  QTreeWidgetItem* node(const QString& name) const {
    for (int i = 0; i < ftp->TreeView1->topLevelItemCount(); ++i) {
      QTreeWidgetItem* item = ftp->TreeView1->topLevelItem(i);
      if (item->data(0, vardex::TFTPForm1::kNameRole).toString() == name) return item;
    }
    return nullptr;
  }
  // A click on a node, as the user makes it.
  void click(const QString& name) {
    QTreeWidgetItem* item = node(name);
    if (!item) return;
    ftp->TreeView1->setCurrentItem(item);
    emit ftp->TreeView1->itemClicked(item, 0);
  }
  bool doubleClick(const QString& name) {
    QTreeWidgetItem* item = node(name);
    if (!item) return false;
    ftp->TreeView1->setCurrentItem(item);
    return run([&] { emit ftp->TreeView1->itemDoubleClicked(item, 0); });
  }
};

}  // namespace testing_support
