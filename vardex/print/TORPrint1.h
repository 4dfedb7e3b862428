#pragma once
#include <QDialog>
#include <QList>
#include <QPointer>
#include <functional>

#include "platform/print/PrintRun.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace vardex {
class FrameHost;
class GradientPanel;
}  // namespace vardex

namespace vardex::reports {

// "Print Photo Albums and Play Lists": prints the organizer report or the pictures of one photo
// album from a copy of the main window's organizer tree. Modeless, created once and reused.
// Every OK queues one job; the jobs print one after the other, and Cancel, which reads "Stop"
// while they run, stops the running one and drops those waiting.
class TORPrint1 : public QDialog {
  Q_OBJECT
 public:
  explicit TORPrint1(FrameHost& host, QWidget* parent = nullptr);
  ~TORPrint1() override;

  GradientPanel* Frame1 = nullptr;
  GradientPanel* Label1 = nullptr;
  QLabel *Label2 = nullptr, *Label3 = nullptr;
  QRadioButton *RDOPTION1 = nullptr, *RDOPTION2 = nullptr;
  QComboBox* CMBALBUMS = nullptr;
  QPushButton *OKBtn1 = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;
  QLabel* StatusLbl = nullptr;  // the running job's page, then how the last one ended

  // Jobs running or waiting.
  int jobsQueued() const;
  // A test seam: given to each job's worker (called before each row).
  std::function<void()> rowHook;

 public slots:
  void FormShow();
  void InitColors();
  void LoadPhotoAlbums();
  void RDOPTION1Click();
  void RDOPTION2Click();
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();

 signals:
  // One job ended (printed, stopped, empty or failed).
  void printFinished(const ::print::Outcome& outcome);

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void enqueue(::print::PrintRun* job);
  void startNext();
  void jobEnded(const ::print::Outcome& outcome);
  void stopAll();
  void setRunning(bool running);

  FrameHost& host_;
  bool guard_ = false;
  QList<QPointer<::print::PrintRun>> queue_;  // the first one runs
};

// Puts the album and list print dialog in the main window's tool windows.
void installOrganizerPrint(FrameHost& host);

}  // namespace vardex::reports
