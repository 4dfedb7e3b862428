#include "brontel/app/TSetOptn1.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/Styles.h"
#include "brontel/app/THelpWin1.h"
#include "brontel/app/TTamsel1.h"
#include "brontel/share/LanOptions.h"
#include "brontel/share/Tethering.h"
#include "brontel/share/TetheringShare.h"

namespace brontel {

TSetOptn1::TSetOptn1(TTamsel1& main, QWidget* parent) : QDialog(parent), main_(main) {
  setObjectName(QStringLiteral("TSetOptn1"));
  setWindowTitle(QStringLiteral("Brontel Options"));
  resize(414, 705);
  auto* column = new QVBoxLayout(this);
  pages_ = makeNamed<QTabWidget>(this, "PageControl1");
  pages_->setTabPosition(QTabWidget::South);
  auto* styles = makeNamed<QWidget>(pages_, "TabStyles");
  auto* stylesColumn = new QVBoxLayout(styles);
  ListBox1_ = makeNamed<QListWidget>(styles, "ListBox1");
  ListBox1_->addItems(styleNames());
  stylesColumn->addWidget(ListBox1_);
  pages_->addTab(styles, QStringLiteral("Styles"));
  const LanOptionControls lan = makeLanOptions(main_, pages_);
  pages_->addTab(lan.page, QStringLiteral("Options"));
  connect(lan.CMBUSERS, &QComboBox::currentIndexChanged, this, &TSetOptn1::CMBUSERSChange);
  connect(lan.ConnectBtn, &QPushButton::clicked, this, &TSetOptn1::ConnectBtnClick);
  if (main_.tethering()) main_.tethering()->setPeerBox(lan.CMBUSERS);
  column->addWidget(pages_, 1);

  auto* buttons = new QHBoxLayout;
  auto* ok = makeButton(this, "OKBtn", QStringLiteral("OK"),
                        QStringLiteral("Save Options or perform backup or restore"));
  auto* cancel =
      makeButton(this, "CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Close Options Window"));
  auto* help = makeButton(this, "HelpBtn", QStringLiteral("Help"),
                          QStringLiteral("Help with Brontel Express Options"));
  buttons->addWidget(ok);
  buttons->addStretch(1);
  buttons->addWidget(cancel);
  buttons->addStretch(1);
  buttons->addWidget(help);
  column->addLayout(buttons);

  connect(ok, &QPushButton::clicked, this, &TSetOptn1::OKBtnClick);
  connect(cancel, &QPushButton::clicked, this, &TSetOptn1::CancelBtnClick);
  connect(help, &QPushButton::clicked, this, &TSetOptn1::HelpBtnClick);
  connect(ListBox1_, &QListWidget::itemClicked, this, &TSetOptn1::ListBox1Click);
  FormCreate();
}

void TSetOptn1::FormCreate() {
  move(main_.x() + main_.width() - 400, main_.y() + 50);
  main_.applyStyle(main_.STYLE_NAME);
  ListBox1_->setCurrentRow(-1);
  const QStringList names = styleNames();
  const int at = names.indexOf(main_.STYLE_NAME);  // exact: "Dark.style" is not "Dark.Style"
  if (at >= 0) ListBox1_->setCurrentRow(at);
  pages_->setCurrentIndex(0);
}

void TSetOptn1::CMBUSERSChange() { main_.tethering()->CMBUSERSChange(); }

void TSetOptn1::ConnectBtnClick() { main_.TethMangr1()->FindList(); }

void TSetOptn1::FormShow() { main_.FRMOPTIONS_FLG = true; }

void TSetOptn1::FormClose() {
  main_.FRMOPTIONS_FLG = false;
  main_.OpenIconOptions();
}

int TSetOptn1::selectedStyleIndex() const {
  return ListBox1_->selectionModel()->hasSelection() ? ListBox1_->currentRow() : -1;
}

OptionsDialogTexts TSetOptn1::dialogTexts() const {
  OptionsDialogTexts t;
  t.fromEMail = main_.FROM_EMAIL;
  for (int i = 0; i < 10; ++i) t.toEMail[i] = main_.TOEMAIL[i];
  t.useToEMail = main_.USETOEMAIL_FLG;
  return t;
}

void TSetOptn1::ListBox1Click() {
  const int at = selectedStyleIndex();
  if (at < 0) return;
  main_.applyStyle(ListBox1_->item(at)->text());
}

void TSetOptn1::OKBtnClick() {
  const int at = selectedStyleIndex();
  if (at < 0) return;
  const QString name = ListBox1_->item(at)->text();
  main_.applyStyle(name);
  main_.TILLSTSTYL_FLG = false;
  main_.STYLE_NAME = name;
  main_.UpDateOptionsFile();
  main_.SetGridColor();
  accept();
}

void TSetOptn1::CancelBtnClick() { reject(); }

void TSetOptn1::HelpBtnClick() {
  main_.FRMOPTIONS_FLG = true;
  main_.HelpWin1()->showHelp(false);
}

}  // namespace brontel
