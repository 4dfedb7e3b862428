#pragma once
#include <QDialog>
#include <QString>

class QAction;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vardex {

class GradientPanel;
class FrameHost;

// "Get Pictures and Multimedia Files on the Internet": opens a typed or picked web address in
// the child window for its kind and keeps the addresses that opened in "PictList.Ini". A picture
// address is listed once its picture has arrived; the text and database windows list theirs
// through addSuccessfulUrl. Made once at start-up, shown modeless.
class TGetURL1 : public QDialog {
  Q_OBJECT
 public:
  explicit TGetURL1(FrameHost& host, QWidget* parent = nullptr);

  GradientPanel* Frame1 = nullptr;
  GradientPanel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton* OKBtn1 = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* HelpBtn = nullptr;
  QAction* Copy1 = nullptr;
  QAction* Paste1 = nullptr;

  // The list file's path, set at the window's showing.
  QString listFile() const { return listFile_; }
  QStringList addresses() const;

  bool ChkDupURL(const QString& address) const;
  // Appends an address that opened, unless the list holds it in any letter case.
  void addSuccessfulUrl(const QString& address);
  // Rewrites "PictList.Ini" with the list; a failure is shown naming the file.
  bool SaveUrlList();
  void LoadList();

 signals:
  void helpRequested(const QString& page);

 public slots:
  void FormShow();
  void FormActivate();
  void InitColors();
  void OKBtn1Click();
  void ListBox1Click();
  void ListBox1DblClick();
  void CancelBtnClick();
  void HelpBtnClick();
  void Copy1Click();
  void Paste1Click();
  // Escape closes the window the same way as Cancel.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormClose();
  void openAddress();
  void moveToTop(int y);

  FrameHost& host_;
  QString listFile_;
};

}  // namespace vardex
