/*
 * Collects files in a tree sorted by group, then copies, moves or zips them to one location on a
 * worker thread. Adding a file makes a row under its group and hands the path to list_, from which
 * a run takes its paths. InitDistributionTree has to fill groups_ before the first file is added.
 * The OK button checks the input and startRun packs mode, paths and location into a shared Job;
 * progress is queued back to the status display, and runEnded collects the outcome once the thread
 * has finished. A non-null worker_ marks a run in progress.
 */
#include "brontel/share/DistributeTab.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/THelpWin1.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

constexpr int kItemHeight = 30;
constexpr int kIconSize = 26;

// The groups' pictures: a coloured tile with the group's letter.
QIcon groupIcon(int group) {
  // Colours and letters are parallel tables indexed by group, so group must lie from 0 to
  // kDistributionGroups - 1 and a new group needs an entry in both.
  static const QColor colours[kDistributionGroups] = {
      QColor(0x2e, 0x7d, 0x32), QColor(0xc6, 0x28, 0x28), QColor(0x6a, 0x1b, 0x9a),
      QColor(0xef, 0x6c, 0x00), QColor(0x15, 0x65, 0xc0), QColor(0x54, 0x6e, 0x7a),
      QColor(0x00, 0x83, 0x8f), QColor(0x8d, 0x6e, 0x63)};
  static const char letters[kDistributionGroups] = {'P', 'V', 'M', 'S', 'D', 'T', 'I', 'B'};
  QPixmap tile(kIconSize, kIconSize);
  tile.fill(Qt::transparent);
  QPainter p(&tile);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(colours[group]);
  p.setPen(Qt::NoPen);
  p.drawRoundedRect(QRectF(1, 1, kIconSize - 2, kIconSize - 2), 5, 5);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(15);
  p.setFont(f);
  p.drawText(tile.rect(), Qt::AlignCenter, QString(QChar::fromLatin1(letters[group])));
  return QIcon(tile);
}

// With "/" as separator, "/a/b.txt" has its last one at 2, so mid(3) gives "b.txt". Adding the
// separator's length lets it be longer than one character, and a path without it comes back whole.
QString nameAfterSeparator(const QString& path, const QString& separator) {
  const qsizetype at = path.lastIndexOf(separator);
  return at < 0 ? path : path.mid(at + separator.size());
}

}  // namespace

DistributeTab::DistributeTab(TabHost& host, QWidget* parent) : QWidget(parent), host_(host), state_(host.state()) {
  setObjectName(QStringLiteral("TabDist"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(4, 4, 4, 4);
  auto* toolBar13 = makeNamed<QToolBar>(this, "ToolBar13");
  auto* open = makeButton(this, "DstOpnBtn", tr("Open"), tr("Find and Select Files to Distribute"));
  auto* copy = makeButton(this, "DstCopyBtn", tr("Copy"), tr("Copy Files Mode"));
  auto* move = makeButton(this, "DstMoveBtn", tr("Move"), tr("Move Files Mode"));
  auto* zip = makeButton(this, "DstZipBtn", tr("Zip"), tr("Create Zip Files"));
  auto* help = makeButton(this, "DstHelpBtn", tr("Help"), tr("Help with Brontel Express Distribution"));
  auto* clear = makeButton(this, "DstClrBtn", tr("Clear"), tr("Clear Files to Distribute"));
  DstGoBtn_ = makeButton(this, "DstGoBtn", tr("OK"), tr("Perform Function of Selected Mode"));
  Edit13_ = makeNamed<QLineEdit>(this, "Edit13");
  Edit13_->setToolTip(tr("Double Click to set location of Result Files"));
  // QLineEdit has no double-click signal, so eventFilter watches for the event.
  Edit13_->installEventFilter(this);
  Label30_ = makeNamed<QLabel>(this, "Label30");
  Label30_->setText(QStringLiteral("Copy"));
  Label30_->setMinimumWidth(40);
  for (QPushButton* b : {open, copy, move, zip, help, clear}) toolBar13->addWidget(b);
  toolBar13->addSeparator();
  toolBar13->addWidget(Label30_);
  toolBar13->addWidget(Edit13_);
  toolBar13->addWidget(DstGoBtn_);
  column->addWidget(toolBar13);

  TreeView3_ = makeNamed<QTreeWidget>(this, "TreeView3");
  TreeView3_->setHeaderHidden(true);
  TreeView3_->setWordWrap(true);
  TreeView3_->setIconSize(QSize(kIconSize, kIconSize));
  TreeView3_->setUniformRowHeights(false);
  column->addWidget(TreeView3_, 1);

  connect(open, &QPushButton::clicked, this,
          ui::guard(this, [this](bool) { host_.openFiles(); }));
  connect(copy, &QPushButton::clicked, this, ui::guard(this, [this](bool) { DstCopyBtnClick(); }));
  connect(move, &QPushButton::clicked, this, ui::guard(this, [this](bool) { DstMoveBtnClick(); }));
  connect(zip, &QPushButton::clicked, this, ui::guard(this, [this](bool) { DstZipBtnClick(); }));
  connect(help, &QPushButton::clicked, this, ui::guard(this, [this](bool) { DstHelpBtnClick(); }));
  connect(clear, &QPushButton::clicked, this, ui::guard(this, [this](bool) { DstClrBtnClick(); }));
  connect(DstGoBtn_, &QPushButton::clicked, this, ui::guard(this, [this](bool) { DstGoBtnClick(); }));
  connect(TreeView3_, &QTreeWidget::itemDoubleClicked, this,
          ui::guard(this, [this](QTreeWidgetItem*, int) { TreeView3DblClick(); }));
}

DistributeTab::~DistributeTab() { stopRun(); }

// stop only asks the run to end; wait then blocks until the thread has really finished. The
// destructor depends on this, since the worker posts its progress to this tab.
void DistributeTab::stopRun() {
  if (!worker_) return;
  job_->run.stop();
  worker_->wait();
}

// Also serves as Clear. Clearing the tree deletes its items and leaves the pointers in groups_
// dangling, so they are all set anew here, and the list and the shared count are emptied with
// them.
void DistributeTab::InitDistributionTree() {
  TreeView3_->clear();
  list_.clear();
  state_.DISTPATH_COUNT = 0;
  for (int g = 0; g < kDistributionGroups; ++g) {
    auto* item = new QTreeWidgetItem(TreeView3_);
    item->setText(0, QStringLiteral("   ") + distributionGroupCaption(g));
    item->setIcon(0, groupIcon(g));
    item->setSizeHint(0, QSize(-1, kItemHeight));
    item->setData(0, Qt::UserRole, 0);  // tag: a group
    groups_[g] = item;
  }
}

void DistributeTab::focusResultFolder() { Edit13_->setFocus(); }

// Gives 0 when nothing is selected; otherwise the position of the group in the tree is translated
// into a filter choice.
int DistributeTab::distributeFilterChoice() const {
  QTreeWidgetItem* item = TreeView3_->currentItem();
  // The current item can remain current after it is deselected, so both conditions are tested.
  if (!item || !item->isSelected()) return 0;
  // A file chosen in the tree stands for its group.
  if (item->parent()) item = item->parent();
  return distributionFilterChoice(TreeView3_->indexOfTopLevelItem(item));
}

void DistributeTab::AddOpenedFilesToDistribution(const QStringList& files) {
  // Repainting is held back while rows are added, so a long list of files is drawn once.
  TreeView3_->setUpdatesEnabled(false);
  for (const QString& path : files)
    AddDistributionFile(nameAfterSeparator(path, state_.FILE_DELIM), path);
  TreeView3_->setUpdatesEnabled(true);
  TreeView3_->expandAll();
}

void DistributeTab::AddDistributionFile(const QString& name, const QString& fullPath) {
  const int group = distributionGroup(state_, fullPath);
  // A negative group means the file belongs to none; it is neither shown nor listed.
  if (group < 0) return;
  auto* item = new QTreeWidgetItem(groups_[group]);
  // TreeView3DblClick reads the path back from this text and trims it, so only blanks may be put
  // around it.
  item->setText(0, QStringLiteral("    ") + fullPath);
  item->setIcon(0, groups_[group]->icon(0));
  item->setSizeHint(0, QSize(-1, kItemHeight));
  item->setData(0, Qt::UserRole, 1);  // tag: a file
  item->setData(0, Qt::UserRole + 1, name);
  // The tree shows every add; the list keeps each file once.
  list_.add(fullPath);
  // The count follows the list, not the tree: a file added twice has two rows but counts once.
  state_.DISTPATH_COUNT = list_.count();
}

// The letter in the shared state is the mode itself; the label only displays it. DstGoBtnClick and
// startRun read it back from there.
void DistributeTab::setMode(const QString& letter) {
  state_.DIST_MODE = letter;
  Label30_->setText(distributionModeCaption(distributionModeOf(letter)));
}

void DistributeTab::DstCopyBtnClick() { setMode(QStringLiteral("C")); }
void DistributeTab::DstMoveBtnClick() { setMode(QStringLiteral("M")); }
void DistributeTab::DstZipBtnClick() { setMode(QStringLiteral("Z")); }
void DistributeTab::DstClrBtnClick() { InitDistributionTree(); }

void DistributeTab::DstHelpBtnClick() { host_.mnuHelpContClick(); }

// The first thing missing is reported and gets the focus, files before location. A location of
// blanks alone counts as empty.
bool DistributeTab::CheckDistribution() {
  if (list_.count() == 0) {
    ui::information(this, QStringLiteral("Brontel Express"),
                    QStringLiteral("You must Select Files to Copy, Move, Rename, or Zip using the "
                                   "Open Button"));
    TreeView3_->setFocus();
    return false;
  }
  if (Edit13_->text().trimmed().isEmpty()) {
    ui::information(this, QStringLiteral("Brontel Express"),
                    QStringLiteral("You must Enter a Location to Copy, Move, Rename or Zip Files"));
    Edit13_->setFocus();
    return false;
  }
  return true;
}

void DistributeTab::DstGoBtnClick() {
  if (worker_) {  // the button reads "Stop" while a run goes on
    // This only requests the end. The button and worker_ stay as they are until runEnded, so a new
    // run cannot start while the old one is winding down.
    job_->run.stop();
    return;
  }
  if (!CheckDistribution()) return;
  // Asked last, after the plain checks, and only for a zip, where the location is a file and not a
  // folder.
  if (distributionModeOf(state_.DIST_MODE) == DistributionMode::Zip && !zipLocationAgreed()) return;
  startRun();
}

// A free location passes without a question, a file that is no archive is refused, and an existing
// archive needs the user's consent.
bool DistributeTab::zipLocationAgreed() {
  const QString location = Edit13_->text();
  switch (zipLocationKind(location)) {
    case ZipLocation::Free: return true;
    case ZipLocation::NotArchive:
      ui::warning(this, QStringLiteral("Brontel Express"),
                  location + QStringLiteral(" is not a Zip File, so it is left as it is.\n"
                                            "Enter the name of a new Zip File as the location."));
      Edit13_->setFocus();
      return false;
    case ZipLocation::Archive: break;
  }
  // No is the default button, so pressing Enter at once keeps the existing archive.
  return ui::question(this, QStringLiteral("Brontel Express"),
                      QStringLiteral("The Zip File ") + location +
                          QStringLiteral(" already exists.\nReplace it with a new Zip File?"),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void DistributeTab::startRun() {
  const DistributionMode mode = distributionModeOf(state_.DIST_MODE);
  QString location = Edit13_->text();
  if (mode != DistributionMode::Zip) {
    location = DistributionRun::folderLocation(location);
    // The field is given the adjusted folder, so the user sees the location the run really uses.
    Edit13_->setText(location);
  }
  // The job is shared between this tab and the thread's function, so it lives until both have let
  // go of it.
  job_ = std::make_shared<Job>(mode, list_.paths(), location);
  const int total = job_->run.total();
  host_.showStatus(QStringLiteral("0 of %1").arg(total));
  QPointer<DistributeTab> self(this);
  std::shared_ptr<Job> job = job_;
  worker_ = QThread::create([job, self] {
    // The callback runs on the worker thread, where widgets must not be touched, so the update is
    // queued to the tab's thread. The outcome is written here and read in runEnded, after the
    // thread has finished.
    job->outcome = job->run.run([self](int done, int all) {
      QMetaObject::invokeMethod(
          self.data(),
          [self, done, all] {
            // Progress that arrives after runEnded has cleared worker_ is dropped, so it cannot
            // overwrite the final status.
            if (self && self->worker_) self->host_.showStatus(QStringLiteral("%1 of %2").arg(done).arg(all));
          },
          Qt::QueuedConnection);
    });
  });
  worker_->setObjectName(QStringLiteral("Distribution"));
  // Connected before start, so that even a very short run is noticed. The tab lives in another
  // thread than the one emitting finished, so runEnded is queued to the tab's thread.
  connect(worker_, &QThread::finished, this, &DistributeTab::runEnded);
  DstGoBtn_->setText(tr("Stop"));
  worker_->start();
}

// Clearing worker_ first makes the button start runs again. The thread object is left to
// deleteLater, as its own signal led here.
void DistributeTab::runEnded() {
  worker_->deleteLater();
  worker_ = nullptr;
  // Copied out before job_ is released, because the status and messages below still need them.
  const DistributionOutcome outcome = job_->outcome;
  const DistributionMode mode = job_->mode;
  const QString location = job_->location;
  job_.reset();
  DstGoBtn_->setText(tr("OK"));
  if (!outcome.ok) {
    // A zip that failed or was stopped leaves the former archive and status.
    host_.showStatus(state_.DIST_STATUS);
    // A run can end unsuccessfully with no error text, and then no message appears.
    if (!outcome.error.isEmpty())
      ui::critical(this, QStringLiteral("Brontel Express"), outcome.error);
  } else {
    state_.DIST_STATUS = outcome.status;
    host_.showStatus(state_.DIST_STATUS);
    // An empty text means there is nothing left out to report.
    const QString leftOut = distributionLeftOutText(mode, location, outcome);
    if (!leftOut.isEmpty()) ui::information(this, QStringLiteral("Brontel Express"), leftOut);
  }
  // Sent after failed runs as well as successful ones, so listeners cannot take it for success.
  emit distributionFinished();
}

void DistributeTab::Edit13DblClick() {
  if (distributionModeOf(state_.DIST_MODE) == DistributionMode::Zip) {
    // Whether an archive there may be replaced is asked when the run starts, whether the name
    // was chosen here or typed.
    const QString file = ui::prompter().newFileName(this, QStringLiteral("Select Any File"),
                                                    Edit13_->text(),
                                                    QStringLiteral("Zip File (*.zip)"));
    if (!file.isEmpty()) Edit13_->setText(file);
    return;
  }
  QString folder = ui::prompter().existingFolder(this, QStringLiteral("Select Any File"),
                                                 Edit13_->text());
  if (folder.isEmpty()) return;
  while (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
  // Trailing slashes have been cut off by now: "/data/out//" becomes "/data/out", while "/" alone
  // is kept because the loop stops at one character.
  Edit13_->setText(folder);
}

void DistributeTab::TreeView3DblClick() {
  QTreeWidgetItem* item = TreeView3_->currentItem();
  // A row without a parent is a group heading, which has no file to process.
  if (!item || !item->parent()) return;
  host_.ProcessFile(item->text(0).trimmed());
}

bool DistributeTab::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Edit13_ && event->type() == QEvent::MouseButtonDblClick) {
    ui::guarded(this, [this] { Edit13DblClick(); });
    // The event is consumed, so the field does not also select the word under the pointer.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace brontel
