// The Database tab's record file (ClientDataSet3 in Grid2), its record buttons, and the memo
// and picture window of the selected row.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>

#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/viewers/DatabaseRecordsCell.h"
#include "brontel/viewers/DatabaseTab.h"
#include "brontel/viewers/TDbMemo1.h"
#include "common/paths.h"
#include "platform/cds/Dataset.h"
#include "platform/cds/Store.h"
#include "platform/cds/TableModel.h"
#include "platform/db/Connection.h"
#include "platform/db/Table.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

const QString kPictureFilter = QStringLiteral(
    "All Picture Files (*.JPG *.JPE *.JPEG *.J2K *.JP2 *.TIFF *.TIF *.BMP *.ICO *.ICNS *.PNG "
    "*.PSD *.WMF *.GIF *.TGA *.jpg *.jpe *.jpeg *.j2k *.jp2 *.tiff *.tif *.bmp *.ico *.icns *.png "
    "*.psd *.wmf *.gif *.tga)");

bool isPictureField(cds::FieldType t) {
  return t == cds::FieldType::Blob || t == cds::FieldType::Graphic;
}

}  // namespace

bool DatabaseTab::openRecordFile(const QString& path) {
  closeSources();
  Grid2_->setModel(nullptr);
  delete cdsModel_;
  cdsModel_ = nullptr;
  if (ClientDataSet3_) ClientDataSet3_->close();
  ClientDataSet3_ = std::make_unique<cds::Dataset>();
  if (!QFileInfo(path).isFile()) return fail(missingFile(path));
  // The program's own record files stay open in it; a second writer would fight with it.
  const bool openElsewhere = cds::isOpenInProcess(path);
  if (!ClientDataSet3_->open(path, openElsewhere)) {
    const QString why = ClientDataSet3_->errorString();
    ClientDataSet3_.reset();
    return fail(why);
  }
  if (openElsewhere) readOnlyNote_ = tr("open in the program, shown read-only");
  cdsModel_ = new cds::TableModel(ClientDataSet3_.get(), this);
  Grid2_->setModel(cdsModel_);
  for (int i = 0; i < cdsModel_->columnCount(); ++i) Grid2_->setColumnWidth(i, 150);
  connect(Grid2_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &DatabaseTab::Grid2SelChanged);
  // A posted edit resets the grid (the record may move in the order): the record stays the
  // current one, and the memo window shows it as it now is.
  connect(cdsModel_, &QAbstractItemModel::modelReset, this, &DatabaseTab::refreshMemo, Qt::QueuedConnection);
  setDesignRows(FieldDesigner::rowsOf(ClientDataSet3_->fields()));
  // The grid at the left, the field list beside it.
  Splitter2_->insertWidget(0, grids_);
  Panel2_->show();
  Grid2_->show();
  setRecordButtons(!openElsewhere);
  DBPriorBtn_->setEnabled(true);
  DBNextBtn_->setEnabled(true);
  DBPrintBtn_->setEnabled(true);
  DBNewBtn_->setEnabled(true);
  return true;
}

// The grid's current row follows the dataset's cursor.
static void selectRow(QTableView* grid, int row) {
  if (!grid->model() || row < 0) return;
  const int col = std::max(0, grid->currentIndex().column());
  grid->setCurrentIndex(grid->model()->index(row, col));
}

void DatabaseTab::DBAddBtnClick() {
  if (!ClientDataSet3_ || !ClientDataSet3_->isOpen()) return;
  ClientDataSet3_->append();
  if (!ClientDataSet3_->post()) {
    host_.showStatus(ClientDataSet3_->errorString());
    return;
  }
  cdsModel_->reload();
  selectRow(Grid2_, ClientDataSet3_->recordCount() - 1);
}

void DatabaseTab::DBEditBtnClick() {
  if (!ClientDataSet3_ || !ClientDataSet3_->isOpen()) return;
  if (Grid2_->currentIndex().isValid()) ClientDataSet3_->moveTo(Grid2_->currentIndex().row());
  ClientDataSet3_->edit();
  Grid2_->edit(Grid2_->currentIndex());
}

void DatabaseTab::DBDeleteBtnClick() {
  if (!ClientDataSet3_ || !ClientDataSet3_->isOpen() || ClientDataSet3_->isEmpty()) return;
  if (Grid2_->currentIndex().isValid()) ClientDataSet3_->moveTo(Grid2_->currentIndex().row());
  if (!ClientDataSet3_->remove()) host_.showStatus(ClientDataSet3_->errorString());
  cdsModel_->reload();
  selectRow(Grid2_, ClientDataSet3_->recNo());
}

void DatabaseTab::DBPriorBtnClick() {
  if (!ClientDataSet3_ || !ClientDataSet3_->isOpen()) return;
  ClientDataSet3_->prior();
  selectRow(Grid2_, ClientDataSet3_->recNo());
}

void DatabaseTab::DBNextBtnClick() {
  if (!ClientDataSet3_ || !ClientDataSet3_->isOpen()) return;
  ClientDataSet3_->next();
  selectRow(Grid2_, ClientDataSet3_->recNo());
}

void DatabaseTab::DBSaveBtnClick() {
  if (designing_) {
    createDesignedFile();
    return;
  }
  if (!ClientDataSet3_ || !ClientDataSet3_->isOpen()) return;
  if (!ClientDataSet3_->post()) host_.showStatus(ClientDataSet3_->errorString());
  cdsModel_->reload();
}

void DatabaseTab::Grid1SelChanged() {
  const QModelIndex at = Grid1_->currentIndex();
  // A picture put in for a row is written when the row is left, not when the cell changes.
  if (at.row() != grid1Row_) storePendingPicture();
  showMemoBeside();
  if (!FDTable1_) return;
  grid1Row_ = at.row();
  if (at.row() >= 0) fillMemoFromTable(at);
}

void DatabaseTab::showMemoBeside() {
  if (DbMemo1_->isVisible()) return;
  QWidget* front = window();
  const bool hadKeys = front->isActiveWindow();
  DbMemo1_->show();
  // The memo window asks not to take the keyboard; a window system that gives it the keyboard
  // anyway is asked to give it back, so the keys typed after the click reach the clicked cell.
  if (hadKeys) front->activateWindow();
}

void DatabaseTab::fillMemoFromTable(const QModelIndex& at) {
  const int row = at.row();
  const int c = at.column();
  state_.SKIP_FLG = true;
  DbMemo1_->clear();
  // The window is for memos and pictures: a clicked text shows itself, read whole (the grid's
  // pages hold a long value's head only); a click on a number, a date or an empty cell shows the
  // row's memo. The row's picture comes with either, its columns being hidden in the grid.
  const auto& cols = FDTable1_->columns();
  const bool textKind = c >= 0 && c < cols.size() && (cols[c].kind == db::Kind::Text || cols[c].kind == db::Kind::Memo);
  const QVariant clicked = textKind ? FDTable1_->fullValue(row, c) : QVariant();
  const bool clickedText = clicked.typeId() == QMetaType::QString && !clicked.toString().isEmpty();
  if (clickedText) {
    DbMemo1_->showMemo(clicked.toString());
    if (cols[c].kind == db::Kind::Memo) state_.HLDFIELD_INDEX = c;
  }
  for (int i = 0; i < cols.size(); ++i) {
    if (!clickedText && cols[i].kind == db::Kind::Memo) {
      DbMemo1_->showMemo(FDTable1_->fullValue(row, i).toString());
      state_.HLDFIELD_INDEX = i;
    } else if (db::isBinary(cols[i].kind)) {
      showWholePicture(row, i);
    }
  }
  DbMemo1_->Panel4()->show();
  state_.SKIP_FLG = false;
}

void DatabaseTab::showWholePicture(int row, int column) {
  bool cut = false;
  const QByteArray bytes = FDTable1_->fullValue(row, column, &cut).toByteArray();
  if (bytes.isEmpty()) return;
  // A picture too large to read whole would draw as a strip of its head: the window says why
  // it shows none.
  if (cut) {
    DbMemo1_->showPictureNote(tr("The picture in %1 is larger than %2 MB: it is not drawn here.")
                                  .arg(FDTable1_->columns()[column].name)
                                  .arg(db::Table::kMaxEditedBytes >> 20));
    return;
  }
  DbMemo1_->showPicture(bytes);
}

void DatabaseTab::Grid2SelChanged() {
  if (!ClientDataSet3_ || !ClientDataSet3_->isOpen()) return;
  const QModelIndex at = Grid2_->currentIndex();
  if (at.isValid()) grid2Column_ = at.column();
  // Leaving a row posts what was changed in it (a picture put in from the memo window).
  if (at.isValid()) ClientDataSet3_->moveTo(at.row());
  if (!DbMemo1_->isVisible() || !at.isValid()) return;
  state_.SKIP_FLG = true;
  DbMemo1_->clear();
  // The clicked field when it is a memo or a picture, else the record's memo and picture.
  const auto& fields = ClientDataSet3_->fields();
  const cds::FieldDef& f = fields[at.column()];
  const bool memoOrPicture = f.type == cds::FieldType::Memo || isPictureField(f.type);
  for (int i = 0; i < fields.size(); ++i) {
    if (memoOrPicture && i != at.column()) continue;
    const QVariant v = ClientDataSet3_->value(i);
    if (fields[i].type == cds::FieldType::Memo) {
      DbMemo1_->showMemo(v.toString());
      state_.HLDFIELD_INDEX = i;
    } else if (isPictureField(fields[i].type)) {
      DbMemo1_->showPicture(v.toByteArray());
    }
  }
  state_.SKIP_FLG = false;
}

void DatabaseTab::refreshMemo() {
  if (!DbMemo1_->isVisible()) return;
  if (FDTable1_ && Grid1_->model() == FDTable1_.get() && Grid1_->isVisible()) {
    const QModelIndex at = Grid1_->currentIndex();
    if (at.isValid()) fillMemoFromTable(at);
  } else if (cdsModel_ && Grid2_->isVisible() && ClientDataSet3_ && ClientDataSet3_->isOpen()) {
    if (Grid2_->currentIndex().isValid()) Grid2SelChanged();
    else if (ClientDataSet3_->recNo() >= 0)
      Grid2_->setCurrentIndex(cdsModel_->index(ClientDataSet3_->recNo(), std::max(0, grid2Column_)));
  }
}

void DatabaseTab::Image6DblClick() {
  const QString file = ui::prompter().openFileName(DbMemo1_, tr("Open Picture"), state_.PICTFOLDER,
                                                   kPictureFilter);
  if (file.isEmpty()) return;
  QFile in(file);
  QByteArray bytes;
  if (in.open(QIODevice::ReadOnly)) bytes = in.read(256 << 20);
  if (!DbMemo1_->showPicture(bytes)) {
    host_.showStatus(tr("\"%1\" is no picture.").arg(file));
    return;
  }
  if (!FDTable1_ && ClientDataSet3_ && ClientDataSet3_->isOpen() && !ClientDataSet3_->isReadOnly()) {
    if (ClientDataSet3_->state() != cds::Dataset::State::Insert) ClientDataSet3_->edit();
    const auto& fields = ClientDataSet3_->fields();
    for (int i = 0; i < fields.size(); ++i)
      if (isPictureField(fields[i].type)) {
        ClientDataSet3_->setValue(i, bytes);
        break;
      }
    return;
  }
  if (!FDTable1_ || grid1Row_ < 0) return;
  const auto& cols = FDTable1_->columns();
  for (int i = 0; i < cols.size(); ++i)
    if (db::isBinary(cols[i].kind)) {
      // Written when the row is left, like any edit of the row.
      pending_ = {grid1Row_, i, bytes};
      break;
    }
}

void DatabaseTab::storePendingPicture() {
  if (pending_.row < 0 || !FDTable1_) {
    pending_ = {};
    return;
  }
  const PendingPicture p = pending_;
  pending_ = {};
  if (!FDTable1_->setValue(p.row, p.column, p.bytes)) host_.showStatus(writeFailure(FDTable1_->errorString()));
}

QString DatabaseTab::tableFile() const {
  if (!FDConnection1_) return state_.DATABASE_FILE;
  const QString database = FDConnection1_->database();
  // A Paradox connection is made for a folder, whose files are its tables.
  if (FDTable1_ && QFileInfo(database).isDir()) return QDir(database).filePath(FDTable1_->name());
  return database;
}

QString DatabaseTab::writeFailure(const QString& reason) const {
  const QString file = tableFile();
  // Sources that write through the helper program name the file themselves.
  if (reason.contains(QLatin1Char('"') + file + QLatin1Char('"'))) return reason;
  return tr("The change could not be written to %1. %2").arg(file, reason);
}

QTableView* DatabaseTab::gridOf(const QModelIndex& at) const {
  if (FDTable1_ && at.model() == FDTable1_.get()) return Grid1_;
  if (cdsModel_ && at.model() == cdsModel_ && ClientDataSet3_) return Grid2_;
  return nullptr;
}

QString DatabaseTab::refusalText(const QModelIndex& at, const QString& reason, const QString& modelSaid) const {
  if (gridOf(at) == Grid1_) return reason.isEmpty() ? writeFailure(modelSaid) : reason;
  // Text the grid could not take as a number is told with what the field holds, as the file's
  // own refusals are.
  const cds::FieldDef& field = ClientDataSet3_->fields()[at.column()];
  return tr("The change could not be written to %1. %2")
      .arg(ClientDataSet3_->path(),
           reason.isEmpty() ? modelSaid : reason + QLatin1Char(' ') + common::ruleText(field.name, cds::fieldRule(field)));
}

void DatabaseTab::cellRefused(const QModelIndex& at, const QString& reason, const QString& modelSaid) {
  QTableView* grid = gridOf(at);
  if (!grid) return;
  const QString why = refusalText(at, reason, modelSaid);
  host_.showStatus(why);
  auto* cells = qobject_cast<TableCellDelegate*>(grid->itemDelegate());
  if (cells && cells->wasLeft(at)) {
    settleLeftValue(grid, cells, at, why);
    return;
  }
  ui::critical(this, QCoreApplication::applicationName(), why);
  // What was typed stays in the cell's editor for another try.
  grid->setCurrentIndex(at);
  grid->edit(at);
}

void DatabaseTab::settleLeftValue(QTableView* grid, TableCellDelegate* cells, const QModelIndex& at,
                                  const QString& why) {
  // Asked once, where the user went: the refusal does not pull them back unasked, nor take the
  // keys they type next.
  const QString column = grid->model()->headerData(at.column(), Qt::Horizontal, Qt::DisplayRole).toString();
  const QMessageBox::StandardButton answer = ui::question(
      this, QCoreApplication::applicationName(),
      why + QStringLiteral("\n\n") +
          tr("The value typed into row %1, column \"%2\" is not saved. Try to save it again?").arg(at.row() + 1).arg(column),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::No) {
    cells->forgetKept();  // the cell keeps what it holds
    return;
  }
  if (answer == QMessageBox::Yes) {
    QString reason, modelSaid;
    if (cells->writeKept(grid->model(), &reason, &modelSaid)) return;
    const QString again = refusalText(at, reason, modelSaid);
    host_.showStatus(again);
    ui::critical(this, QCoreApplication::applicationName(), again);
  }
  // Back to the cell, its editor holding what was typed.
  grid->setCurrentIndex(at);
  grid->edit(at);
}

}  // namespace brontel
