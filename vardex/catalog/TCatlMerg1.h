#pragma once
#include <QDialog>
#include <QPointer>

#include "vardex/catalog/CatalogMerge.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace vardex {
class FrameHost;
class GradientPanel;
}

namespace vardex::catalog {

class CatalogPage;

// "Merge Catalogs / Update Descriptions": picks a source and a target catalog of the Catalogs
// folder and runs the merge in its worker. Modeless, created once and reused.
class TCatlMerg1 : public QDialog {
  Q_OBJECT
 public:
  TCatlMerg1(FrameHost& host, CatalogPage& page, QWidget* parent = nullptr);

  GradientPanel* Frame1 = nullptr;
  QListWidget* FileListBox1 = nullptr;
  QToolButton *SelFrBtn = nullptr, *SelToBtn = nullptr;
  QLineEdit *Text1 = nullptr, *Text2 = nullptr;
  QCheckBox *CHKADD = nullptr, *CHKMERGE = nullptr;
  QPushButton *OKBtn1 = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;

  bool merging() const { return !job_.isNull(); }

 public slots:
  void FormShow();
  void InitColors();
  void SelFrBtnClick();
  void SelToBtnClick();
  void CHKADDClick();
  void CHKMERGEClick();
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();

 signals:
  void mergeFinished();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void startJob(const MergeRequest& request, CatalogMerge1::Work work);
  void mergeEnded();
  void setMergeControls(bool running);

  FrameHost& host_;
  CatalogPage& page_;
  QPointer<CatalogMerge1> job_;
};

}  // namespace vardex::catalog
