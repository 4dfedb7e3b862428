#pragma once
#include <QDialog>

class QLineEdit;

namespace vardex {

// "Create a New Folder": asks for the full path of a folder to create, starting from the
// caller's folder in NEWFLDR_NAME, and hands it back there; Cancel sets CANCEL_FLG. The name
// typed is one path component; the dialog creates nothing itself.
class TNewFolder1 : public QDialog {
  Q_OBJECT
 public:
  explicit TNewFolder1(QWidget* parent = nullptr);

 signals:
  void helpRequested(const QString& page);

 public slots:
  void OKBtn1Click();
  void CancelBtnClick();
  void FolderBtnClick();
  void HelpBtnClick();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void InitColors();
  void tell(const QString& text);

  QLineEdit* Text1;
};

}  // namespace vardex
