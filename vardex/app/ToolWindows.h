#pragma once
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

namespace vardex {

// The tool windows created once at start-up, in start-up order, hidden until used and owned
// here for the life of the program. Windows not built yet are plain stand-in dialogs carrying
// the class name as objectName; the issue that builds one gives its member the real type.
struct TToolWindows {
  TToolWindows();
  ~TToolWindows();
  TToolWindows(const TToolWindows&) = delete;
  TToolWindows& operator=(const TToolWindows&) = delete;

  QWidget* SetFolder1 = nullptr;
  QWidget* SetConf1 = nullptr;
  QWidget* FindFile1 = nullptr;
  QWidget* MailAddr1 = nullptr;
  QWidget* PrintFile1 = nullptr;
  QWidget* ORPrint1 = nullptr;
  QWidget* BkUpRest1 = nullptr;
  QWidget* DBLogin1 = nullptr;
  QWidget* DBQuery1 = nullptr;
  QWidget* CataLog1 = nullptr;
  QWidget* TextSrch1 = nullptr;
  QWidget* CatlMain1 = nullptr;
  QWidget* CatlMerg1 = nullptr;
  QWidget* CatlPrnt1 = nullptr;
  QWidget* NewFolder1 = nullptr;
  QWidget* CatlBack1 = nullptr;
  QWidget* SysInfo1 = nullptr;
  QWidget* About1 = nullptr;
  QWidget* ReSize1 = nullptr;
  QWidget* GetURL1 = nullptr;
  QWidget* Properties1 = nullptr;
  QWidget* QuikTips1 = nullptr;
  QWidget* CopyImg1 = nullptr;
  QWidget* ImagPrmpt1 = nullptr;
  QWidget* QuikShow1 = nullptr;
  QWidget* EMailCfg1 = nullptr;

  // Puts a built window in the place of its stand-in (which is freed); owned here from then on.
  void replace(QWidget* TToolWindows::*member, QWidget* window);

  // Every tool window, in creation order.
  QList<QWidget*> all() const;

 private:
  QList<QPointer<QWidget>> owned_;
};

// A hidden dialog standing in for a tool window that is not built yet.
QWidget* createToolStandin(const QString& className);

}  // namespace vardex
