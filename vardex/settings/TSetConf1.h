#pragma once
#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTabWidget;

namespace vardex {

class FrameHost;

// "Set Brontel Program Colors and Options": the colour scheme, the thumbnail and program
// options and the e-mail addresses, on three pages. Every showing reloads the controls from
// Globals1; OK checks the entries first and only then takes everything over, re-colours the
// main window and writes "Colors.Ini"; Cancel drops the edits.
class TSetConf1 : public QDialog {
  Q_OBJECT
 public:
  explicit TSetConf1(FrameHost& host, QWidget* parent = nullptr);

  QTabWidget* PageControl1 = nullptr;
  QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr;
  // The colour edits by colour number 1 to 33 (BText1..13, EText1..8, TText1..12).
  QList<QLineEdit*> colourEdits;
  QLineEdit *THeight1 = nullptr, *TWidth1 = nullptr, *Text1 = nullptr, *FREMail1 = nullptr;
  QList<QLineEdit*> ToEMail;  // ToEMail1 .. ToEMail10
  QComboBox* CMBTRESL = nullptr;
  QScrollBar* SCJPGQLTY = nullptr;
  QLabel* Label21 = nullptr;
  QCheckBox *CHKBOLD = nullptr, *CHKGRID = nullptr, *CHKDATAGRID = nullptr, *CHKHTML = nullptr,
            *CHKWINMAX = nullptr, *CHKCATLFOLDER = nullptr, *CHKMAXMEDIA = nullptr,
            *CHKSTARTTIPS = nullptr;

  // The colour an edit holds, in the stored form.
  qint32 colourOf(int number) const;

 public slots:
  void GetColor(int number);
  void OKBtn1Click();
  void CancelBtnClick();
  void HelpBtnClick();
  void Text1DblClick();
  void SCJPGQLTYChange(int position);

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void GetTextColors();
  void GetOptions();
  void SetTextColors();
  void SetOptions();
  void setColour(int number, qint32 value);
  bool refuse(const QString& text, QWidget* focus);
  QWidget* buildColoursPage();
  QWidget* buildOptionsPage();
  QWidget* buildMailPage();

  FrameHost& host_;
};

// The resolution item for a THUMB_BITS value; a value with no item shows "8 Bits".
QString resolutionItem(int bits);
// The THUMB_BITS of an item: its first two characters as a number ("8 Bits" gives 8).
int bitsOfItem(const QString& item);
// A thumbnail size typed in the dialog: the number, or -1 when it is not one. Locale-free.
double readCentimetres(const QString& text);

}  // namespace vardex
