// The designer of new record files on the Database tab: the field list in Panel2, its inputs,
// and the creation of the designed file.
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "brontel/app/Controls.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/viewers/DatabaseTab.h"
#include "common/paths.h"
#include "platform/archive/SafeName.h"
#include "platform/cds/Dataset.h"
#include "platform/cds/TableModel.h"
#include "platform/ui/Prompter.h"

namespace brontel {

void DatabaseTab::buildDesigner() {
  Panel2_ = makeNamed<QWidget>(Splitter2_, "Panel2");
  Panel2_->setMinimumWidth(200);
  auto* column = new QVBoxLayout(Panel2_);
  column->setContentsMargins(0, 0, 0, 0);
  Splitter3_ = makeNamed<QSplitter>(Panel2_, "Splitter3", Qt::Vertical);
  StringGrid1_ = makeNamed<QTableWidget>(Splitter3_, "StringGrid1", 1, 3);
  StringGrid1_->setHorizontalHeaderLabels({tr("Name"), tr("Type"), tr("Size")});
  StringGrid1_->setColumnWidth(0, 65);
  StringGrid1_->setColumnWidth(1, 65);
  StringGrid1_->setColumnWidth(2, 70);
  StringGrid1_->setSelectionBehavior(QAbstractItemView::SelectRows);
  Panel3_ = makeNamed<QWidget>(Splitter3_, "Panel3");
  auto* inputs = new QVBoxLayout(Panel3_);
  Edit6_ = makeNamed<QLineEdit>(Panel3_, "Edit6");
  CMBFIELDTYP_ = makeNamed<QComboBox>(Panel3_, "CMBFIELDTYP");
  CMBFIELDTYP_->addItems(FieldDesigner::typeNames());
  CMBFIELDTYP_->setCurrentIndex(-1);
  Edit7_ = makeNamed<QLineEdit>(Panel3_, "Edit7");
  inputs->addWidget(new QLabel(tr("Field Name"), Panel3_));
  inputs->addWidget(Edit6_);
  inputs->addWidget(new QLabel(tr("Field Type"), Panel3_));
  inputs->addWidget(CMBFIELDTYP_);
  inputs->addWidget(new QLabel(tr("Field Size"), Panel3_));
  inputs->addWidget(Edit7_);
  auto* buttons = new QHBoxLayout;
  DBSave2Btn_ = makeButton(Panel3_, "DBSave2Btn", tr("Save"));
  DBDelt2Btn_ = makeButton(Panel3_, "DBDelt2Btn", tr("Delete"));
  DBClearBtn_ = makeButton(Panel3_, "DBClearBtn", tr("Clear"));
  for (QPushButton* b : {DBSave2Btn_, DBDelt2Btn_, DBClearBtn_}) buttons->addWidget(b);
  inputs->addLayout(buttons);
  inputs->addStretch(1);
  Splitter3_->addWidget(StringGrid1_);
  Splitter3_->addWidget(Panel3_);
  column->addWidget(Splitter3_);
  Splitter2_->addWidget(Panel2_);
  setDesignerEditable(false);

  connect(DBSave2Btn_, &QPushButton::clicked, this, &DatabaseTab::DBSave2BtnClick);
  connect(DBDelt2Btn_, &QPushButton::clicked, this, &DatabaseTab::DBDelt2BtnClick);
  connect(DBClearBtn_, &QPushButton::clicked, this, &DatabaseTab::DBClearBtnClick);
  connect(StringGrid1_, &QTableWidget::cellClicked, this, &DatabaseTab::StringGrid1Click);
  connect(CMBFIELDTYP_, &QComboBox::currentIndexChanged, this, &DatabaseTab::CMBFIELDTYPChange);
}

void DatabaseTab::setDesignerEditable(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{Edit6_, CMBFIELDTYP_, Edit7_, DBSave2Btn_,
                                                    DBDelt2Btn_, DBClearBtn_})
    w->setEnabled(on);
  StringGrid1_->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
}

QVector<DesignRow> DatabaseTab::designRows() const {
  QVector<DesignRow> rows;
  const auto cell = [&](int r, int c) {
    const QTableWidgetItem* item = StringGrid1_->item(r, c);
    return item ? item->text() : QString();
  };
  for (int r = 0; r < StringGrid1_->rowCount(); ++r) rows.append({cell(r, 0), cell(r, 1), cell(r, 2)});
  return rows;
}

void DatabaseTab::setDesignRows(const QVector<DesignRow>& rows) {
  StringGrid1_->clearContents();
  StringGrid1_->setRowCount(int(rows.size()));
  for (int r = 0; r < rows.size(); ++r) {
    StringGrid1_->setItem(r, 0, new QTableWidgetItem(rows[r].name));
    StringGrid1_->setItem(r, 1, new QTableWidgetItem(rows[r].type));
    StringGrid1_->setItem(r, 2, new QTableWidgetItem(rows[r].size));
  }
}

void DatabaseTab::DBNewBtnClick() {
  if (!designing_) {
    designing_ = true;
    DBNewBtn_->setText(tr("Old"));
    Edit5_->show();
    Splitter2_->insertWidget(0, Panel2_);
    Panel2_->show();
    StringGrid1_->show();
    Panel3_->show();
    // Closing writes a record file that was open back to its file.
    Grid2_->setModel(nullptr);
    delete cdsModel_;
    cdsModel_ = nullptr;
    if (ClientDataSet3_) ClientDataSet3_->close();
    Grid2_->hide();
    setDesignRows({DesignRow{}});
    setDesignerEditable(true);
    // The dataset is closed: the record buttons have nothing to act on, while "Save" now
    // creates the designed file.
    setRecordButtons(false);
    DBSaveBtn_->setEnabled(true);
    Edit5_->setFocus();
  } else {
    designing_ = false;
    DBNewBtn_->setText(tr("New"));
    Edit5_->hide();
    Panel2_->hide();
    setDesignerEditable(false);
    // A file made while designing is open; otherwise nothing is.
    setRecordButtons(ClientDataSet3_ && ClientDataSet3_->isOpen());
  }
}

void DatabaseTab::DBSave2BtnClick() {
  QVector<DesignRow> rows = designRows();
  QString size = Edit7_->text();
  switch (FieldDesigner::addField(&rows, Edit6_->text(), CMBFIELDTYP_->currentIndex(), &size)) {
    case FieldDesigner::Added::NameExists:
      host_.confirm(FieldDesigner::nameExistsText());
      Edit6_->setFocus();
      return;
    case FieldDesigner::Added::BadSize:
      host_.confirm(FieldDesigner::badSizeText());
      Edit7_->setFocus();
      return;
    case FieldDesigner::Added::NoType:
      host_.confirm(FieldDesigner::noTypeText());
      CMBFIELDTYP_->setFocus();
      return;
    case FieldDesigner::Added::Yes:
      break;
  }
  Edit7_->setText(size);
  setDesignRows(rows);
}

void DatabaseTab::DBDelt2BtnClick() {
  const int row = StringGrid1_->currentRow();
  if (StringGrid1_->rowCount() == 0 || row < 0) return;
  QVector<DesignRow> rows = designRows();
  rows.removeAt(row);
  setDesignRows(rows);
}

void DatabaseTab::DBClearBtnClick() {
  QVector<DesignRow> rows = designRows();
  rows.resize(2);
  setDesignRows(rows);
}

void DatabaseTab::StringGrid1Click() {
  const int row = StringGrid1_->currentRow();
  if (row < 0) return;
  const DesignRow r = designRows().value(row);
  Edit6_->setText(r.name);
  state_.SKIP_FLG = true;
  CMBFIELDTYP_->setCurrentIndex(FieldDesigner::FieldTypeIndex(r.type));
  state_.SKIP_FLG = false;
  Edit7_->setText(r.size);
}

void DatabaseTab::CMBFIELDTYPChange() {
  if (state_.SKIP_FLG) return;
  if (CMBFIELDTYP_->currentIndex() != FieldDesigner::kStringPosition) Edit7_->clear();
}

void DatabaseTab::Edit5DblClick() {
  ui::prompter().message(this, QMessageBox::Warning, QCoreApplication::applicationName(),
                         tr("Enter a FileName. No Path or Extension Necessary."), QMessageBox::Ok,
                         QMessageBox::Ok);
}

void DatabaseTab::createDesignedFile() {
  if (Edit5_->text().trimmed().isEmpty()) {
    host_.confirm(FieldDesigner::noFileNameText());
    Edit5_->setFocus();
    return;
  }
  // The typed name becomes a file name: one plain name inside the database folder.
  const QString fileName = Edit5_->text() + QStringLiteral(".cds");
  if (!archive::isSafeFileName(fileName)) {
    host_.confirm(tr(" The File Name must not hold a folder or control characters."));
    Edit5_->setFocus();
    return;
  }
  cds::FieldDefs defs;
  QString error;
  if (!FieldDesigner::fieldDefs(designRows(), &defs, &error)) {
    ui::critical(this, QCoreApplication::applicationName(), error);
    return;
  }
  const QString path = common::joinPath(state_.DATABASE_FPATH, fileName);
  if (QFileInfo::exists(path) &&
      !host_.confirm(tr(" The File %1 already exists. Replace it?").arg(fileName)))
    return;
  // Built beside the target under another name, then renamed over it in one step, so a failure
  // leaves an old file whole.
  const QString temp = path + QStringLiteral(".new");
  QFile::remove(temp);
  {
    cds::Dataset fresh(defs);
    if (!fresh.open(temp)) {
      QFile::remove(temp);
      ui::critical(this, QCoreApplication::applicationName(), fresh.errorString());
      return;
    }
    fresh.close();
  }
  Grid2_->setModel(nullptr);
  delete cdsModel_;
  cdsModel_ = nullptr;
  if (ClientDataSet3_) ClientDataSet3_->close();
  if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(path).constData()) != 0) {
    QFile::remove(temp);
    ui::critical(this, QCoreApplication::applicationName(),
                 tr("The file \"%1\" cannot be written.").arg(path));
    return;
  }
  ClientDataSet3_ = std::make_unique<cds::Dataset>();
  if (!ClientDataSet3_->open(path)) {
    host_.showStatus(ClientDataSet3_->errorString());
    return;
  }
  cdsModel_ = new cds::TableModel(ClientDataSet3_.get(), this);
  Grid2_->setModel(cdsModel_);
  state_.DATABASE_FILE = path;
  host_.showStatus(path);
}

}  // namespace brontel
