#include "brontel/viewers/TRastel1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaMethod>
#include <QPointer>
#include <QStatusBar>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/viewers/DatabaseRecordsCell.h"
#include "brontel/viewers/DatabaseTab.h"
#include "common/paths.h"
#include "platform/db/WorkbookMark.h"
#include "platform/safefile/Replace.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {
// Sheets wider than this widen the tab's grid; narrower ones keep its columns.
constexpr int kSheetGridColumns = 28;

QString overwriteQuestion(const QString& path) {
  return QStringLiteral("File %1 already exists\nOk to overwrite ?").arg(path);
}

// Only values are written back: the question says what else the workbook loses, and that
// No leads to another name. A save of an ".xls" goes to the ".xlsx" beside it: the question
// says plainly when that file is another workbook, not the copy made here (and No is then the
// answer Enter gives).
QString workbookOverwriteQuestion(const QString& path, db::SaveOver over = db::SaveOver::Nothing,
                                  const QString& workbook = QString()) {
  QString text = overwriteQuestion(path);
  QStringList lost = db::workbookFeaturesLostOnSave(path);
  if (over == db::SaveOver::AnotherWorkbook) {
    text += QStringLiteral("\n\n") + db::anotherWorkbookWords(workbook, path) + QStringLiteral(".");
  } else if (!lost.isEmpty()) {
    const QString last = lost.takeLast();
    const QString list = lost.isEmpty() ? last : lost.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    text += QStringLiteral("\n\nOnly the cell values are saved: the %1 of this workbook will be lost.").arg(list);
  }
  if (const QString emptied = db::formulasWithoutValueWords(workbook); !emptied.isEmpty()) text += QStringLiteral("\n\n") + emptied;
  if (over == db::SaveOver::OwnCopy)
    text += QStringLiteral("\n\nIt is the copy of %1 saved here before.").arg(common::fileNameOf(workbook));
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
  // A cell longer than a line editor holds is edited whole, in a text box.
  auto* cells = new TableCellDelegate(TMSGrid1_);
  TMSGrid1_->setItemDelegate(cells);
  // A value the sheet refuses is said; the cell's next editor starts from what was typed.
  connect(cells, &TableCellDelegate::refused, this,
          [this](const QModelIndex&, const QString& why, const QString& sheetSaid) {
            failWith(why.isEmpty() ? sheetSaid : why);
          });
  TMSGrid1_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  column->addWidget(TMSGrid1_, 1);
  auto* status = makeNamed<QStatusBar>(this, "StatusBar1");
  Label1_ = makeNamed<QLabel>(status, "Label1");
  status->addWidget(Label1_);
  // The note takes the room the path leaves, and never widens the window: cut short there, it
  // is whole in its tooltip. Its sheet names come from the file: never read as markup.
  Label2_ = makeNamed<QLabel>(status, "Label2");
  Label2_->setTextFormat(Qt::PlainText);
  Label2_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  status->addWidget(Label2_, 1);
  column->addWidget(status);

  connect(sheet_, &SheetModel::dataChanged, this, [this] { edited_ = true; });
  connect(sheet_, &SheetModel::rowsInserted, this, [this] { edited_ = true; });
  connect(sheet_, &SheetModel::rowsRemoved, this, [this] { edited_ = true; });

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

bool TRastel1::FormShow() {
  lastError_.clear();
  if (isVisible() && !settleEdits(tr("before showing \"%1\"").arg(state_.DATABASE_FILE))) return false;
  // The work files go to the temporary folder of now; a workbook that cannot be read leaves
  // the window with what it showed before.
  WorkbookSession before = session_;
  session_ = WorkbookSession(state_.TEMP_PATH);
  if (LoadWorkbook(state_.DATABASE_FILE)) return true;
  session_ = std::move(before);
  return false;
}

bool TRastel1::LoadWorkbook(const QString& path) {
  // Read into a session of its own: only a workbook that was read replaces what is shown.
  WorkbookSession next = session_;
  QString error;
  if (!next.load(path, &error)) {
    failWith(error);
    return false;
  }
  // A file that reads as a workbook of no sheets is none the user can work with (hostile or
  // damaged ones do): said, as the database window says it, not shown as an empty grid.
  if (next.sheets().isEmpty()) {
    failWith(tr("The workbook has no sheets."));
    return false;
  }
  lastError_.clear();
  session_ = std::move(next);
  CMBDATATBL_->clear();
  CMBDATATBL_->addItems(session_.sheetNames());
  Label1_->setText(path);
  Label2_->setText(session_.note());
  Label2_->setToolTip(session_.note());
  // The combo names the sheet the grid shows, so a save writes it under its own name.
  CMBDATATBL_->setCurrentIndex(0);
  showSheet(session_.sheets().first(), 0);
  return true;
}

void TRastel1::showSheet(const db::Sheet& sheet, int position) {
  sheet_->setSheet(sheet);
  shownPosition_ = position;
  edited_ = false;
}

TableCellDelegate* TRastel1::cells() const {
  return static_cast<TableCellDelegate*>(TMSGrid1_->itemDelegate());
}

bool TRastel1::isEdited() const { return edited_ || TableCellDelegate::typedEditor(TMSGrid1_); }

void TRastel1::holdTypedCell(bool on) { cells()->blockSignals(on); }

bool TRastel1::settleEdits(const QString& when) {
  const QPointer<QWidget> typed = TableCellDelegate::typedEditor(TMSGrid1_);
  if (!edited_ && !typed) return true;
  const QString shown = shownPosition_ >= 0 ? CMBDATATBL_->itemText(shownPosition_) : QStringLiteral("Sheet1");
  // The question takes the keyboard from a cell's editor, which would write what it holds then:
  // it keeps it unwritten until the answer says what becomes of it.
  const bool held = cells()->signalsBlocked();
  cells()->blockSignals(true);
  const QMessageBox::StandardButton answer = ui::question(
      this, windowTitle(),
      tr("The sheet \"%1\" has changes that are not saved.\n\nSave them %2?").arg(shown, when),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  cells()->blockSignals(held);
  if (answer != QMessageBox::Yes && answer != QMessageBox::No) return false;
  if (typed && answer == QMessageBox::No) cells()->dropTyped(typed);
  // A value the sheet refuses is said, and stays in its editor: nothing is saved.
  if (typed && answer == QMessageBox::Yes && !cells()->commitTyped(typed)) return false;
  if (answer == QMessageBox::Yes && !saveWorkbook()) return false;
  // Saved, or let go knowingly: nothing is asked about them again.
  edited_ = false;
  return true;
}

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
  if (path.isEmpty() || !settleEdits(tr("before showing \"%1\"").arg(path))) return;
  LoadWorkbook(path);
}

void TRastel1::CMBDATATBLChange() {
  if (CMBDATATBL_->count() == 0) return;
  if (CMBDATATBL_->currentIndex() < 0) CMBDATATBL_->setCurrentIndex(0);
  const int i = CMBDATATBL_->currentIndex();
  if (edited_ && i != shownPosition_) {
    // The question, and a save, are about the sheet the grid holds: the combo names it again
    // until the user has decided.
    CMBDATATBL_->setCurrentIndex(shownPosition_);
    if (!settleEdits(tr("before showing the sheet \"%1\"").arg(CMBDATATBL_->itemText(i)))) return;
    CMBDATATBL_->setCurrentIndex(i);
  }
  db::Sheets sheets;
  QString error;
  // As stored in the workbook.
  if (!db::readWorkbook(Label1_->text(), &sheets, &error)) {
    CMBDATATBL_->setCurrentIndex(shownPosition_);
    failWith(error);
    return;
  }
  if (i < sheets.size()) showSheet(sheets[i], i);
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

void TRastel1::TSaveBtnClick() { saveWorkbook(); }

bool TRastel1::saveWorkbook() {
  const QString workbook = Label1_->text();
  QString target = WorkbookSession::saveTarget(workbook);
  const db::SaveOver over = db::workbookSaveOver(workbook, target);
  if (QFileInfo::exists(target) &&
      ui::question(this, windowTitle(), workbookOverwriteQuestion(target, over, workbook),
                   QMessageBox::Yes | QMessageBox::No,
                   over == db::SaveOver::AnotherWorkbook ? QMessageBox::No : QMessageBox::NoButton) !=
          QMessageBox::Yes) {
    // The file stays as it is; the sheets may still go to another one.
    target = saveAsTarget(target);
    if (target.isEmpty()) return false;
  }
  QStringList names;
  for (int i = 0; i < CMBDATATBL_->count(); ++i) names << CMBDATATBL_->itemText(i);
  const int shown = CMBDATATBL_->currentIndex() >= 0 ? CMBDATATBL_->currentIndex() : 0;
  QString error;
  if (!session_.save(workbook, target, names, shown, gridSheet(), &error)) {
    failWith(error);
    return false;
  }
  lastError_.clear();
  Label1_->setText(target);
  if (CMBDATATBL_->count() == 0) {
    CMBDATATBL_->addItem(QStringLiteral("Sheet1"));
    CMBDATATBL_->setCurrentIndex(0);
    shownPosition_ = 0;
  }
  edited_ = false;
  return true;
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
  if (QString error;
      !safefile::replaceContents(path, WorkbookSession::html(gridSheet(), path).toUtf8(), &error))
    failWith(error);
}

void TRastel1::TExitBtnClick() {
  if (!gridFits(tr("load into the Database tab's grid"))) return;
  // The window closes: what was typed is saved now or let go knowingly.
  if (!settleEdits(tr("before showing the Database tab"))) return;
  edited_ = false;  // saved, or let go: closing asks nothing more
  QTableWidget* grid = tab_.Grid3();
  grid->clear();
  const db::Sheet& sheet = sheet_->sheet();
  grid->setRowCount(sheet_->rowCount() + 1);
  grid->setColumnCount(std::max(kSheetGridColumns, sheet_->columnCount()));
  for (qint64 i = 0; i < sheet.cells.size(); ++i)
    grid->setItem(sheet.cells.rowAt(i), sheet.cells.columnAt(i), new QTableWidgetItem(sheet.textAt(i)));
  tab_.showSheetGrid(Label1_->text(), CMBDATATBL_->currentText());
  close();
}

void TRastel1::THelpBtnClick() { host_.mnuHelpContClick(); }

void TRastel1::closeEvent(QCloseEvent* event) {
  if (!settleEdits(tr("before the window closes"))) {
    event->ignore();
    return;
  }
  edited_ = false;
  QWidget::closeEvent(event);
}

}  // namespace brontel
