#pragma once
#include <QDialog>

#include "brontel/app/OptionsRecord.h"

class QListWidget;
class QTabWidget;

namespace brontel {

class TTamsel1;

// The options dialog. This holds its "Styles" page; the other pages come with the options
// editing.
class TSetOptn1 : public QDialog {
  Q_OBJECT
 public:
  explicit TSetOptn1(TTamsel1& main, QWidget* parent = nullptr);

  // The position of the selected style (-1 when none); the grid colour follows it.
  int selectedStyleIndex() const;
  // What the e-mail page holds for the record.
  OptionsDialogTexts dialogTexts() const;

 public slots:
  void FormCreate();
  void FormShow();
  void FormClose();
  void OKBtnClick();
  void CancelBtnClick();
  void HelpBtnClick();
  void ListBox1Click();
  void CMBUSERSChange();
  void ConnectBtnClick();

 protected:

 private:
  TTamsel1& main_;
  QTabWidget* pages_;
  QListWidget* ListBox1_;
};

}  // namespace brontel
