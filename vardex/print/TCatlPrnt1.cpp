/*
 * Lets the user choose a catalog and a sort field, and prints the catalog as a CatlPrint run. OK
 * checks both choices, tries the file, obtains a printer, then claims the catalog page for the job
 * and starts it. When the run reports its end, printEnded releases the page, drops the job and
 * restores the controls. The Stop button and closing the window merely ask the job to stop, so the
 * clean-up still waits for that report; the destructor instead deletes the job itself.
 */
#include "vardex/print/TCatlPrnt1.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/Globals.h"
#include "vardex/app/PushButton.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/catalog/CatalogDB.h"
#include "vardex/catalog/CatalogPage.h"
#include "vardex/catalog/CatalogSort.h"
#include "vardex/print/CatalogPrint.h"
#include "vardex/print/PrinterSetting.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex::reports {

using catalog::sortEntries;

TCatlPrnt1::TCatlPrnt1(FrameHost& host, catalog::CatalogPage& page, QWidget* parent)
    : QDialog(parent, Qt::Window), host_(host), page_(page) {
  setObjectName(QStringLiteral("TCatlPrnt1"));
  setWindowTitle(QStringLiteral("Print Catalogs"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  Frame1 = new GradientPanel(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setCaption(windowTitle());
  layout->addWidget(Frame1);
  auto* grid = new QGridLayout;
  Label1 = new QLabel(QStringLiteral("Select Catalog"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2 = new QLabel(QStringLiteral("Print Catalog in Order by Field"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  // The catalog box can be typed into; its text only ever names a file inside "Catalogs".
  CMBREPORT = new QComboBox(this);
  CMBREPORT->setObjectName(QStringLiteral("CMBREPORT"));
  CMBREPORT->setEditable(true);
  CMBREPORT->setInsertPolicy(QComboBox::NoInsert);
  CMBFIELD = new QComboBox(this);
  CMBFIELD->setObjectName(QStringLiteral("CMBFIELD"));
  // Filled in the order of sortEntries(), so the box's index is the entry number that OKBtn1Click
  // passes to sortOrderOf.
  for (const catalog::SortEntry& e : sortEntries()) CMBFIELD->addItem(e.caption);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(Label2, 0, 1);
  grid->addWidget(CMBREPORT, 1, 0);
  grid->addWidget(CMBFIELD, 1, 1);
  layout->addLayout(grid);
  StatusLbl = new QLabel(this);
  StatusLbl->setObjectName(QStringLiteral("StatusLbl"));
  layout->addWidget(StatusLbl);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OKBtn1 = addPushButton(this, buttons, "OKBtn1", QStringLiteral("OK"));
  CancelBtn = addPushButton(this, buttons, "CancelBtn", QStringLiteral("Cancel"));
  HelpBtn = addPushButton(this, buttons, "HelpBtn", QStringLiteral("Help"));
  OKBtn1->setDefault(true);
  layout->addLayout(buttons);
  resize(520, 200);
  connect(OKBtn1, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { OKBtn1Click(); }); });
  connect(CancelBtn, &QPushButton::clicked, this, &TCatlPrnt1::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TCatlPrnt1::HelpBtnClick);
}

TCatlPrnt1::~TCatlPrnt1() {
  // The run's own destructor stops its thread and waits for it; the guard goes back first so
  // the page never holds a job that no longer exists.
  if (CatlPrint* job = job_.data()) {
    page_.releaseJob(job);
    delete job;
  }
}

void TCatlPrnt1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

// Closing does not wait for the job: its end still arrives at printEnded, which puts the controls
// back for the next show.
void TCatlPrnt1::closeEvent(QCloseEvent* event) {
  // Nobody could press Stop on a hidden window.
  if (CatlPrint* job = job_.data()) job->stop();
  QDialog::closeEvent(event);
}

void TCatlPrnt1::InitColors() {
  using colors::Kind;
  // The strings match the object names set in the constructor, so a widget renamed there must be
  // renamed here too.
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{Kind::HeaderPanel, {"Frame1"}},
       {Kind::GradientLabel, {"Label1", "Label2"}},
       {Kind::List, {"CMBREPORT", "CMBFIELD"}},
       {Kind::GlowButton, {"OKBtn1", "CancelBtn", "HelpBtn"}}},
      {"Label1", "Label2", "CMBREPORT", "CMBFIELD", "OKBtn1", "CancelBtn", "HelpBtn"}};
  colors::applySchemeColoring(this, table, Globals1);
}

void TCatlPrnt1::FormShow() {
  InitColors();
  // A running job keeps what it was started with on show.
  if (printing()) return;
  // The names are read again on each idle show, so the box follows catalogs added or removed since
  // the last one.
  CMBREPORT->clear();
  CMBREPORT->addItems(printableCatalogNames(catalog::catalogsFolder(Globals1.ROOTPATH)));
  if (CMBREPORT->count() > 0) CMBREPORT->setCurrentIndex(0);
  // Each idle show starts on the second sort entry, whatever was chosen before.
  CMBFIELD->setCurrentIndex(1);
}

// Returns nothing, which lets the checks leave with "return refuse(...)". Focus is set after the
// message, on the box to correct.
void TCatlPrnt1::refuse(const QString& text, QWidget* focus) {
  ui::information(this, applicationTitle(), text);
  if (focus) focus->setFocus();
}

void TCatlPrnt1::OKBtn1Click() {
  if (printing()) return;
  const int entry = CMBFIELD->currentIndex();
  if (CMBFIELD->currentText().isEmpty() || entry < 0 || entry >= sortEntries().size())
    return refuse(QStringLiteral("You must Select Criteria for Print on the Combo Box on the Right."), CMBFIELD);
  // Stored globally before the catalog is checked, so the new order stays even when a later check
  // or a cancelled printer choice ends the attempt.
  Globals1.CATLSORT_ORDER = catalog::sortOrderOf(entry, Globals1.CATLFOLDER_FLG);
  const QString name = CMBREPORT->currentText();
  if (name.isEmpty()) return refuse(QStringLiteral("You must Select a Catalog to Print."), CMBREPORT);
  const QString path = catalog::catalogFilePath(Globals1.ROOTPATH, name);
  // The name may have been typed rather than picked, so the empty path is what marks one that
  // cannot be used.
  if (path.isEmpty())
    return refuse(QStringLiteral("The name %1 cannot be used as a Catalog file name.").arg(name), CMBREPORT);
  {
    // Asked before any printer is: a catalog that cannot be read prints nothing.
    catalog::TCatalogDB db;
    // A trial opening only: db leaves scope before the job is made, and the job is given the path,
    // not this object.
    if (!db.open(path))
      return refuse(QStringLiteral("The Catalog %1 could not be opened: %2").arg(name, db.lastError()), CMBREPORT);
  }
  // Tested before the printer is chosen, so the user is not asked for one in vain.
  if (page_.refuseWhileBusy(this)) return;
  const QString title = catalogListTitle(name);
  std::unique_ptr<QPrinter> printer = printerSetting().printerFor(this, title);
  if (!printer) return;
  // A job may have started while the printer was being chosen.
  if (page_.refuseWhileBusy(this)) return;
  auto* job = new CatlPrint(std::move(printer), {path, name, Globals1.CATLSORT_ORDER, rowHook}, this);
  // The claim, job_, the controls and both connections are all in place before start(), so even a
  // job that ends at once finds the state that printEnded undoes.
  page_.claimJob(job);
  job_ = job;
  setPrintControls(true);
  StatusLbl->setText(QStringLiteral("Printing..."));
  connect(job, &::print::PrintRun::progress, StatusLbl, &QLabel::setText);
  connect(job, &::print::PrintRun::finished, this,
          [this](const ::print::Outcome& outcome) { ui::guarded(this, [&] { printEnded(outcome); }); });
  job->start();
}

// Calls come in pairs: true when a job starts, false from printEnded. A path that skipped the
// second would leave the host marked busy and OK disabled.
void TCatlPrnt1::setPrintControls(bool running) {
  OKBtn1->setEnabled(!running);
  CancelBtn->setText(running ? QStringLiteral("Stop") : QStringLiteral("Cancel"));
  page_.setBuildControls(running);
  if (running) host_.setBusy(true);
  else host_.setBusy(false);
}

void TCatlPrnt1::printEnded(const ::print::Outcome& outcome) {
  CatlPrint* job = job_.data();
  // With no job held there is nothing to undo, so a repeated call does nothing.
  if (!job) return;
  page_.releaseJob(job);
  job_.clear();
  // The job is the sender of the signal being handled, so it is deleted from the event loop rather
  // than on the spot.
  job->deleteLater();
  // The controls come back before the warning below, so the window is not left in its printing
  // state while the message is up.
  setPrintControls(false);
  StatusLbl->setText(::print::describe(outcome));
  if (outcome.status == ::print::Outcome::Status::Failed)
    ui::warning(this, applicationTitle(),
                outcome.message.isEmpty() ? QStringLiteral("The Catalog was not printed.") : outcome.message);
  // Sent last, with the page released and the controls back, so a listener finds the window ready
  // for another print.
  emit printFinished(outcome);
}

void TCatlPrnt1::CancelBtnClick() {
  if (CatlPrint* job = job_.data()) {
    // The window stays open after a stop request; the same button closes it once printEnded has
    // cleared job_.
    job->stop();
    StatusLbl->setText(QStringLiteral("Stopping..."));
    return;
  }
  close();
}

void TCatlPrnt1::HelpBtnClick() { host_.ShowHelpPage(QStringLiteral("printing_catalogs.htm")); }

void installCatalogPrint(FrameHost& host, catalog::CatalogPage& page) {
  // The dialog is a child of the host's frame widget, so Qt deletes it with the frame if nothing
  // else has done so before.
  host.tools().replace(&TToolWindows::CatlPrnt1, new TCatlPrnt1(host, page, host.frameWidget()));
}

}  // namespace vardex::reports
