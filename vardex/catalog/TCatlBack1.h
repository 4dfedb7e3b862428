#pragma once
#include <QDialog>

#include "vardex/catalog/CatalogCopy.h"

class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace vardex {
class FrameHost;
class GradientPanel;
}

namespace vardex::catalog {

class CatalogPage;

// "Save or Restore Catalogs": copies the chosen catalogs of the Catalogs folder to a folder the
// user picks, or back from such a folder. Shown modally, created once and reused; the chosen
// list is kept between showings.
class TCatlBack1 : public QDialog {
  Q_OBJECT
 public:
  TCatlBack1(FrameHost& host, CatalogPage& page, QWidget* parent = nullptr);

  GradientPanel* Frame1 = nullptr;
  QListWidget* FileListBox1 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QToolButton *SeloneBtn = nullptr, *SelAllBtn = nullptr, *DeleteBtn = nullptr,
              *DelAllBtn = nullptr;
  QRadioButton *RDOPT1 = nullptr, *RDOPT2 = nullptr;
  QPushButton *OKBtn1 = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;

  CatalogCopier& copier() { return copier_; }
  bool ChkListBox(const QString& name) const;

 public slots:
  void FormShow();
  void InitColors();
  void SeloneBtnClick();
  void SelAllBtnClick();
  void DeleteBtnClick();
  void DelAllBtnClick();
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();
  void BackupCatalogs();
  void RestoreCatalogs();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void copyAll(const QString& title, bool restoring);

  FrameHost& host_;
  CatalogPage& page_;
  CatalogCopier copier_;
};

}  // namespace vardex::catalog
