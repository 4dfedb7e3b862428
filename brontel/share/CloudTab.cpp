#include "brontel/share/CloudTab.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/TTamsel1.h"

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
  auto* panel7 = makeNamed<QWidget>(this, "Panel7");
  auto* form = new QFormLayout(panel7);
  Edit15_ = makeNamed<QLineEdit>(panel7, "Edit15");
  Edit18_ = makeNamed<QLineEdit>(panel7, "Edit18");
  form->addRow(tr("From:"), Edit15_);
  form->addRow(tr("To:"), Edit18_);
  auto* help = makeButton(panel7, "EMHelpBtn", tr("Help"));
  auto* options = makeButton(panel7, "EMOptions", tr("Options"));
  form->addRow(help);
  form->addRow(options);
  connect(options, &QPushButton::clicked, &main_, &TTamsel1::mnuSetOptionsClick);
  row->addWidget(panel7, 1);
  connect(help, &QPushButton::clicked, &main_, &TTamsel1::mnuHelpContClick);
}

void CloudTab::InitPasswordAlphabet() {}
void CloudTab::OpenEMailConfig() {}
void CloudTab::OpenEMailAddressFile() {}
void CloudTab::FillToAddresses() {}
void CloudTab::setFromAddress(const QString& address) { Edit15_->setText(address); }
void CloudTab::setToAddress(const QString& address) { Edit18_->setText(address); }
void CloudTab::setupDropbox(const QString& key, const QString& secret, const QString& tokenFile) {
  Q_UNUSED(key);
  Q_UNUSED(secret);
  Q_UNUSED(tokenFile);
}
void CloudTab::closeDataFiles() {}
void CloudTab::LayoutCloudLists() {}

}  // namespace brontel
