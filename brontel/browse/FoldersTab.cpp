/*
 * Builds the Folders tab's controls, connects their signals, and turns tree, drive, history and
 * filter events into changes of the shared state. ShowFolderTree gives the model a new root; the
 * drive box, the jumps, ReStart and a successful search go through it. Selecting a row can open a
 * file through the host, while expanding or collapsing one moves SETFOLDER, the current folder. Qt
 * reports many changes made by code just like those made by the user, so two flags tell them
 * apart: SKIP_FLG silences the selection, drive and filter handlers, and loadingTree_ keeps
 * expansions from moving SETFOLDER.
 */
#include "brontel/browse/FoldersTab.h"

#include <algorithm>

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStandardPaths>
#include <QStyleOptionComboBox>
#include <QTreeView>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/browse/FolderRules.h"
#include "brontel/browse/FolderTreeModel.h"
#include "brontel/browse/TNewFldr1.h"
#include "common/paths.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"

namespace brontel {

FoldersTab::FoldersTab(TabHost& host, QWidget* parent) : QWidget(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("TabFolder"));
  buildControls();
  // Has to follow buildControls: it dereferences the widgets made there, and the tree's selection
  // model exists only once the model is set.
  connectHandlers();
}

// The model, menu, dialog settings and new-folder dialog are created with the tab as parent, so
// QObject deletes them and nothing is left to release here.
FoldersTab::~FoldersTab() = default;

namespace {

// The drive box: a tool bar short of room squeezes its widgets down to their minimum, which
// for a combo box is a few characters. The drive's name is the one thing this box says, so it
// is never squeezed below its whole text (the bar folds the controls after it instead).
class DriveBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  QSize minimumSizeHint() const override { return sizeHint(); }
  // Qt's own hint leaves the text field too narrow under a style sheet that draws a border:
  // the arrow then covers a short name such as "/" entirely. Widen until the field holds the
  // longest name.
  QSize sizeHint() const override {
    QSize size = QComboBox::sizeHint();
    int text = 0;
    for (int i = 0; i < count(); ++i)
      text = std::max(text, fontMetrics().horizontalAdvance(itemText(i)));
    text += 3 * fontMetrics().averageCharWidth();  // the padding a style sheet adds
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style works out the field from option.rect, so the rectangle must have the size being
    // proposed, not the widget's present one.
    option.rect = QRect(QPoint(), size);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Only the shortfall is added, so arrow and frame keep their room: a 40 pixel field that needs
    // 65 widens the box by 25.
    if (field.width() < text) size.rwidth() += text - field.width();
    return size;
  }
};

// The find box: squeezed by the tool bar it showed a few letters of the name being sought.
// It keeps the room its font asks for, up to its largest width.
class FindBox : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  // The bound matters because a minimum above the maximum could not be met: with the 160 pixel
  // limit set in buildControls, a hint of 200 becomes 160.
  QSize minimumSizeHint() const override { return sizeHint().boundedTo(maximumSize()); }
};

}  // namespace

void FoldersTab::buildControls() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  // The tool bar wraps onto a second row when the window is too narrow for it: a style's font may
  // make the controls wider than one row, and none is ever folded out of reach. The tab never
  // forces the window wider than the user makes it.
  auto* bar = makeNamed<QWidget>(this, "ToolBar1");
  auto* barRows = new ui::FlowLayout(bar);
  barRows->setContentsMargins(0, 0, 0, 0);
  column->addWidget(bar);

  CMBDRVS_ = makeNamed<DriveBox>(this, "CMBDRVS");
  CMBDRVS_->setToolTip(QStringLiteral("Select Drive to Display"));
  // Sized from its items every time, not once: a style with a larger font or wider padding
  // would otherwise cut the drive's name.
  CMBDRVS_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  CMBFILTER_ = makeNamed<QComboBox>(this, "CMBFILTER");
  CMBFILTER_->setEditable(true);
  // Pressing Enter on a typed pattern must not add an entry: the positions in this list serve as
  // indexes into FILEFILTR_ARR.
  CMBFILTER_->setInsertPolicy(QComboBox::NoInsert);
  CMBFILTER_->setToolTip(QStringLiteral("Select File Type to Display"));
  CMBFILTER_->setMinimumContentsLength(24);
  CMBFILTER_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // lineEdit() is null until setEditable(true) has run, so the filter can only be installed after
  // it.
  CMBFILTER_->lineEdit()->installEventFilter(this);
  Edit1_ = makeNamed<FindBox>(this, "Edit1");
  // Set before connectHandlers, so this first text does not run Edit1Change and leaves the type
  // filter alone.
  Edit1_->setText(QStringLiteral("*.jpg"));
  Edit1_->setToolTip(QStringLiteral("Enter FileName or File Type as *.jpg to Find"));
  Edit1_->setMaximumWidth(160);
  FindBtn_ = makeButton(this, "FindBtn", QStringLiteral("Find"));
  FindNxtBtn_ = makeButton(this, "FindNxtBtn", QStringLiteral("Find Next"));
  MapBtn_ = makeButton(this, "MapBtn", QStringLiteral("ReStart"));
  // QPushButton has no double-click signal; eventFilter picks the event up instead.
  MapBtn_->installEventFilter(this);
  auto* prior = makeButton(this, "PriorBtn", QStringLiteral("Expand"));
  auto* next = makeButton(this, "NextBtn", QStringLiteral("Collapse"));
  auto* root = makeButton(this, "ExploreBtn", QStringLiteral("Root"));
  auto* newFolder = makeButton(this, "NewFldrBtn", QStringLiteral("New Folder"));
  auto* open = makeButton(this, "OpenBtn", QStringLiteral("Open"));
  auto* print = makeButton(this, "PrintBtn", QStringLiteral("Print"), QStringLiteral("Print Selected File"));
  CMBHIST_ = makeNamed<QComboBox>(this, "CMBHIST");
  CMBHIST_->setToolTip(QStringLiteral("Select Display from recent history"));
  CMBHIST_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  auto* options = makeButton(this, "OptionsBtn", tr("Options"), tr("Set Brontel Options"));
  auto* about = makeButton(this, "AboutBtn", tr("About"), tr("About Brontel Express"));
  auto* help = makeButton(this, "HelpBtn1", tr("Help"));
  for (QWidget* w : std::initializer_list<QWidget*>{
           CMBDRVS_, CMBFILTER_, Edit1_, FindBtn_, FindNxtBtn_, MapBtn_, prior, next, root,
           newFolder, open, print, CMBHIST_, options, about, help})
    barRows->addWidget(w);

  model_ = new FolderTreeModel(this);
  model_->colourOf = [this](const QString& type) -> std::optional<QColor> {
    // fromRgba keeps the alpha part of the value, which the plain QColor(QRgb) constructor
    // ignores.
    if (const std::optional<QRgb> rgb = nodeColour(state_, type)) return QColor::fromRgba(*rgb);
    return std::nullopt;
  };
  DirectryView1_ = makeNamed<QTreeView>(this, "DirectryView1");
  DirectryView1_->setModel(model_);
  DirectryView1_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Lets the view measure one row and use that height for the rest, which helps with long folders;
  // it holds only while no row needs a different height.
  DirectryView1_->setUniformRowHeights(true);
  // With this policy the view shows no menu itself but emits customContextMenuRequested, which
  // connectHandlers answers with PopupMenu2_.
  DirectryView1_->setContextMenuPolicy(Qt::CustomContextMenu);
  column->addWidget(DirectryView1_, 1);

  PopupMenu2_ = new QMenu(this);
  PopupMenu2_->setObjectName(QStringLiteral("PopupMenu2"));
  const std::pair<const char*, void (FoldersTab::*)()> jumps[] = {
      {"Documents", &FoldersTab::mnuDocumentsClick}, {"Music", &FoldersTab::mnuMusicClick},
      {"Videos", &FoldersTab::mnuVideosClick}, {"Pictures", &FoldersTab::mnuPicturesClick}};
  for (const auto& [word, handler] : jumps) {
    QAction* a = PopupMenu2_->addAction(QString::fromLatin1(word));
    a->setObjectName(QStringLiteral("mnu") + QString::fromLatin1(word));
    // h is a copy of the member pointer, so each action keeps its own handler after the loop has
    // moved on.
    connect(a, &QAction::triggered, this, ui::guard(this, [this, h = handler](bool) {
              (this->*h)();
            }));
  }

  OpenDialog1_ = new OpenDialogSettings(this);
  OpenDialog1_->setObjectName(QStringLiteral("OpenDialog1"));
  OpenDialog1_->title = QStringLiteral("Open Files to View");

  // Made once and reused; NewFldrBtnClick calls FormShow before each run to bring it up to date.
  NewFldr1_ = new TNewFldr1(state_, this);
  NewFldr1_->hide();

  connect(options, &QPushButton::clicked, this, [this] { host_.OptionsBtnClick(); });
  connect(about, &QPushButton::clicked, this, [this] { host_.AboutBtnClick(); });
  connect(help, &QPushButton::clicked, this, [this] { host_.mnuHelpContClick(); });
  connect(prior, &QPushButton::clicked, this, ui::guard(this, [this](bool) { PriorBtnClick(); }));
  connect(next, &QPushButton::clicked, this, ui::guard(this, [this](bool) { NextBtnClick(); }));
  connect(root, &QPushButton::clicked, this, ui::guard(this, [this](bool) { ExploreBtnClick(); }));
  connect(newFolder, &QPushButton::clicked, this,
          ui::guard(this, [this](bool) { NewFldrBtnClick(); }));
  connect(open, &QPushButton::clicked, this, ui::guard(this, [this](bool) { mnuOpenClick(); }));
  connect(print, &QPushButton::clicked, this, ui::guard(this, [this](bool) { PrintBtnClick(); }));
}

void FoldersTab::connectHandlers() {
  // The selection model belongs to the model set in buildControls. A later setModel would install
  // a new one, and this connection would have to be made again.
  connect(DirectryView1_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          ui::guard(this, [this](const QItemSelection&, const QItemSelection&) {
            DirectryView1AfterSelectNode();
          }));
  connect(DirectryView1_, &QTreeView::expanded, this,
          ui::guard(this, [this](const QModelIndex& i) { DirectryView1AfterExpandNode(i); }));
  connect(DirectryView1_, &QTreeView::collapsed, this,
          ui::guard(this, [this](const QModelIndex& i) { DirectryView1AfterCollapseNode(i); }));
  // An item view reports the position in its viewport's coordinates, which start below the header,
  // so the viewport does the mapping and not the tree widget.
  connect(DirectryView1_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    PopupMenu2_->popup(DirectryView1_->viewport()->mapToGlobal(at));
  });
  connect(CMBDRVS_, &QComboBox::currentIndexChanged, this,
          ui::guard(this, [this](int i) { CMBDRVSChange(i); }));
  // activated is sent for a user's choice only. With currentIndexChanged, the first path added by
  // AddToHistory would become the current entry and be opened a second time.
  connect(CMBHIST_, &QComboBox::activated, this,
          ui::guard(this, [this](int i) { CMBHISTChange(i); }));
  connect(CMBFILTER_, &QComboBox::currentIndexChanged, this,
          ui::guard(this, [this](int) { CMBFILTERChange(); }));
  // textEdited is silent when code sets the text, so choosing a list entry does not also arrive
  // here as a typed pattern.
  connect(CMBFILTER_->lineEdit(), &QLineEdit::textEdited, this,
          ui::guard(this, [this](const QString& text) { applyTypeFilter(-1, text); }));
  // textChanged also reports setText, so the pattern FindBtnClick puts into an empty box passes
  // through Edit1Change like typed text.
  connect(Edit1_, &QLineEdit::textChanged, this,
          ui::guard(this, [this](const QString& text) { Edit1Change(text); }));
  connect(FindBtn_, &QPushButton::clicked, this, ui::guard(this, [this](bool) { FindBtnClick(); }));
  connect(FindNxtBtn_, &QPushButton::clicked, this,
          ui::guard(this, [this](bool) { FindNxtBtnClick(); }));
  connect(MapBtn_, &QPushButton::clicked, this, ui::guard(this, [this](bool) { MapBtnClick(); }));
}

// Watches the filter's edit line and the ReStart button. Qt delivers a double click as press,
// release, double-click, release, so MapBtnClick has already run for the first click when
// MapBtnDblClick is called.
bool FoldersTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == CMBFILTER_->lineEdit() && event->type() == QEvent::MouseButtonPress)
    ui::guarded(this, [this] { CMBFILTERClick(); });
  else if (watched == MapBtn_ && event->type() == QEvent::MouseButtonDblClick)
    ui::guarded(this, [this] { MapBtnDblClick(); });
  // The event is passed on, not consumed: the press still places the text cursor and the button
  // still handles its own clicks.
  return QWidget::eventFilter(watched, event);
}

// ---- start-up ----

void FoldersTab::fillTypeFilter() {
  // Clearing and refilling emit index changes; with the flag up CMBFILTERChange ignores them. The
  // rollback restores the earlier value, also when an exception leaves the method.
  const QScopedValueRollback<bool> skip(state_.SKIP_FLG, true);
  CMBFILTER_->clear();
  CMBFILTER_->addItems(state_.FILELABEL_ARR);
  CMBFILTER_->setCurrentIndex(state_.TOTAL_FILTERS);
  // Set by hand because CMBFILTERChange, which would have recorded it through applyTypeFilter, was
  // silenced above.
  CMBFILTER_INDEX = state_.TOTAL_FILTERS;
  OpenDialog1_->filter = qtFilterText(state_, 15);
}

// Does not raise SKIP_FLG, so a real change of entry also filters the tree. If the entry is
// already current, Qt emits nothing and the filter stays as it is.
void FoldersTab::selectAllFilesFilter() { CMBFILTER_->setCurrentIndex(state_.TOTAL_FILTERS); }

// The emptied box reports index -1, which CMBDRVSChange ignores, so WKDRV and the tree keep their
// values.
void FoldersTab::clearDrives() { CMBDRVS_->clear(); }

// The two buttons are locals of buildControls and are found again by object name; the names must
// match there and here, since the result is dereferenced directly.
void FoldersTab::setTreeButtonHints() {
  // Each caption and hint says what its button does: PriorBtn opens the top level one step,
  // NextBtn closes everything.
  findChild<QPushButton*>(QStringLiteral("PriorBtn"))->setToolTip(QStringLiteral("Expand One Level"));
  findChild<QPushButton*>(QStringLiteral("NextBtn"))->setToolTip(QStringLiteral("Collapse All"));
}

DriveList FoldersTab::fillDrives(const VolumeSource& volumes) {
  QStringList roots;
  try {
    roots = volumes.rootPaths();
  } catch (...) {
    roots.clear();  // a failed listing falls back to "/"
  }
  const DriveList drives = driveList(roots);
  CMBDRVS_->clear();
  // Adding items to an emptied combo box already selects the first one. Unless SKIP_FLG is set,
  // CMBDRVSChange then runs at once, setting WKDRV and loading the tree, before this method
  // returns.
  CMBDRVS_->addItems(drives.items);
  CMBDRVS_->setCurrentIndex(0);
  return drives;
}

void FoldersTab::setupTreeColumns() {
  QHeaderView* header = DirectryView1_->header();
  header->setSectionsMovable(false);
  header->setSectionResizeMode(QHeaderView::Interactive);
  // The widths are only a start: Interactive lets the user drag them afterwards.
  for (int c = 0; c < FolderTreeModel::ColumnCount; ++c) DirectryView1_->setColumnWidth(c, 200);
}

void FoldersTab::setBoldText(bool bold) {
  QFont f = DirectryView1_->font();
  f.setBold(bold);
  DirectryView1_->setFont(f);
}

// ---- the tree ----

void FoldersTab::ShowFolderTree(const QString& folder) {
  // Changes what the tree shows but not SETFOLDER: callers that also move the current folder set
  // it themselves, and MapBtnClick leaves it alone.
  const QString path = withDrive(state_.WKDRV, folder.trimmed());
  DirectryView1_->setUpdatesEnabled(false);
  {
    // The reset clears the selection; that is no choice of the user's.
    const QScopedValueRollback<bool> skip(state_.SKIP_FLG, true);
    model_->setRootPath(path);
  }
  DirectryView1_->setUpdatesEnabled(true);
  // Kept so that applyTypeFilter can put the folder back into the status line after a filter
  // change.
  lastShown_ = path;
  setStatus(path);
  state_.RELOADTHMBS_FLG = true;
}

void FoldersTab::DirectryView1AfterSelectNode() {
  if (state_.SKIP_FLG) return;
  // selectedRows gives one index per selected row, in column 0, however many columns the row has.
  const QModelIndexList chosen = DirectryView1_->selectionModel()->selectedRows();
  if (chosen.isEmpty()) return;
  OpenTreeSelection(chosen.first());
}

void FoldersTab::OpenTreeSelection(const QModelIndex& index) {
  // Tested first, because the path text of such an entry would not name the file on disk.
  if (!model_->isExact(index)) {
    refuseInexact(index);
    return;
  }
  const QString path = model_->filePath(index);
  setStatus(path);
  const QString ext = common::upperExtension(path);
  if (ext.isEmpty() || ext == QLatin1String(".")) return;
  // A folder can have an extension too: one called "photos.old" passes the test above and stops
  // here, with only its path shown.
  if (!QFileInfo(path.trimmed()).isFile()) return;
  host_.ProcessFile(path);
  AddToHistory(path);
  // The current folder follows the opened file, so New Folder, which works in SETFOLDER, then
  // refers to that file's path.
  if (path.contains(state_.FILE_DELIM2)) state_.SETFOLDER = folderWithSeparator(path).trimmed();
}

void FoldersTab::AddToHistory(const QString& path) {
  // Case counts, since a.jpg and A.JPG can be two files. A path already listed keeps its place;
  // new ones go to the end.
  if (CMBHIST_->findText(path, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0) return;
  CMBHIST_->addItem(path);
}

void FoldersTab::DirectryView1AfterExpandNode(const QModelIndex& index) {
  // Runs for expansions made by code as well; loadingTree_ holds back only the move of the current
  // folder below.
  model_->load(index);
  if (!loadingTree_) SetFolderFromNode(index);
}

void FoldersTab::DirectryView1AfterCollapseNode(const QModelIndex& index) {
  if (!loadingTree_) SetFolderFromNode(index);
}

void FoldersTab::refuseInexact(const QModelIndex& index) {
  // The index may lie in any column, but the name is taken from column 0.
  const QString shown = model_->data(index.siblingAtColumn(0)).toString();
  setStatus(shown);
  ui::warning(this, QStringLiteral("Brontel Express"),
              QStringLiteral("The name %1 is not valid UTF-8, so it cannot be opened or used here. "
                             "Rename it with a file manager first.").arg(shown));
}

void FoldersTab::SetFolderFromNode(const QModelIndex& index) {
  if (!model_->isExact(index)) {
    refuseInexact(index);
    return;
  }
  QString path = NormalizeUserPath(model_->filePath(index), state_.ROOT_USER);
  // Ensures that SETFOLDER begins with a separator, whatever form the normalized path has.
  if (!path.startsWith(state_.FILE_DELIM)) path.prepend(state_.FILE_DELIM);
  setStatus(path);
  state_.SETFOLDER = path;
  state_.RELOADTHMBS_FLG = true;
}

// Here loadingTree_ is not raised, so a folder opened by this button goes through
// SetFolderFromNode like one expanded by hand.
void FoldersTab::PriorBtnClick() { expandTopLevel(); }

// Used by FindFile, which sets SETFOLDER to the found folder first. The tree is loaded before
// expanding because the rows must be those of the new root.
void FoldersTab::showFolderExpanded(const QString& folder) {
  ShowFolderTree(folder);
  // Opening the found folder's sub-folders is part of showing it, not a choice of the user's
  // that moves the current folder.
  const QScopedValueRollback<bool> loading(loadingTree_, true);
  // Without the flag, each sub-folder opened here would overwrite SETFOLDER, and the last one
  // would replace the folder of the found file.
  expandTopLevel();
}

void FoldersTab::expandTopLevel() {
  // rowCount() without a parent counts top-level rows only; what an expansion adds lies beneath
  // its own parent, so the row numbers hold.
  for (int row = 0; row < model_->rowCount(); ++row) {
    const QModelIndex index = model_->index(row, 0);
    if (model_->isFolder(index)) DirectryView1_->expand(index);
  }
}

void FoldersTab::NextBtnClick() { DirectryView1_->collapseAll(); }

// ---- drives, history, type filter ----

void FoldersTab::CMBDRVSChange(int index) {
  // Clearing the box reports index -1 with no items left; that is no choice of a drive.
  if (state_.SKIP_FLG || CMBDRVS_->count() == 0 || index < 0) return;
  QString drive = CMBDRVS_->itemText(index);
  const qsizetype open = drive.indexOf(u'('), close = drive.indexOf(u')');
  // Takes the path between the brackets: in "USB (/media/u)" they stand at 4 and 13, so 8
  // characters from 5 give "/media/u". Text without such a pair is used whole.
  if (open >= 0 && close > open) drive = drive.mid(open + 1, close - open - 1).trimmed();
  while (drive.endsWith(u'/')) drive.chop(1);
  // The root volume's text is "": it is a drive like any other.
  state_.WKDRV = drive;
  // WKDRV must be set by now, since ShowFolderTree passes it to withDrive. Its trailing slashes
  // are gone, so adding the separator gives exactly one.
  ShowFolderTree(state_.WKDRV + state_.FILE_DELIM);
  state_.SETFOLDER = state_.WKDRV + state_.FILE_DELIM;
}

void FoldersTab::CMBHISTChange(int index) {
  if (CMBHIST_->count() == 0 || index < 0) return;
  // Opens the file again without touching the tree, SETFOLDER or the list itself.
  host_.ProcessFile(CMBHIST_->itemText(index));
}

void FoldersTab::CMBFILTERChange() {
  if (state_.SKIP_FLG) return;
  applyTypeFilter(CMBFILTER_->currentIndex(), CMBFILTER_->currentText());
}

// Serves both sources of a filter: a list entry by its index, or typed text with index -1.
void FoldersTab::applyTypeFilter(int index, const QString& typed) {
  if (state_.SKIP_FLG) return;
  // Blocks re-entry: a selection or index change set off by the new filter is then ignored.
  const QScopedValueRollback<bool> skip(state_.SKIP_FLG, true);
  // FindFile compares this with TOTAL_FILTERS to decide whether to move the box to that entry.
  CMBFILTER_INDEX = index;
  // The range test covers both ends: with 3 patterns, indexes 0 to 2 take the stored one, while -1
  // or 3 take the text.
  const QString patterns =
      index < 0 || index >= state_.FILEFILTR_ARR.size() ? typed : state_.FILEFILTR_ARR.at(index);
  model_->setNameFilters(treeFilterPatterns(patterns));
  setStatus(lastShown_);
}

// Leaving a chosen entry emits index -1, so CMBFILTERChange runs and applyTypeFilter takes its
// pattern from the text, no longer from FILEFILTR_ARR.
void FoldersTab::CMBFILTERClick() {
  // A click into the box leaves the list, so that a pattern can be typed.
  CMBFILTER_->setCurrentIndex(-1);
}

void FoldersTab::Edit1Change(const QString& text) {
  // A negative result means no entry fits the extension; the type filter then stays as it is.
  const int entry = filterEntryForExtension(common::upperExtension(text));
  if (entry >= 0) {
    // Typing in the filter box changes its text but not its current index, so choosing the same
    // entry again would emit nothing and leave the typed filter on the tree.
    if (CMBFILTER_->currentIndex() == entry)
      applyTypeFilter(entry, QString());  // the same entry after a typed filter
    else
      CMBFILTER_->setCurrentIndex(entry);
  }
  if (BLDFINDARR_FLG) walk_.setPosition(0);
}

// ---- jumps and new folder ----

void FoldersTab::ExploreBtnClick() {
  state_.START_THUMBNAILS = state_.FILE_DELIM;
  // Root here means the top of the current volume: with WKDRV "/media/u" it is that path plus the
  // separator, not the top of the file system.
  state_.SETFOLDER = state_.WKDRV + state_.FILE_DELIM;
  ShowFolderTree(state_.SETFOLDER);
}

// Takes the location as an int and casts it back, so callers must pass a
// QStandardPaths::StandardLocation value. Where Qt cannot determine the place it returns an empty
// string, which ShowFolderTree takes on the current volume.
void FoldersTab::showStandardFolder(int location) {
  state_.SETFOLDER =
      QStandardPaths::writableLocation(static_cast<QStandardPaths::StandardLocation>(location));
  ShowFolderTree(state_.SETFOLDER);
}

void FoldersTab::mnuDocumentsClick() { showStandardFolder(QStandardPaths::DocumentsLocation); }
void FoldersTab::mnuMusicClick() { showStandardFolder(QStandardPaths::MusicLocation); }
void FoldersTab::mnuVideosClick() { showStandardFolder(QStandardPaths::MoviesLocation); }
void FoldersTab::mnuPicturesClick() { showStandardFolder(QStandardPaths::PicturesLocation); }

void FoldersTab::NewFldrBtnClick() {
  // Must come before exec: the dialog is reused and would otherwise show the folder of its last
  // run.
  NewFldr1_->FormShow();
  ui::prompter().exec(NewFldr1_);
}

void FoldersTab::setStatus(const QString& text) { host_.showStatus(text); }

void FoldersTab::PrintBtnClick() { host_.mnuPrntFileClick(); }

bool FoldersTab::FilterFiles(const QString& file, int index) const {
  // The qualified name is needed: inside the class, plain FilterFiles finds this member and hides
  // the free function.
  return brontel::FilterFiles(state_, file, index);
}

}  // namespace brontel
