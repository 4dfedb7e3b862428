#pragma once
#include <QDialog>
#include <QList>

class QLabel;

namespace vardex {

// "Display System Information": fifteen facts about the computer, read again on every showing,
// activation and OK (which keeps the window open).
class TSysInfo1 : public QDialog {
  Q_OBJECT
 public:
  explicit TSysInfo1(QWidget* parent = nullptr);

  QList<QLabel*> names;   // Label1 .. Label15
  QList<QLabel*> values;  // Label100 .. Label1500
  int readings() const { return readings_; }

 signals:
  void helpRequested(const QString& page);

 public slots:
  void GetSysData();
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();
  void InitColors();

 protected:
  void showEvent(QShowEvent* event) override;
  bool event(QEvent* event) override;

 private:
  int readings_ = 0;
};

}  // namespace vardex
