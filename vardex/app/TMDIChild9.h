#pragma once
#include <QString>
#include <QWidget>

class QComboBox;
class QFrame;
class QListWidget;
class QTextBrowser;
class QToolButton;
class QUrl;

namespace vardex {

// The help window: one page of the data folder's "Help" folder in a browser, in a window of its
// own that stays above the main window, with an index of topics in a panel that can be shown
// and dragged. Shows HELPPATH; takes and gives back its rectangle through the HELPWIN_*
// options; deletes itself when closed. Links to help pages open inside, http and https links in
// the desktop's browser; nothing else is followed.
class TMDIChild9 : public QWidget {
  Q_OBJECT
 public:
  explicit TMDIChild9(QWidget* parent = nullptr);
  ~TMDIChild9() override;

  // The page last loaded or reached (by a link, back or forward), as a file path.
  QString shownPage() const { return lastAddress_; }
  QTextBrowser* WebBrowser1 = nullptr;
  QWidget* ToolBar1 = nullptr;
  QToolButton *TBackBtn = nullptr, *TFrwdBtn = nullptr, *THomeBtn = nullptr, *TSearchBtn = nullptr;
  QFrame* Panel1 = nullptr;
  QComboBox* CMBINDEX = nullptr;
  QListWidget* ListBox1 = nullptr;
  bool indexShown() const { return indexShown_; }

  // Shows HELPPATH when it differs from the page on show (each activation).
  void reloadWhenChanged();
  // The colour scheme on the window, each time it is shown.
  void InitColors();

 signals:
  // A page asked for by Home or the index; the main window's ShowHelpPage shows it.
  void helpRequested(const QString& page);

 public slots:
  void TBackBtnClick();
  void TfrwdBtnClick();
  void THomeBtnClick();
  void TFindBtnClick();
  void CMBINDEXChange(const QString& text);
  void CMBINDEXKeyDown();
  void ListBox1DblClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow();
  void NewPage();
  void linkClicked(const QUrl& url);
  void placeToolBar();

  QString lastAddress_;
  bool placed_ = false;
  bool indexShown_ = false;
  QPoint dragFrom_;
  bool dragging_ = false;
};

// The help page as it is on disk: page itself when it exists, otherwise the one file of the
// same folder whose name differs only in letter case, otherwise page unchanged.
QString findHelpPage(const QString& page);

// Whether a local file lies inside the data folder's "Help" folder.
bool isInsideHelpFolder(const QString& path, const QString& rootPath);

// A rectangle that lies on no screen moved onto the primary one (same size, bounded by it).
QRect ontoAScreen(const QRect& rect);

}  // namespace vardex
