#include "vardex/catalog/CatalogPage.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "common/paths.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/Globals.h"
#include "vardex/app/TTamsel1.h"
#include "vardex/app/ToolButton.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/catalog/CatalogModels.h"
#include "vardex/app/ButtonPictures.h"
#include "vardex/catalog/CatalogSort.h"

namespace vardex::catalog {

namespace {

QAction* action(QWidget* owner, const char* name, const QString& caption, const QKeySequence& key) {
  auto* a = new QAction(caption, owner);
  a->setObjectName(QString::fromLatin1(name));
  a->setShortcut(key);
  a->setShortcutContext(Qt::WindowShortcut);
  return a;
}

bool cancelRequested() { return Globals1.CANCEL_FLG; }

}  // namespace

CatalogPage::CatalogPage(TTamsel1& main, QWidget* parent) : QWidget(parent), main_(main) {
  setObjectName(QStringLiteral("TabSheet2"));
  auto* layout = new QVBoxLayout(this);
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
  for (QWidget* w : {static_cast<QWidget*>(CatOpnBtn), static_cast<QWidget*>(CatNewBtn),
                     static_cast<QWidget*>(CatBrowseBtn), static_cast<QWidget*>(CatSortBtn)})
    row->addWidget(w);
  row->addWidget(CMBSORT, 1);
  layout->addLayout(row);
  CatProgressLbl = new QLabel(this);
  CatProgressLbl->setObjectName(QStringLiteral("CatProgressLbl"));
  CatCountLbl = new QLabel(this);
  CatCountLbl->setObjectName(QStringLiteral("CatCountLbl"));
  CatProgressLbl->hide();
  CatCountLbl->hide();
  layout->addWidget(CatProgressLbl);
  layout->addWidget(CatCountLbl);
  TreeView1 = new QTreeView(this);
  TreeView1->setObjectName(QStringLiteral("TreeView1"));
  TreeView1->setHeaderHidden(true);
  TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreeView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  TreeView1->setUniformRowHeights(true);  // the flat list can hold a whole disk
  TreeView1->installEventFilter(this);
  layout->addWidget(TreeView1, 1);

  flat_ = new CatalogFlatModel(this);
  tree_ = new QStandardItemModel(this);
  TreeView1->setModel(tree_);

  CatalogPartorEntireDisk1 = action(this, "CatalogPartorEntireDisk1",
                                    QStringLiteral("Catalog Part or Entire Disk/Device"), Qt::Key_F8);
  EditCatalogFileDescriptions1 = action(this, "EditCatalogFileDescriptions1",
                                        QStringLiteral("Edit Catalog File Descriptions"), Qt::Key_F10);
  MergeUpdateCatalogDatabases1 = action(this, "MergeUpdateCatalogDatabases1",
                                        QStringLiteral("Merge/Update Catalog Databases"), Qt::Key_F9);
  TreeView1->setContextMenuPolicy(Qt::ActionsContextMenu);
  TreeView1->addActions({CatalogPartorEntireDisk1, EditCatalogFileDescriptions1,
                         MergeUpdateCatalogDatabases1});

  connect(CatSortBtn, &QToolButton::clicked, this, &CatalogPage::CatSortBtnClick);
  connect(CatBrowseBtn, &QToolButton::clicked, this, &CatalogPage::CatBrowseBtnClick);
  connect(CatNewBtn, &QToolButton::clicked, this, &CatalogPage::EditCatalogFileDescriptions1Click);
  connect(CatalogPartorEntireDisk1, &QAction::triggered, this,
          &CatalogPage::CatalogEntireDisk1Click);
  connect(EditCatalogFileDescriptions1, &QAction::triggered, this,
          &CatalogPage::EditCatalogFileDescriptions1Click);
}

CatalogPage::~CatalogPage() {
  // A job still running is stopped and joined before its models go.
  if (job_) delete job_.data();
}

void CatalogPage::CatalogEntireDisk1Click() {
  QWidget* dialog = main_.tools().CataLog1;
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

void CatalogPage::setStopPicture(bool stop) {
  const QString name = stop ? QStringLiteral("Stop.Bmp") : QStringLiteral("New16_h.Bmp");
  // Without its picture the button shows its caption.
  CatNewBtn->setText(stop ? QStringLiteral("Stop") : QStringLiteral("Edit"));
  pictures::setPicture(CatNewBtn, name);
  CatNewBtn->setEnabled(true);
}

void CatalogPage::setBuildControls(bool running) {
  for (QWidget* w : {static_cast<QWidget*>(CatOpnBtn), static_cast<QWidget*>(CatBrowseBtn),
                     static_cast<QWidget*>(CatSortBtn)})
    w->setEnabled(!running);
  if (main_.TCatlBtn) main_.TCatlBtn->setEnabled(!running);
  CatalogPartorEntireDisk1->setEnabled(!running);
  MergeUpdateCatalogDatabases1->setEnabled(!running);
}

bool CatalogPage::startBuild(const BuildRequest& request) {
  if (busy()) return false;
  auto* job = new CatalogBuild(request, cancelRequested, this);
  job_ = job;
  Globals1.CATLBUILD_FLG = true;
  // The walk's start: flags, cursor, controls and labels.
  Globals1.CATLPROGRESS_FLG = true;
  main_.setCursor(Qt::WaitCursor);
  setBuildControls(true);
  setStopPicture(true);
  CatProgressLbl->setText(QStringLiteral("Building Catalog - ") + Globals1.CATALOG_NAME);
  CatCountLbl->clear();
  CatProgressLbl->show();
  CatCountLbl->show();
  flat_->clear();
  tree_->clear();
  TreeView1->setModel(flat_);
  connect(job, &CatalogBuild::pathsAdded, this, [this](const QStringList& paths) {
    if (!Globals1.CATLSHOWADD_FLG) return;
    flat_->append(paths);
    Globals1.CATLFLAT_FLG = true;
  });
  connect(job, &CatalogBuild::countChanged, this, [this](qint64 added) {
    CatCountLbl->setText(QStringLiteral("Files Added: %1").arg(added));
  });
  connect(job, &QThread::finished, this, [this] { ui::guarded(this, [this] { buildEnded(); }); });
  emit jobRunningChanged(true);
  job->start();
  return true;
}

void CatalogPage::buildEnded() {
  auto* job = qobject_cast<CatalogBuild*>(job_.data());
  if (!job) return;
  const BuildResult result = job->result();
  job_.clear();
  job->deleteLater();
  Globals1.CATLBUILD_FLG = false;
  setBuildControls(false);
  CatProgressLbl->hide();
  CatCountLbl->hide();
  main_.unsetCursor();
  setStopPicture(false);
  Globals1.CATLPROGRESS_FLG = false;
  Globals1.CANCEL_FLG = false;
  if (!result.lastPath.isEmpty() && main_.StatusPanels.size() > 0)
    main_.StatusPanels[0]->setText(QStringLiteral("Last file catalogued: ") + result.lastPath);
  if (result.skipped > 0 && main_.StatusPanels.size() > 0)
    main_.StatusPanels[0]->setText(
        QStringLiteral("%1 file(s) left out of the catalog: their names are not valid UTF-8")
            .arg(result.skipped));
  emit jobRunningChanged(false);
  emit buildFinished(result);
  if (!result.opened) {
    ui::information(&main_, applicationTitle(),
                    QStringLiteral("The Catalog %1 could not be opened to add files: %2")
                        .arg(Globals1.CATALOG_FILE, result.error));
    return;
  }
  if (!Globals1.CATLSHOWADD_FLG) {
    CMBSORT->setCurrentIndex(1);
    CatSortBtnClick();
  }
}

void CatalogPage::CatSortBtnClick() {
  if (CMBSORT->currentText().isEmpty() || CMBSORT->currentIndex() < 0 ||
      CMBSORT->currentIndex() >= sortEntries().size()) {
    ui::information(this, applicationTitle(),
                    QStringLiteral("You must Select Criteria for Sort on the Combo Box on the Right."));
    CMBSORT->setFocus();
    return;
  }
  if (busy()) return;
  const SortEntry& entry = sortEntries()[CMBSORT->currentIndex()];
  Globals1.CATLSORT_ORDER = Globals1.CATLFOLDER_FLG ? entry.orderWithFolders : entry.order;
  startSort(CMBSORT->currentIndex());
  Globals1.CATLFLAT_FLG = false;
}

void CatalogPage::startSort(int entry) {
  {
    TCatalogDB db;
    if (db.open(Globals1.CATALOG_FILE)) {
      if (const auto header = db.readHeader()) {
        Globals1.CATALOG_NAME = header->name;
        Globals1.CATALOG_DESC = header->description;
        Globals1.CATALOG_FILTER = header->filter;
        if (main_.StatusPanels.size() > 1) main_.StatusPanels[1]->setText(Globals1.CATALOG_NAME);
      }
    }
  }
  main_.setCursor(Qt::WaitCursor);
  CatProgressLbl->setText(QStringLiteral("Building Catalog - ") + Globals1.CATALOG_NAME +
                          QStringLiteral(" for Display."));
  CatProgressLbl->show();
  setStopPicture(true);
  CatSortBtn->setEnabled(false);
  Globals1.CATLSORT_FLG = true;
  Globals1.CANCEL_FLG = false;

  tree_->clear();
  TreeView1->setModel(tree_);
  flat_->clear();
  treeBuilder_ = std::make_unique<CatalogTreeBuilder>(tree_, sortEntries()[entry].key,
                                                      Globals1.CATLFOLDER_FLG);
  rowsShown_ = 0;
  auto* job = new CatlSort1(Globals1.CATALOG_FILE, Globals1.CATLSORT_ORDER, cancelRequested, this);
  job_ = job;
  connect(job, &CatlSort1::rowsRead, this, [this](const QList<CatalogRow>& rows) {
    for (const CatalogRow& row : rows) {
      treeBuilder_->add(row);
      if (++rowsShown_ % 250 == 0)
        CatProgressLbl->setText(QStringLiteral("Building Catalog View for - %1.  Files Added: %2")
                                    .arg(Globals1.CATALOG_NAME)
                                    .arg(rowsShown_));
    }
  });
  connect(job, &QThread::finished, this, [this] { ui::guarded(this, [this] { sortEnded(); }); });
  emit jobRunningChanged(true);
  job->start();
}

void CatalogPage::sortEnded() {
  QThread* job = job_.data();
  if (!job) return;
  job_.clear();
  job->deleteLater();
  treeBuilder_.reset();
  main_.unsetCursor();
  CatProgressLbl->hide();
  setStopPicture(false);
  CatSortBtn->setEnabled(true);
  TreeView1->viewport()->update();
  Globals1.CATLSORT_FLG = false;
  emit jobRunningChanged(false);
  // An empty tree alone would pass for an empty catalog.
  if (auto* sort = qobject_cast<CatlSort1*>(job); sort && !sort->opened())
    ui::information(&main_, applicationTitle(),
                    QStringLiteral("The Catalog %1 could not be opened: %2")
                        .arg(Globals1.CATALOG_FILE, sort->error()));
  emit sortFinished();
}

void CatalogPage::EditCatalogFileDescriptions1Click() {
  if (Globals1.CATLSORT_FLG || Globals1.CATLBUILD_FLG) {
    Globals1.CANCEL_FLG = true;
    return;
  }
  QWidget* maintenance = main_.tools().CatlMain1;
  maintenance->show();
  maintenance->raise();
}

bool CatalogPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TreeView1 && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    Globals1.CANCEL_FLG = true;
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vardex::catalog
