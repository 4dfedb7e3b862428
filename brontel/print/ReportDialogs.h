#pragma once
#include <QDialog>
#include <QPointer>
#include <QStringList>

#include "platform/print/PrintRun.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace brontel {

struct SharedState;
class TabHost;

// What the two report dialogs share: OK starts the report on a worker (OK disabled, Cancel
// reads "Stop" until it ends), Cancel closes or stops, Help sets the dialog's help flag.
class ReportDialog : public QDialog {
  Q_OBJECT
 public:
  bool isPrinting() const { return run_ != nullptr; }
  const print::Outcome& lastOutcome() const { return lastOutcome_; }

 signals:
  void printStarted(print::PrintRun* run);
  void printFinished(const print::Outcome& outcome);

 public slots:
  void CancelBtnClick();

 protected:
  ReportDialog(TabHost& host, QWidget* parent, const char* name, const QString& caption);
  // Adds the OK, Cancel and Help buttons below the controls.
  void addButtons(const QString& okHint, const QString& cancelHint, const QString& helpHint);
  void startRun(print::Body body);
  void done(int result) override;

  TabHost& host_;

  SharedState& state_;
  QPushButton *OKBtn_ = nullptr, *CancelBtn_ = nullptr, *HelpBtn_ = nullptr;
  QLabel* progress_ = nullptr;

 private:
  void runFinished(const print::Outcome& outcome);
  QPointer<print::PrintRun> run_;
  print::Outcome lastOutcome_;
};

// "Print Photo Albums and Play Lists": the album and play-list report, or one album's pictures.
class TOrgnPrnt1 : public ReportDialog {
  Q_OBJECT
 public:
  explicit TOrgnPrnt1(TabHost& host, QWidget* parent = nullptr);

 public slots:
  void FormShow();
  void RDOPTION1Click();
  void RDOPTION2Click();
  void OKBtnClick();
  void HelpBtnClick();

 protected:
  void done(int result) override;

 private:
  QRadioButton *RDOPTION1_, *RDOPTION2_;
  QComboBox* CMBALBUMS_;
  QLabel* Label1_;
};

// "Print Catalogs": one catalog listed in one of seven orders.
class TCatlPrnt1 : public ReportDialog {
  Q_OBJECT
 public:
  explicit TCatlPrnt1(TabHost& host, QWidget* parent = nullptr);

  QStringList FIELD_TYPE_ARR;

 public slots:
  void FormShow();
  void LoadCatalogNames();
  void OKBtnClick();
  void HelpBtnClick();

 protected:
  void done(int result) override;

 private:
  QComboBox *CMBREPORT_, *CMBFIELD_;
};

}  // namespace brontel
