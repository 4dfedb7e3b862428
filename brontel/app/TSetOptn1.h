#pragma once
#include <QDialog>
#include <array>

#include "brontel/app/OptionsRecord.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;

namespace brontel {

class TTamsel1;
class HueStrip;
class SaturationSquare;
class ColorSwatch;

// The options dialog: style, start lists and folders, type colours, network name and peers,
// e-mail To list, and backup and restore of the data files. Most choices are taken by OK; the
// colours, check boxes, spin boxes, capacity list and folder pickers act at once.
class TSetOptn1 : public QDialog {
  Q_OBJECT
 public:
  explicit TSetOptn1(TTamsel1& main, QWidget* parent = nullptr);

  // The position of the selected style (-1 when none); the grid colour follows it.
  int selectedStyleIndex() const;
  // What the e-mail page holds for the record (the main window's values until it is filled).
  OptionsDialogTexts dialogTexts() const;

  QString WKFOLDER;  // the backup folder chosen last

 public slots:
  void FormCreate();
  void FormShow();
  void FormClose();
  void OKBtnClick();
  void CancelBtnClick();
  void HelpBtnClick();
  void ListBox1Click();
  void ListBox2Click();
  void ColorBox1Click();
  void ColorPicker1Click();
  void ColorQuad1Click();
  void CHKTILECAPChange();
  void CHKFLDPICTHMSChange();
  void CHKSTRTTIPChange();
  void CHKTILELISTSTYLEChange();
  void SpinBox1Change();
  void SpinBox2Change();
  void CMBLFDRCNTChange();
  void CMBUSERSChange();
  void ConnectBtnClick();
  void Edit13DblClick();
  void Edit14DblClick();
  void Edit14KeyDown();  // Enter
  void Edit16DblClick();
  void Edit17DblClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Pages (TSetOptn1Pages.cpp).
  QWidget* buildOptionsPage();
  QWidget* buildEMailPage();
  QWidget* buildIconsPage();
  QWidget* buildBackRestPage();
  QLineEdit* pathField(QWidget* parent, const char* name, const QString& hint);

  void okOnStyles();
  void okOnOptions();
  // The first path field over the stored length, refused with a message; true when all fit.
  bool pathsFit();
  void SetColor();
  void showColourName(QRgb colour);
  // Back/Rest (TSetOptn1Backup.cpp).
  void okOnBackRest();
  void BackupDataFiles();
  void RestoreDataFiles();
  bool askReplace(const QString& path);
  void reloadAfterRestore(bool organizer, bool options, bool icons, bool mail);
  // Organizer export: where its first dialog starts, and the refusal of a live organizer file.
  QString exportStartFolder() const;
  bool refuseLiveFile(const QString& chosen);
  // The hidden "Icons" page shows the main window's folder-icon dataset while the dialog is up;
  // it lets go before that dataset is closed.
  void attachIconGrid();
  void detachIconGrid();

  TTamsel1& main_;
  QTabWidget* pages_;
  QWidget* stylesPage_;
  QWidget* optionsPage_;
  QWidget* emailPage_;
  QWidget* iconsPage_;
  QWidget* backRestPage_;
  QListWidget* ListBox1_;

  QComboBox* CMBLFDRCNT_;
  QLineEdit* Edit14_;
  QComboBox* CMBMPLST_;
  QComboBox* CMBPALBM_;
  QComboBox* CMBUSERS_;
  QLineEdit* Edit12_;
  QLineEdit* Edit13_;
  QLineEdit* Edit17_;
  QListWidget* ListBox2_;
  QLabel* colourLabel_;
  HueStrip* ColorPicker1_;
  SaturationSquare* ColorQuad1_;
  ColorSwatch* ColorBox1_;
  QLineEdit* Edit15_;
  QCheckBox* CHKTILECAP_;
  QCheckBox* CHKFLDPICTHMS_;
  QCheckBox* CHKSTRTTIP_;
  QCheckBox* CHKTILELISTSTYLE_;
  QSpinBox* SpinBox2_;
  QLineEdit* Edit16_;
  QSpinBox* SPNROW_;
  QSpinBox* SPNCOL_;

  QLineEdit* Edit1_;
  std::array<QLineEdit*, 10> toFields_{};  // Edit2 .. Edit11
  QCheckBox* CHKTOEMAIL_;
  QSpinBox* SpinBox1_;

  QTableView* iconGrid_;
  QRadioButton* RDBACKREST1_;
  QRadioButton* RDBACKREST2_;
  QWidget* Panel1_;
  QLabel* Label10_;

  QRgb PICKCOLOR = 0xFF000000;
  qint64 TOTFINDARR = 0;
  bool SKIP_FLG = false;
  bool filled_ = false;  // FormShow has filled the pages from the main window
};

}  // namespace brontel
