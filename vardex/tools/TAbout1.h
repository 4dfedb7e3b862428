#pragma once
#include <QDialog>

class QCalendarWidget;
class QLabel;

namespace vardex {

// "About Brontel": the program's name and version, what it does, and a calendar on today.
class TAbout1 : public QDialog {
  Q_OBJECT
 public:
  explicit TAbout1(QWidget* parent = nullptr);

  QLabel* Image1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label1 = nullptr;
  QCalendarWidget* MonthCalendar1 = nullptr;

 signals:
  void helpRequested(const QString& page);
  // A file for the main window's dispatch (the contents page of the help).
  void fileRequested(const QString& path);

 public slots:
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();
  void Label2Events_Click();
  void InitColors();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
};

}  // namespace vardex
