#pragma once
#include <QDialog>
#include <QFutureWatcher>
#include <QImage>

#include "vardex/catalog/CatalogRecords.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace vardex {
class FrameHost;
class GradientPanel;
}

namespace vardex::catalog {

// "Maintain Catalog Descriptions and Data": the open catalog's rows one at a time, in row
// number order, with their boxes; modeless, on top, created once and reused.
class TCatlMain1 : public QDialog {
  Q_OBJECT
 public:
  explicit TCatlMain1(FrameHost& host, QWidget* parent = nullptr);

  GradientPanel* Frame1 = nullptr;
  QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr, *Text4 = nullptr,
            *Text5 = nullptr, *Text6 = nullptr;
  QComboBox* CMBPRIORITY = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QCheckBox* CHKUSEDESC = nullptr;
  QLabel* Image1 = nullptr;
  QToolButton *AutoGoBtn = nullptr, *PrintBtn = nullptr, *TFirstBtn = nullptr,
              *TPreviousBtn = nullptr, *TNextBtn = nullptr, *TLastBtn = nullptr,
              *TAddBtn = nullptr, *TDeleteBtn = nullptr, *TEditBtn = nullptr,
              *TSaveBtn = nullptr, *TCancelBtn = nullptr, *THelpBtn = nullptr;
  QPushButton *OKBtn1 = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;

  bool autoMode() const { return auto_; }
  CatalogRecords& records() { return records_; }
  // The picture shown in Image1 has been read (tests wait for it).
  bool pictureShown() const { return !shownPicture_.isEmpty(); }

 public slots:
  void FormShow();
  void InitColors();
  void GetRecord(const QString& location);
  void LocateFile(const QString& location);
  void AutoGoBtnClick();
  void PrintBtnClick();
  void TFirstBtnClick();
  void TPreviousBtnClick();
  void TNextBtnClick();
  void TLastBtnClick();
  void TAddBtnClick();
  void TDeleteBtnClick();
  void TEditBtnClick();
  void TSaveBtnClick();
  void TCancelBtnClick();
  void Text2DblClick();
  void Text4DblClick();
  void Image1DblClick();
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();
  // The catalog file was replaced (a build or a restore): the pending row is saved onto the
  // same file's row in the new catalog and the window reads the new file from then on.
  void catalogReplaced(const QString& path);

 signals:
  void rowSaved();
  void pictureLoaded();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void showRow();
  CatalogRow boxes() const;
  void takeBoxes();
  bool ADODataSet1BeforePost(const CatalogRow& row);
  void ADODataSet1AfterPost();
  void afterMove(bool moved);
  // Says why the last write failed, when it did (a refusal by the icon check has its own
  // message); true when it said something.
  bool tellWriteFailure();
  void showPicture();
  void setBulb();

  FrameHost& host_;
  CatalogRecords records_;
  bool auto_ = false;
  bool fitPicture_ = true;
  QString locationFilter_;
  QString shownPicture_;
  QFutureWatcher<QImage> pictureJob_;
};

}  // namespace vardex::catalog
