#include "brontel/share/CloudTab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QTabWidget>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/TTamsel1.h"
#include "brontel/share/mail/MailPage.h"

namespace brontel {

CloudTab::CloudTab(TTamsel1& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("TabEMail"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(4, 4, 4, 4);
  TabControl3_ = makeNamed<QTabWidget>(this, "TabControl3");
  for (const char* page : {"Google", "flickr", "Facebook", "DropBox"})
    TabControl3_->addTab(new QWidget(TabControl3_), QString::fromLatin1(page));
  // The organizer's photo albums, for pictures received from the cloud.
  auto* albums = makeNamed<QComboBox>(TabControl3_->widget(0), "CMBALBUMS2");
  (new QVBoxLayout(TabControl3_->widget(0)))->addWidget(albums, 0, Qt::AlignTop);
  row->addWidget(TabControl3_, 1);
  mail_ = new MailPage(main_, this);
  row->addWidget(mail_, 2);
}

void CloudTab::InitPasswordAlphabet() { mail_->InitPasswordAlphabet(); }
void CloudTab::OpenEMailConfig() { mail_->OpenEMailConfig(); }
void CloudTab::OpenEMailAddressFile() { mail_->OpenEMailAddressFile(); }
void CloudTab::FillToAddresses() { mail_->FillToAddresses(); }
void CloudTab::setFromAddress(const QString& address) { mail_->setFromAddress(address); }
void CloudTab::setToAddress(const QString& address) { mail_->setToAddress(address); }
void CloudTab::setupDropbox(const QString& key, const QString& secret, const QString& tokenFile) {
  Q_UNUSED(key);
  Q_UNUSED(secret);
  Q_UNUSED(tokenFile);
}
void CloudTab::closeDataFiles() { mail_->closeDataFiles(); }
void CloudTab::LayoutCloudLists() {}

}  // namespace brontel
