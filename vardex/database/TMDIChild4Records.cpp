// The database window's record commands, clipboard, search, grid font, blob pictures, ordering,
// queries and the organizer.
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>

#include "common/paths.h"
#include "common/typedtext.h"
#include "platform/db/RowOrder.h"
#include "platform/db/Stage.h"
#include "platform/db/Table.h"
#include "platform/db/Workbook.h"
#include "platform/db/WorkbookMark.h"
#include "platform/picture/Picture.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/Globals.h"
#include "vardex/app/OptionsFile.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/database/BlobPicture.h"
#include "vardex/database/RecordGrid.h"
#include "vardex/database/TDBQuery1.h"
#include "vardex/database/TMDIChild4.h"
#include "vardex/organizer/MainOrganizer.h"
#include "vardex/organizer/RadioGroup.h"
#include "vardex/organizer/TMDIChild6.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/viewers/TTextSrch1.h"

namespace vardex {

using database::RecordGrid;

int TMDIChild4::currentRow() const {
  const QModelIndex at = DBGrid1->currentIndex();
  return at.isValid() ? at.row() : -1;
}

void TMDIChild4::moveTo(int row) {
  if (grid_->rowCount() == 0) return;
  row = qBound(0, row, grid_->rowCount() - 1);
  const int column = qMax(0, DBGrid1->currentIndex().column());
  DBGrid1->setCurrentIndex(grid_->index(row, column));
}

void TMDIChild4::setRecordPanel(const QString& prefix) {
  host_.setStatusPanel(3, prefix + QString::number(currentRow() + 1));
}

void TMDIChild4::ADOTable1AfterScroll() {
  setRecordPanel(QStringLiteral("Record No - "));
  if (memoColumn_ >= 0 || pictureColumn_ >= 0) showMemoOrPicture(memoColumn_ >= 0 ? memoColumn_ : pictureColumn_);
}

void TMDIChild4::afterOwnWrite() {
  // A workbook's changes went to its save target: that is the file read from now on.
  if (kind_ == database::FileKind::Excel) {
    source_ = db::workbookSaveTarget(file_);
    showCaption();
  }
  // In query mode the copy was changed alike: it stays, as of the file's new size and time.
  if (queryMode_ && staged_) {
    const QFileInfo info(source_);
    stagedSize_ = info.size();
    stagedTime_ = info.lastModified();
  } else {
    forgetStagedCopy();
  }
}

void TMDIChild4::showCaption() {
  setWindowTitle(source_.isEmpty() || source_ == file_
                     ? file_
                     : file_ + QStringLiteral(" - shown from ") + common::fileNameOf(source_) +
                           QStringLiteral(", its copy with the changes saved here"));
}

bool TMDIChild4::workbookChangeAgreed() {
  if (kind_ != database::FileKind::Excel || workbookAgreed_) return true;
  // The ".xls" format cannot be written here: the workbook goes to an ".xlsx" beside it.
  const QString target = db::workbookSaveTarget(file_);
  QString replaced;
  // Only a copy made here from this file is ours to replace without a word about it.
  const db::SaveOver over = target != source_ ? db::workbookSaveOver(file_, target) : db::SaveOver::Nothing;
  if (over == db::SaveOver::OwnCopy)
    replaced = QStringLiteral(", and the older copy already there is replaced");
  else if (over == db::SaveOver::AnotherWorkbook)
    replaced = QStringLiteral(".\n\n") + db::anotherWorkbookWords(file_, target);
  // A formula the file keeps no value for is saved empty: a loss the user hears of by cell.
  const QString emptied = db::formulasWithoutValueWords(source_);
  const QString text =
      QStringLiteral("Changes to %1 are saved as an .xlsx workbook, %2, with the values of its "
                     "sheets only: formatting, formulas (their last values are kept) and charts "
                     "are lost%3.%4 Save the changes?")
          .arg(file_, target, replaced, emptied.isEmpty() ? QString() : QStringLiteral("\n\n") + emptied);
  const bool loses = over == db::SaveOver::AnotherWorkbook || !emptied.isEmpty();
  workbookAgreed_ = ui::question(this, applicationTitle(), text, QMessageBox::Yes | QMessageBox::No,
                                 loses ? QMessageBox::No : QMessageBox::NoButton) == QMessageBox::Yes;
  return workbookAgreed_;
}

bool TMDIChild4::postHeld() {
  // A No leaves the changes held, to be saved or cancelled.
  const bool writes = grid_->hasChanges();
  if (writes && !workbookChangeAgreed()) return false;
  QString error;
  if (grid_->post(&error)) {
    // Nothing held, nothing written: the file shown and the caption stay as they are.
    if (writes) afterOwnWrite();
    return true;
  }
  report(error);
  return false;
}

void TMDIChild4::TFirstBtnClick() { moveTo(0); }
void TMDIChild4::TPreviousBtnClick() { moveTo(currentRow() - 1); }
void TMDIChild4::TNextBtnClick() { moveTo(currentRow() + 1); }
void TMDIChild4::TLastBtnClick() {
  waitForCount();
  moveTo(grid_->rowCount() - 1);
}

void TMDIChild4::SetEditMode() {
  if (!table_) return;
  editMode_ = true;
  pictures::setPicture(EditSelectModeBtn, QStringLiteral("Check.bmp"));
  grid_->setEditable(true);
}

void TMDIChild4::TAddBtnClick() {
  if (!readOnlyReason().isEmpty()) {
    report(QStringLiteral("Records cannot be added: %1").arg(readOnlyReason()));
    return;
  }
  if (grid_->state() != RecordGrid::State::Browse && !postHeld()) return;
  SetEditMode();
  applyGridOptions(true, Globals1.DATAGRIDLINES_FLG);
  const int row = grid_->appendBlank();
  if (row >= 0) {
    const QSignalBlocker blocker(DBGrid1->selectionModel());
    DBGrid1->setCurrentIndex(grid_->index(row, 0));
  }
}

void TMDIChild4::TDeleteBtnClick() {
  const int row = currentRow();
  if (row < 0) return;
  const auto answer = ui::question(
      this, applicationTitle(),
      QStringLiteral("Do You want to Delete this Record from Table - %1 ?").arg(tableName_));
  if (answer != QMessageBox::Yes) return;
  if (!readOnlyReason().isEmpty()) {
    report(QStringLiteral("The record cannot be deleted: %1").arg(readOnlyReason()));
    return;
  }
  if (!workbookChangeAgreed()) return;
  QString error;
  if (!grid_->remove(row, &error)) {
    report(error);
    return;
  }
  afterOwnWrite();
  moveTo(row);
}

void TMDIChild4::EditSelectModeBtnClick() {
  if (editMode_) {
    pictures::setPicture(EditSelectModeBtn, QStringLiteral("Table4.bmp"));
    editMode_ = false;
    grid_->cancel();
    applyGridOptions(false, Globals1.DATAGRIDLINES_FLG);
  } else {
    pictures::setPicture(EditSelectModeBtn, QStringLiteral("Check.bmp"));
    editMode_ = true;
    applyGridOptions(true, Globals1.DATAGRIDLINES_FLG);
    if (currentRow() >= 0) grid_->edit(currentRow());
  }
}

void TMDIChild4::TEditBtnClick() {
  editMode_ = false;
  grid_->cancel();
  applyGridOptions(false, Globals1.DATAGRIDLINES_FLG);
}

void TMDIChild4::TSaveBtnClick() {
  if (grid_->state() == RecordGrid::State::Browse) return;
  // A cell editor still open holds the last typed value: taking the focus from it commits it.
  DBGrid1->setFocus();
  const int row = grid_->editRow();
  if (postHeld()) moveTo(qMin(row, grid_->rowCount() - 1));
}

void TMDIChild4::TCancelBtnClick() { grid_->cancel(); }

bool TMDIChild4::reopenTable(QString* error) {
  if (!connection_) return false;
  std::unique_ptr<db::Table> fresh = connection_->open(tableName_, error);
  if (!fresh) return false;
  // A writable table holds the file's write lock: the new one gets it once the old lets go.
  if (table_ && !table_->isReadOnly() && fresh->isReadOnly()) {
    fresh.reset();
    grid_->setSource(nullptr);
    table_.reset();
    fresh = connection_->open(tableName_, error);
    if (!fresh) return false;
  }
  grid_->setSource(nullptr);
  table_ = std::move(fresh);
  connect(table_.get(), &db::Table::countFinished, this, &TMDIChild4::countArrived);
  watchReads();
  return true;
}

void TMDIChild4::NewCnctBtnClick() {
  // Reading the table again would drop an edit not saved: the user says what becomes of it.
  if (!settleHeldRecord(true)) return;
  QString error;
  const int row = currentRow();
  if (!reopenTable(&error)) {
    // The grid keeps what it showed.
    report(error.isEmpty() ? QStringLiteral("The table cannot be opened again.") : error);
    if (!grid_->source()) showTable();
    return;
  }
  forgetStagedCopy();
  showTable();
  GetIndexes();
  moveTo(row);
}

// ---- clipboard -------------------------------------------------------------------------------

bool TMDIChild4::refuseEdit(const QModelIndex& at) {
  const QString why = grid_->editRefusal(at.row(), at.column());
  if (why.isEmpty()) return false;
  report(why);
  return true;
}

bool TMDIChild4::copyCell() {
  if (DBRichEdit1->hasFocus()) {
    DBRichEdit1->copy();
    return true;
  }
  const QModelIndex at = DBGrid1->currentIndex();
  if (!DBGrid1->hasFocus() || !at.isValid()) return false;
  // A memo held by its head is copied whole or not at all: its head pasted into another record
  // would be saved there as if it were the memo.
  if (const QString why = grid_->editRefusal(at.row(), at.column()); !why.isEmpty()) {
    report(QStringLiteral("Not copied: ") + why);
    return false;
  }
  const QVariant value = grid_->fieldValue(at.row(), at.column());
  if (grid_->source() && db::isBinary(grid_->source()->columns()[at.column()].kind)) {
    // A picture goes to the clipboard as a picture; bytes as text would be no use anywhere.
    if (value.toByteArray().isEmpty()) {
      report(QStringLiteral("Not copied: the field %1 of this record holds no picture.")
                 .arg(grid_->source()->columns()[at.column()].name));
      return false;
    }
    const QImage image = database::blobPicture(value.toByteArray());
    if (image.isNull()) {
      report(QStringLiteral("Not copied: the field %1 of this record holds no picture this program can read.")
                 .arg(grid_->source()->columns()[at.column()].name));
      return false;
    }
    QApplication::clipboard()->setImage(image);
    return true;
  }
  const QString text = grid_->data(at, Qt::EditRole).toString();
  Text1->setText(text);
  // The value itself goes to the clipboard: the one-line buffer keeps no more than its length
  // limit of a long memo.
  QApplication::clipboard()->setText(text);
  return true;
}

void TMDIChild4::Copy1Click() { copyCell(); }

void TMDIChild4::Cut1Click() {
  if (DBRichEdit1->hasFocus()) {
    // A memo that cannot be written keeps its text; the cut text is still copied.
    if (DBRichEdit1->isReadOnly()) DBRichEdit1->copy();
    else DBRichEdit1->cut();
    return;
  }
  const QModelIndex at = DBGrid1->currentIndex();
  if (!DBGrid1->hasFocus() || !at.isValid() || refuseEdit(at)) return;
  // What could not be copied is not taken away.
  if (!copyCell() || !readOnlyReason().isEmpty()) return;
  grid_->setFieldValue(at.row(), at.column(), QString());
}

void TMDIChild4::Paste1Click() {
  // The clipboard's own text, whole: the one-line buffer would cut a long text at its limit.
  const QString text = QApplication::clipboard()->text();
  Text1->setText(text);
  if (DBRichEdit1->hasFocus()) {
    // A memo keeps the line breaks.
    if (!DBRichEdit1->isReadOnly()) DBRichEdit1->insertPlainText(text);
    return;
  }
  const QModelIndex at = DBGrid1->currentIndex();
  if (!at.isValid() || !readOnlyReason().isEmpty() || refuseEdit(at)) return;
  // A value the table could never write is refused now, not held to fail at Save.
  if (const QString why = grid_->valueRefusal(at.column(), text); !why.isEmpty()) {
    report(QStringLiteral("Not pasted: ") + why);
    return;
  }
  // Kept as the record's held value: the next post writes it.
  grid_->setFieldValue(at.row(), at.column(), text);
}

// ---- search ---------------------------------------------------------------------------------

void TMDIChild4::SearchforTextInTable1Click() {
  Globals1.SEARCH_SOURCE = QStringLiteral("D");
  if (auto* dialog = qobject_cast<QDialog*>(host_.tools().TextSrch1)) ui::prompter().exec(dialog);
  searchPos_ = Globals1.SEARCH_POS;
  FindText(searchPos_, Globals1.SEARCHSTRING);
}

void TMDIChild4::FindText(int start, const QString& text) {
  if (ListBox2->count() == 0) return;
  if (!ListBox2->currentItem()) ListBox2->setCurrentRow(0);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  waitForCount();
  const QString wanted = text.toLower();
  // Grid row 0 is the header, grid row r the record r-1.
  const int rows = grid_->rowCount() + 1;
  const int columns = grid_->columnCount();
  for (int r = qMax(0, start); r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const QString cell = r == 0 ? grid_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()
                                  : grid_->data(grid_->index(r - 1, c)).toString();
      if (cell.left(wanted.size()).toLower() != wanted) continue;
      if (r > 0) DBGrid1->setCurrentIndex(grid_->index(r - 1, c));
      else if (DBGrid1->currentIndex().isValid())
        DBGrid1->setCurrentIndex(grid_->index(DBGrid1->currentIndex().row(), c));
      searchPos_ = Globals1.SEARCH_POS = r + 1;
      QApplication::restoreOverrideCursor();
      return;
    }
  }
  QApplication::restoreOverrideCursor();
}

// ---- grid font --------------------------------------------------------------------------------

void TMDIChild4::SetGridFont() {
  QFont font = DBGrid1->font();
  if (!Globals1.GRIDFONT.isEmpty()) font.setFamily(Globals1.GRIDFONT);
  if (Globals1.GRIDFONTSIZE > 0) font.setPointSize(Globals1.GRIDFONTSIZE);
  DBGrid1->setFont(font);
  DBGrid1->horizontalHeader()->setFont(font);
  DBRichEdit1->setFont(font);
  QPalette palette = DBGrid1->palette();
  const QColor color =
      colorFromValue(pickedOrSchemeColor(Globals1, &TGlobals::GRIDFONTCOLOR, &TGlobals::DATAGRIDTXT_CLR));
  for (auto group : {QPalette::Active, QPalette::Inactive}) palette.setColor(group, QPalette::Text, color);
  DBGrid1->setPalette(palette);
  DBRichEdit1->setTextColor(color);
  DBGrid1->verticalHeader()->setDefaultSectionSize(qMax(font.pointSize(), 8) + 10);
  fitDateColumns();
}

void TMDIChild4::SetFontandFontColor1Click() {
  if (!FontDialog1) {
    FontDialog1 = new QFontDialog(this);
    FontDialog1->setObjectName(QStringLiteral("FontDialog1"));
  }
  if (ui::prompter().exec(FontDialog1) != QDialog::Accepted) return;
  const QFont chosen = FontDialog1->currentFont();
  if (chosen.family().isEmpty()) {
    ui::information(this, applicationTitle(), QStringLiteral("            Counld Not Redraw Table, ReOpen Table."));
    return;
  }
  // Qt's font dialog has no colour: a colour dialog follows, starting from the option.
  if (!ColorDialog1) {
    ColorDialog1 = new QColorDialog(this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
  }
  ColorDialog1->setCurrentColor(colorFromValue(Globals1.GRIDFONTCOLOR));
  if (ui::prompter().exec(ColorDialog1) == QDialog::Accepted)
    Globals1.GRIDFONTCOLOR = valueFromColor(ColorDialog1->currentColor());
  Globals1.GRIDFONT = chosen.family();
  if (chosen.pointSize() > 0) Globals1.GRIDFONTSIZE = chosen.pointSize();
  SetGridFont();
}

// ---- memo and pictures ----------------------------------------------------------------------------

bool TMDIChild4::memoWritable(int column) const {
  if (!table_ || !grid_->source() || !readOnlyReason().isEmpty()) return false;
  if (column < 0 || column >= grid_->source()->columns().size()) return false;
  const int at = table_->columnIndex(grid_->source()->columns()[column].name);
  if (at < 0) return false;
  // The table says which of its fields it can write (a source may show some only).
  return table_->count() == 0 || (table_->flags(table_->index(0, at)) & Qt::ItemIsEditable);
}

void TMDIChild4::memoEdited() {
  const int row = currentRow();
  if (memoColumn_ < 0 || row < 0 || DBRichEdit1->isReadOnly()) return;
  // Held with the record like a typed cell: Save or leaving the record writes it. A dBase memo
  // ends its lines in CR LF unless it says otherwise.
  const QString lineEnd = kind_ == database::FileKind::DBase ? QStringLiteral("\r\n") : QStringLiteral("\n");
  const QString text = common::keepUntyped(memoStored_, memoShown_, DBRichEdit1->toPlainText(),
                                           common::dominantLineEnd(memoStored_, lineEnd));
  memoHeld_ = text;
  if (grid_->fieldValue(row, memoColumn_).toString() != text) grid_->setFieldValue(row, memoColumn_, text);
}

void TMDIChild4::showMemoOrPicture(int column) {
  const int row = currentRow();
  bool cut = false;
  const QVariant value = row >= 0 ? grid_->fieldValue(row, column, &cut) : QVariant();
  if (memoColumn_ == column) {
    // A memo too long for the window shows its head and is never edited from it; a memo the
    // table cannot write is shown only. Either way the panel says why, as the grid cell does.
    const QString refusal = cut ? grid_->editRefusal(row, column) : memoWritable(column) ? QString()
                            : !readOnlyReason().isEmpty() || !grid_->source() ? readOnlyReason()
                            : QStringLiteral("The memo %1 cannot be written to this table.")
                                  .arg(grid_->source()->columns().value(column).name);
    DBRichEdit1->setReadOnly(!refusal.isEmpty());
    if (DBRichEdit1->toolTip() != refusal) memoRefusalSaid_ = false;
    DBRichEdit1->setToolTip(refusal);
    // A memo that cannot be read (a damaged memo file) shows why instead of any text.
    DBRichEdit1->setPlaceholderText(value.toString().isEmpty() && table_ && !queryMode_ ? table_->errorString()
                                                                            : QString());
    // Only a different value is shown again, so the memo being typed into keeps its cursor.
    if (!memoFilled_ || memoHeld_ != value.toString()) {
      const QSignalBlocker blocker(DBRichEdit1);
      DBRichEdit1->setPlainText(value.toString());
      memoStored_ = memoHeld_ = value.toString();
      memoShown_ = DBRichEdit1->toPlainText();
      memoFilled_ = true;
    }
  } else if (pictureColumn_ == column) {
    Image1->setPixmap(QPixmap::fromImage(database::blobPicture(value.toByteArray())));
  }
}

void TMDIChild4::DBGrid1ClickCell(int column, int row) {
  Q_UNUSED(row);
  pictureColumn_ = -1;
  memoColumn_ = -1;
  if (grid_->source() && column >= 0 && column < grid_->columnCount()) {
    const db::Kind kind = grid_->source()->columns()[column].kind;
    if (kind == db::Kind::Memo) {
      memoColumn_ = column;
      DBRichEdit1->setReadOnly(!memoWritable(column));
      Panel2->show();
      Panel2->raise();
      Image1->hide();
      DBRichEdit1->show();
      showMemoOrPicture(column);
    } else if (kind == db::Kind::Blob || kind == db::Kind::Graphic) {
      pictureColumn_ = column;
      Panel2->show();
      Panel2->raise();
      DBRichEdit1->hide();
      Image1->show();
      showMemoOrPicture(column);
    } else {
      Panel2->hide();
    }
  }
  if (ListBox2->count() > 0) ListBox2->setCurrentRow(qMin(column, ListBox2->count() - 1));
  setRecordPanel(QStringLiteral("Record No - "));
}

bool TMDIChild4::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Image1 && event->type() == QEvent::MouseButtonDblClick) Image1DblClick();
  // Typing into a memo that cannot be edited: said once, rather than keys vanishing.
  if (watched == DBRichEdit1 && event->type() == QEvent::KeyPress && DBRichEdit1->isReadOnly() &&
      !static_cast<QKeyEvent*>(event)->text().isEmpty() && !DBRichEdit1->toolTip().isEmpty() &&
      !memoRefusalSaid_) {
    memoRefusalSaid_ = true;
    QMetaObject::invokeMethod(this, [this, why = DBRichEdit1->toolTip()] { report(why); }, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}

void TMDIChild4::Image1DblClick() { Image1->setScaledContents(!Image1->hasScaledContents()); }

void TMDIChild4::AddPicturetoBlobField1Click() {
  if (pictureColumn_ < 0) return;
  const QString path = ui::prompter().openFileName(
      this, QStringLiteral("Open Picture"), QString(),
      QStringLiteral("Pictures (*.bmp *.jpg *.jpeg *.png *.gif *.tif *.tiff);;All Files (*)"));
  if (path.isEmpty() || currentRow() < 0) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  // The file's own bytes go into the field; the record waits for Save.
  if (!grid_->setFieldValue(currentRow(), pictureColumn_, bytes)) return;
  Image1->setPixmap(QPixmap::fromImage(database::blobPicture(bytes)));
}

void TMDIChild4::DeletePicturefromBlobField1Click() {
  if (pictureColumn_ < 0 || currentRow() < 0) return;
  Image1->clear();
  Image1->repaint();
  grid_->setFieldValue(currentRow(), pictureColumn_, QVariant());  // NULL, not 0
}

// ---- tables, ordering and queries -------------------------------------------------------------------

void TMDIChild4::ListBox1DblClick() {
  if (listsBusy_ || !ListBox1->currentItem()) return;
  const QString name = ListBox1->currentItem()->text();
  const bool wasQuery = queryMode_;
  ListBox2->clear();
  Panel2->hide();
  memoColumn_ = pictureColumn_ = -1;
  ui::guarded(this, [&] {
    QString ignored;
    if (!openTable(name, &ignored)) grid_->setSource(nullptr);
    host_.setStatusPanel(3, QStringLiteral("Record Count - %1").arg(table_ ? table_->count() : 0));
    tableName_ = name;
    if (TDBQuery1* query = builder(); wasQuery && query && query->target() == this) query->ResetForOtherTable();
    GetIndexes();
  });
  applyGridOptions(editMode_, Globals1.DATAGRIDLINES_FLG);
  DBGrid1->horizontalHeader()->setDefaultSectionSize(100);
  SetGridFont();
}

void TMDIChild4::ListBox2DblClick() {
  if (listsBusy_ || !ListBox2->currentItem() || !table_) return;
  if (grid_->state() != RecordGrid::State::Browse && !postHeld()) return;
  if (connectionBuilt_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    waitForCount();
    auto records = std::make_unique<database::TableRecords>(*table_);
    records->setOrder(db::orderedRows(*table_, table_->columnIndex(ListBox2->currentItem()->text())));
    QApplication::restoreOverrideCursor();
    queryMode_ = false;
    grid_->setSource(std::move(records));
    if (grid_->rowCount() > 0) DBGrid1->setCurrentIndex(grid_->index(0, 0));
  }
  setRecordPanel(QStringLiteral("Record No. - "));
}

bool TMDIChild4::stagedCopyIsCurrent() const {
  const QFileInfo info(source_);
  return staged_ && info.size() == stagedSize_ && info.lastModified() == stagedTime_;
}

void TMDIChild4::forgetStagedCopy() {
  if (queryMode_) return;  // the shown result still reads it; it is remade on the next need
  staged_.reset();
  stagedSize_ = -1;
}

bool TMDIChild4::ensureStagedCopy(QString* error) {
  if (!table_) {
    *error = QStringLiteral("No table is open.");
    return false;
  }
  if (staged_ && stagedCopyIsCurrent()) return true;
  const QString temp = Globals1.ROOTPATH + QStringLiteral("/Temp");
  QDir().mkpath(temp);
  const QFileInfo info(source_);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The file may have been changed, or replaced, since the table was read: read it again.
  QString ignored;
  reopenTable(&ignored);
  db::StageOptions options;
  options.folder = temp;
  std::unique_ptr<db::StagedTable> fresh = db::stageToSqlite(*table_, options, error);
  QApplication::restoreOverrideCursor();
  if (!fresh) return false;
  grid_->setSource(nullptr);  // a result of the old copy goes with it
  staged_ = std::move(fresh);
  stagedSize_ = info.size();
  stagedTime_ = info.lastModified();
  return true;
}

bool TMDIChild4::runQuery(const QString& statement, const QVariantList& values, const QStringList& columns) {
  if (grid_->state() != RecordGrid::State::Browse && !postHeld()) return false;
  QString error;
  const bool wasQuery = queryMode_;
  queryMode_ = false;  // lets a stale copy be remade
  if (!ensureStagedCopy(&error)) {
    queryMode_ = wasQuery;
    if (!grid_->source()) showTable();
    report(error);
    return false;
  }
  auto records = std::make_unique<database::QueryRecords>();
  if (!records->run(staged_->database(), staged_->tableName(), *table_, statement, values, columns, &error)) {
    queryMode_ = wasQuery;
    if (!grid_->source()) showTable();
    report(QStringLiteral("The query cannot be run: %1").arg(error));
    return false;
  }
  grid_->setSource(std::move(records));
  queryMode_ = true;
  if (grid_->rowCount() > 0) DBGrid1->setCurrentIndex(grid_->index(0, 0));
  // The count is the result's, none included; the window may run a query while another is active.
  if (host_.mdiArea()->activeSubWindow() && host_.mdiArea()->activeSubWindow()->widget() == this)
    host_.setStatusPanel(3, QStringLiteral("Record Count - %1").arg(grid_->source()->count()));
  for (const char* name : {"FileSaveItem1", "TSaveBtn"}) {
    host_.enableFrameCommand(QString::fromLatin1(name), true);
  }
  return true;
}

void TMDIChild4::QueryTable1Click() {
  TDBQuery1* query = builder();
  if (!query) return;
  QStringList fields;
  QList<db::Kind> kinds;
  if (connectionBuilt_ && table_) {
    for (const db::Column& c : table_->columns()) {
      fields << c.name;
      kinds << c.kind;
    }
  }
  query->OpenFor(this, windowTitle(), tableName_, accessFile_, excelFile_,
                 kind_ == database::FileKind::DBase || kind_ == database::FileKind::Paradox, fields, kinds);
}

// ---- organizer --------------------------------------------------------------------------------------

void TMDIChild4::AddOrgnBtnClick() {
  // The one organizer editor: shown (made when there is none), never a second.
  TMDIChild6* editor = ShowOrganizerEditor(host_);
  editor->RDORGN->setItemIndex(6);
  editor->ORGROUP_TEXT = QStringLiteral("Database");
  const organizer::OrganizerTree& tree = organizer::mainOrganizer(host_).tree;
  const int at = host_.FindOrganizeIndex(QStringLiteral("Database"), QString());
  const organizer::NodeRef first = tree.nodeAt(at + 1);
  if (at >= 0 && first.level() == 1 && first.group == tree.nodeAt(at).group)
    editor->ORLIST_NAME = tree.node(first)->rec.ORName;
  else
    editor->ORLIST_NAME.clear();
  editor->ORGNEDIT_MODE = 1;
  const QString file = shownFile();
  // No list: the editor's error is shown and the editor stays open.
  ui::guarded(this, [&] { editor->AddFileToOrganizer(file); });
}

}  // namespace vardex
