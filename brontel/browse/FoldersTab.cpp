#include "brontel/browse/FoldersTab.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/TTamsel1.h"

namespace brontel {

FoldersTab::FoldersTab(TTamsel1& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("TabFolder"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  auto* bar = new QHBoxLayout;
  column->addLayout(bar);

  CMBDRVS_ = makeNamed<QComboBox>(this, "CMBDRVS");
  CMBDRVS_->setToolTip(tr("Select Drive"));
  CMBFILTER_ = makeNamed<QComboBox>(this, "CMBFILTER");
  CMBFILTER_->setToolTip(tr("Select File Type"));
  CMBFILTER_->setMinimumContentsLength(24);
  CMBFILTER_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  Edit1_ = makeNamed<QLineEdit>(this, "Edit1");
  Edit1_->setText(QStringLiteral("*.jpg"));
  Edit1_->setMaximumWidth(160);
  auto* prior = makeButton(this, "PriorBtn", tr("Collapse"));
  auto* next = makeButton(this, "NextBtn", tr("Expand"));
  CMBHIST_ = makeNamed<QComboBox>(this, "CMBHIST");
  CMBHIST_->setToolTip(tr("Folder History"));
  CMBHIST_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* options = makeButton(this, "OptionsBtn", tr("Options"), tr("Set Brontel Options"));
  auto* about = makeButton(this, "AboutBtn", tr("About"), tr("About Brontel Express"));
  auto* help = makeButton(this, "HelpBtn1", tr("Help"));
  for (QWidget* w : {static_cast<QWidget*>(CMBDRVS_), static_cast<QWidget*>(CMBFILTER_),
                     static_cast<QWidget*>(Edit1_), static_cast<QWidget*>(prior),
                     static_cast<QWidget*>(next), static_cast<QWidget*>(CMBHIST_),
                     static_cast<QWidget*>(options), static_cast<QWidget*>(about),
                     static_cast<QWidget*>(help)})
    bar->addWidget(w);

  DirectryView1_ = makeNamed<QTreeView>(this, "DirectryView1");
  column->addWidget(DirectryView1_, 1);

  OpenDialog1_ = makeNamed<QFileDialog>(this, "OpenDialog1");
  OpenDialog1_->setWindowTitle(QStringLiteral("Open Files to View"));
  OpenDialog1_->setFileMode(QFileDialog::ExistingFiles);
  OpenDialog1_->setOption(QFileDialog::ReadOnly, true);
  OpenDialog1_->setSizeGripEnabled(true);
  OpenDialog1_->hide();

  connect(options, &QPushButton::clicked, &main_, &TTamsel1::OptionsBtnClick);
  connect(about, &QPushButton::clicked, &main_, &TTamsel1::AboutBtnClick);
  connect(help, &QPushButton::clicked, &main_, &TTamsel1::mnuHelpContClick);
}

void FoldersTab::fillTypeFilter() {
  main_.SKIP_FLG = true;
  CMBFILTER_->clear();
  CMBFILTER_->addItems(main_.FILELABEL_ARR);
  CMBFILTER_->setCurrentIndex(main_.TOTAL_FILTERS);
  OpenDialog1_->setNameFilter(qtFilterText(main_, 15));
  main_.SKIP_FLG = false;
}

void FoldersTab::selectAllFilesFilter() { CMBFILTER_->setCurrentIndex(main_.TOTAL_FILTERS); }

void FoldersTab::clearDrives() { CMBDRVS_->clear(); }

void FoldersTab::setTreeButtonHints() {
  findChild<QPushButton*>(QStringLiteral("PriorBtn"))->setToolTip(QStringLiteral("Collapse All"));
  findChild<QPushButton*>(QStringLiteral("NextBtn"))->setToolTip(QStringLiteral("Expand All"));
}

DriveList FoldersTab::fillDrives(const VolumeSource& volumes) {
  QStringList roots;
  try {
    roots = volumes.rootPaths();
  } catch (...) {
    roots.clear();  // a failed listing falls back to "/"
  }
  const DriveList drives = driveList(roots);
  CMBDRVS_->clear();
  CMBDRVS_->addItems(drives.items);
  CMBDRVS_->setCurrentIndex(0);
  return drives;
}

void FoldersTab::ShowFolderTree(const QString& folder) { lastShown_ = folder; }

void FoldersTab::setupTreeColumns() {}

void FoldersTab::setBoldText(bool bold) {
  QFont f = DirectryView1_->font();
  f.setBold(bold);
  DirectryView1_->setFont(f);
}

void FoldersTab::mnuOpenClick() {}
void FoldersTab::FindBtnClick() {}
void FoldersTab::FindNxtBtnClick() {}

}  // namespace brontel
