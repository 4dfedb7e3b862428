#include "brontel/viewers/TRastel1.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaMethod>
#include <QSaveFile>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/TTamsel1.h"
#include "brontel/viewers/DatabaseTab.h"
#include "common/paths.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {
// Sheets wider than this widen the tab's grid; narrower ones keep its columns.
constexpr int kSheetGridColumns = 28;

QString overwriteQuestion(const QString& path) {
  return QStringLiteral("File %1 already exists\nOk to overwrite ?").arg(path);
}
}  // namespace

TRastel1::TRastel1(TTamsel1& main, DatabaseTab& tab)
    : QWidget(nullptr), main_(main), tab_(tab), session_(main.TEMP_PATH) {
  setObjectName(QStringLiteral("Rastel1"));
  setWindowTitle(tr("Excel Workbook"));
  resize(916, 567);
  auto* column = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto* open = makeButton(this, "TOpenBtn", tr("Open"));
  auto* html = makeButton(this, "TCrtHTMLBtn", tr("Create HTML"));
  auto* print = makeButton(this, "TPrintBtn", tr("Print"), tr("Print Database File"));
  CMBDATATBL_ = makeNamed<QComboBox>(this, "CMBDATATBL");
  CMBDATATBL_->setMinimumWidth(140);
  auto* add = makeButton(this, "TAddBtn", tr("Add"), tr("Append Record to current Database File"));
  auto* save = makeButton(this, "TSaveBtn", tr("Save"), tr("Save Database File Record"));
  auto* del = makeButton(this, "TDeleteBtn", tr("Delete"), tr("Delete Record from current Database File"));
  auto* exit = makeButton(this, "TExitBtn", tr("Exit and Load"));
  auto* help = makeButton(this, "THelpBtn", tr("Help"));
  for (QWidget* w : std::initializer_list<QWidget*>{open, html, print, CMBDATATBL_, add, save, del})
    bar->addWidget(w);
  bar->addStretch(1);
  bar->addWidget(exit);
  bar->addWidget(help);
  column->addLayout(bar);
  TMSGrid1_ = makeNamed<QTableWidget>(this, "TMSGrid1");
  TMSGrid1_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  column->addWidget(TMSGrid1_, 1);
  auto* status = makeNamed<QStatusBar>(this, "StatusBar1");
  Label1_ = makeNamed<QLabel>(status, "Label1");
  status->addWidget(Label1_, 1);
  column->addWidget(status);

  connect(open, &QPushButton::clicked, this, &TRastel1::TOpenBtnClick);
  connect(html, &QPushButton::clicked, this, &TRastel1::TCrtHTMLBtnClick);
  connect(print, &QPushButton::clicked, this, &TRastel1::TPrintBtnClick);
  connect(CMBDATATBL_, &QComboBox::activated, this, &TRastel1::CMBDATATBLChange);
  connect(add, &QPushButton::clicked, this, &TRastel1::TAddBtnClick);
  connect(save, &QPushButton::clicked, this, &TRastel1::TSaveBtnClick);
  connect(del, &QPushButton::clicked, this, &TRastel1::TDeleteBtnClick);
  connect(exit, &QPushButton::clicked, this, &TRastel1::TExitBtnClick);
  connect(help, &QPushButton::clicked, this, &TRastel1::THelpBtnClick);
}

void TRastel1::failWith(const QString& why) {
  lastError_ = why;
  ui::critical(this, windowTitle(), why);
}

void TRastel1::FormShow() {
  lastError_.clear();
  session_ = WorkbookSession(main_.TEMP_PATH);
  CMBDATATBL_->clear();
  Label1_->setText(main_.DATABASE_FILE);
  LoadWorkbook(main_.DATABASE_FILE);
}

bool TRastel1::LoadWorkbook(const QString& path) {
  CMBDATATBL_->clear();
  QString error;
  if (!session_.load(path, &error)) {
    failWith(error);
    return false;
  }
  CMBDATATBL_->addItems(session_.sheetNames());
  Label1_->setText(path);
  if (!session_.sheets().isEmpty()) {
    showSheet(session_.sheets().last());
    // The combo names the sheet the grid shows, so a save writes it under its own name.
    CMBDATATBL_->setCurrentIndex(CMBDATATBL_->count() - 1);
  }
  return true;
}

void TRastel1::showSheet(const db::Sheet& sheet) {
  TMSGrid1_->clear();
  TMSGrid1_->setRowCount(int(sheet.rows.size()));
  TMSGrid1_->setColumnCount(std::max(1, sheet.columnCount()));
  for (int r = 0; r < sheet.rows.size(); ++r)
    for (int c = 0; c < sheet.rows[r].size(); ++c)
      if (!sheet.rows[r][c].isEmpty()) TMSGrid1_->setItem(r, c, new QTableWidgetItem(sheet.rows[r][c]));
}

db::Sheet TRastel1::gridSheet() const {
  db::Sheet s;
  s.name = CMBDATATBL_->currentText();
  for (int r = 0; r < TMSGrid1_->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < TMSGrid1_->columnCount(); ++c) {
      const QTableWidgetItem* item = TMSGrid1_->item(r, c);
      row << (item ? item->text() : QString());
    }
    while (!row.isEmpty() && row.last().isEmpty()) row.removeLast();
    s.rows << row;
  }
  return s;
}

void TRastel1::TOpenBtnClick() {
  const QString path = ui::prompter().openFileName(this, tr("Open Workbook"),
                                                   common::folderOf(Label1_->text()),
                                                   QStringLiteral("Excel Files (*.xls *.xlsx)"));
  if (!path.isEmpty()) LoadWorkbook(path);
}

void TRastel1::CMBDATATBLChange() {
  if (CMBDATATBL_->count() == 0) return;
  if (CMBDATATBL_->currentIndex() < 0) CMBDATATBL_->setCurrentIndex(0);
  db::Sheets sheets;
  QString error;
  // As stored in the workbook: edits of the sheet shown before are dropped.
  if (!db::readWorkbook(Label1_->text(), &sheets, &error)) {
    failWith(error);
    return;
  }
  const int i = CMBDATATBL_->currentIndex();
  if (i < sheets.size()) showSheet(sheets[i]);
}

void TRastel1::TAddBtnClick() { TMSGrid1_->setRowCount(TMSGrid1_->rowCount() + 1); }

void TRastel1::TDeleteBtnClick() {
  const int row = TMSGrid1_->currentRow();
  if (TMSGrid1_->rowCount() > 0 && row >= 0) TMSGrid1_->removeRow(row);
}

void TRastel1::TSaveBtnClick() {
  const QString workbook = Label1_->text();
  const QString target = WorkbookSession::saveTarget(workbook);
  if (QFileInfo::exists(target) &&
      ui::question(this, windowTitle(), overwriteQuestion(target)) != QMessageBox::Yes)
    return;
  QStringList names;
  for (int i = 0; i < CMBDATATBL_->count(); ++i) names << CMBDATATBL_->itemText(i);
  const int shown = CMBDATATBL_->currentIndex() >= 0 ? CMBDATATBL_->currentIndex() : 0;
  QString error;
  if (!session_.save(workbook, target, names, shown, gridSheet(), &error)) {
    failWith(error);
    return;
  }
  lastError_.clear();
  Label1_->setText(target);
  if (CMBDATATBL_->count() == 0) CMBDATATBL_->addItem(QStringLiteral("Sheet1"));
}

void TRastel1::TPrintBtnClick() {
  if (isSignalConnected(QMetaMethod::fromSignal(&TRastel1::printRequested)))
    emit printRequested(Label1_->text());
  else
    main_.showStatus(QStringLiteral("Printing is not available yet"));
}

void TRastel1::TCrtHTMLBtnClick() {
  const QString workbook = Label1_->text();
  const QString proposal =
      common::joinPath(common::folderOf(workbook), WorkbookSession::baseName(workbook) + QStringLiteral(".htm"));
  QString selected;
  QString path = ui::prompter().saveFileName(this, tr("Create HTML"), proposal,
                                             QStringLiteral("Html Files (*.htm *.html)"), &selected);
  if (path.isEmpty()) return;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".htm");
  if (QFileInfo::exists(path) &&
      ui::question(this, windowTitle(), overwriteQuestion(path)) != QMessageBox::Yes)
    return;
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly) ||
      out.write(WorkbookSession::html(gridSheet(), path).toUtf8()) < 0 || !out.commit()) {
    failWith(tr("\"%1\" cannot be written.").arg(path));
  }
}

void TRastel1::TExitBtnClick() {
  QTableWidget* grid = tab_.Grid3();
  grid->clear();
  grid->setRowCount(TMSGrid1_->rowCount() + 1);
  grid->setColumnCount(std::max(kSheetGridColumns, TMSGrid1_->columnCount()));
  for (int r = 0; r < TMSGrid1_->rowCount(); ++r)
    for (int c = 0; c < TMSGrid1_->columnCount(); ++c)
      if (const QTableWidgetItem* item = TMSGrid1_->item(r, c))
        grid->setItem(r, c, new QTableWidgetItem(item->text()));
  tab_.showSheetGrid();
  close();
}

void TRastel1::THelpBtnClick() { main_.mnuHelpContClick(); }

}  // namespace brontel
