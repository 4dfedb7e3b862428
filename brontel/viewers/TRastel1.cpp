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
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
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

// Only values are written back: the question says what else the workbook loses, and that
// No leads to another name.
QString workbookOverwriteQuestion(const QString& path) {
  QString text = overwriteQuestion(path);
  QStringList lost = db::workbookFeaturesLostOnSave(path);
  if (!lost.isEmpty()) {
    const QString last = lost.takeLast();
    const QString list = lost.isEmpty() ? last : lost.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    text += QStringLiteral("\n\nOnly the cell values are saved: the %1 of this workbook will be lost.").arg(list);
  }
  return text + QStringLiteral("\n\nNo saves the workbook under another name.");
}
}  // namespace

TRastel1::TRastel1(TabHost& host, DatabaseTab& tab)
    : QWidget(nullptr), host_(host), state_(host.state()), tab_(tab), session_(host.state().TEMP_PATH) {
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
  TMSGrid1_ = makeNamed<QTableView>(this, "TMSGrid1");
  sheet_ = new SheetModel(TMSGrid1_);
  TMSGrid1_->setModel(sheet_);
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
  session_ = WorkbookSession(state_.TEMP_PATH);
  CMBDATATBL_->clear();
  Label1_->setText(state_.DATABASE_FILE);
  LoadWorkbook(state_.DATABASE_FILE);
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

void TRastel1::showSheet(const db::Sheet& sheet) { sheet_->setSheet(sheet); }

db::Sheet TRastel1::gridSheet() const {
  db::Sheet s = sheet_->sheet();
  s.name = CMBDATATBL_->currentText();
  return s;
}

bool TRastel1::gridFits(const QString& what) {
  if (sheet_->area() <= db::Sheet::kMaxCells) return true;
  failWith(tr("The sheet reaches row %1 and column %2: too large to %3.")
               .arg(sheet_->rowCount())
               .arg(sheet_->columnCount())
               .arg(what));
  return false;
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

void TRastel1::TAddBtnClick() { sheet_->insertRows(sheet_->rowCount(), 1); }

void TRastel1::TDeleteBtnClick() {
  const int row = TMSGrid1_->currentIndex().row();
  if (sheet_->rowCount() > 0 && row >= 0) sheet_->removeRows(row, 1);
}

QString TRastel1::saveAsTarget(const QString& proposal) {
  QString selected;
  QString path = ui::prompter().saveFileName(this, tr("Save As"), proposal,
                                             QStringLiteral("Excel Files (*.xlsx)"), &selected);
  if (path.isEmpty()) return {};
  if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
    path += QStringLiteral(".xlsx");
  if (QFileInfo::exists(path) &&
      ui::question(this, windowTitle(), workbookOverwriteQuestion(path)) != QMessageBox::Yes)
    return {};
  return path;
}

void TRastel1::TSaveBtnClick() {
  const QString workbook = Label1_->text();
  QString target = WorkbookSession::saveTarget(workbook);
  if (QFileInfo::exists(target) &&
      ui::question(this, windowTitle(), workbookOverwriteQuestion(target)) != QMessageBox::Yes) {
    // The file stays as it is; the sheets may still go to another one.
    target = saveAsTarget(target);
    if (target.isEmpty()) return;
  }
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
    host_.showStatus(QStringLiteral("Printing is not available yet"));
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
  if (!gridFits(tr("write as an HTML page"))) return;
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
  if (!gridFits(tr("load into the Database tab's grid"))) return;
  QTableWidget* grid = tab_.Grid3();
  grid->clear();
  const db::Sheet& sheet = sheet_->sheet();
  grid->setRowCount(sheet_->rowCount() + 1);
  grid->setColumnCount(std::max(kSheetGridColumns, sheet_->columnCount()));
  for (auto row = sheet.cells.cbegin(); row != sheet.cells.cend(); ++row)
    for (auto cell = row->cbegin(); cell != row->cend(); ++cell)
      grid->setItem(row.key(), cell.key(), new QTableWidgetItem(cell.value()));
  tab_.showSheetGrid();
  close();
}

void TRastel1::THelpBtnClick() { host_.mnuHelpContClick(); }

}  // namespace brontel
