/*
 * Shows web pages through QtWebEngine and holds them to the rules of WebPolicy. EnginePage judges
 * navigations before they load, and Interceptor judges what a page then requests; both turn a
 * refusal into a signal of the browser, so the owner hears of it without knowing the engine.
 * Loading, text, scripts and printing are asynchronous: calls return at once, and a callback or
 * signal brings the outcome.
 */
#include "platform/webview/EngineBrowser.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <unistd.h>
#include <QPointer>
#include <QPrinter>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include "platform/webview/WebPolicy.h"

namespace webview {

namespace {

NavigationCause causeOf(QWebEnginePage::NavigationType type) {
  switch (type) {
    case QWebEnginePage::NavigationTypeTyped: return NavigationCause::Typed;
    case QWebEnginePage::NavigationTypeLinkClicked: return NavigationCause::LinkClicked;
    case QWebEnginePage::NavigationTypeBackForward: return NavigationCause::BackForward;
    case QWebEnginePage::NavigationTypeReload: return NavigationCause::Reload;
    case QWebEnginePage::NavigationTypeFormSubmitted: return NavigationCause::FormSubmitted;
    case QWebEnginePage::NavigationTypeRedirect: return NavigationCause::Redirect;
    // Navigation types without a case here count as Other, a cause that cannot take a local page
    // to the web in mayNavigate.
    default: return NavigationCause::Other;
  }
}

// Judges requests by the page they are made for, taken from firstPartyUrl(), and blocks those the
// policy does not allow.
class Interceptor : public QWebEngineUrlRequestInterceptor {
 public:
  explicit Interceptor(WebBrowser* browser) : QWebEngineUrlRequestInterceptor(browser), browser_(browser) {}
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    // The main frame's own address has been judged by EnginePage::acceptNavigationRequest. Testing
    // it here as a resource of the page would apply the wrong rule.
    if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) return;
    // Script requests get the stricter rule: a local page may show another local file, say as an
    // image, but its script may not read one.
    const bool byScript = info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeXhr;
    if (byScript ? mayScriptRead(info.firstPartyUrl(), info.requestUrl())
                 : mayFetch(info.firstPartyUrl(), info.requestUrl()))
      return;
    info.block(true);
    const QUrl url = info.requestUrl();
    QPointer<WebBrowser> browser = browser_;
    // Queued, so that slots run from the event loop and not inside the engine's request handling.
    // The browser may be gone by then, hence the QPointer.
    QMetaObject::invokeMethod(
        browser_, [browser, url] { if (browser) emit browser->fetchBlocked(url); },
        Qt::QueuedConnection);
  }

 private:
  WebBrowser* browser_;
};

}  // namespace

// The page side of the policy: decides on navigations in the main frame and in subframes, and
// turns down new windows.
class EnginePage : public QWebEnginePage {
 public:
  EnginePage(QWebEngineProfile* profile, WebBrowser* browser)
      : QWebEnginePage(profile, browser), browser_(browser) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    // For a subframe too, the starting point is the address of the whole page, not the frame's
    // previous one.
    if (mayNavigate(this->url(), url, causeOf(type), isMainFrame)) return true;
    emit browser_->navigationRefused(url);
    return false;
  }
  // Returning null tells the engine that no window is opened, which also covers links that ask for
  // a new one.
  QWebEnginePage* createWindow(WebWindowType) override {
    emit browser_->windowRefused();
    return nullptr;
  }

 private:
  WebBrowser* browser_;
};

EngineBrowser::EngineBrowser(QWidget* parent) : WebBrowser(parent) {
  // A profile of its own without a storage name keeps nothing on disk.
  profile_ = new QWebEngineProfile(this);
  profile_->setUrlRequestInterceptor(new Interceptor(this));
  // A download is cancelled as soon as it is announced, and only its address is passed on.
  connect(profile_, &QWebEngineProfile::downloadRequested, this,
          [this](QWebEngineDownloadRequest* download) {
            const QUrl url = download->url();
            download->cancel();
            emit downloadRefused(url);
          });
  QWebEngineSettings* settings = profile_->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
  // A local page may not read other local files: its script could carry them off in a link.
  settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
  settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
  settings->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, false);

  page_ = new EnginePage(profile_, this);
  view_ = new QWebEngineView(this);
  view_->setObjectName(QStringLiteral("WebEngineView"));
  view_->setPage(page_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);
  connect(page_, &QWebEnginePage::loadFinished, this, &WebBrowser::loadFinished);
  connect(page_, &QWebEnginePage::urlChanged, this, &WebBrowser::urlChanged);
  // Paper prints end here and PDF files in the page's signal below. Both clear printing_, without
  // which later prints would be rejected.
  connect(view_, &QWebEngineView::printFinished, this, [this](bool ok) {
    printing_ = false;
    emit printFinished(ok);
  });
  connect(page_, &QWebEnginePage::pdfPrintingFinished, this, [this](const QString&, bool ok) {
    printing_ = false;
    emit printFinished(ok);
  });
}

EngineBrowser::~EngineBrowser() {
  // The page must go before its profile.
  delete view_;
  view_ = nullptr;
  delete page_;
  page_ = nullptr;
}

void EngineBrowser::navigate(const QString& address) {
  const QUrl url = normalizeAddress(address);
  if (!isFollowable(url)) {
    emit navigationRefused(url);
    return;
  }
  page_->load(url);
}

void EngineBrowser::goBack() { page_->triggerAction(QWebEnginePage::Back); }
void EngineBrowser::goForward() { page_->triggerAction(QWebEnginePage::Forward); }
// The home and search addresses skip the check in navigate(), but the page's
// acceptNavigationRequest still judges them.
void EngineBrowser::goHome() { page_->load(homePage()); }
void EngineBrowser::goSearch() { page_->load(searchPage()); }
QUrl EngineBrowser::url() const { return page_->url(); }

// The text arrives after this call has returned, so whatever `done` refers to must still exist
// then. It must hold a callable, as it is called without a test.
void EngineBrowser::fetchText(std::function<void(const QString&)> done) {
  page_->toPlainText([done = std::move(done)](const QString& text) { done(text); });
}

void EngineBrowser::runScript(const QString& script, std::function<void(const QVariant&)> done) {
  page_->runJavaScript(script, [done = std::move(done)](const QVariant& v) { done(v); });
}

void EngineBrowser::print(QPrinter* printer) {
  if (printing_ || !printer) {
    // Told as every other ending is: after the call has returned.
    QMetaObject::invokeMethod(this, [this] { emit printFinished(false); }, Qt::QueuedConnection);
    return;
  }
  // Stays set until one of the two finish handlers runs. A print rejected above leaves it alone,
  // as it belongs to the print still running.
  printing_ = true;
  if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
    // A PDF file gets the engine's own PDF, text and all, rather than pictures of its pages.
    page_->printToPdf(printer->outputFileName(), printer->pageLayout());
    return;
  }
  view_->print(printer);
}

bool engineAvailable() {
  const QString platform = QGuiApplication::platformName();
  if (platform == u"offscreen" || platform == u"minimal") return false;
  if (::geteuid() == 0) {
    // Either setting will do. The first is read as a number, so "1" counts as switched off, while
    // "yes" reads as 0 and does not.
    const bool sandboxOff =
        qEnvironmentVariableIntValue("QTWEBENGINE_DISABLE_SANDBOX") != 0 ||
        qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QStringLiteral("--no-sandbox"));
    if (!sandboxOff) return false;
  }
  return true;
}

void prepareApplication() { QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); }

WebBrowser* createWebBrowser(QWidget* parent) { return new EngineBrowser(parent); }

}  // namespace webview
