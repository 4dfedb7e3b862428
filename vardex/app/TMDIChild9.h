#pragma once
#include <QString>
#include <QWidget>

class QTextBrowser;

namespace vardex {

// The help window: one page of the data folder's "Help" folder in a browser, in a window of its
// own that stays above the main window. Shows HELPPATH; takes and gives back its rectangle
// through the HELPWIN_* options; deletes itself when closed.
class TMDIChild9 : public QWidget {
  Q_OBJECT
 public:
  explicit TMDIChild9(QWidget* parent = nullptr);
  ~TMDIChild9() override;

  QString shownPage() const { return shown_; }
  QTextBrowser* WebBrowser1 = nullptr;

  // Shows HELPPATH when it differs from the page on show.
  void reloadWhenChanged();
  // The colour scheme on the window, each time it is shown.
  void InitColors();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void FormShow();
  void load(const QString& page);

  QString shown_;
  bool placed_ = false;
};

// The help page as it is on disk: page itself when it exists, otherwise the one file of the
// same folder whose name differs only in letter case, otherwise page unchanged.
QString findHelpPage(const QString& page);

}  // namespace vardex
