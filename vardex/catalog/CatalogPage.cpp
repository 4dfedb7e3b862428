/*
 * Runs the catalog tab: its buttons, menu actions and tree, and the background build and sort jobs
 * that fill the tree. One job slot is shared by all jobs; a job is claimed before it starts and
 * released in its finished handler, which also restores the controls. While a build runs the view
 * shows the flat model, and a sort switches it to the tree model. Jobs and handlers communicate
 * through the flags in Globals1, with CANCEL_FLG as the stop request. Clicks on entries pass the
 * file's location on to the other windows.
 */
#include "vardex/catalog/CatalogPage.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/paths.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/app/ChildFactory.h"
#include "vardex/app/Globals.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/ToolButton.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/browse/KindImages.h"
#include "vardex/catalog/CatalogModels.h"
#include "vardex/catalog/CatalogSort.h"
#include "vardex/catalog/CatalogTree.h"
#include "vardex/catalog/CatalogTreeView.h"
#include "vardex/catalog/TCatlMain1.h"
#include "vardex/organizer/AutoHandOver.h"
#include "vardex/organizer/MainOrganizer.h"

namespace vardex::catalog {

namespace {

// The window-wide shortcut context lets the key work when the focus is outside this page. The
// owner becomes the action's parent and deletes it.
QAction* action(QWidget* owner, const char* name, const QString& caption, const QKeySequence& key) {
  auto* a = new QAction(caption, owner);
  a->setObjectName(QString::fromLatin1(name));
  a->setShortcut(key);
  a->setShortcutContext(Qt::WindowShortcut);
  return a;
}

// Handed to the build and sort jobs as their stop test, so setting the one global flag reaches
// whichever job is running.
bool cancelRequested() { return Globals1.CANCEL_FLG; }

// A tool window that does not exist is passed over silently. Raising and activating also brings
// forward one that is already open but covered.
void showTool(QWidget* window) {
  if (!window) return;
  window->show();
  window->raise();
  window->activateWindow();
}

}  // namespace

void handCatalogEntryToWindows(FrameHost& host, const QString& path) {
  // The catalog feeds both windows when both are in automatic mode.
  handToAutomaticOrganizer(host, path);
  handToAutomaticDistribution(host, path);
}

// Creates the widgets, then the two models, then the actions, and connects the signals last. The
// order matters: the icon functions are given to models that must already exist, and
// catalogActions() returns members that are only set once the actions are made.
CatalogPage::CatalogPage(FrameHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("TabSheet2"));
  auto* layout = new QVBoxLayout(this);
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(Label1);
  auto* row = new QHBoxLayout;
  CatOpnBtn = makeToolButton(this, "CatOpnBtn", QStringLiteral("Open New Catalog"), QStringLiteral("Open"));
  CatNewBtn = makeToolButton(this, "CatNewBtn", QStringLiteral("Edit Descriptions and Comments"),
                             QStringLiteral("Edit"));
  CatBrowseBtn = makeToolButton(
      this, "CatBrowseBtn",
      QStringLiteral("Display ThumbNails of Pictures - if many pictures, this may take some time"),
      QStringLiteral("Browse"));
  CatSortBtn = makeToolButton(this, "CatSortBtn", QStringLiteral("Sort Catalog by Fields on the Right"),
                              QStringLiteral("Sort"));
  CatOpnBtn->setProperty("picture", QStringLiteral("Open.bmp"));
  CatNewBtn->setProperty("picture", QStringLiteral("New16_h.Bmp"));
  CatBrowseBtn->setProperty("picture", QStringLiteral("Thumbs.bmp"));
  CatSortBtn->setProperty("picture", QStringLiteral("Sort.bmp"));
  CMBSORT = new QComboBox(this);
  CMBSORT->setObjectName(QStringLiteral("CMBSORT"));
  CMBSORT->setToolTip(QStringLiteral("Select Field Order to Sort Catalog."));
  for (const SortEntry& e : sortEntries()) CMBSORT->addItem(e.caption);
  // Selects the second sort entry, the same one used after a catalog is opened or built.
  CMBSORT->setCurrentIndex(1);
  for (QWidget* w : {static_cast<QWidget*>(CatOpnBtn), static_cast<QWidget*>(CatNewBtn),
                     static_cast<QWidget*>(CatBrowseBtn), static_cast<QWidget*>(CatSortBtn)})
    row->addWidget(w);
  row->addWidget(CMBSORT, 1);
  layout->addLayout(row);
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label4 = new QLabel(this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label2->hide();
  Label4->hide();
  layout->addWidget(Label2);
  layout->addWidget(Label4);
  TreeView1 = new CatalogTreeView(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // The view can then measure one row and use its height for the rest, instead of asking the model
  // for the size of every row.
  TreeView1->setUniformRowHeights(true);  // a catalog can hold a whole disk
  TreeView1->setDragEnabled(true);
  // Lets eventFilter() see Escape and Delete before the tree handles them.
  TreeView1->installEventFilter(this);
  layout->addWidget(TreeView1, 1);

  flat_ = new CatalogFlatModel(this);
  tree_ = new CatalogTreeModel(this);
  // The kind pictures are the main window's; user icons come from the organizers' list.
  const auto iconOfSlot = [this](int slot) {
    // Slots from kBuiltIn upwards are looked up in the organizers' images; lower ones are kind
    // pictures, with slot 9 shown as the unknown kind.
    if (slot >= organizer::OrganizerImages::kBuiltIn) return organizer::mainOrganizer(host_).images.icon(slot);
    return kindimages::icon(slot == 9 ? kindimages::kUnknown : slot);
  };
  flat_->setIcons(iconOfSlot);
  tree_->setIcons(
      iconOfSlot,
      [this](const QString& path) {
        return organizer::mainOrganizer(host_).images.SetOrganizerIcon(path);
      });
  // The page starts on the sorted tree; startBuild() swaps in the flat list and startSort() swaps
  // this one back.
  TreeView1->setModel(tree_);

  CatalogPartorEntireDisk1 = action(this, "CatalogPartorEntireDisk1",
                                    QStringLiteral("Catalog Part or Entire Disk/Device"), Qt::Key_F8);
  EditCatalogFileDescriptions1 = action(this, "EditCatalogFileDescriptions1",
                                        QStringLiteral("Edit Catalog File Descriptions"), Qt::Key_F10);
  MergeUpdateCatalogDatabases1 = action(this, "MergeUpdateCatalogDatabases1",
                                        QStringLiteral("Merge/Update Catalog Databases"), Qt::Key_F9);
  PrintFileCatalogDatabases1 = action(this, "PrintFileCatalogDatabases1",
                                      QStringLiteral("Print File Catalog Databases"), Qt::Key_F11);
  SaveResoreFileCatalogDatabases1 =
      action(this, "SaveResoreFileCatalogDatabases1",
             QStringLiteral("Save/Resore File Catalog Databases"), QKeySequence(Qt::CTRL | Qt::Key_F7));
  CompactorRepairCatalogDatabase1 =
      action(this, "CompactorRepairCatalogDatabase1",
             QStringLiteral("Compact or Repair Catalog Database"), QKeySequence(Qt::CTRL | Qt::Key_F8));
  CompactorRepairCatalogDatabase1->setVisible(false);
  // The context menu is made from the actions added to the view, so it offers the same QAction
  // objects, with the same enabled state, as catalogActions() returns.
  TreeView1->setContextMenuPolicy(Qt::ActionsContextMenu);
  TreeView1->addActions(catalogActions());

  connect(CatOpnBtn, &QToolButton::clicked, this, [this] { ui::guarded(this, [this] { CatOpnBtnClick(); }); });
  connect(CatSortBtn, &QToolButton::clicked, this, &CatalogPage::CatSortBtnClick);
  connect(CatBrowseBtn, &QToolButton::clicked, this, &CatalogPage::CatBrowseBtnClick);
  connect(CatNewBtn, &QToolButton::clicked, this, &CatalogPage::EditCatalogFileDescriptions1Click);
  connect(CatalogPartorEntireDisk1, &QAction::triggered, this,
          &CatalogPage::CatalogEntireDisk1Click);
  connect(EditCatalogFileDescriptions1, &QAction::triggered, this,
          &CatalogPage::EditCatalogFileDescriptions1Click);
  connect(MergeUpdateCatalogDatabases1, &QAction::triggered, this,
          &CatalogPage::MergeUpdateCatalogDatabases1Click);
  connect(PrintFileCatalogDatabases1, &QAction::triggered, this,
          &CatalogPage::PrintFileCatalogDatabases1Click);
  connect(SaveResoreFileCatalogDatabases1, &QAction::triggered, this,
          &CatalogPage::SaveResoreFileCatalogDatabases1Click);
  connect(TreeView1, &QTreeView::clicked, this, [this] { ui::guarded(this, [this] { TreeView1Click(); }); });
  connect(TreeView1, &QTreeView::doubleClicked, this,
          [this] { ui::guarded(this, [this] { TreeView1DblClick(); }); });
}

// Jobs started here are children of the page. Left to the base destructor, their deletion order
// against the models, also children, would be up to Qt.
CatalogPage::~CatalogPage() {
  // Every job still running is asked to stop and joined before its models go.
  if (QObject* job = job_.data()) {
    if (auto* thread = qobject_cast<QThread*>(job)) thread->requestInterruption();
    delete job;
  }
}

QList<QAction*> CatalogPage::catalogActions() const {
  return {CatalogPartorEntireDisk1,   EditCatalogFileDescriptions1,
          MergeUpdateCatalogDatabases1, PrintFileCatalogDatabases1,
          SaveResoreFileCatalogDatabases1, CompactorRepairCatalogDatabase1};
}

// Takes the single job slot and announces it. It returns false for a null job or an occupied slot,
// and the slot then keeps its present job. Each successful claim needs a releaseJob() with the
// same pointer.
bool CatalogPage::claimJob(QObject* job) {
  if (busy() || !job) return false;
  job_ = job;
  emit jobRunningChanged(true);
  return true;
}

void CatalogPage::releaseJob(QObject* job) {
  // Only the job that holds the slot can free it, so a late call for an earlier job cannot release
  // its successor.
  if (job_ != job) return;
  job_.clear();
  emit jobRunningChanged(false);
}

// Returns true when the caller must give up, after telling the user why. Without a parent the
// message belongs to this page.
bool CatalogPage::refuseWhileBusy(QWidget* parent) {
  if (!busy()) return false;
  ui::information(parent ? parent : this, applicationTitle(),
                  QStringLiteral("A Catalog job is running - wait for it to end or stop it first."));
  return true;
}

void CatalogPage::CatalogEntireDisk1Click() { showTool(host_.tools().CataLog1); }
void CatalogPage::MergeUpdateCatalogDatabases1Click() { showTool(host_.tools().CatlMerg1); }
void CatalogPage::PrintFileCatalogDatabases1Click() { showTool(host_.tools().CatlPrnt1); }

void CatalogPage::SaveResoreFileCatalogDatabases1Click() {
  // Unlike the other tool windows this one is run through the prompter as a dialog. The cast gives
  // null for a missing window or one that is no dialog, and then nothing happens.
  if (auto* dialog = qobject_cast<QDialog*>(host_.tools().CatlBack1)) ui::prompter().exec(dialog);
}

// CatNewBtn has two uses: it edits descriptions when idle and stops the job while a build or sort
// runs. Only its look changes here; EditCatalogFileDescriptions1Click() chooses the action from
// the job flags.
void CatalogPage::setStopPicture(bool stop) {
  const QString name = stop ? QStringLiteral("Stop.Bmp") : QStringLiteral("New16_h.Bmp");
  // Without its picture the button shows its caption.
  CatNewBtn->setText(stop ? QStringLiteral("Stop") : QStringLiteral("Edit"));
  pictures::setPicture(CatNewBtn, name);
  CatNewBtn->setEnabled(true);
}

// CatNewBtn is left out of the disabled buttons because it serves as the Stop button during a
// build.
void CatalogPage::setBuildControls(bool running) {
  for (QWidget* w : {static_cast<QWidget*>(CatOpnBtn), static_cast<QWidget*>(CatBrowseBtn),
                     static_cast<QWidget*>(CatSortBtn)})
    w->setEnabled(!running);
  host_.setCatalogRunning(running);
  CatalogPartorEntireDisk1->setEnabled(!running);
  MergeUpdateCatalogDatabases1->setEnabled(!running);
}

// Returns false, with nothing changed, when another job holds the slot. Otherwise the slot, flags,
// controls and flat model are all set up and the signals connected before start(), so the first
// signals of the worker find everything ready.
bool CatalogPage::startBuild(const BuildRequest& request) {
  if (refuseWhileBusy(host_.frameWidget())) return false;
  auto* job = new CatalogBuild(request, cancelRequested, this);
  claimJob(job);
  Globals1.CATLBUILD_FLG = true;
  // The walk's start: flags, cursor, controls and labels.
  Globals1.CATLPROGRESS_FLG = true;
  host_.setBusy(true);
  setBuildControls(true);
  setStopPicture(true);
  Label2->setText(QStringLiteral("Building Catalog - ") + Globals1.CATALOG_NAME);
  Label4->clear();
  Label2->show();
  Label4->show();
  // The rows shown while they are added are those of the new catalog, not yet in place.
  flat_->reset(job->workPath());
  tree_->clear();
  // The view leaves the tree only after it has been emptied, and shows the flat list, which has no
  // rows until the first commit is reported.
  TreeView1->setModel(flat_);
  // The job object lives in the page's thread but emits from its own, so Qt queues these calls and
  // the models are touched only in the page's thread. With CATLSHOWADD_FLG off the committed rows
  // are ignored and the list stays empty.
  connect(job, &CatalogBuild::rowsCommitted, this, [this](qint64 rows) {
    if (!Globals1.CATLSHOWADD_FLG) return;
    flat_->setCommitted(rows);
    Globals1.CATLFLAT_FLG = true;
  });
  connect(job, &CatalogBuild::countChanged, this, [this](qint64 added) {
    Label4->setText(QStringLiteral("Files Added: %1").arg(added));
  });
  connect(job, &QThread::finished, this, [this] { ui::guarded(this, [this] { buildEnded(); }); });
  job->start();
  return true;
}

// Undoes what startBuild() set up, then reports the outcome. A slot that is empty or holds another
// kind of job means there is nothing to end here.
void CatalogPage::buildEnded() {
  auto* job = qobject_cast<CatalogBuild*>(job_.data());
  if (!job) return;
  // A copy, because the result is still used after the job has been handed to deleteLater().
  const BuildResult result = job->result();
  const QString path = Globals1.CATALOG_FILE;
  // Must come before the sort at the end of this method, which would otherwise be refused because
  // a job is running.
  releaseJob(job);
  job->deleteLater();
  Globals1.CATLBUILD_FLG = false;
  setBuildControls(false);
  Label2->hide();
  Label4->hide();
  host_.setBusy(false);
  setStopPicture(false);
  Globals1.CATLPROGRESS_FLG = false;
  // Clears a stop request that was meant for this build, so the next job does not take it as its
  // own.
  Globals1.CANCEL_FLG = false;
  if (!result.lastPath.isEmpty())
    host_.setStatusPanel(0, QStringLiteral("Last file catalogued: ") + result.lastPath);
  if (result.skipped > 0)
    host_.setStatusPanel(0, 
        QStringLiteral("%1 file(s) left out of the catalog: their names are not valid UTF-8")
            .arg(result.skipped));
  if (!result.written) {
    // The rows shown came from the new catalog, which is gone: what is on disk is the old one.
    flat_->clear();
    // Listeners hear of the failed build before the warning is shown, so they need not wait for
    // the user to close it.
    emit buildFinished(result);
    ui::warning(host_.frameWidget(), applicationTitle(),
                unwrittenBuildText(path, result, QFileInfo::exists(path)));
    return;
  }
  // The catalog now stands under its final path, so the flat list reads its further pages from
  // there and keeps its row count.
  flat_->setPath(path);
  emit catalogReplaced(path);
  emit buildFinished(result);
  // If the rows were shown while being added, the flat list stays on screen. Otherwise it is
  // empty, and a sort is started to show the new catalog.
  if (!Globals1.CATLSHOWADD_FLG) {
    CMBSORT->setCurrentIndex(1);
    CatSortBtnClick();
  }
}

// The chosen file is opened once as a test, and CATALOG_FILE changes only when that succeeds, so a
// bad choice leaves the current catalog in use.
void CatalogPage::CatOpnBtnClick() {
  if (refuseWhileBusy(host_.frameWidget())) return;
  QString chosen = ui::prompter().openFileName(
      host_.frameWidget(), QStringLiteral("Open Catalog"), catalogsFolder(Globals1.ROOTPATH),
      QStringLiteral("Catalog Database (*.sdb *.SDB *.Sdb)"));
  if (chosen.isEmpty()) return;
  // A name typed without an ending gets the catalog's own, so "Disk1" is looked for with
  // kCatalogExtension behind it.
  if (QFileInfo(chosen).suffix().isEmpty()) chosen += QLatin1String(kCatalogExtension);
  TCatalogDB db;
  if (!db.open(chosen)) {
    ui::information(host_.frameWidget(), applicationTitle(),
                    db.openProblem() == TCatalogDB::OpenProblem::Damaged
                        ? QStringLiteral("The Catalog %1 is damaged: parts of it cannot be read.")
                              .arg(chosen)
                        : QStringLiteral("The file %1 is not a Catalog Database: %2")
                              .arg(chosen, db.lastError()));
    return;
  }
  // The test connection is closed here, as the sort opens the catalog again for itself.
  db.close();
  Globals1.CATALOG_FILE = chosen;
  CMBSORT->setCurrentIndex(1);
  CatSortBtnClick();
}

void CatalogPage::CatSortBtnClick() {
  // The index is checked against the sort list because startSort() uses it to pick an entry
  // without a check of its own. An empty combo box selection has index -1.
  if (CMBSORT->currentText().isEmpty() || CMBSORT->currentIndex() < 0 ||
      CMBSORT->currentIndex() >= sortEntries().size()) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("You must Select Criteria for Sort on the Combo Box on the Right."));
    CMBSORT->setFocus();
    return;
  }
  if (refuseWhileBusy(host_.frameWidget())) return;
  Globals1.CATLSORT_ORDER = sortOrderOf(CMBSORT->currentIndex(), Globals1.CATLFOLDER_FLG);
  startSort(CMBSORT->currentIndex());
  Globals1.CATLFLAT_FLG = false;
}

// Shows the catalog sorted by the given entry. The caller must have checked that the index is in
// range and that no job is running. The names and filter are refreshed from the header first,
// since the labels below use them.
void CatalogPage::startSort(int entry) {
  {
    TCatalogDB db;
    // A catalog that fails to open is not reported at this point; the job tries again and
    // sortEnded() shows its error.
    if (db.open(Globals1.CATALOG_FILE)) {
      if (const auto header = db.readHeader()) {
        Globals1.CATALOG_NAME = header->name;
        Globals1.CATALOG_DESC = header->description;
        Globals1.CATALOG_FILTER = header->filter;
        host_.setStatusPanel(1, Globals1.CATALOG_NAME);
      }
    }
  }
  // The job and tree_->reset() below get the same file, entry and folder setting, because the rows
  // must arrive in the order the tree groups them by.
  auto* job = new CatlSort1(Globals1.CATALOG_FILE, entry, Globals1.CATLFOLDER_FLG,
                            cancelRequested, this);
  job->beforeRow = sortRowHook;
  claimJob(job);
  host_.setBusy(true);
  Label2->setText(QStringLiteral("Building Catalog - ") + Globals1.CATALOG_NAME +
                  QStringLiteral(" for Display."));
  Label2->show();
  setStopPicture(true);
  CatSortBtn->setEnabled(false);
  Globals1.CATLSORT_FLG = true;
  // Escape sets this flag even when nothing is running, so an old request is cleared before the
  // job starts, or it would stop at once.
  Globals1.CANCEL_FLG = false;

  tree_->reset(Globals1.CATALOG_FILE, sortEntries()[entry].key, Globals1.CATLFOLDER_FLG);
  TreeView1->setModel(tree_);
  // Emptied only after the view has moved to the tree, so the user does not see the list go blank.
  flat_->clear();
  rowsShown_ = 0;
  connect(job, &CatlSort1::sized, this, [this](qint64 rows) { tree_->reserve(rows); });
  connect(job, &CatlSort1::chunkRead, this, [this](const SortChunk& chunk) {
    // The count before the chunk tells whether a multiple of 250 was crossed. From 240 rows a
    // chunk of 300 leads to 540, so the text is set once and says 500.
    const qint64 before = rowsShown_;
    tree_->append(chunk);
    rowsShown_ += chunk.ids.size();
    // The text changes at each 250th row, as a row-by-row build would show it.
    if (rowsShown_ / 250 > before / 250)
      Label2->setText(QStringLiteral("Building Catalog View for - %1.  Files Added: %2")
                          .arg(Globals1.CATALOG_NAME)
                          .arg(rowsShown_ / 250 * 250));
  });
  connect(job, &QThread::finished, this, [this] { ui::guarded(this, [this] { sortEnded(); }); });
  job->start();
}

// Frees the slot and restores the controls whether the sort finished, failed or was stopped; rows
// already appended stay in the tree.
void CatalogPage::sortEnded() {
  auto* sort = qobject_cast<CatlSort1*>(job_.data());
  if (!sort) return;
  releaseJob(sort);
  // The job is only marked for deletion, so opened() and error() can still be read further down.
  sort->deleteLater();
  host_.setBusy(false);
  Label2->hide();
  setStopPicture(false);
  CatSortBtn->setEnabled(true);
  TreeView1->viewport()->update();
  Globals1.CATLSORT_FLG = false;
  // An empty tree alone would pass for an empty catalog.
  if (!sort->opened())
    ui::information(host_.frameWidget(), applicationTitle(),
                    QStringLiteral("The Catalog %1 could not be opened: %2")
                        .arg(Globals1.CATALOG_FILE, sort->error()));
  emit sortFinished();
}

void CatalogPage::EditCatalogFileDescriptions1Click() {
  // During a sort or build this same handler is the stop command. It only raises the flag; the job
  // ends by itself and its finished handler tidies up.
  if (Globals1.CATLSORT_FLG || Globals1.CATLBUILD_FLG) {
    Globals1.CANCEL_FLG = true;
    return;
  }
  showTool(host_.tools().CatlMain1);
}

// Counts the parents above a node: 0 for a top node, 1 for its children, 2 for theirs.
int CatalogPage::levelOf(const QModelIndex& index) const {
  int level = 0;
  for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++level;
  return level;
}

// The depth at which entries stand: 0 in the flat list, 1 below a group, 2 below a group and a
// folder. For the tree this holds as long as CATLFOLDER_FLG has the value the tree was last reset
// with.
int CatalogPage::entryLevel() const {
  return TreeView1->model() == flat_ ? 0 : Globals1.CATLFOLDER_FLG ? 2 : 1;
}

// Only an entry changes CATLSEL_LOCATION; a click on a group or folder leaves the last chosen file
// there. An open maintenance window follows the click only in its automatic mode.
void CatalogPage::TreeView1Click() {
  QAbstractItemModel* model = TreeView1->model();
  const QModelIndex at = TreeView1->currentIndex();
  if (!model || model->rowCount() == 0 || !at.isValid()) return;
  const bool entry = levelOf(at) == entryLevel();
  if (entry) Globals1.CATLSEL_LOCATION = at.data(NodeDataRole).value<TCTRec>().location;
  if (Globals1.FRMCATLMAIN_FLG) {
    auto* maintenance = qobject_cast<TCatlMain1*>(host_.tools().CatlMain1);
    if (maintenance && maintenance->autoMode()) {
      maintenance->LocateFile(Globals1.CATLSEL_LOCATION);
      maintenance->raise();
    }
  }
  if (entry) handCatalogEntryToWindows(host_, Globals1.CATLSEL_LOCATION);
}

void CatalogPage::TreeView1DblClick() {
  const QModelIndex at = TreeView1->currentIndex();
  // Group and folder nodes are skipped, as they carry no location to process.
  if (!at.isValid() || levelOf(at) != entryLevel()) return;
  host_.setBusy(true);
  Globals1.CURRENT_FILE = at.data(NodeDataRole).value<TCTRec>().location;
  host_.ProcessFile(Globals1.CURRENT_FILE);
  host_.setBusy(false);
}

// Escape asks the running job to stop. Delete removes the current entry from the catalog once the
// user agrees, and is refused while a job is running.
void CatalogPage::TreeView1KeyDown(int key) {
  if (key == Qt::Key_Escape) {
    Globals1.CANCEL_FLG = true;
    return;
  }
  if (key != Qt::Key_Delete) return;
  const QModelIndex at = TreeView1->currentIndex();
  // Only the sorted tree's entries: the flat list of a build is not edited this way.
  if (TreeView1->model() != tree_ || tree_->rowCount() == 0 || !at.isValid() ||
      levelOf(at) != (Globals1.CATLFOLDER_FLG ? 2 : 1))
    return;
  if (refuseWhileBusy(host_.frameWidget())) return;
  const QString location = at.data(NodeDataRole).value<TCTRec>().location;
  if (ui::question(host_.frameWidget(), applicationTitle(),
                   QStringLiteral("Do You want to Delete - ") + location + QStringLiteral(" from ") +
                       Globals1.CATALOG_NAME + QStringLiteral(" ? ")) == QMessageBox::Yes)
    DeleteCatlItem();
}

// Deletes the current entry by its row number and returns whether that worked. The database comes
// first, so when opening or deleting fails the tree still shows the row that is still stored.
bool CatalogPage::DeleteCatlItem() {
  const QModelIndex at = TreeView1->currentIndex();
  const qint64 id = tree_->idOf(at);
  // Anything without a positive row number is turned down here, and the job slot is checked again,
  // since this method can be called without the question above.
  if (id <= 0 || busy()) return false;
  TCatalogDB db;
  if (!db.open(Globals1.CATALOG_FILE) || !db.deleteById(id)) return false;
  tree_->removeEntry(at);
  return true;
}

bool CatalogPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TreeView1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Delete) {
      ui::guarded(this, [this, key] { TreeView1KeyDown(key); });
      // Returning true ends the event here, so the tree view does not also act on these two keys;
      // other keys go on as usual.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vardex::catalog
