#pragma once
#include <QObject>
#include <QPointer>

#include "platform/print/PrintRun.h"

namespace brontel {

struct SharedState;
class TabHost;
class TPrintFle1;
class TOrgnPrnt1;
class TCatlPrnt1;
class TRastel1;

// The main window's print commands: which dialog a print opens, by the active tab, and the
// tabs' print buttons wired to them.
class PrintCommands : public QObject {
  Q_OBJECT
 public:
  explicit PrintCommands(TabHost& host);

  // Creates the three dialogs (children of the main window) and connects the tabs' buttons.
  void createDialogs();

  TPrintFle1* PrintFle1() const { return printFle1_; }
  TOrgnPrnt1* OrgnPrnt1() const { return orgnPrnt1_; }
  TCatlPrnt1* CatlPrnt1() const { return catlPrnt1_; }

 public slots:
  // Folders, Photos, Documents, Database: the Print Files dialog; Organize and Catalog: their
  // report dialogs; any other tab: nothing.
  void mnuPrntFileClick();
  void mnuPrntOrgClick();
  void mnuPrntCatlClick();
  // The Print Files dialog, whatever the tab (the documents view's print-text button).
  void showPrintFiles();
  // The workbook window's grid, under a table header titled `title`.
  void printWorkbookGrid(TRastel1& window, const QString& title);

 private:
  TabHost& host_;
  SharedState& state_;
  TPrintFle1* printFle1_ = nullptr;
  TOrgnPrnt1* orgnPrnt1_ = nullptr;
  TCatlPrnt1* catlPrnt1_ = nullptr;
  QPointer<print::PrintRun> gridRun_;
};

}  // namespace brontel
