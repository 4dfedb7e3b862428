#pragma once
#include <QDialog>
#include <QPointer>
#include <functional>

#include "platform/print/PrintRun.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace vardex {
class FrameHost;
class GradientPanel;
namespace catalog {
class CatalogPage;
}
}  // namespace vardex

namespace vardex::reports {

class CatlPrint;

// "Print Catalogs": prints a catalog of the Catalogs folder in one of the catalog tree's seven
// orders. Modeless, created once and reused. While its job runs the job holds the catalog-job
// guard, the controls that start catalog jobs are off and Cancel stops the job.
class TCatlPrnt1 : public QDialog {
  Q_OBJECT
 public:
  TCatlPrnt1(FrameHost& host, catalog::CatalogPage& page, QWidget* parent = nullptr);
  ~TCatlPrnt1() override;

  GradientPanel* Frame1 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr;
  QComboBox *CMBREPORT = nullptr, *CMBFIELD = nullptr;
  QPushButton *OKBtn1 = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;
  QLabel* StatusLbl = nullptr;  // the running job's page, then how it ended

  bool printing() const { return !job_.isNull(); }
  // A test seam: given to each job's worker (called before each row).
  std::function<void()> rowHook;

 public slots:
  void FormShow();
  void InitColors();
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();

 signals:
  void printFinished(const ::print::Outcome& outcome);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void refuse(const QString& text, QWidget* focus);
  void setPrintControls(bool running);
  void printEnded(const ::print::Outcome& outcome);

  FrameHost& host_;
  catalog::CatalogPage& page_;
  QPointer<CatlPrint> job_;
};

// Puts the catalog print dialog in the main window's tool windows.
void installCatalogPrint(FrameHost& host, catalog::CatalogPage& page);

}  // namespace vardex::reports
