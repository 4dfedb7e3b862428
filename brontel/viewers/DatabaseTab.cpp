#include "brontel/viewers/DatabaseTab.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SecretSettings.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/viewers/DatabaseRecordsCell.h"
#include "brontel/viewers/TDBLogin1.h"
#include "brontel/viewers/TDbMemo1.h"
#include "brontel/viewers/TRastel1.h"
#include "common/paths.h"
#include "platform/cds/Dataset.h"
#include "platform/cds/Store.h"
#include "platform/cds/TableModel.h"
#include "platform/db/Connection.h"
#include "platform/ui/CellCopy.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

constexpr int kColumnWidth = 150;
constexpr int kSheetColumns = 28;

const QString kOpenFilter = QStringLiteral(
    "DataSnap Files (*.cds);;Access Files (*.mdb);;SQLite Files (*.sdb);;Firebird Files (*.fdb);;"
    "Excell Files (*.xls);;Interbase (*.gdb);;dBase Files (*.dbf);;"
    "All Database Files (*.cds *.mdb *.sdb *.fdb *.xls *.xlsx *.gdb *.dbf *.db)");

// The open dialog's file-type position for an extension; 0 leaves the last one.
int filterPosition(const QString& ext) {
  static const QStringList order = {".CDS", ".MDB", ".SDB", ".FDB", ".XLS", ".GDB", ".DBF"};
  if (ext == QLatin1String(".XLSX")) return 5;
  return int(order.indexOf(ext)) + 1;
}

// A SQLite file named like a Paradox table (".db" is common for both); read only when it is a
// regular file, never a pipe that would hold the window.
bool isSqliteFile(const QString& path) {
  if (!QFileInfo(path).isFile()) return false;
  QFile file(path);
  static const QByteArray magic("SQLite format 3", 16);  // with its closing zero
  return file.open(QIODevice::ReadOnly) && file.read(magic.size()) == magic;
}

}  // namespace

ProgramCall rastelCall(const QString& programFolder, const QString& tablePath) {
  return {programFolder + QStringLiteral("/rasteldbf"), {tablePath}};
}

DatabaseTab::DatabaseTab(TabHost& host, QWidget* parent) : QWidget(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("TabDatabase"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  // The tool bar may be cut at the right rather than hold the main window wider than asked.
  auto* barHolder = new QWidget(this);
  barHolder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  auto* bar = new QHBoxLayout(barHolder);
  bar->setContentsMargins(0, 0, 0, 0);
  column->addWidget(barHolder);
  DBOpenBtn_ = makeButton(this, "DBOpenBtn", tr("Open"), tr("Open Database File"));
  DBPrintBtn_ = makeButton(this, "DBPrintBtn", tr("Print"));
  DBNewBtn_ = makeButton(this, "DBNewBtn", tr("New"), tr("Create New DataSnap File"));
  Edit5_ = makeNamed<QLineEdit>(this, "Edit5");
  Edit5_->setMaximumWidth(160);
  Edit5_->hide();
  Edit5_->installEventFilter(this);
  DBEditBtn_ = makeButton(this, "DBEditBtn", tr("Edit"));
  DBSaveBtn_ = makeButton(this, "DBSaveBtn", tr("Save"));
  DBDeleteBtn_ = makeButton(this, "DBDeleteBtn", tr("Delete"));
  DBAddBtn_ = makeButton(this, "DBAddBtn", tr("Add"));
  DBPriorBtn_ = makeButton(this, "DBPriorBtn", tr("Prior"));
  DBNextBtn_ = makeButton(this, "DBNextBtn", tr("Next"));
  CMBDATATBL_ = makeNamed<QComboBox>(this, "CMBDATATBL");
  CMBDATATBL_->setToolTip(tr("Select Database Table"));
  CMBDATATBL_->setMinimumWidth(160);
  DBViewBtn_ = makeButton(this, "DBViewBtn", tr("View"), tr("View Memo or Photo"));
  DBSendBtn_ = makeButton(this, "DBSendBtn", tr("Send"));
  DBSendBtn_->setEnabled(false);  // until a peer on the local network is connected
  DBHelpBtn_ = makeButton(this, "DBHelpBtn", tr("Help"));
  for (QWidget* w : std::initializer_list<QWidget*>{
           DBOpenBtn_, DBPrintBtn_, DBNewBtn_, Edit5_, DBEditBtn_, DBSaveBtn_, DBDeleteBtn_,
           DBAddBtn_, DBPriorBtn_, DBNextBtn_, CMBDATATBL_, DBViewBtn_, DBSendBtn_})
    bar->addWidget(w);
  bar->addStretch(1);
  bar->addWidget(DBHelpBtn_);

  Splitter2_ = makeNamed<QSplitter>(this, "Splitter2", Qt::Horizontal);
  grids_ = new QWidget(Splitter2_);
  auto* gridColumn = new QVBoxLayout(grids_);
  gridColumn->setContentsMargins(0, 0, 0, 0);
  Grid1_ = makeNamed<QTableView>(grids_, "Grid1");
  auto* cells = new TableCellDelegate(Grid1_);
  Grid1_->setItemDelegate(cells);
  connect(cells, &TableCellDelegate::refused, this, &DatabaseTab::cellRefused);
  // A cell that opens no editor says why, rather than leaving the double-click unanswered.
  connect(Grid1_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (!FDTable1_ || Grid1_->model() != FDTable1_.get() || !index.isValid()) return;
    const QString why = FDTable1_->cellNotEditedReason(index.row(), index.column());
    if (!why.isEmpty()) host_.showStatus(why);
  });
  // Ctrl+C takes a cell's whole value, never the head a long one shows.
  connect(new ui::CellCopy(Grid1_), &ui::CellCopy::refused, this, [this](const QString& why) { host_.showStatus(why); });
  Grid2_ = makeNamed<QTableView>(grids_, "Grid2");
  auto* records = new TableCellDelegate(Grid2_);
  Grid2_->setItemDelegate(records);
  connect(records, &TableCellDelegate::refused, this, &DatabaseTab::cellRefused);
  Grid3_ = makeNamed<QTableWidget>(grids_, "Grid3", 0, kSheetColumns);
  // A copy of a sheet: a value typed here would reach no file.
  Grid3_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (QWidget* g : std::initializer_list<QWidget*>{Grid1_, Grid2_, Grid3_}) gridColumn->addWidget(g, 1);
  Grid2_->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
  Splitter2_->addWidget(grids_);
  buildDesigner();
  column->addWidget(Splitter2_, 1);
  hideGrids();
  setRecordButtons(false);

  DbMemo1_ = new TDbMemo1(host_, this);
  DbMemo1_->setWindowFlag(Qt::Window);
  Rastel1_ = new TRastel1(host_, *this);

  connect(DBOpenBtn_, &QPushButton::clicked, this, &DatabaseTab::DBOpenBtnClick);
  connect(DBPrintBtn_, &QPushButton::clicked, this, &DatabaseTab::DBPrintBtnClick);
  connect(DBNewBtn_, &QPushButton::clicked, this, &DatabaseTab::DBNewBtnClick);
  connect(DBEditBtn_, &QPushButton::clicked, this, &DatabaseTab::DBEditBtnClick);
  connect(DBSaveBtn_, &QPushButton::clicked, this, &DatabaseTab::DBSaveBtnClick);
  connect(DBDeleteBtn_, &QPushButton::clicked, this, &DatabaseTab::DBDeleteBtnClick);
  connect(DBAddBtn_, &QPushButton::clicked, this, &DatabaseTab::DBAddBtnClick);
  connect(DBPriorBtn_, &QPushButton::clicked, this, &DatabaseTab::DBPriorBtnClick);
  connect(DBNextBtn_, &QPushButton::clicked, this, &DatabaseTab::DBNextBtnClick);
  connect(DBHelpBtn_, &QPushButton::clicked, this, [this] { host_.mnuHelpContClick(); });
  connect(DBSendBtn_, &QPushButton::clicked, this, &DatabaseTab::DBSendBtnClick);
  connect(CMBDATATBL_, &QComboBox::activated, this, &DatabaseTab::CMBDATATBLChange);
  connect(DbMemo1_, &TDbMemo1::Image6DblClick, this, &DatabaseTab::Image6DblClick);
}

DatabaseTab::~DatabaseTab() {
  closeTable();
  delete Rastel1_;  // a window of its own, with no parent to take it
}

void DatabaseTab::readStopped(const QString& why) {
  host_.showStatus(why);
  ui::critical(this, QCoreApplication::applicationName(), why);
}

QString DatabaseTab::missingFile(const QString& path) {
  // The whole path: one given on the command line is relative to a folder the user may not see.
  return tr("The file \"%1\" does not exist.").arg(QFileInfo(path).absoluteFilePath());
}

bool DatabaseTab::fail(const QString& why) {
  lastError_ = why;
  return false;
}

void DatabaseTab::setRecordButtons(bool on) {
  for (QPushButton* b : {DBAddBtn_, DBEditBtn_, DBSaveBtn_, DBDeleteBtn_, DBPriorBtn_, DBNextBtn_})
    b->setEnabled(on);
}

void DatabaseTab::hideGrids() {
  Panel2_->hide();
  Grid1_->hide();
  Grid2_->hide();
  Grid3_->hide();
}

void DatabaseTab::closeSources() {
  storePendingPicture();
  Grid1_->setModel(nullptr);
  FDTable1_.reset();
  FDConnection1_.reset();
}

void DatabaseTab::closeTable() {
  closeSources();
  Grid2_->setModel(nullptr);
  delete cdsModel_;
  cdsModel_ = nullptr;
  if (ClientDataSet3_) ClientDataSet3_->close();
  ClientDataSet3_.reset();
}

bool DatabaseTab::OpenDatabaseFile(const QString& path) {
  lastError_.clear();
  failureTold_ = false;
  const QString ext = common::upperExtension(path);
  // A workbook is read by its window before anything here changes: one that cannot be shown
  // leaves this tab, its file and the window as they were.
  const bool workbook = ext == QLatin1String(".XLS") || ext == QLatin1String(".XLSX");
  if (workbook && !showWorkbook(path)) return false;
  readOnlyNote_.clear();
  if (designing_) DBNewBtnClick();  // the designer goes away with the old file
  setRecordButtons(false);
  DBPrintBtn_->setEnabled(false);
  // "New" stays: a new file can be designed whatever is open.
  hideGrids();
  state_.SKIP_FLG = true;
  CMBDATATBL_->clear();
  state_.SKIP_FLG = false;
  DbMemo1_->close();
  // The tab is this file's now, whether it opens or not.
  state_.DATABASE_FILE = path;
  state_.PRINT_PATH = path;
  if (ext == QLatin1String(".CDS")) return openRecordFile(path);

  closeSources();
  if (ext == QLatin1String(".DBF")) {
    const ProgramCall call = rastelCall(QCoreApplication::applicationDirPath(), path);
    state_.DBASE_FLG = true;
    // A silent failure here would leave the user waiting for a window that never comes.
    if (!QProcess::startDetached(call.program, call.arguments))
      ui::warning(this, QCoreApplication::applicationName(),
                  tr("The table viewer \"%1\" could not be started.").arg(call.program));
    return true;
  }
  if (workbook) {
    Rastel1_->show();
    Rastel1_->raise();
    return true;
  }
  return openConnected(path, ext);
}

bool DatabaseTab::showWorkbook(const QString& path) {
  const QString before = state_.DATABASE_FILE;
  state_.DATABASE_FILE = path;  // the workbook window reads the file named here
  if (Rastel1_->FormShow()) return true;
  state_.DATABASE_FILE = before;
  // The window has said why in its own box (nothing, when the user kept its typed changes).
  failureTold_ = !Rastel1_->lastError().isEmpty();
  return fail(Rastel1_->lastError());
}

bool DatabaseTab::openConnected(const QString& path, const QString& ext) {
  const bool firebird = ext == QLatin1String(".FDB") || ext == QLatin1String(".GDB");
  const QString server = host_.secrets().value(Secret::DatabaseServer);
  const QString fileName = common::fileNameOf(path);
  const bool paradox = ext == QLatin1String(".DB") && !isSqliteFile(path);
  // A Paradox connection is made for the table's folder and would name that alone.
  if (!firebird && !QFileInfo::exists(path)) return fail(missingFile(path));
  QStringList params;
  if (paradox)
    params = {QStringLiteral("DriverID=ODBC"), QStringLiteral("Database=") + common::folderOf(path)};
  else if (ext == QLatin1String(".DB"))
    params = {QStringLiteral("DriverID=SQLite"), QStringLiteral("Database=") + path};
  else if (firebird)
    params = db::paramsForFile(path, host_.secrets().value(Secret::DatabaseUser),
                               host_.secrets().value(Secret::DatabasePassword), server, state_.FBCLNT_PATH);
  else
    params = db::paramsForFile(path);

  db::Refusal why;
  FDConnection1_ = db::connect(params, &why);
  if (!FDConnection1_ && why.credentialsMayHelp &&
      (firebird || ext == QLatin1String(".MDB"))) {
    TDBLogin1 login(host_, this);
    if (firebird) {
      state_.USER_ID = host_.secrets().value(Secret::DatabaseUser);
      state_.PASSWORD = host_.secrets().value(Secret::DatabasePassword);
    }
    login.setUserAsked(firebird);
    login.FormActivate();
    if (ui::prompter().exec(&login) != QDialog::Accepted || state_.CANCEL_FLG) {
      state_.CANCEL_FLG = true;
      FDConnection1_.reset();
      return fail(QString());
    }
    params = firebird ? db::paramsForFile(path, state_.USER_ID, state_.PASSWORD, server, state_.FBCLNT_PATH)
                      : db::paramsForFile(path, QString(), state_.PASSWORD);
    FDConnection1_ = db::connect(params, &why);
  }
  if (!FDConnection1_) return fail(why.message);

  QString table = fileName;
  if (!paradox) {
    const QStringList names = FDConnection1_->tables();
    if (!names.isEmpty()) {
      table = names.first();
      state_.SKIP_FLG = true;
      CMBDATATBL_->addItems(names);
      // The box names the table or view the grid shows.
      CMBDATATBL_->setCurrentIndex(int(names.indexOf(table)));
      state_.SKIP_FLG = false;
    }
  }
  if (!openTable(table)) return false;
  setDesignerEditable(false);
  return true;
}

bool DatabaseTab::openTable(const QString& name) {
  storePendingPicture();
  Grid1_->setModel(nullptr);
  FDTable1_.reset();
  QString error;
  FDTable1_ = FDConnection1_ ? FDConnection1_->open(name, &error) : nullptr;
  if (!FDTable1_) return fail(error);
  readOnlyNote_ = FDTable1_->readOnlyReason();
  // A view too slow to read stops for good; the tab says so once, after the paint that asked
  // for its rows.
  connect(FDTable1_.get(), &db::Table::readStopped, this, &DatabaseTab::readStopped, Qt::QueuedConnection);
  if (!FDTable1_->stopReason().isEmpty())
    QMetaObject::invokeMethod(this, [this, why = FDTable1_->stopReason()] { readStopped(why); }, Qt::QueuedConnection);
  grid1Row_ = -1;
  Grid1_->setModel(FDTable1_.get());
  connect(Grid1_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &DatabaseTab::Grid1SelChanged);
  // An edit of the row shows in the memo window at once.
  // Queued: the table also tells of rows it has just read, in the middle of a read.
  connect(FDTable1_.get(), &QAbstractItemModel::dataChanged, this, &DatabaseTab::refreshMemo, Qt::QueuedConnection);
  setColumnWidths();
  Grid1_->show();
  return true;
}

void DatabaseTab::setColumnWidths() {
  const auto& cols = FDTable1_->columns();
  for (int i = 0; i < cols.size(); ++i) {
    const bool binary = db::isBinary(cols[i].kind);
    Grid1_->setColumnHidden(i, binary);
    if (!binary) Grid1_->setColumnWidth(i, kColumnWidth);
  }
}

void DatabaseTab::CMBDATATBLChange() {
  if (state_.SKIP_FLG || CMBDATATBL_->currentIndex() < 0) return;
  Grid1_->hide();
  DbMemo1_->close();
  if (!openTable(CMBDATATBL_->currentText())) {
    host_.showStatus(lastError_);
    return;
  }
  host_.showStatus(statusFor(state_.DATABASE_FILE));
}

QString DatabaseTab::statusFor(const QString& path) const {
  return readOnlyNote_.isEmpty() ? path : path + QStringLiteral("  (") + readOnlyNote_ + QLatin1Char(')');
}

void DatabaseTab::DBSendBtnClick() {
  const QString path = state_.DATABASE_FILE;
  if (!path.trimmed().isEmpty() && QFileInfo(path).isFile()) emit sendRequested(path);
}

void DatabaseTab::DBOpenBtnClick() {
  // The file type chosen last comes first, so the dialog opens on it.
  QStringList filters = kOpenFilter.split(QStringLiteral(";;"));
  const int last = state_.HLDDATAB_INDEX - 1;
  if (last > 0 && last < filters.size()) filters.prepend(filters.takeAt(last));
  const QString path = ui::prompter().openFileName(this, tr("Open Database File"), state_.DATABASE_FPATH,
                                                   filters.join(QStringLiteral(";;")));
  if (path.isEmpty()) return;
  const int position = filterPosition(common::upperExtension(path));
  if (position > 0) state_.HLDDATAB_INDEX = position;
  const bool ok = OpenDatabaseFile(path);
  host_.showStatus(ok ? statusFor(path) : path);
  if (!ok) reportFailure(path);
}

QString DatabaseTab::failureText(const QString& path) const {
  if (lastError_.isEmpty()) return QString();
  return tr("The database file %1 could not be opened. %2").arg(path, lastError_);
}

void DatabaseTab::reportFailure(const QString& path) {
  const QString failure = failureText(path);
  if (failure.isEmpty()) return;
  host_.showStatus(failure);
  // A second box for the same refusal would only take the user's next click.
  if (!failureTold_) ui::critical(this, QCoreApplication::applicationName(), failure);
}

void DatabaseTab::DBPrintBtnClick() {
  // A workbook prints from its own window.
  const QString ext = common::upperExtension(state_.PRINT_PATH);
  if (ext == QLatin1String(".XLS") || ext == QLatin1String(".XLSX")) {
    host_.showStatus(QStringLiteral("Print the workbook from its window"));
    return;
  }
  host_.mnuPrntFileClick();
}

void DatabaseTab::showSheetGrid(const QString& workbook, const QString& sheet) {
  hideGrids();
  Grid3_->show();
  // The workbook window may have opened another workbook than the one this tab handed it.
  state_.DATABASE_FILE = workbook;
  state_.PRINT_PATH = workbook;
  host_.showTab(TabHost::Tab::Database);
  host_.showStatus(tr("%1  (sheet \"%2\", read-only here: edit and save it in the workbook window)")
                       .arg(workbook, sheet));
}

bool DatabaseTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit5_ && event->type() == QEvent::MouseButtonDblClick) Edit5DblClick();
  return QWidget::eventFilter(watched, event);
}

}  // namespace brontel
