#pragma once
// The "Authorize" window: a service's sign-in page in a web view, closed by the user or when
// the sign-in has what it waited for.

#include <QDialog>
#include <QPointer>

#include "brontel/share/cloud/SignIn.h"

namespace webview {
class WebBrowser;
}

namespace brontel {

class AuthorizeDialog : public QDialog {
  Q_OBJECT
 public:
  AuthorizeDialog(const QUrl& url, std::function<bool(const QUrl&)> watch, QWidget* parent = nullptr);

 private:
  webview::WebBrowser* view_;
  std::function<bool(const QUrl&)> watch_;
};

// The sign-in browser of the program: the window above when the web engine can run here,
// else the desktop's browser (which only the loopback listeners can answer).
class WebSignInBrowser : public cloud::SignInBrowser {
 public:
  void open(const QUrl& url, std::function<bool(const QUrl&)> watch, std::function<void()> closed) override;
  void close() override;

 private:
  QPointer<AuthorizeDialog> dialog_;
};

}  // namespace brontel
