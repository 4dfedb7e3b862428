/*
 * Builds the tab from four service pages above one shared picture panel, with the mail page beside
 * them, and forwards the program's calls to the page concerned. The service pages work on the same
 * panel, so a picture received on one can be sent from another. Qt's parent links own the widgets,
 * and the members are plain pointers to them.
 */
#include "brontel/share/CloudTab.h"

#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/share/AuthorizeDialog.h"
#include "brontel/share/CloudPanel.h"
#include "brontel/share/DropboxPage.h"
#include "brontel/share/FacebookPage.h"
#include "brontel/share/FlickrPage.h"
#include "brontel/share/GooglePage.h"
#include "brontel/share/mail/MailPage.h"

namespace brontel {

CloudTab::CloudTab(TabHost& host, QWidget* parent) : QWidget(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("TabEMail"));
  // Installed before the pages are built. The function makes a new browser at each call instead of
  // sharing one.
  cloud::setDefaultSignInBrowser([] { return new WebSignInBrowser; });
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, 4, 4);
  auto* cloudSide = new QVBoxLayout;
  TabControl3_ = makeNamed<QTabWidget>(this, "TabControl3");
  // Created before the service pages, which take it by reference. It must be a direct child of
  // this tab, because the panel's setLabel24 searches its parent for the mail page's label.
  panel_ = new CloudPanel(host_, this);
  google_ = new GooglePage(host_, *panel_, TabControl3_);
  flickr_ = new FlickrPage(host_, *panel_, TabControl3_);
  facebook_ = new FacebookPage(host_, *panel_, TabControl3_);
  dropbox_ = new DropboxPage(host_, *panel_, TabControl3_);
  TabControl3_->addTab(google_, QStringLiteral("Google"));
  TabControl3_->addTab(flickr_, QStringLiteral("flickr"));
  TabControl3_->addTab(facebook_, QStringLiteral("Facebook"));
  TabControl3_->addTab(dropbox_, QStringLiteral("DropBox"));
  cloudSide->addWidget(TabControl3_, 1);
  cloudSide->addWidget(panel_);
  row->addLayout(cloudSide, 1);
  mail_ = new MailPage(host_, this);
  row->addWidget(mail_, 1);
}

void CloudTab::InitPasswordAlphabet() { mail_->InitPasswordAlphabet(); }
void CloudTab::OpenEMailConfig() { mail_->OpenEMailConfig(); }
void CloudTab::OpenEMailAddressFile() { mail_->OpenEMailAddressFile(); }
void CloudTab::FillToAddresses() { mail_->FillToAddresses(); }
void CloudTab::setFromAddress(const QString& address) { mail_->setFromAddress(address); }
void CloudTab::setToAddress(const QString& address) { mail_->setToAddress(address); }
void CloudTab::setupDropbox(const QString& key, const QString& secret, const QString& tokenFile) {
  dropbox_->setup(key, secret, tokenFile);
}
void CloudTab::closeDataFiles() {
  // The casts give the list one element type, which the loop needs to deduce it. stop is virtual,
  // so each page's own version runs before the mail files are closed.
  for (CloudPage* page : {static_cast<CloudPage*>(google_), static_cast<CloudPage*>(flickr_),
                          static_cast<CloudPage*>(facebook_), static_cast<CloudPage*>(dropbox_)})
    page->stop();
  mail_->closeDataFiles();
}
void CloudTab::LayoutCloudLists() {}

}  // namespace brontel
