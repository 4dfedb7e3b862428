/*
 * Declares the WebBrowser built on QtWebEngine; the engine's classes are only forward-declared, so
 * including this header does not pull them in.
 */
#pragma once
#include "platform/webview/WebBrowser.h"

class QWebEngineProfile;
class QWebEngineView;

namespace webview {

class EnginePage;

class EngineBrowser : public WebBrowser {
  Q_OBJECT
 public:
  explicit EngineBrowser(QWidget* parent = nullptr);
  ~EngineBrowser() override;

  void navigate(const QString& address) override;
  void goBack() override;
  void goForward() override;
  void goHome() override;
  void goSearch() override;
  QUrl url() const override;
  void fetchText(std::function<void(const QString&)> done) override;
  void runScript(const QString& script, std::function<void(const QVariant&)> done) override;
  void print(QPrinter* printer) override;

 private:
  // All three are children of the widget, but the destructor deletes view and page itself to keep
  // the order.
  QWebEngineProfile* profile_ = nullptr;
  EnginePage* page_ = nullptr;
  QWebEngineView* view_ = nullptr;
  // True from an accepted print until its finish signal.
  bool printing_ = false;
};

}  // namespace webview
