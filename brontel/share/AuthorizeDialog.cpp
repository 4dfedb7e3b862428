/*
 * Shows a sign-in page in a web view and passes each address the view reaches to the caller's
 * watch function, which ends the dialog by returning true. WebSignInBrowser keeps at most one such
 * dialog, or hands the address to the desktop's browser when no web engine is available; watch and
 * closed are then not used.
 */
#include "brontel/share/AuthorizeDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/Prompter.h"
#include "platform/webview/WebBrowser.h"

namespace brontel {

AuthorizeDialog::AuthorizeDialog(const QUrl& url, std::function<bool(const QUrl&)> watch, QWidget* parent)
    : QDialog(parent), watch_(std::move(watch)) {
  setObjectName(QStringLiteral("AuthorizeDialog"));
  setWindowTitle(QStringLiteral("Authorize"));
  resize(900, 600);
  auto* column = new QVBoxLayout(this);
  view_ = webview::createWebBrowser(this);
  column->addWidget(view_, 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("CloseBtn"));
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  column->addWidget(buttons);
  connect(view_, &webview::WebBrowser::urlChanged, this, [this](const QUrl& at) {
    if (watch_ && watch_(at)) accept();
  });
  // Started after the connection above, so that the first address is watched too.
  view_->navigate(url.toString());
}

void WebSignInBrowser::open(const QUrl& url, std::function<bool(const QUrl&)> watch,
                            std::function<void()> closed) {
  close();
  if (!webview::engineAvailable()) {
    ui::prompter().openUrl(url);
    return;
  }
  dialog_ = new AuthorizeDialog(url, std::move(watch), QApplication::activeWindow());
  // The dialog deletes itself once closed, and the QPointer then turns null, so close can be
  // called at any time.
  dialog_->setAttribute(Qt::WA_DeleteOnClose);
  // finished comes after an accepted sign-in as well as after the user closes the window, so
  // closed runs in both cases.
  QObject::connect(dialog_, &QDialog::finished, dialog_, [closed] {
    if (closed) closed();
  });
  dialog_->show();  // not modal: the window goes on while the user signs in
}

void WebSignInBrowser::close() {
  if (dialog_) dialog_->close();
}

}  // namespace brontel
