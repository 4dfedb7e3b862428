#pragma once
#include <QStringList>
#include <QWidget>

class QColorDialog;
class QFontDialog;
class QMenuBar;
class QTextEdit;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace webview {
class WebBrowser;
}

namespace vardex {

class FrameHost;

// "View Text and Documents": a text file, document or web page in one of two views stacked in
// the same place, the read-only rich edit RichEdit1 (text, and the source of pages) and the web
// view WebBrowser1 (made only when a page is shown). Finds text, sets the text font, toggles
// between page and source, opens an address selected in the text.
class TMDIChild2 : public QWidget {
  Q_OBJECT
 public:
  explicit TMDIChild2(FrameHost& host, QWidget* parent = nullptr);
  ~TMDIChild2() override;

  QMenuBar* MainMenu1 = nullptr;
  QTextEdit* RichEdit1 = nullptr;
  webview::WebBrowser* WebBrowser1 = nullptr;  // null until a page is shown
  QToolBar* ToolBar1 = nullptr;
  QToolButton *TBackBtn = nullptr, *TFrwdBtn = nullptr, *THomeBtn = nullptr,
              *TSearchBtn = nullptr, *TAddBtn = nullptr;
  QFontDialog* FontDialog1 = nullptr;
  QColorDialog* ColorDialog1 = nullptr;
  qint64 DOCFILE_SIZE = 0;

  // Where the next "Search for Next Text Occurance" starts; shared by every text window of the
  // main window.
  int textSearchPos() const;

  bool webViewShown() const;

 public slots:
  void FormShow();
  void FormActivate();
  void InitColors();
  void FindText(int start, const QString& text);
  void SearchTextItemClick();
  void SearchNextItemClick();
  void SetFontItemClick();
  void ToggleItemClick();
  void GoToUrlItemClick();
  void TBackBtnClick();
  void TFrwdBtnClick();
  void THomeBtnClick();
  void TSearchBtnClick();
  void TAddBtnClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildMenus();
  void buildToolBar();
  void showWebView();
  void showTextView();
  bool loadText(const QString& path);
  void handOver(const QString& path);
  void setTextSearchPos(int pos);
  void ensureBrowser();

  FrameHost& host_;
  QVBoxLayout* views_ = nullptr;
  bool shown_ = false;
  bool closing_ = false;       // the file is not shown here: the window goes once listed
  bool documentView_ = false;  // the window was opened to show a page
  QString file_;               // what the window shows (CURRENT_FILE when it was shown)
};

}  // namespace vardex
