#pragma once
#include <QUrl>
#include <QVariant>
#include <QWidget>
#include <functional>

class QPrinter;

namespace webview {

// A web view as the windows use it. The engine behind it is an implementation detail; tests
// and windows talk to this interface only.
class WebBrowser : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;

  // Opens an address or a local path (completed by normalizeAddress). Addresses the view does
  // not follow are refused with navigationRefused.
  virtual void navigate(const QString& address) = 0;
  virtual void goBack() = 0;
  virtual void goForward() = 0;
  virtual void goHome() = 0;
  virtual void goSearch() = 0;
  virtual QUrl url() const = 0;
  // The page's text without markup, handed to `done` when ready (for tests and the find).
  virtual void fetchText(std::function<void(const QString&)> done) = 0;
  // Runs a script in the page (tests drive links with it); `done` gets the result.
  virtual void runScript(const QString& script, std::function<void(const QVariant&)> done) = 0;

  // Prints the page as it is laid out for paper, without blocking the window; printFinished
  // tells how it ended. The printer must live until then. A print asked while one runs fails.
  virtual void print(QPrinter* printer) = 0;

  void setHomePage(const QUrl& url) { home_ = url; }
  void setSearchPage(const QUrl& url) { search_ = url; }
  QUrl homePage() const { return home_; }
  QUrl searchPage() const { return search_; }

 signals:
  void loadFinished(bool ok);
  void urlChanged(const QUrl& url);
  // The page asked for something the view refuses.
  void downloadRefused(const QUrl& url);
  void navigationRefused(const QUrl& url);
  void fetchBlocked(const QUrl& url);
  void windowRefused();
  void printFinished(bool ok);

 private:
  QUrl home_{QStringLiteral("https://duckduckgo.com/")};
  QUrl search_{QStringLiteral("https://duckduckgo.com/")};
};

// Whether the engine can run here: not without a real display (offscreen or minimal platforms),
// and not as root unless its sandbox is switched off (QTWEBENGINE_DISABLE_SANDBOX), which the
// engine refuses by ending the process. Callers show pages another way when it cannot.
bool engineAvailable();

// Call before the QApplication is made: the engine shares its drawing contexts with the widgets.
void prepareApplication();

// The QtWebEngine view with the rules of WebPolicy: downloads refused, no windows opened by
// script, local pages kept off the network, its own private profile (nothing kept on disk).
WebBrowser* createWebBrowser(QWidget* parent = nullptr);

}  // namespace webview
