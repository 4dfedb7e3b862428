// The "Database Files" page: the file opened read-only through the database layer (with the
// database window's sign-on for Access files), its table in the grid, the fields to print.
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTableView>

#include "common/paths.h"
#include "platform/db/Table.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/Globals.h"
#include "vardex/database/DatabaseLogin.h"
#include "vardex/print/DatabaseReport.h"
#include "vardex/print/TPrintFile1.h"

namespace vardex {

namespace {

// The tests run in a fixed order, so the first flag set decides; a file with none of the three
// flags is opened as DBase.
database::FileKind fileKind(const KindFlags& kind) {
  if (kind.ACCESSFILE_FLG) return database::FileKind::Access;
  if (kind.EXCEL_FLG) return database::FileKind::Excel;
  if (kind.PARADOX_FLG) return database::FileKind::Paradox;
  return database::FileKind::DBase;
}

}  // namespace

// Needs dbKind_ set beforehand, because the sign-on opens the file as that kind. The result is
// held in a local until the open has succeeded, so a failure leaves the earlier connection, tables
// and dbPath_ in place and puts the reason in openFailure_.
bool TPrintFile1::OpenDatabase() {
  const QString path = Globals1.PRINT_PATH;
  TABLE_FILE = common::fileNameOf(path);
  QString failure;
  // Only a regular file is opened: a FIFO or a device would block the window.
  if (!QFileInfo(path).isFile()) {
    openFailure_ = QStringLiteral("%1 is not a file that can be read.").arg(path);
    return false;
  }
  database::OpenedFile opened = openWithSignOn(host_, path, dbKind_, &failure);
  if (!opened.connection) {
    // An empty openFailure_ is how a cancelled sign-on reaches setUpDatabase, which shows a
    // message only when there is text.
    openFailure_ = opened.passwordMayHelp && failure == QStringLiteral("No password was given.")
                       ? QString()  // the user cancelled the sign-on: nothing to say
                       : QStringLiteral("%1 cannot be opened: %2").arg(path, failure);
    return false;
  }
  // The old grid model and tables must go before the assignment below replaces the connection they
  // were opened from.
  closeTables();
  connection_ = std::move(opened.connection);
  tableNames = opened.tables;
  openedTable_ = opened.table;
  firstTable_ = std::move(opened.opened);
  dbPath_ = path;
  return true;
}

void TPrintFile1::setUpDatabase(const QString& path, const KindFlags& kind) {
  ACCESSDB_FLG = kind.ACCESSFILE_FLG;
  EXCELDB_FLG = kind.EXCEL_FLG;
  // Kept so that a failed open can put the kind back: dbKind_ and dbPath_ travel together into
  // databaseRequest and must describe the same file.
  const database::FileKind before = dbKind_;
  dbKind_ = fileKind(kind);
  openFailure_.clear();
  if (!OpenDatabase()) {
    dbKind_ = before;
    if (!openFailure_.isEmpty()) ui::warning(this, windowTitle(), openFailure_);
    return;
  }
  (void)path;
  QString error;
  if (!openGridTable(openedTable_, &error)) {
    ui::critical(this, windowTitle(), error);
    return;
  }
  CMBFRRECD->clear();
  CMBFRRECD->addItems(tableNames);
  CMBFRRECD->setCurrentIndex(int(tableNames.indexOf(openedTable_)));
  DBREADY_FLG = true;
}

// Replaces the grid's table. The view lets go of its model first, since gridTable_ is that model
// and is destroyed on the next line. On failure the grid stays empty; error must not be null, as
// the failure text is built from it.
bool TPrintFile1::openGridTable(const QString& name, QString* error) {
  DBGrid1->setModel(nullptr);
  gridTable_.reset();
  if (!connection_) return false;
  // The table opened while the file was being proved is handed over instead of being opened a
  // second time. It serves once: going back to it later opens it through the connection.
  if (firstTable_ && firstTable_->name() == name) gridTable_ = std::move(firstTable_);
  else gridTable_ = connection_->open(name, error);
  firstTable_.reset();
  if (!gridTable_) {
    *error = QStringLiteral("The table %1 cannot be opened: %2").arg(name, error->isEmpty() ? QStringLiteral("unknown error") : *error);
    return false;
  }
  // Sizes are matched to columns by index, so they are read anew with each table; databaseRequest
  // looks them up by the same index.
  fieldSizes_ = printfile::sourceFieldSizes(dbPath_, dbKind_, gridTable_->columns());
  DBGrid1->setModel(gridTable_.get());
  ApplyGridFont();
  Label13->setText(name);
  LoadFields();
  return true;
}

// Takes things down in order of dependence: view, tables, connection. The test on DBGrid1 lets it
// run while the grid pointer is still null.
void TPrintFile1::closeTables() {
  if (DBGrid1) DBGrid1->setModel(nullptr);
  gridTable_.reset();
  firstTable_.reset();
  connection_.reset();
}

// The chosen fields are cleared too, so names picked from one table cannot carry over into a
// report on another.
void TPrintFile1::LoadFields() {
  ListBox1->clear();
  ListBox2->clear();
  if (!gridTable_) return;
  for (const db::Column& c : gridTable_->columns()) ListBox1->addItem(c.name);
}

void TPrintFile1::CMBFRRECDClick() {
  const QString name = CMBFRRECD->currentText().trimmed();
  // Only the source's own tables: a typed name never reaches the database.
  if (CMBFRRECD->count() == 0 || name.isEmpty() || !tableNames.contains(name)) return;
  QString error;
  if (!openGridTable(name, &error)) {
    DBREADY_FLG = false;
    ui::critical(this, windowTitle(), error);
  }
}

bool TPrintFile1::CheckField(const QString& field) const {
  for (int i = 0; i < ListBox2->count(); ++i)
    if (ListBox2->item(i)->text() == field) return true;
  return false;
}

void TPrintFile1::AddFileBtnClick() {
  const int row = ListBox1->currentRow();
  if (row < 0) return;
  const QString field = ListBox1->item(row)->text();
  if (!CheckField(field)) ListBox2->addItem(field);
  // Moves on to the next field so that repeated clicks add fields in order. With three fields the
  // row goes 0, 1, 2 and then -1, after which a click does nothing until a row is picked.
  ListBox1->setCurrentRow(row + 1 < ListBox1->count() ? row + 1 : -1);
}

void TPrintFile1::AddAllBtnClick() {
  ListBox2->clear();
  for (int i = 0; i < ListBox1->count(); ++i) ListBox2->addItem(ListBox1->item(i)->text());
}

void TPrintFile1::DelAllBtnClick() { ListBox2->clear(); }

void TPrintFile1::DeleteFileBtnClick() {
  const int row = ListBox2->currentRow();
  if (row < 0) return;
  // takeItem hands the item over to the caller, so it has to be deleted here.
  delete ListBox2->takeItem(row);
  // Keeps the selection at the same place, or on the new last row: of four fields, removing row 1
  // selects row 1 again, removing row 3 selects row 2.
  if (ListBox2->count() > 0) ListBox2->setCurrentRow(qMin(row, ListBox2->count() - 1));
}

void TPrintFile1::UpBtnClick() {
  const int row = ListBox2->currentRow();
  if (row <= 0) return;
  ListBox2->insertItem(row - 1, ListBox2->takeItem(row));
  ListBox2->setCurrentRow(row - 1);
}

void TPrintFile1::DownBtnClick() {
  const int row = ListBox2->currentRow();
  if (row < 0 || row >= ListBox2->count() - 1) return;
  // The target counts in the list already shortened by takeItem. With A, B, C and row 0, taking A
  // leaves B, C, and inserting at 1 gives B, A, C.
  ListBox2->insertItem(row + 1, ListBox2->takeItem(row));
  ListBox2->setCurrentRow(row + 1);
}

// Needs an open gridTable_, which PrintDatabase checks first. The fields follow the order of
// ListBox2, not that of the table; a name with no matching column is left out, and the first match
// wins. A column without a stored size gets 0 from value().
printfile::DatabaseRequest TPrintFile1::databaseRequest() const {
  printfile::DatabaseRequest request;
  request.path = dbPath_;
  request.kind = dbKind_;
  if (dbKind_ == database::FileKind::Access) request.password = Globals1.PASSWORD;
  request.table = gridTable_->name();
  request.printPath = dbPath_;
  request.tableFile = TABLE_FILE;
  const db::Columns& columns = gridTable_->columns();
  for (int i = 0; i < ListBox2->count(); ++i) {
    const QString name = ListBox2->item(i)->text();
    for (int c = 0; c < columns.size(); ++c) {
      if (columns[c].name != name) continue;
      request.fields << printfile::ReportField{name, columns[c].kind, fieldSizes_.value(c)};
      break;
    }
  }
  return request;
}

}  // namespace vardex
