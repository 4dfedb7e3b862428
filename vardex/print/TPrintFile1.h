#pragma once
#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QPrinter>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/print/PrintRun.h"
#include "vardex/app/FileTypes.h"
#include "vardex/print/DatabaseReport.h"
#include "vardex/database/DatabaseFile.h"
#include "vardex/print/PreviewLayout.h"

class QCheckBox;
class QColorDialog;
class QComboBox;
class QFontDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QTableView;
class QTextEdit;
class QToolButton;
class QWindow;

namespace db {
class Table;
}
namespace webview {
class WebBrowser;
}

namespace vardex {

class FrameHost;

// "Print Pictures, Text, Documents and Database Files": prints the file PRINT_PATH names in the
// way its kind wants (a picture as laid out in the preview, a text or a web document, a table's
// report) and the report of every location of a file or file type on the volume. A tool window
// made once and shown modeless; every showing, and every later activation, builds it anew for
// the current PRINT_PATH. Every print runs off the window's thread from copies; while a report
// runs OK is off and Cancel stops it.
class TPrintFile1 : public QDialog {
  Q_OBJECT
 public:
  explicit TPrintFile1(FrameHost& host, QWidget* parent = nullptr);
  ~TPrintFile1() override;

  // Pages and the buttons under them.
  QTabWidget* PageControl1 = nullptr;
  QWidget *TabSheet1 = nullptr, *TabSheet2 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr;
  QPushButton *OKBtn1 = nullptr, *CancelBtn = nullptr, *HelpBtn = nullptr;

  // Pictures.
  QFrame* Panel1 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr;
  QLabel* Image1 = nullptr;
  QScrollBar *VScrollBar = nullptr, *HScrollBar = nullptr;
  QGroupBox* RDSIZEPOS = nullptr;
  QRadioButton *RDSIZE = nullptr, *RDPOS = nullptr;  // its two items
  QLabel *Label3 = nullptr, *Label4 = nullptr, *Label10 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QToolButton *TFontBtn = nullptr, *TClrBtn = nullptr, *DFontBtn = nullptr, *DClrBtn = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QFontDialog* FontDialog1 = nullptr;
  QColorDialog* ColorDialog1 = nullptr;

  // Documents and text.
  QTextEdit* RichEdit1 = nullptr;
  webview::WebBrowser* WebBrowser1 = nullptr;  // made when a page is first shown

  // Database files.
  QTableView* DBGrid1 = nullptr;
  QComboBox* CMBFRRECD = nullptr;
  QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr;
  QLabel *Label6 = nullptr, *Label9 = nullptr, *Label12 = nullptr, *Label13 = nullptr;
  QToolButton *AddFileBtn = nullptr, *AddAllBtn = nullptr, *DelAllBtn = nullptr, *DeleteFileBtn = nullptr,
              *UpBtn = nullptr, *DownBtn = nullptr;

  // File location report.
  QLabel *Label5 = nullptr, *Label7 = nullptr, *Label8 = nullptr;
  QRadioButton *RDPRINTSELECT1 = nullptr, *RDPRINTSELECT2 = nullptr;
  QCheckBox* CHKSAVESYSPRINT = nullptr;  // kept as it always was: its state is not used
  QComboBox* CMBLOCTFLTR = nullptr;

  // State of the dialog.
  bool PICTREADY_FLG = false, DOCREADY_FLG = false, WEBDOC_FLG = false, DBREADY_FLG = false, SYSREADY_FLG = false;
  bool SIZEMODE_FLG = true, POSMODE_FLG = false;
  bool UPDATING_FLG = true;
  bool FIRSTACTIVATE_FLG = true;
  bool ACCESSDB_FLG = false, EXCELDB_FLG = false;
  QString TABLE_FILE;
  QStringList tableNames;
  QColor titleColor, descriptionColor;  // the last colours chosen

  // The preview in numbers (what the controls show).
  const printfile::Preview& preview() const { return preview_; }
  // The table the grid shows (null when none is open).
  db::Table* gridTable() const { return gridTable_.get(); }
  // The print under way (null when none).
  print::PrintRun* running() const { return run_.data(); }
  bool webPrinting() const { return webPrinting_; }
  // The folder the location report walks; the main file list's volume root unless set.
  std::function<QString()> locationRoot;
  // Whether the field is in ListBox2 (exact comparison).
  bool CheckField(const QString& field) const;

 public slots:
  void FormShow();
  void FormActivate();
  void SetUpPrint();
  void SetupImage();
  void ApplyGridFont();
  void InitColors();
  void OKBtn1Click();
  void CancelBtnClick();
  void FormClose();
  void HelpBtnClick();
  void PrintPicture();
  void PrintDocument();
  void PrintDatabase();
  void PrintSystem();
  bool OpenDatabase();
  void LoadFields();
  void CMBFRRECDClick();
  void AddFileBtnClick();
  void AddAllBtnClick();
  void DelAllBtnClick();
  void DeleteFileBtnClick();
  void UpBtnClick();
  void DownBtnClick();
  void RDSIZEPOSClick(int item);
  void RDPRINTSELECT1Click();
  void RDPRINTSELECT2Click();
  void PageControl1Change();
  void Text1Change();
  void Memo1Change();
  void TFontBtnClick();
  void DFontBtnClick();
  void TClrBtnClick();
  void DClrBtnClick();
  void VScrollBarChange();
  void HScrollBarChange();

 signals:
  // A print ended (after the dialog has shown what went wrong, if anything).
  void printFinished(const print::Outcome& outcome);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildPictures();
  void buildDocuments();
  void buildDatabase();
  void buildLocations();
  void setUpDocument(const QString& path, bool document);
  void setUpDatabase(const QString& path, const KindFlags& kind);
  void ensureBrowser();
  void placePreview();
  void chooseFont(bool title);
  void chooseColor(bool title);
  void closeTables();
  bool openGridTable(const QString& name, QString* error);
  // The database report's copy of what the page shows.
  printfile::DatabaseRequest databaseRequest() const;
  // Starts a print body on the printer chosen for it; false when nothing was started.
  bool startRun(const QString& title, print::Body body, bool report);
  void runEnded(const print::Outcome& outcome);
  void stopRun();

  FrameHost& host_;
  printfile::Preview preview_;
  QString imagePath_;  // the picture the preview shows
  std::unique_ptr<db::Connection> connection_;
  std::unique_ptr<db::Table> gridTable_;
  std::unique_ptr<db::Table> firstTable_;  // a one-table file's table, as opened to prove it
  QString openedTable_;
  QString openFailure_;
  QList<int> fieldSizes_;
  database::FileKind dbKind_ = database::FileKind::DBase;
  QString dbPath_;
  QPointer<print::PrintRun> run_;
  bool reportRunning_ = false;
  bool locationRun_ = false;
  bool webPrinting_ = false;
  bool justShown_ = false;  // set up by a showing whose activation has not come yet
  std::unique_ptr<QPrinter> webPrinter_;
  QPointer<QWindow> lastOtherWindow_;
};

// Puts the print dialog among the main window's tool windows.
void installPrintFileDialog(FrameHost& host);

}  // namespace vardex
