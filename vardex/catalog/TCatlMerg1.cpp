/*
 * Lets the user name two catalog files and runs a merge between them on a worker thread.
 * OKBtn1Click checks the boxes and builds a MergeRequest, startJob hands it to a worker, and the
 * thread's finished signal leads to mergeEnded. A request with update set takes that path twice: a
 * Count job first, then, if the user agrees or no rows would change, a Merge job with the same
 * request. The page holds the job from claimJob until releaseJob, and the OK button stays disabled
 * until the last job has been dealt with.
 */
#include "vardex/catalog/TCatlMerg1.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/Globals.h"
#include "vardex/app/PushButton.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/ToolButton.h"
#include "vardex/catalog/CatalogDB.h"
#include "vardex/catalog/CatalogMerge.h"
#include "vardex/catalog/CatalogPage.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex::catalog {

namespace {

// The catalog files of a folder, names only, in name order ignoring case.
QStringList catalogNames(const QString& folder) {
  // QDir::Files leaves out folders that happen to end in .sdb; a missing or empty folder gives an
  // empty list.
  QDir dir(folder);
  return dir.entryList({QStringLiteral("*.sdb")}, QDir::Files,
                       QDir::Name | QDir::IgnoreCase);
}

}  // namespace

TCatlMerg1::TCatlMerg1(FrameHost& host, CatalogPage& page, QWidget* parent)
    : QDialog(parent, Qt::Window), host_(host), page_(page) {
  setObjectName(QStringLiteral("TCatlMerg1"));
  setWindowTitle(QStringLiteral("Merge Catalogs / Update Descriptions"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  Frame1 = new GradientPanel(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setCaption(windowTitle());
  layout->addWidget(Frame1);
  // The colour table in InitColors lists the labels by these same object names, so a rename has to
  // be made in both places.
  const auto label = [this](const char* name, const QString& caption) {
    auto* l = new QLabel(caption, this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  auto* grid = new QGridLayout;
  grid->addWidget(label("Label1", QStringLiteral("Select To and From Catalog")), 0, 0);
  FileListBox1 = new QListWidget(this);
  FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
  FileListBox1->setToolTip(QStringLiteral("Select Catalogs"));
  grid->addWidget(FileListBox1, 1, 0, 4, 1);
  SelFrBtn = makeToolButton(this, "SelFrBtn", QStringLiteral("Copy from Selected Catalog"),
                            QStringLiteral(">"));
  SelToBtn = makeToolButton(this, "SelToBtn", QStringLiteral("Copy To Selected Catalog"),
                            QStringLiteral(">"));
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text2 = new QLineEdit(this);
  Text2->setObjectName(QStringLiteral("Text2"));
  grid->addWidget(label("Label2", QStringLiteral("Copy From Catalog")), 1, 2);
  grid->addWidget(SelFrBtn, 2, 1);
  grid->addWidget(Text1, 2, 2);
  grid->addWidget(label("Label3", QStringLiteral("Copy To Catalog")), 3, 2);
  grid->addWidget(SelToBtn, 4, 1);
  grid->addWidget(Text2, 4, 2);
  CHKADD = new QCheckBox(QStringLiteral("Add Records from Catalog to Catalog"), this);
  CHKADD->setObjectName(QStringLiteral("CHKADD"));
  CHKMERGE = new QCheckBox(QStringLiteral("Update from Catalog to Catalog"), this);
  CHKMERGE->setObjectName(QStringLiteral("CHKMERGE"));
  CHKMERGE->setChecked(true);
  grid->addWidget(CHKADD, 5, 2);
  grid->addWidget(CHKMERGE, 6, 2);
  layout->addLayout(grid, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OKBtn1 = addPushButton(this, buttons, "OKBtn1", QStringLiteral("OK"));
  CancelBtn = addPushButton(this, buttons, "CancelBtn", QStringLiteral("Cancel"));
  HelpBtn = addPushButton(this, buttons, "HelpBtn", QStringLiteral("Help"));
  layout->addLayout(buttons);
  resize(560, 360);

  connect(SelFrBtn, &QToolButton::clicked, this, &TCatlMerg1::SelFrBtnClick);
  connect(SelToBtn, &QToolButton::clicked, this, &TCatlMerg1::SelToBtnClick);
  // Both boxes are wired to clicked, not toggled: the setChecked call in each handler does not
  // emit clicked, so clearing one box never runs the other's handler.
  connect(CHKADD, &QCheckBox::clicked, this, &TCatlMerg1::CHKADDClick);
  connect(CHKMERGE, &QCheckBox::clicked, this, &TCatlMerg1::CHKMERGEClick);
  connect(OKBtn1, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { OKBtn1Click(); }); });
  connect(CancelBtn, &QPushButton::clicked, this, &TCatlMerg1::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TCatlMerg1::HelpBtnClick);
}

// The window is reused, so the catalog list is read again at each show; the typed names and check
// marks stay as they were.
void TCatlMerg1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TCatlMerg1::InitColors() {
  using colors::Kind;
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{Kind::HeaderPanel, {"Frame1"}},
       {Kind::GradientLabel, {"Label1", "Label2", "Label3"}},
       {Kind::Choice, {"CHKADD", "CHKMERGE"}},
       {Kind::Entry, {"Text1", "Text2"}},
       {Kind::List, {"FileListBox1"}},
       {Kind::GlowButton, {"OKBtn1", "CancelBtn", "HelpBtn"}}},
      {"Label1", "Label2", "Label3", "Text1", "Text2", "FileListBox1", "CHKADD", "CHKMERGE",
       "OKBtn1", "CancelBtn", "HelpBtn"}};
  colors::applySchemeColoring(this, table, Globals1);
}

void TCatlMerg1::FormShow() {
  InitColors();
  FileListBox1->clear();
  FileListBox1->addItems(catalogNames(catalogsFolder(Globals1.ROOTPATH)));
}

void TCatlMerg1::SelFrBtnClick() {
  // No row may be current, for instance just after FormShow refilled the list; the box then keeps
  // its text.
  if (FileListBox1->count() > 0 && FileListBox1->currentItem())
    Text1->setText(FileListBox1->currentItem()->text());
}

void TCatlMerg1::SelToBtnClick() {
  if (FileListBox1->count() > 0 && FileListBox1->currentItem())
    Text2->setText(FileListBox1->currentItem()->text());
}

void TCatlMerg1::CHKADDClick() {
  // Only checking clears the other box. Unchecking leaves it alone, so both can end up off, a
  // state OKBtn1Click refuses.
  if (CHKADD->isChecked()) CHKMERGE->setChecked(false);
}

void TCatlMerg1::CHKMERGEClick() {
  if (CHKMERGE->isChecked()) CHKADD->setChecked(false);
}

void TCatlMerg1::OKBtn1Click() {
  // Returns nothing, so each check can show its message and leave the slot in one statement; focus
  // is null when no box is to blame.
  const auto refuse = [this](const QString& text, QWidget* focus) {
    ui::information(this, applicationTitle(), text);
    if (focus) focus->setFocus();
  };
  // Trimmed, so a name made only of spaces counts as empty.
  const QString from = Text1->text().trimmed(), to = Text2->text().trimmed();
  if (from.isEmpty())
    return refuse(QStringLiteral("You must Select a Catalog from which to copy Files."), Text1);
  if (to.isEmpty())
    return refuse(QStringLiteral("You must Select a Catalog to which to copy Files."), Text2);
  if (from == to)
    return refuse(QStringLiteral("The Catalog to copy from and the Catalog to copy to must be different."),
                  Text2);
  if (!CHKADD->isChecked() && !CHKMERGE->isChecked())
    return refuse(QStringLiteral("You must Select to Add Files to the Catalog, Merge Files common to "
                                 "both from and to Catalogs using the from Catalog Descriptions, or Both"),
                  CHKADD);
  if (FileListBox1->count() < 2)
    return refuse(QStringLiteral("You must first create Catalogs of Files using the Catalog Part or "
                                 "Entire Disk Option."),
                  nullptr);
  // Typed names become paths only inside the Catalogs folder.
  for (const auto& [name, box] : {std::pair{Text1->text(), Text1}, std::pair{Text2->text(), Text2}}) {
    // An empty path means the name was not accepted. Both names are tested before any global is
    // written, and the focus goes to the box that holds the refused one.
    if (catalogFileOfName(Globals1.ROOTPATH, name).isEmpty())
      return refuse(QStringLiteral("The name %1 cannot be used as a Catalog file name.").arg(name), box);
  }
  // Asked after the input checks but before the globals change, so a refusal leaves MERGE_FROM,
  // MERGE_TO and the two flags untouched.
  if (page_.refuseWhileBusy(this)) return;
  Globals1.MERGE_FROM = Text1->text();
  Globals1.MERGE_TO = Text2->text();
  Globals1.MERGEADD_FLG = false;
  Globals1.MERGEUPD_FLG = false;
  Globals1.MERGEADD_FLG = CHKADD->isChecked();
  Globals1.MERGEUPD_FLG = CHKMERGE->isChecked();
  // The job carries this request with it, and mergeEnded reads it back from there, so edits made
  // to the boxes during the run do not affect it.
  MergeRequest request;
  request.fromPath = catalogFileOfName(Globals1.ROOTPATH, Globals1.MERGE_FROM);
  request.toPath = catalogFileOfName(Globals1.ROOTPATH, Globals1.MERGE_TO);
  request.add = Globals1.MERGEADD_FLG;
  request.update = Globals1.MERGEUPD_FLG;
  // An update replaces the target's own descriptions: the rows it would change are counted
  // first, and the user says whether to go on.
  startJob(request, request.update ? CatalogMerge1::Work::Count : CatalogMerge1::Work::Merge);
}

// The job is claimed, stored in job_ and connected before it starts, so even a very short run
// finds everything in place when it finishes. Passing this as the context makes the lambda run in
// the window's thread, where widgets may be touched.
void TCatlMerg1::startJob(const MergeRequest& request, CatalogMerge1::Work work) {
  auto* job = new CatalogMerge1(request, &page_, work);
  page_.claimJob(job);
  job_ = job;
  setMergeControls(true);
  connect(job, &QThread::finished, this, [this] { ui::guarded(this, [this] { mergeEnded(); }); });
  job->start();
}

void TCatlMerg1::setMergeControls(bool running) {
  OKBtn1->setEnabled(!running);
  page_.setBuildControls(running);
}

void TCatlMerg1::mergeEnded() {
  // job_ is a QPointer and turns null if the job was destroyed first; there is then no result to
  // report.
  CatalogMerge1* job = job_.data();
  if (!job) return;
  // Result, request and kind of work are copied out first, because the job is given up below and
  // job_ may soon point to the next one.
  const MergeResult result = job->result();
  const MergeRequest request = job->request();
  const bool counted = job->work() == CatalogMerge1::Work::Count;
  // The page must be free of this job before startJob claims another for the second pass. The
  // controls stay in their running state meanwhile, also while the question is open.
  page_.releaseJob(job);
  job_.clear();
  job->deleteLater();
  const QString from = QFileInfo(request.fromPath).fileName();
  const QString to = QFileInfo(request.toPath).fileName();
  if (counted && result.failures.isEmpty()) {
    // With nothing to replace, the merge goes ahead unasked. Otherwise No is the default button.
    // The two names go in through one arg call, so a percent sign in a file name is not taken for
    // a placeholder: 12 rows, to A.sdb and from B.sdb, reads "12 File(s) in the Catalog - A.sdb -
    // with those of B.sdb".
    const bool go =
        result.toChange == 0 ||
        ui::question(this, applicationTitle(),
                     QStringLiteral("Updating replaces the Descriptions, Search Words, Priorities and "
                                    "Comments of %1 File(s) in the Catalog - %2 - with those of %3. "
                                    "Do You want to Update %2 ?")
                         .arg(result.toChange)
                         .arg(to, from),
                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    if (go) return startJob(request, CatalogMerge1::Work::Merge);
    // After a No, no Merge job is started, yet mergeFinished is still emitted; a listener cannot
    // take the signal as proof that rows were written.
    setMergeControls(false);
    emit mergeFinished();
    return;
  }
  setMergeControls(false);
  const QString counts =
      QStringLiteral("%1 File(s) updated and %2 File(s) added in the Catalog - %3.")
          .arg(result.updated)
          .arg(result.added)
          .arg(to);
  // A failed Count job also lands here. Its message leaves out the counts, since no merge ran; a
  // failed Merge job shows them after the failures.
  if (!result.failures.isEmpty())
    ui::information(this, applicationTitle(),
                    QStringLiteral("The Merge did not complete:\n") + result.failures.join(u'\n') +
                        (counted ? QString() : QStringLiteral("\n") + counts));
  else
    ui::information(this, applicationTitle(),
                    QStringLiteral("The Merge of %1 into %2 is done: ").arg(from, to) + counts);
  emit mergeFinished();
}

void TCatlMerg1::CancelBtnClick() { close(); }

void TCatlMerg1::HelpBtnClick() {
  host_.ShowHelpPage(QStringLiteral("merging_catalogsupdate_new_data.htm"));
}

}  // namespace vardex::catalog
