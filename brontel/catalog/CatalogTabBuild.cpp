// The Catalog tab's build: the prompt, the worker thread, progress, Stop and the end.
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/catalog/CatalogBuilder.h"
#include "brontel/catalog/CatalogFiles.h"
#include "brontel/catalog/CatalogTab.h"
#include "brontel/catalog/CatalogTree.h"
#include "brontel/catalog/TCatalog1.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {

const QString TITLE = QStringLiteral("Brontel Express");
// How long closing waits for a build to wind up; it stops at the next file, so this is ample.
constexpr int kCloseWaitMs = 10000;
constexpr int kProgressMs = 100;

}  // namespace

// Shared by the window and the worker thread; the worker writes only `latest` (under the lock)
// and `result`, read once the thread has finished.
struct CatalogBuildJob {
  CatalogBuildRequest request;
  CatalogBuildResult result;
  std::atomic<bool> stop{false};
  QMutex lock;
  QString latest;  // the newest progress text not yet shown
  QThread* thread = nullptr;
};

TCatalog1* CatalogTab::Catalog1() {
  if (!prompt_) prompt_ = new TCatalog1(host_, this);
  return prompt_;
}

void CatalogTab::setBuilding(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{CTNewBtn_, CTOpenBtn_, CCMBCATLG_, CTPrintBtn_, CAddFavBtn_})
    w->setEnabled(!on);
  for (QPushButton* b : sortButtons_) b->setEnabled(!on);
  for (QWidget* w : std::initializer_list<QWidget*>{TreeView2_, Panel6_, CTNewBtn_}) {
    if (on) w->setCursor(Qt::BusyCursor);
    else w->unsetCursor();
  }
}

bool CatalogTab::settleTakenName(const QString& name, CatalogBuildRequest& r) {
  // Building under a taken name adds to that catalog (and rewrites its description), or
  // replaces it; each button says which, and a replacement is asked once more, naming the loss.
  enum { Add, Replace, Cancel };
  const int answer = ui::prompter().choice(
      this, QMessageBox::Question, TITLE,
      QStringLiteral("A catalog named \"%1\" already exists.\n\nAdd puts the files of %2 into it "
                     "and gives it the new description; Replace… makes a new catalog of them in "
                     "its place; Cancel leaves it as it is.")
          .arg(name, r.startFolder),
      {QStringLiteral("Add"), QStringLiteral("Replace…"), QStringLiteral("Cancel")}, Cancel, Cancel);
  if (answer == Add) return true;
  if (answer != Replace) return false;
  enum { ReplaceIt, Keep };
  const int sure = ui::prompter().choice(
      this, QMessageBox::Warning, TITLE,
      QStringLiteral("Replacing the catalog \"%1\" drops every file in it, with every description "
                     "and search word typed into it, and cannot be undone.\n\nReplace it?")
          .arg(name),
      {QStringLiteral("Replace"), QStringLiteral("Keep It")}, Keep, Keep);
  if (sure != ReplaceIt) return false;
  r.replace = true;
  return true;
}

void CatalogTab::CTNewBtnClick() {
  if (building()) return;
  if (!Catalog1()->ask() || state_.CANCEL_FLG) return;
  auto job = std::make_shared<CatalogBuildJob>();
  CatalogBuildRequest& r = job->request;
  Catalog1()->fillRequest(r);
  r.catalogsFolder = state_.CATALOG_FPATH;
  r.folderLimit = state_.TOTFINDARR;
  r.tables = state_;
  r.locale = QLocale();
  const std::optional<CatalogNames> names = catalogNames(r.typedName, nullptr);
  if (!names) return;  // the prompt has refused it already
  const QDir catalogs(state_.CATALOG_FPATH);
  if (QFileInfo::exists(catalogs.filePath(names->headerFile)) ||
      QFileInfo::exists(catalogs.filePath(names->detailFile))) {
    if (!settleTakenName(names->base, r)) return;
  }
  // The box names the catalog being built while the tree waits for it.
  nameCatalog(catalogs.filePath(names->detailFile));
  state_.SETFOLDER = r.startFolder;

  // The tree goes while its file grows; the open catalog is closed for the build.
  clearEntry();
  model_->clear();
  files().close();
  setBuilding(true);
  host_.showStatus(QStringLiteral("Building Catalog - This may take a several minutes."));

  job_ = job;
  job->thread = QThread::create([job] {
    job->result = CatalogBuilder().run(job->request, job->stop, [job](const QString& text) {
      QMutexLocker hold(&job->lock);
      job->latest = text;
    });
  });
  connect(job->thread, &QThread::finished, this, &CatalogTab::finishBuild);
  if (!progressTimer_) {
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(kProgressMs);
    connect(progressTimer_, &QTimer::timeout, this, [this] {
      if (!job_) return;
      QString text;
      {
        QMutexLocker hold(&job_->lock);
        text.swap(job_->latest);
      }
      if (!text.isEmpty()) host_.showStatus(text);
    });
  }
  progressTimer_->start();
  job->thread->start();
}

void CatalogTab::finishBuild() {
  if (!job_ || !job_->thread->isFinished()) return;
  const std::shared_ptr<CatalogBuildJob> job = std::move(job_);
  job_.reset();
  progressTimer_->stop();
  job->thread->deleteLater();
  setBuilding(false);
  const CatalogBuildResult& result = job->result;
  // The walk's folder list is the build's own: a listing that wanted the shared one walks again.
  host_.folderListBuilt() = false;
  if (result.ok) {
    state_.CATALOG_PATH = result.detailPath;
    // The new catalog is the open one; the tree shows it when the user asks for it.
    files().OpenCatalogDtlFile(result.detailPath);
    order_ = CATALOG_ENTRY_SORT;
    // The tree shows what was just built, open wide enough to read.
    LoadCatlTree(0);
    nameCatalog(shownCatalog());
    Splitter4Tap();
  }
  if (!result.ok) {
    // A new catalog that could not be written was never made: it leaves the list it joined.
    // One that was there before is shown again as it stayed.
    clearEntry();
    if (!QFileInfo::exists(result.detailPath)) {
      const int added = CCMBCATLG_->findText(QFileInfo(result.detailPath).fileName());
      if (added >= 0) CCMBCATLG_->removeItem(added);
      nameCatalog(QString());
    } else if (files().OpenCatalogDtlFile(result.detailPath)) {
      order_ = CATALOG_ENTRY_SORT;
      LoadCatlTree(0);
      nameCatalog(result.detailPath);
    } else {
      nameCatalog(QString());
    }
  }
  host_.showStatus(CatalogBuilder::completionText(result, job->request.folderLimit));
  if (!result.ok) ui::warning(this, TITLE, result.error);
  emit buildFinished();
}

void CatalogTab::CTStopBtnClick() {
  state_.CANCEL_FLG = true;
  if (job_) job_->stop = true;
}

bool CatalogTab::stopBuildAndWait() {
  if (!job_) return true;
  job_->stop = true;
  if (job_->thread->wait(QDeadlineTimer(kCloseWaitMs))) return true;
  // Still writing past the bound: the thread keeps its job alive and is left to end on its own;
  // every batch of rows it writes is committed or rolled back as a whole.
  QThread* thread = job_->thread;
  disconnect(thread, nullptr, this, nullptr);
  connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  job_.reset();
  return false;
}

void CatalogTab::closeDataFiles() {
  if (stopBuildAndWait() && job_) finishBuild();
  clearEntry();
  model_->clear();
  if (files_) files_->close();
  nameCatalog(QString());
}

CatalogTab::~CatalogTab() {
  // The rest of the window may be gone already: no status, no messages.
  if (stopBuildAndWait() && job_) {
    delete job_->thread;
    job_.reset();
  }
}

}  // namespace brontel
