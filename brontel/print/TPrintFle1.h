#pragma once
#include <QDialog>
#include <QImage>
#include <QPointer>
#include <memory>

#include "brontel/print/FilePrints.h"
#include "brontel/print/FolderListing.h"
#include "platform/print/PrintRun.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;

namespace db {
class Connection;
class Table;
}  // namespace db

namespace brontel {

struct SharedState;
class TabHost;

// "Print Files": prints the main window's current file (PRINT_PATH) as a picture page, as text
// lines or as fields of a table's records, or lists every location of one file or file type on
// the current volume. Modeless; each showing runs FormShow again. A print runs on a worker; while
// it runs OK is disabled and Cancel reads "Stop".
class TPrintFle1 : public QDialog {
  Q_OBJECT
 public:
  // The pages, in tab order.
  enum Page { Pictures, TextDocuments, Database, FolderSearch };

  explicit TPrintFle1(TabHost& host, QWidget* parent = nullptr);
  ~TPrintFle1() override;

  Page activePage() const;
  void setActivePage(Page page);
  QTabWidget* pages() const { return pages_; }
  bool isPrinting() const { return run_ != nullptr; }
  // The last run's outcome and, for a listing, what it found.
  const print::Outcome& lastOutcome() const { return lastOutcome_; }
  const ListingResult& lastListing() const { return listing_ ? *listing_ : noListing_; }
  QString SELECTED_FILE;
  double MULTPLYFONT = 4;
  bool RDSIZE_FLG = true, RDPOS_FLG = false, SKIP_FLG = false;
  float WKHEIGHT = 0, WKWIDTH = 0;

 signals:
  // A print has been handed to its worker (tests watch its progress).
  void printStarted(print::PrintRun* run);
  // A print has ended, whichever way.
  void printFinished(const print::Outcome& outcome);

 public slots:
  void FormShow();
  void OKBtnClick();
  void CancelBtnClick();
  void HelpBtnClick();
  void VScrollBarChange();
  void HScrollBarChange();
  void RDSIZEClick();
  void RDPOSClick();
  void SpinBox1Change();
  void Edit1Change();
  void Edit2Change();
  void SelBtnClick();
  void DelBtnClick();
  void DelAllBtnClick();
  void FitPreviewImage();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildPicturesPage();
  void buildTextPage();
  void buildDatabasePage();
  void buildFolderPage();
  // FormShow's loading steps; each throws what it cannot do.
  void loadPicture(const QString& path);
  void loadText(const QString& path);
  void loadTable(const QString& path);
  // The preview picture kept inside the panel after a move.
  void keepPictureInPanel();
  void setPictureGeometry(int x, int y, int w, int h);

  TablePrint tableRequest();
  ListingRequest listingRequest();
  void startRun(print::Body body, const QString& what);
  void runFinished(const print::Outcome& outcome);

  TabHost& host_;

  SharedState& state_;
  QTabWidget* pages_;
  // Pictures
  QFrame* Panel1_;
  QLabel *Image1_, *Label1_, *Label2_;
  QScrollBar *VScrollBar_, *HScrollBar_;
  QRadioButton *RDSIZE_, *RDPOS_;
  QLineEdit *Edit1_, *Edit2_;
  QSpinBox* SpinBox1_;
  QImage picture_;
  // Text/Documents
  QPlainTextEdit* Memo1_;
  QLineEdit* Edit3_;
  // Database
  QTableView* Grid1_;
  QLineEdit* Edit4_;
  QListWidget *ListBox1_, *ListBox2_;
  QToolButton *SelBtn_, *DelBtn_, *DelAllBtn_;
  QPlainTextEdit* Memo2_;
  std::unique_ptr<db::Connection> connection_;
  std::unique_ptr<db::Table> table_;
  QStringList tableParams_;
  // Folder Search
  QLabel* Label8_;
  QComboBox* CMBFILTER_;
  QRadioButton *RDFILE_, *RDTYPES_;
  // Buttons and progress
  QPushButton *OKBtn_, *CancelBtn_, *HelpBtn_;
  QLabel* progress_;

  QPointer<print::PrintRun> run_;
  print::Outcome lastOutcome_;
  std::shared_ptr<ListingResult> listing_;
  ListingResult noListing_;
};

}  // namespace brontel
