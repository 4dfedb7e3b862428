/*
 * Drives the table viewer's main window: a top bar, a grid over one table model, and a status bar.
 * A table comes in from the command line at first show or from the Open button, and both ways end
 * in openTable. Navigator presses go to navigate, which acts on the model and then refreshes the
 * buttons. The model holds the one row being edited, so whatever would leave or drop that row
 * first goes through postPending, which saves it, or settlePending, which asks. Both commit the
 * open cell editor first, because its text is not in the model until then.
 */
#include "rasteldbf/TRastel1.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>

#include "platform/dbf/TableModel.h"
#include "platform/ui/CellCopy.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"
#include "rasteldbf/CommandLine.h"
#include "rasteldbf/DbGrid.h"
#include "rasteldbf/StatusPanel.h"
#include "rasteldbf/THelpWin1.h"

namespace rasteldbf {

namespace {

const QString kCaption = QStringLiteral("View DBase File Formats");
const QString kTitle = QStringLiteral("RastelDBF");
constexpr int kMaxColumnWidth = 320;

// The top bar keeps Return and Help at their distance from the right edge.
class TopBar : public QWidget {
 public:
  using QWidget::QWidget;
  // Here fromRight runs from the bar's right edge to the widget's left edge, so it includes the
  // widget's own width.
  void anchorRight(QWidget* w, int fromRight) { anchored_.append({w, fromRight}); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    // Return is anchored at 1089 - 912 = 177, so on a bar 1289 pixels wide it moves to x = 1112;
    // its y stays as set.
    for (const auto& a : anchored_) a.first->move(width() - a.second, a.first->y());
  }

 private:
  QList<QPair<QWidget*, int>> anchored_;
};

}  // namespace

// The order matters: the model and the top bar's navigator must exist before updateNavigator runs,
// and the grid needs its model before its selection model is connected, since setModel puts a new
// selection model in place.
TRastel1::TRastel1(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), arguments_(arguments) {
  setObjectName(QStringLiteral("TRastel1"));
  setWindowTitle(kCaption);
  resize(1089, 729);

  model_ = new dbf::TableModel(this);
  buildTopBar();
  DBGrid1 = new DbGrid(this);
  DBGrid1->setModel(model_);
  setCentralWidget(DBGrid1);
  buildStatusBar();

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(5000);
  connect(Timer1, &QTimer::timeout, this, [this] { ui::guarded(this, [this] { Timer1Timer(); }); });
  Timer1->start();

  connect(DBNavigator1, &DbNavigator::clicked, this,
          ui::guard(this, [this](DbNavigator::Button b) { navigate(b); }));
  connect(model_, &dbf::TableModel::stateChanged, this, [this] { updateNavigator(); });
  connect(model_, &dbf::TableModel::notice, this, &TRastel1::showNotice);
  connect(DBGrid1->cellCopy(), &ui::CellCopy::refused, this, &TRastel1::showNotice);
  // A table whose header names no code page learns it from the scan of its rows.
  connect(model_, &dbf::TableModel::codePageSettled, this, [this] { showNotice(notice_); });
  connect(model_, &dbf::TableModel::moreRowsFound, this, [this] {
    // A user waiting at the bottom of the grid gets the new rows without scrolling again.
    QScrollBar* bar = DBGrid1->verticalScrollBar();
    if (bar->value() >= bar->maximum() && model_->canFetchMore({})) model_->fetchMore({});
  });
  // Columns were fitted to the first screenful; a later screen with longer values widens them
  // (never narrows them, so the grid does not jump back and forth while scrolling).
  connect(DBGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { widenColumns(); });
  // Covers moves by mouse, by keyboard and by goToRow alike, so a row being edited is posted
  // however it is left.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now) { onCurrentRowChanged(now.row()); });
  connect(DBGrid1->cellDelegate(), &DbCellDelegate::editorOpened, this,
          [this](const QModelIndex& index) {
            // Typing into a row puts it in edit state at once, so Post and Cancel apply to it.
            if (!model_->edit(index.row())) showNotice(model_->errorString());
          });
  updateNavigator();
}

TRastel1::~TRastel1() = default;

void TRastel1::buildTopBar() {
  auto* bar = new TopBar(this);
  TMSFNCToolBarButton1 = bar;
  bar->setObjectName(QStringLiteral("TMSFNCToolBarButton1"));
  bar->setFixedHeight(40);
  bar->setAttribute(Qt::WA_StyledBackground, true);
  bar->setStyleSheet(QStringLiteral("#TMSFNCToolBarButton1 { background: rgb(205,214,233); }"));

  TOpenBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton),
                             QStringLiteral("Open"), bar);
  TOpenBtn->setObjectName(QStringLiteral("TOpenBtn"));
  TOpenBtn->setGeometry(10, 8, 100, 27);
  connect(TOpenBtn, &QPushButton::clicked, this,
          [this] { ui::guarded(this, [this] { TOpenBtnClick(); }); });

  DBNavigator1 = new DbNavigator(bar);
  DBNavigator1->setGeometry(216, 8, 265, 25);

  ReturnBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton),
                              QStringLiteral("Return"), bar);
  ReturnBtn->setObjectName(QStringLiteral("ReturnBtn"));
  ReturnBtn->setToolTip(QStringLiteral("Bring Table Back to Brontel"));
  ReturnBtn->setGeometry(912, 8, 75, 28);
  bar->anchorRight(ReturnBtn, 1089 - 912);
  connect(ReturnBtn, &QPushButton::clicked, this,
          [this] { ui::guarded(this, [this] { ReturnBtnClick(); }); });

  HelpBtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogHelpButton),
                            QStringLiteral("Help"), bar);
  HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
  HelpBtn->setToolTip(QStringLiteral("Help with DBF Transfer"));
  HelpBtn->setGeometry(1000, 8, 75, 28);
  bar->anchorRight(HelpBtn, 1089 - 1000);
  connect(HelpBtn, &QPushButton::clicked, this,
          [this] { ui::guarded(this, [this] { HelpBtnClick(); }); });

  // Takes the place of the menu bar, so the bar spans the window's full width above the grid.
  setMenuWidget(bar);
}

void TRastel1::buildStatusBar() {
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setFixedHeight(33);
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setAttribute(Qt::WA_StyledBackground, true);
  StatusBar1->setStyleSheet(QStringLiteral("#StatusBar1 { background: rgb(187,208,194); }"));
  // The table and the notice are elided where they do not fit: the bar never widens the window.
  panels_[0] = new StatusPanel(Qt::ElideMiddle, StatusBar1);
  panels_[1] = new QLabel(StatusBar1);
  panels_[2] = new StatusPanel(Qt::ElideRight, StatusBar1);
  // The index is not the place on the bar: 0 is the table, 1 the clock and 2 the notice, but the
  // notice stands in the middle and the clock at the right.
  for (int i = 0; i < 3; ++i) panels_[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
  panels_[0]->setFixedWidth(450);
  // 100 pixels as designed, wider when the locale's date and time need it.
  panels_[1]->setMinimumWidth(100);
  panels_[1]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  StatusBar1->addWidget(panels_[0]);
  // The stretch of 1 gives the notice the width that the other two panels leave.
  StatusBar1->addWidget(panels_[2], 1);
  StatusBar1->addPermanentWidget(panels_[1]);
  setStatusBar(StatusBar1);
}

void TRastel1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // A window can be shown again after being hidden; the command line is read on the first show
  // only.
  if (shown_) return;
  shown_ = true;
  ui::guarded(this, [this] { FormShow(); });
}

// Opens the table named on the command line, if there is one. The arguments "/data/My" and
// "Files/a.dbf" join to "/data/My Files/a.dbf", which splits into the folder "/data/My Files/" and
// the name "a.dbf".
void TRastel1::FormShow() {
  PARM_FILE = joinArguments(arguments_);
  if (PARM_FILE.isEmpty()) return;
  setWindowTitle(PARM_FILE);
  TablePath split;
  if (!splitTablePath(PARM_FILE, &split)) return;
  if (!openTable(split.folder, split.name)) return;
  // Set only once the table is open, since the save question and the Open dialog take DATABSE as
  // the current table.
  DATABSE = PARM_FILE;
  DBFTABLE_NAME = split.name;
  setTablePanel(DATABSE + QStringLiteral(" - ") + DBFTABLE_NAME);
}

void TRastel1::TOpenBtnClick() {
  // Asked once a table is chosen: a cancelled dialog leaves the edit as it was, unwritten.
  const QString chosen = ui::prompter().openFileName(
      this, QStringLiteral("Open"), DATABSE.isEmpty() ? QString() : DATABSE,
      QStringLiteral("DBase Files (*.dbf *.DBF);;All Files (*)"));
  if (chosen.isEmpty()) return;
  // A false answer leaves the present table open, with its edit still pending.
  if (!settlePending(QStringLiteral("before another table is opened"))) return;
  // Must follow settlePending: a pending row can only be posted while its table is open.
  model_->close();
  notice_.clear();
  panels_[2]->clear();
  TablePath split;
  if (!splitTablePath(chosen, &split)) return;
  if (!openTable(split.folder, split.name)) return;
  DATABSE = chosen;
  DBFTABLE_NAME = split.name;
  setTablePanel(QStringLiteral(" Opened - ") + DATABSE + QStringLiteral(" - ") + DBFTABLE_NAME);
}

// Opens folder + name, so the folder must already end in its separator. On failure it shows the
// model's reason and returns false; the callers then leave the table's names alone.
bool TRastel1::openTable(const QString& folder, const QString& name) {
  notice_.clear();
  panels_[2]->clear();
  if (!model_->open(folder + name, openOptions_)) {
    ui::critical(this, kTitle, model_->errorString());
    return false;
  }
  // Called even when the reason is empty, because showNotice also puts the text encoding into the
  // panel.
  showNotice(model_->table().readOnlyReason());
  // Columns fit their first screenful, but a long memo does not push the rest out of sight.
  QHeaderView* header = DBGrid1->horizontalHeader();
  header->resizeSections(QHeaderView::ResizeToContents);
  // Cuts back only what is too wide: a column fitted to 500 pixels becomes 320, one of 80 stays at
  // 80.
  for (int c = 0; c < header->count(); ++c)
    header->resizeSection(c, qMin(header->sectionSize(c), kMaxColumnWidth));
  // An empty table has no row to make current.
  if (model_->rowCount() > 0) DBGrid1->setCurrentIndex(model_->index(0, 0));
  updateNavigator();
  return true;
}

void TRastel1::Timer1Timer() {
  const QLocale locale;
  const QDateTime now = QDateTime::currentDateTime();
  panels_[1]->setText(locale.toString(now.date(), QLocale::ShortFormat) + u' ' +
                      locale.toString(now.time(), QLocale::LongFormat));
}

void TRastel1::HelpBtnClick() {
  // Made on first use: most sessions never open it, and its font costs the first screen.
  if (!HelpWin1) HelpWin1 = new THelpWin1(this);
  HelpWin1->show();
  HelpWin1->raise();
}

// Goes through closeEvent, so Return asks about unsaved changes just as the window's own close
// button does.
void TRastel1::ReturnBtnClick() { close(); }

void TRastel1::closeEvent(QCloseEvent* event) {
  if (!settlePending(QStringLiteral("before the window closes"))) {
    // Without ignore() the window would close although the user chose to stay or the record could
    // not be saved.
    event->ignore();
    return;
  }
  // A top-level window of its own, so it is closed explicitly along with the viewer.
  if (HelpWin1) HelpWin1->close();
  QMainWindow::closeEvent(event);
}

// Saves the row being edited without asking. True means the caller may move on; on false the user
// has seen the reason and the grid is back on the row that failed.
bool TRastel1::postPending() {
  // Must come before the check, or text still in the cell editor would be left out of what is
  // saved.
  DBGrid1->commitOpenEditor();
  if (model_->checkBrowseMode()) return true;
  ui::warning(this, kTitle,
              QStringLiteral("The record cannot be saved: %1\n\nCorrect it or cancel the edit.")
                  .arg(model_->errorString()));
  if (model_->editRow() >= 0) goToRow(model_->editRow());
  return false;
}

// Asks what to do with unsaved changes; `when` completes the question, as in "Save them before the
// window closes?". Yes saves, and returns false if saving fails; No drops the changes and returns
// true; any other answer returns false, so the caller must stop.
bool TRastel1::settlePending(const QString& when) {
  // What an open editor holds becomes the row's pending value, as Enter would make it, so the
  // question covers it and Cancel keeps it in the row.
  DBGrid1->commitOpenEditor();
  // Nothing has changed, so there is nothing to ask; the model only has to leave its edit state.
  if (!model_->isModified()) return model_->checkBrowseMode();
  const int row = model_->editRow();
  // Brings the row in question into view behind the message. Since it is the edit row,
  // onCurrentRowChanged does not try to post it.
  goToRow(row);
  // Users count records from 1, so recordAt 4 reads "Record 5"; an inserted row is named without a
  // number.
  const QString record = model_->state() == dbf::TableModel::State::Insert
                             ? QStringLiteral("The new record")
                             : QStringLiteral("Record %1").arg(model_->recordAt(row) + 1);
  const QMessageBox::StandardButton answer = ui::question(
      this, kTitle,
      QStringLiteral("%1 of %2 has changes that are not saved.\n\nSave them %3?")
          .arg(record, DATABSE.isEmpty() ? model_->table().path() : DATABSE, when),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::No) {
    model_->cancel();
    return true;
  }
  if (answer != QMessageBox::Yes) return false;
  return postPending();
}

// A row outside the loaded ones is ignored, which is what stops Prior at the top: from row 0 it
// asks for -1 and the grid stays put.
void TRastel1::goToRow(int row) {
  if (row < 0 || row >= model_->rowCount()) return;
  // Keeps the user's column; with no current cell column() is -1, which becomes 0.
  const int column = qMax(0, DBGrid1->currentIndex().column());
  DBGrid1->setCurrentIndex(model_->index(row, column));
  DBGrid1->scrollTo(model_->index(row, column));
}

void TRastel1::onCurrentRowChanged(int row) {
  updateNavigator();
  // Nothing to post while going back to a failed row, while no row is being edited, or when the
  // new row is the edited one.
  if (movingBack_ || model_->state() == dbf::TableModel::State::Browse || row == model_->editRow())
    return;
  // Leaving a row that is being edited posts it, as a data grid does.
  if (model_->checkBrowseMode()) return;
  // Stays set until the queued call has run, because goToRow inside postPending changes the
  // current row and would land here again.
  movingBack_ = true;
  // Waits for the event loop, so the message box and the move back happen after the grid has
  // finished its own change of row. There postPending tries once more and reports the failure.
  QTimer::singleShot(0, this, [this] {
    postPending();
    movingBack_ = false;
  });
}

void TRastel1::navigate(DbNavigator::Button button) {
  // Taken before any posting, so Prior and Next count from the row the user was on at the press.
  const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
  switch (button) {
    case DbNavigator::First:
      if (postPending()) goToRow(0);
      break;
    case DbNavigator::Prior:
      if (postPending()) goToRow(row - 1);
      break;
    case DbNavigator::Next:
      if (postPending()) {
        // The model loads rows in portions. With 100 loaded and row 99 current, 99 + 1 >= 100 asks
        // for more; if none come, goToRow(100) is out of range and the grid stays.
        if (row + 1 >= model_->rowCount() && model_->canFetchMore({})) model_->fetchMore({});
        goToRow(row + 1);
      }
      break;
    case DbNavigator::Last:
      if (postPending()) {
        // Without this, rowCount() - 1 would be the last row loaded so far, not the last record.
        model_->fetchAll();
        goToRow(model_->rowCount() - 1);
      }
      break;
    case DbNavigator::Insert: {
      DBGrid1->commitOpenEditor();
      const int added = model_->insertRow();
      // A negative index means no row was added, so there is nothing to select or edit.
      if (added < 0) {
        ui::warning(this, kTitle, model_->errorString());
        break;
      }
      DBGrid1->setCurrentIndex(model_->index(added, 0));
      DBGrid1->scrollTo(model_->index(added, 0));
      DBGrid1->edit(model_->index(added, 0));
      break;
    }
    case DbNavigator::Delete: {
      if (!DBGrid1->currentIndex().isValid()) break;
      // Asked before the editor is committed, so answering No leaves the typing as it was.
      if (ui::question(this, kTitle, QStringLiteral("Delete record?")) != QMessageBox::Yes) break;
      DBGrid1->commitOpenEditor();
      if (!model_->deleteRow(row)) ui::warning(this, kTitle, model_->errorString());
      break;
    }
    case DbNavigator::Edit:
      if (!DBGrid1->currentIndex().isValid()) break;
      // Comes before the cell editor opens, so a refusal is reported and no editor appears.
      if (!model_->edit(row)) {
        ui::warning(this, kTitle, model_->errorString());
        break;
      }
      DBGrid1->edit(DBGrid1->currentIndex());
      break;
    case DbNavigator::Post:
      DBGrid1->commitOpenEditor();
      if (!model_->post())
        ui::warning(this, kTitle,
                    QStringLiteral("The record cannot be saved: %1").arg(model_->errorString()));
      break;
    case DbNavigator::Cancel:
      // Closes the editor without committing it, so its text does not reach the row that cancel()
      // then drops.
      DBGrid1->discardOpenEditor();
      model_->cancel();
      break;
    case DbNavigator::Refresh:
      // The refresh runs only once the edit is settled; staying with the edit skips it and brings
      // up no error box.
      if (settlePending(QStringLiteral("before the table is read again")) && !model_->refresh())
        ui::critical(this, kTitle, model_->errorString());
      break;
    case DbNavigator::Count:
      break;
  }
  // Each case ends here, refusals included, so the buttons match the state the model was left in.
  updateNavigator();
}

// Derives each button's state afresh from the model, so it may be called at any time once the
// model and the navigator exist.
void TRastel1::updateNavigator() {
  const bool open = model_->isOpen();
  // Tests `open` first, so the table is not asked while none is open.
  const bool writable = open && !model_->table().isReadOnly();
  const bool editing = model_->state() != dbf::TableModel::State::Browse;
  for (auto b : {DbNavigator::First, DbNavigator::Prior, DbNavigator::Next, DbNavigator::Last,
                 DbNavigator::Refresh})
    DBNavigator1->setEnabled(b, open);
  DBNavigator1->setEnabled(DbNavigator::Insert, writable);
  DBNavigator1->setEnabled(DbNavigator::Delete, writable && model_->rowCount() > 0);
  // Off during an edit, when Post and Cancel are on instead.
  DBNavigator1->setEnabled(DbNavigator::Edit, writable && !editing && model_->rowCount() > 0);
  DBNavigator1->setEnabled(DbNavigator::Post, editing);
  DBNavigator1->setEnabled(DbNavigator::Cancel, editing);
}

void TRastel1::widenColumns() {
  QHeaderView* header = DBGrid1->horizontalHeader();
  for (int c = 0; c < header->count(); ++c) {
    // The view measures the rows on screen only.
    const int wanted = qMin(static_cast<QAbstractItemView*>(DBGrid1)->sizeHintForColumn(c), kMaxColumnWidth);
    // With 90 pixels now, a wanted 140 widens the column and a wanted 60 changes nothing; a wanted
    // 500 was cut to 320 above.
    if (wanted > header->sectionSize(c)) header->resizeSection(c, wanted);
  }
}

void TRastel1::setTablePanel(const QString& text) {
  panels_[0]->setText(text);
  // The panel may elide the text, so the tooltip carries it whole.
  panels_[0]->setToolTip(text);
}

void TRastel1::showNotice(const QString& text) {
  // Keeps the bare text without the encoding prefix, so that codePageSettled can show the same
  // notice again and the prefix is not doubled.
  notice_ = text;
  // The table's text encoding leads the panel, so the user always sees how its bytes are read.
  // Where only a look at the whole file can tell, it comes when the scan of the rows ends
  // rather than holding up the first screen.
  QString shown = text;
  if (model_->isOpen() && model_->table().isCodePageSettled()) {
    shown = QStringLiteral("Text: %1").arg(model_->table().codePageText()) + (text.isEmpty() ? QString() : QStringLiteral(" - ") + text);
  }
  panels_[2]->setText(shown);
  panels_[2]->setToolTip(shown);
}

}  // namespace rasteldbf
