/*
 * Shows one table of a database file in a grid, with a floating panel for tables and fields and
 * another for memos and pictures. The first showing runs FormShow, which opens the file through
 * ChkPassword, puts the table into the grid through openTable and then fills lists, colours and
 * font. Each activation runs FormActivate, which updates the frame's status bar and takes a query
 * waiting in the query builder. Changes to a record are held by grid_ until the user leaves the
 * row or the window settles them. The grid's source refers to table_, so it has to be dropped
 * before the table, and the table before the connection.
 */
#include "vardex/database/TMDIChild4.h"

#include <QAbstractItemDelegate>
#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "common/paths.h"
#include "platform/db/Stage.h"
#include "platform/db/Table.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/FailureReport.h"
#include "vardex/app/Globals.h"
#include "vardex/app/DataFolder.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/MainFields.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/database/DatabaseLogin.h"
#include "vardex/database/RecordGrid.h"
#include "vardex/database/TDBQuery1.h"
#include "vardex/settings/ColorAppliers.h"
#include "vardex/settings/ColorScheme.h"
#include "vardex/settings/SchemeColoring.h"
#include "vardex/viewers/TextWindowRules.h"

namespace vardex {

namespace {

// Built once, on the first call. DBGrid1 appears only in the second list, as InitColors colours it
// separately through applyDataGrid. The entries are object names and must match those set in the
// build methods.
const colors::WindowColoring& coloring() {
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      false,
      {{colors::Kind::Panel, {"Panel1", "Panel2"}},
       {colors::Kind::List, {"ListBox1", "ListBox2"}},
       {colors::Kind::Display, {"DBRichEdit1"}},
       {colors::Kind::GlowButton,
        {"ViewTBtn", "ViewIndxBtn", "ViewQryBtn", "EditSelectModeBtn", "NewCnctBtn", "FindBtn",
         "AddOrgnBtn", "TFirstBtn", "TPreviousBtn", "TNextBtn", "TLastBtn", "TAddBtn", "TDeleteBtn",
         "TEditBtn", "TSaveBtn", "TCancelBtn", "HelpBtn", "ExitBtn"}}},
      {"ListBox1", "ListBox2", "DBGrid1", "DBRichEdit1", "ViewTBtn", "ViewIndxBtn", "ViewQryBtn",
       "EditSelectModeBtn", "NewCnctBtn", "FindBtn", "AddOrgnBtn", "TFirstBtn", "TPreviousBtn",
       "TNextBtn", "TLastBtn", "TAddBtn", "TDeleteBtn", "TEditBtn", "TSaveBtn", "TCancelBtn",
       "HelpBtn", "ExitBtn"}};
  return table;
}

// A shortcut with this context works only while the owner or one of its children has the focus,
// and for that the owner must hold the action too. So Ctrl+C in one database window does not clash
// with the same shortcut in another.
QAction* addItem(QWidget* owner, QMenu* menu, const QString& name, const QString& text,
                 const QKeySequence& shortcut = {}) {
  QAction* action = menu->addAction(text);
  action->setObjectName(name);
  if (!shortcut.isEmpty()) {
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(action);
  }
  return action;
}

// The first flag that is set decides: with both ACCESSFILE_FLG and EXCEL_FLG set the answer is
// Access. With none of the three set the file counts as dBase.
database::FileKind kindOf(FrameHost& host) {
  if (host.fields().ACCESSFILE_FLG) return database::FileKind::Access;
  if (host.fields().EXCEL_FLG) return database::FileKind::Excel;
  if (host.fields().PARADOX_FLG) return database::FileKind::Paradox;
  return database::FileKind::DBase;
}

}  // namespace

// Builds the widgets only; the file is opened at the first showing. host has to outlive the
// window, which keeps a reference to it.
TMDIChild4::TMDIChild4(FrameHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("TMDIChild4"));
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Globals1.CURRENT_FILE);

  grid_ = new database::RecordGrid(this);
  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setModel(grid_);
  DBGrid1->verticalHeader()->hide();
  DBGrid1->horizontalHeader()->setDefaultSectionSize(120);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* cells = new database::RecordCellDelegate(DBGrid1);
  DBGrid1->setItemDelegate(cells);
  // Said once the key or click that asked for the editor is handled.
  connect(cells, &database::RecordCellDelegate::refused, this, &TMDIChild4::report, Qt::QueuedConnection);
  connect(grid_, &database::RecordGrid::refused, this, &TMDIChild4::report, Qt::QueuedConnection);
  connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex& at) {
    ui::guarded(this, [&] { DBGrid1ClickCell(at.column(), at.row()); });
  });
  // The position is relative to the viewport, not to the whole view with its header. PopupMenu1 is
  // made later, by buildMenus, and is looked up only when a menu is asked for.
  connect(DBGrid1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
  // setModel gave the view its selection model, so this connection has to come after it. With
  // record 4 in edit and a click on row 7, the held record is posted first; if that fails the
  // current cell goes back to row 4.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& now, const QModelIndex&) {
            // Leaving a record posts it, as a data set does; a refused post keeps the user there.
            if (grid_->state() != database::RecordGrid::State::Browse && now.row() != grid_->editRow()) {
              if (!postHeld()) {
                // Without the blocker, moving back would emit currentRowChanged again and run this
                // handler inside itself. The column may be -1 when the new index is invalid, hence
                // the qMax below.
                const QSignalBlocker blocker(DBGrid1->selectionModel());
                DBGrid1->setCurrentIndex(grid_->index(grid_->editRow(), qMax(0, now.column())));
                return;
              }
              // The post read the rows again: the cell the user moved to stays the current one.
              if (now.isValid() && !DBGrid1->currentIndex().isValid()) {
                const QSignalBlocker blocker(DBGrid1->selectionModel());
                DBGrid1->setCurrentIndex(grid_->index(now.row(), now.column()));
              }
            }
            ui::guarded(this, [this] { ADOTable1AfterScroll(); });
          });

  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->hide();
  // FontDialog1 is made when the font is first chosen: building it lists every font family,
  // which the window's first screen does not need.

  buildMenus();
  // buildMenus must have run by now, since the layout takes MainMenu1.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->setMenuBar(MainMenu1);
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(DBGrid1, 1);
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("ToolBar1"));
  buildToolBar(bar);
  row->addWidget(bar);
  layout->addLayout(row, 1);
  buildPanels();
  // The window starts in display mode, where cells cannot be edited.
  applyGridOptions(false, Globals1.DATAGRIDLINES_FLG);
  resize(800, 560);

  // An activation before the first showing is passed over, as no file is open yet. FormShow calls
  // FormActivate itself at its end if the window is in front.
  connect(host_.mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    if (sub && sub->widget() == this && shown_) ui::guarded(this, [this] { FormActivate(); });
  });
  // FormCreate: opened maximised when the option asks for it (see showEvent).
}

// grid_ is a child widget's object, deleted by Qt only after this class's own members are gone,
// while TableRecords keeps a plain reference to the table. This also covers a window destroyed
// without a close event.
TMDIChild4::~TMDIChild4() {
  // The grid's source reads the table: it goes first, then the copy and the connection.
  grid_->setSource(nullptr);
}

void TMDIChild4::buildMenus() {
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  // Keeps the menus in the window itself on platforms that would move them to a shared bar at the
  // top of the screen.
  MainMenu1->setNativeMenuBar(false);

  QMenu* edit = MainMenu1->addMenu(QStringLiteral("&Edit"));
  connect(addItem(this, edit, "Copy1", QStringLiteral("&Copy"), QKeySequence(QStringLiteral("Ctrl+C"))),
          &QAction::triggered, this, &TMDIChild4::Copy1Click);
  connect(addItem(this, edit, "Cut1", QStringLiteral("&Cut"), QKeySequence(QStringLiteral("Ctrl+X"))),
          &QAction::triggered, this, &TMDIChild4::Cut1Click);
  connect(addItem(this, edit, "Paste1", QStringLiteral("&Paste"), QKeySequence(QStringLiteral("Ctrl+V"))),
          &QAction::triggered, this, &TMDIChild4::Paste1Click);

  QMenu* view = MainMenu1->addMenu(QStringLiteral("&View"));
  ViewTables1 = addItem(this, view, "ViewTables1", QStringLiteral("View Tables"));
  // A click on the menu entry flips its check mark before the handler runs, a click on the tool
  // button does not. The handlers therefore look at what is visible and set the mark themselves.
  ViewTables1->setCheckable(true);
  connect(ViewTables1, &QAction::triggered, this, &TMDIChild4::ViewTables1Click);
  ViewIndexes1 = addItem(this, view, "ViewIndexes1", QStringLiteral("View Indexes"));
  ViewIndexes1->setCheckable(true);
  connect(ViewIndexes1, &QAction::triggered, this, &TMDIChild4::ViewIndexes1Click);
  connect(addItem(this, view, "QueryTable1", QStringLiteral("Query Table")), &QAction::triggered, this,
          &TMDIChild4::QueryTable1Click);
  connect(addItem(this, view, "SearchforTextInTable1", QStringLiteral("Search for Text In Table"),
                  QKeySequence(QStringLiteral("Shift+F3"))),
          &QAction::triggered, this, &TMDIChild4::SearchforTextInTable1Click);
  connect(addItem(this, view, "SetFontandFontColor1", QStringLiteral("Set Font, Font Color, and Size")),
          &QAction::triggered, this, &TMDIChild4::SetFontandFontColor1Click);

  QMenu* help = MainMenu1->addMenu(QStringLiteral("&Help"));
  connect(addItem(this, help, "HelpTableofContents1", QStringLiteral("Help Table of Contents")),
          &QAction::triggered, this, &TMDIChild4::HelpTableofContents1Click);
  addItem(this, help, "SearchHelp1", QStringLiteral("Search Help"))->setEnabled(false);
  connect(addItem(this, help, "HelpwithViewingDatabaseFiles1",
                  QStringLiteral("Help with Viewing Database Files")),
          &QAction::triggered, this, &TMDIChild4::HelpwithViewingDatabaseFiles1Click);
  connect(addItem(this, help, "GettingStarted1", QStringLiteral("Getting Started")), &QAction::triggered,
          this, &TMDIChild4::GettingStarted1Click);
  connect(addItem(this, help, "QuickTips1", QStringLiteral("Quick Tips")), &QAction::triggered, this,
          &TMDIChild4::QuickTips1Click);
  connect(addItem(this, help, "AboutViewingDatabaseFiles1", QStringLiteral("About Brontel")),
          &QAction::triggered, this, &TMDIChild4::AboutViewingDatabaseFiles1Click);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  connect(addItem(this, PopupMenu1, "SetFontandFontColor2", QStringLiteral("Set Font, Font Size and Font Color")),
          &QAction::triggered, this, &TMDIChild4::SetFontandFontColor1Click);
  connect(addItem(this, PopupMenu1, "AddPicturetoBlobField1", QStringLiteral("Add Picture to Blob Field")),
          &QAction::triggered, this, &TMDIChild4::AddPicturetoBlobField1Click);
  connect(addItem(this, PopupMenu1, "DeletePicturefromBlobField1",
                  QStringLiteral("Delete Picture from Blob Field")),
          &QAction::triggered, this, &TMDIChild4::DeletePicturefromBlobField1Click);
}

void TMDIChild4::buildToolBar(QWidget* bar) {
  auto* column = new QVBoxLayout(bar);
  column->setContentsMargins(2, 2, 2, 2);
  column->setSpacing(2);
  // One row per button. Several share a handler with a menu entry, so a change to that handler
  // reaches both.
  struct Button {
    QToolButton** field;
    const char* name;
    const char* text;
    void (TMDIChild4::*handler)();
  } const buttons[] = {
      {&ViewTBtn, "ViewTBtn", "Table", &TMDIChild4::ViewTables1Click},
      {&ViewIndxBtn, "ViewIndxBtn", "Index", &TMDIChild4::ViewIndexes1Click},
      {&ViewQryBtn, "ViewQryBtn", "Query", &TMDIChild4::QueryTable1Click},
      {&TEditBtn, "TEditBtn", "Browse", &TMDIChild4::TEditBtnClick},
      {&NewCnctBtn, "NewCnctBtn", "Refresh", &TMDIChild4::NewCnctBtnClick},
      {&FindBtn, "FindBtn", "Find", &TMDIChild4::SearchforTextInTable1Click},
      {&AddOrgnBtn, "AddOrgnBtn", "Organize", &TMDIChild4::AddOrgnBtnClick},
      {&TFirstBtn, "TFirstBtn", "First", &TMDIChild4::TFirstBtnClick},
      {&TPreviousBtn, "TPreviousBtn", "Prior", &TMDIChild4::TPreviousBtnClick},
      {&TNextBtn, "TNextBtn", "Next", &TMDIChild4::TNextBtnClick},
      {&TLastBtn, "TLastBtn", "Last", &TMDIChild4::TLastBtnClick},
      {&TAddBtn, "TAddBtn", "Add", &TMDIChild4::TAddBtnClick},
      {&TDeleteBtn, "TDeleteBtn", "Delete", &TMDIChild4::TDeleteBtnClick},
      {&EditSelectModeBtn, "EditSelectModeBtn", "Edit", &TMDIChild4::EditSelectModeBtnClick},
      {&TSaveBtn, "TSaveBtn", "Save", &TMDIChild4::TSaveBtnClick},
      {&TCancelBtn, "TCancelBtn", "Cancel", &TMDIChild4::TCancelBtnClick},
      {&HelpBtn, "HelpBtn", "Help", &TMDIChild4::HelpwithViewingDatabaseFiles1Click},
  };
  for (const Button& b : buttons) {
    auto* button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(b.name));
    button->setText(QString::fromLatin1(b.text));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setMinimumWidth(80);
    column->addWidget(button);
    // The handler is copied into the lambda, because the local buttons array is gone when the user
    // clicks.
    connect(button, &QToolButton::clicked, this, [this, h = b.handler] { ui::guarded(this, [&] { (this->*h)(); }); });
    *b.field = button;
  }
  column->addStretch();
  pictures::setPicture(EditSelectModeBtn, QStringLiteral("Table4.bmp"));
}

void TMDIChild4::buildPanels() {
  // The two panels float over the grid, placed by SetPanels.
  Panel1 = new QFrame(DBGrid1);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameShape(QFrame::Panel);
  Panel1->setAutoFillBackground(true);
  // The parts inside fit this size: ListBox1 covers 20 to 100, ListBox2 starts 2 below it at 102
  // and ends at 262, and the Close button ends at 294 of 300.
  Panel1->resize(200, 300);
  ListBox1 = new QListWidget(Panel1);
  ListBox1->setObjectName(QStringLiteral("ListBox1"));
  ListBox1->setGeometry(5, 20, 190, 80);
  ListBox2 = new QListWidget(Panel1);
  ListBox2->setObjectName(QStringLiteral("ListBox2"));
  ListBox2->setGeometry(5, 102, 190, 160);
  ExitBtn = new QToolButton(Panel1);
  ExitBtn->setObjectName(QStringLiteral("ExitBtn"));
  ExitBtn->setText(QStringLiteral("Close"));
  ExitBtn->setGeometry(5, 268, 190, 26);
  connect(ExitBtn, &QToolButton::clicked, this, &TMDIChild4::ExitBtnClick);
  connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { ListBox1DblClick(); });
  connect(ListBox2, &QListWidget::itemDoubleClicked, this, [this] { ListBox2DblClick(); });
  Panel1->hide();

  Panel2 = new QFrame(DBGrid1);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFrameShape(QFrame::Panel);
  Panel2->setAutoFillBackground(true);
  Panel2->resize(260, 200);
  auto* inside = new QVBoxLayout(Panel2);
  inside->setContentsMargins(3, 3, 3, 3);
  DBRichEdit1 = new QTextEdit(Panel2);
  DBRichEdit1->setObjectName(QStringLiteral("DBRichEdit1"));
  DBRichEdit1->setReadOnly(true);  // until a memo field that can be written is shown
  DBRichEdit1->setAcceptRichText(false);
  // textChanged also comes for text set by code, unless signals are blocked, so memoEdited is not
  // reached by typing alone.
  connect(DBRichEdit1, &QTextEdit::textChanged, this, [this] { ui::guarded(this, [this] { memoEdited(); }); });
  // A record posted or cancelled shows its memo as it now is.
  const auto memoAgain = [this] {
    // A negative memoColumn_ means there is no memo to show again.
    if (memoColumn_ >= 0) ui::guarded(this, [this] { showMemoOrPicture(memoColumn_); });
  };
  connect(grid_, &QAbstractItemModel::modelReset, this, memoAgain);
  connect(grid_, &QAbstractItemModel::dataChanged, this, memoAgain);
  Image1 = new QLabel(Panel2);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setAlignment(Qt::AlignCenter);
  Image1->setScaledContents(true);
  Image1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Image1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(Image1->mapToGlobal(at)); });
  inside->addWidget(DBRichEdit1);
  inside->addWidget(Image1);
  Image1->installEventFilter(this);
  DBRichEdit1->installEventFilter(this);
  Panel2->hide();
}

// Empty when the table can be written, but also when no table is open.
QString TMDIChild4::readOnlyReason() const { return table_ ? table_->readOnlyReason() : QString(); }

QString TMDIChild4::stagedCopyPath() const { return staged_ ? staged_->path() : QString(); }

// Null when the query window does not exist or is of another class; callers have to test it.
TDBQuery1* TMDIChild4::builder() const { return qobject_cast<TDBQuery1*>(host_.tools().DBQuery1); }

// The file is opened once, at the first showing. shown_ is set before the rest, so a further show
// event caused by showMaximized or FormShow returns at once.
void TMDIChild4::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && Globals1.WINMAX_FLG) {
    if (!sub->isMaximized()) sub->showMaximized();
  }
  ui::guarded(this, [this] { FormShow(); });
}

void TMDIChild4::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  SetPanels();
}

// Lets go in order of dependence: the grid's source reads the table, and the tables were opened
// from the connection. It asks nothing about unsaved changes; settleUnsavedWork does that and has
// to be called while the source is still set.
void TMDIChild4::closeEvent(QCloseEvent* event) {
  grid_->setSource(nullptr);
  table_.reset();
  firstTable_.reset();
  staged_.reset();  // its folder in Temp goes with it
  connection_.reset();
  host_.RemoveWindowEntry(shownFile());
  event->accept();
}

namespace {

// The delegate's editor: while a cell is edited it is the one widget shown on the grid's
// viewport.
QWidget* openCellEditor(const QTableView* grid) {
  // Panel1 and Panel2 are children of the grid, not of its viewport, so they are not mistaken for
  // an editor. isVisibleTo also finds an editor while the window itself is hidden or minimized,
  // and skips one that is closed but not yet deleted.
  for (QWidget* w : grid->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->isVisibleTo(grid)) return w;
  return nullptr;
}

}  // namespace

// An open editor counts as unsaved work even when nothing was typed in it; settleHeldRecord finds
// that out after committing it. A window on its way out has nothing to save.
bool TMDIChild4::hasUnsavedWork() const {
  return !closing_ && grid_ && (grid_->hasChanges() || openCellEditor(DBGrid1));
}

bool TMDIChild4::settleUnsavedWork() { return settleHeldRecord(false); }

// True means the caller may go on. Yes gives the result of the post, so a refused record keeps the
// window open, and Cancel gives false. No gives true and drops the change only when dropOnNo is
// set.
bool TMDIChild4::settleHeldRecord(bool dropOnNo) {
  if (!hasUnsavedWork()) return true;
  if (QWidget* editor = openCellEditor(DBGrid1)) {
    // A value the table refuses cannot be saved: the editor stays with it, and says why.
    const auto* line = qobject_cast<QLineEdit*>(editor);
    // Only a line edit can be checked by its text; any other kind of editor goes straight to the
    // commit below.
    if (const QString why = line ? grid_->typedRefusal(DBGrid1->currentIndex(), line->text()) : QString();
        !why.isEmpty()) {
      report(why);
      editor->setFocus();
      return false;
    }
    // What an open cell editor holds becomes the record's held value, as Enter would make it.
    QAbstractItemDelegate* delegate = DBGrid1->itemDelegateForIndex(DBGrid1->currentIndex());
    // The commit has to come before the close, or the typed value would be lost with the editor.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor);
  }
  // Asked again, because the open editor may have been the only reason to get this far and its
  // value may not have changed anything.
  if (!grid_->hasChanges()) return true;
  // editRow() counts from 0, so row 4 is shown as record 5. The file name is filled in last, so a
  // percent sign with a digit in it is not taken for a placeholder.
  const auto answer = ui::question(
      this, applicationTitle(),
      QStringLiteral("The record %1 of %2 has changes that are not saved. Do You want to Save them?")
          .arg(grid_->editRow() + 1)
          .arg(file_),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (answer == QMessageBox::Yes) return postHeld();
  if (answer != QMessageBox::No) return false;
  // On the way out No leaves the change held: it goes with the window when the program ends,
  // and stays if another window's Cancel keeps the program open.
  if (dropOnNo) grid_->cancel();
  return true;
}

// closing_ is set first, because the failure box can cause activations, and FormActivate must not
// write over the status bar then.
void TMDIChild4::closeLater(const QString& reason) {
  closing_ = true;
  // The status bar has room for the file's name only; the reason comes whole in a box.
  showFailure(host_, nullptr, QStringLiteral("Cannot open %1").arg(common::fileNameOf(file_)),
              failureText(file_, QStringLiteral("opened"), reason));
  closeOnceListed(this);
}

void TMDIChild4::report(const QString& reason) {
  ui::information(this, applicationTitle(), reason);
}

// Opens the file, asking for a sign-on where needed. On failure it returns false with the reason
// in failure_, which FormShow passes to closeLater.
bool TMDIChild4::ChkPassword() {
  listsBusy_ = false;
  tableName_ = common::fileNameOf(file_);
  database::OpenedFile opened = openWithSignOn(host_, file_, kind_, &failure_);
  if (!opened.connection) return false;
  connection_ = std::move(opened.connection);
  // source_ is the file really read. It differs from file_ when the opening gave another path, and
  // FormActivate then names it in the status bar.
  source_ = opened.readPath.isEmpty() ? file_ : opened.readPath;
  firstTable_ = std::move(opened.opened);
  tableNames_ = opened.tables;
  tableName_ = opened.table;
  connectionBuilt_ = true;
  return true;
}

// Lets go of the old table before opening the new one, so on failure the grid is empty rather than
// showing the previous table.
bool TMDIChild4::openTable(const QString& name, QString* error) {
  grid_->setSource(nullptr);
  table_.reset();
  staged_.reset();  // a copy of another table
  stagedSize_ = -1;
  if (!connection_) return false;
  // Opening the file may already have opened a table. It is reused when it is the one asked for,
  // and dropped otherwise, so it serves the first call only.
  if (firstTable_ && firstTable_->name() == name) table_ = std::move(firstTable_);
  else table_ = connection_->open(name, error);
  firstTable_.reset();
  if (!table_) return false;
  connect(table_.get(), &db::Table::countFinished, this, &TMDIChild4::countArrived);
  watchReads();
  showTable();
  // A table that cannot be written offers no edit mode, and the button says why on demand.
  const QString why = readOnlyReason();
  EditSelectModeBtn->setEnabled(why.isEmpty());
  EditSelectModeBtn->setToolTip(why.isEmpty() ? QString() : QStringLiteral("Not editable: ") + why);
  return true;
}

void TMDIChild4::watchReads() {
  // A view too slow to read stops for good; the window says so once, after the paint that
  // asked for its rows.
  connect(table_.get(), &db::Table::readStopped, this, &TMDIChild4::report, Qt::QueuedConnection);
  // The table may have stopped before this connection was made, as firstTable_ is opened earlier,
  // and that signal is gone. The reason is copied, since the table may be closed by the time the
  // message is shown.
  if (!table_->stopReason().isEmpty())
    QMetaObject::invokeMethod(this, [this, why = table_->stopReason()] { report(why); }, Qt::QueuedConnection);
}

void TMDIChild4::countArrived() {
  // A query's result or an ordering has rows of its own.
  const auto* shown = dynamic_cast<const database::TableRecords*>(grid_->source());
  // Only the plain table in its own order grows with the count; a fixed order has as many entries
  // as it was given.
  if (queryMode_ || !shown || shown->ordered()) return;
  // Telling the grid about new rows can lose the current cell, so it is remembered and set again.
  const QModelIndex at = DBGrid1->currentIndex();
  grid_->sourceRowsChanged();
  if (at.isValid()) DBGrid1->setCurrentIndex(grid_->index(at.row(), at.column()));
  // The status bar is shared by the windows of the frame, so only the one in front writes its
  // count there.
  if (host_.mdiArea()->activeSubWindow() && host_.mdiArea()->activeSubWindow()->widget() == this)
    host_.setStatusPanel(3, QStringLiteral("Record Count - %1").arg(table_->count()));
}

// Returns at once when no table is open or the count is already final. For callers that need the
// exact number of rows.
void TMDIChild4::waitForCount() {
  if (table_ && !table_->isCountFinal()) table_->waitForCount();
}

// Ends a query's view and any row order, as the new source starts without one. The grid owns the
// source, but the source only refers to table_.
void TMDIChild4::showTable() {
  queryMode_ = false;
  if (table_) grid_->setSource(std::make_unique<database::TableRecords>(*table_));
  else grid_->setSource(nullptr);
  if (grid_->rowCount() > 0) DBGrid1->setCurrentIndex(grid_->index(0, 0));
  fitDateColumns();
}

// Widens date columns to fit but never narrows one. From a width of 120, contents needing 150 give
// 150, while contents needing 90 are set back to 120.
void TMDIChild4::fitDateColumns() {
  if (!grid_->source()) return;
  const db::Columns& columns = grid_->source()->columns();
  for (int c = 0; c < columns.size(); ++c) {
    if (columns[c].kind != db::Kind::Date) continue;
    const int before = DBGrid1->columnWidth(c);
    DBGrid1->resizeColumnToContents(c);
    if (DBGrid1->columnWidth(c) < before) DBGrid1->setColumnWidth(c, before);
  }
}

// Copies the file name and kind into the window's own members, since the frame's fields and
// Globals1 are shared and may describe another file later.
void TMDIChild4::FormShow() {
  connectionBuilt_ = editMode_ = queryMode_ = false;
  accessFile_ = host_.fields().ACCESSFILE_FLG;
  excelFile_ = host_.fields().EXCEL_FLG;
  kind_ = kindOf(host_);
  file_ = Globals1.CURRENT_FILE;
  setWindowTitle(file_);
  // Nothing after this may run without a connection: the code below uses connection_ without
  // testing it.
  if (!ChkPassword()) {
    closeLater(failure_);
    return;
  }
  showCaption();
  QString ignored;  // a table that cannot be opened leaves the grid empty
  openTable(tableName_, &ignored);
  // A file read though damaged is said once, in a box after the first paint: at the default
  // width the status bar has room for the start of it only (it says it while the window is in
  // front, as far as it fits).
  if (const QString note = connection_->note(); !note.isEmpty())
    QMetaObject::invokeMethod(this, [this, note] { report(note); }, Qt::QueuedConnection);
  // After openTable, because GetIndexes lists the columns of the open table.
  GetTables();
  GetIndexes();
  InitColors();
  SetPanels();
  SetGridFont();
  fileSize_ = datafolder::fileSize(file_);
  // GetTables and GetIndexes leave their lists shown, so both are hidden again and the window
  // starts with neither in view.
  ListBox1->hide();
  ListBox2->hide();
  ViewTables1->setChecked(false);
  ViewIndexes1->setChecked(false);
  listsBusy_ = false;
  searchPos_ = 1;
  // Lowered before FormActivate below, which would otherwise take a waiting query.
  Globals1.DBQUERY_FLG = false;
  // ListBox1 has its copy of the names. Calling GetTables after this without filling tableNames_
  // again would empty that list.
  tableNames_.clear();
  // A table opened from a web address goes to the web download window's list while it is shown.
  if (textwindow::isWebAddress(file_)) host_.addSuccessfulUrl(file_);
  pictureColumn_ = -1;
  // The activation may have come before the file was open, so its work is done now if the window
  // is in front.
  if (host_.mdiArea()->activeSubWindow() && host_.mdiArea()->activeSubWindow()->widget() == this)
    FormActivate();
}

// Writes the frame's shared status bar anew at each activation. Panel 0 gets the read-only reason
// first and the damage note over it. The last panel shows the read-only reason; for a writable
// table it names source_ if that differs from file_, and is empty if not.
void TMDIChild4::FormActivate() {
  // A window that could not open its file is on its way out: activating it (as the wait window
  // of a stopped read does when it hands the keyboard back) leaves the status bar saying why.
  if (closing_) return;
  host_.announceActiveChild(this);
  // The clock takes over the last panel: the first one keeps saying that the table is not
  // edited (the grid-edit button's tooltip says why).
  if (!readOnlyReason().isEmpty())
    host_.setStatusPanel(0, common::fileNameOf(file_) + QStringLiteral(" - read-only: ") + readOnlyReason());
  // A file read though damaged says so first (the last panel still says why it is read-only).
  if (const QString note = connection_ ? connection_->note() : QString(); !note.isEmpty())
    host_.setStatusPanel(0, note);
  if (fileSize_ >= 1) host_.setStatusPanel(2, textwindow::formatDocFileSize(fileSize_));
  host_.setStatusPanel(3, QStringLiteral("Record Count - %1").arg(grid_->source() ? grid_->source()->count() : 0));
  // A workbook whose saved changes are read from the ".xlsx" beside it says so.
  host_.setStatusPanel(4, !readOnlyReason().isEmpty() || source_ == file_
                              ? readOnlyReason()
                              : QStringLiteral("Shows the changes saved in ") + common::fileNameOf(source_));
  // The file's path, whatever the caption adds to it.
  Globals1.PRINT_PATH = file_;
  host_.fields().LASTFILE_NAME = file_;
  takeWaitingQuery();
}

// Runs a statement only when the flag is up and the builder's target is this window; another
// window leaves the flag for the right one. The flag goes down before the query runs, so the
// builder's direct call after an activation does not run it twice.
void TMDIChild4::takeWaitingQuery() {
  TDBQuery1* query = builder();
  if (!Globals1.DBQUERY_FLG || !query || query->target() != this) return;
  Globals1.DBQUERY_FLG = false;
  // A copy, so the statement stays as it is even if the builder makes another one meanwhile.
  const database::BuiltQuery built = query->statement();
  runQuery(built.runText, built.values, built.columns);
}

void TMDIChild4::InitColors() {
  colors::applySchemeColoring(this, coloring(), Globals1);
  colors::applyDataGrid(DBGrid1, schemeOf(Globals1));
  // Keeps the current mode while taking over a changed grid-lines option.
  applyGridOptions(editMode_, Globals1.DATAGRIDLINES_FLG);
  SetGridFont();  // the cells' text colour may come from the colour set
}

// The view's edit triggers and the model's editable state change together here. Editing selects
// single cells; display selects whole rows and opens no editor.
void TMDIChild4::applyGridOptions(bool editing, bool lines) {
  // The grid-lines option holds in edit and display mode alike.
  DBGrid1->setShowGrid(lines);
  DBGrid1->setSelectionBehavior(editing ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
  DBGrid1->setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::AnyKeyPressed
                                   : QAbstractItemView::NoEditTriggers);
  grid_->setEditable(editing);
}

// Places the panels from the right edge of the grid. With a grid of 700 by 500, Panel1 goes to x
// 475 and Panel2 to 410, 250. In a grid too small for them the position stops at 0. Resize events
// reach this too, so it returns while the panels are not built.
void TMDIChild4::SetPanels() {
  if (!Panel1 || !Panel2) return;
  Panel1->move(qMax(0, DBGrid1->width() - Panel1->width() - 25), 15);
  Panel2->move(qMax(0, DBGrid1->width() - Panel2->width() - 30),
               qMax(0, DBGrid1->height() - Panel2->height() - 50));
  ListBox1->move(ListBox1->x(), 20);
}

void TMDIChild4::GetTables() {
  listsBusy_ = true;
  ListBox1->clear();
  ListBox1->addItems(tableNames_);
  if (ListBox2->isVisibleTo(Panel1)) {
    ListBox2->move(ListBox2->x(), ListBox1->y() + ListBox1->height() + 2);
  }
  ListBox1->show();
  listsBusy_ = false;
}

// Fills the list with the column names of the open table, and leaves it empty without a table. It
// also shows ListBox2, so a caller that wants it hidden has to hide it afterwards.
void TMDIChild4::GetIndexes() {
  listsBusy_ = true;
  ListBox2->clear();
  if (connectionBuilt_ && table_)
    for (const db::Column& c : table_->columns()) ListBox2->addItem(c.name);
  // Directly under ListBox1 when that is shown (20 + 80 + 2 = 102), otherwise in its place at 20.
  if (!ListBox1->isVisibleTo(Panel1)) ListBox2->move(ListBox2->x(), ListBox1->y());
  else ListBox2->move(ListBox2->x(), ListBox1->y() + ListBox1->height() + 2);
  ListBox2->show();
  listsBusy_ = false;
}

// A list counts as open only if both it and Panel1 are shown, since isVisibleTo(Panel1) ignores
// whether the panel itself is hidden. The panel closes with the last open list.
void TMDIChild4::ViewTables1Click() {
  if (ListBox1->isVisibleTo(Panel1) && Panel1->isVisibleTo(this)) {
    ListBox1->hide();
    if (!ListBox2->isVisibleTo(Panel1)) Panel1->hide();
    ViewTables1->setChecked(false);
  } else {
    Panel1->show();
    Panel1->raise();
    ListBox1->show();
    ViewTables1->setChecked(true);
  }
  // ListBox2 has to move now that ListBox1 came or went. GetIndexes places it but also shows it,
  // so it is hidden again unless the index view is on.
  GetIndexes();
  if (!ViewIndexes1->isChecked()) ListBox2->hide();
}

void TMDIChild4::ViewIndexes1Click() {
  if (ListBox2->isVisibleTo(Panel1) && Panel1->isVisibleTo(this)) {
    ListBox2->hide();
    if (!ListBox1->isVisibleTo(Panel1)) Panel1->hide();
    ViewIndexes1->setChecked(false);
  } else {
    Panel1->show();
    Panel1->raise();
    ListBox2->show();
    ListBox2->move(ListBox2->x(), ListBox1->isVisibleTo(Panel1) ? ListBox1->y() + ListBox1->height() + 2 : ListBox1->y());
    ViewIndexes1->setChecked(true);
  }
}

// Hides the lists as well as the panel; a list left shown inside it would come back the next time
// the other one is opened.
void TMDIChild4::ExitBtnClick() {
  Panel1->hide();
  ViewTables1->setChecked(false);
  ViewIndexes1->setChecked(false);
  ListBox1->hide();
  ListBox2->hide();
}

void TMDIChild4::HelpwithViewingDatabaseFiles1Click() {
  host_.ShowHelpPage(QStringLiteral("Viewing Database Files.htm"));
}
void TMDIChild4::HelpTableofContents1Click() { host_.ShowHelpPage(QStringLiteral("Index.htm")); }
// The topic is set before the tips window is shown, so that window can find it. Without a tips
// window only the topic changes.
void TMDIChild4::GettingStarted1Click() {
  Globals1.TIPS_TOPIC = QStringLiteral("D");
  if (QWidget* tips = host_.tools().QuikTips1) tips->show();
}
void TMDIChild4::QuickTips1Click() {
  Globals1.TIPS_TOPIC = QStringLiteral("X");
  if (QWidget* tips = host_.tools().QuikTips1) tips->show();
}
void TMDIChild4::AboutViewingDatabaseFiles1Click() {
  if (QWidget* about = host_.tools().About1) about->show();
}

}  // namespace vardex
