/*
 * Runs the two report dialogs. The derived forms collect the choices, pack them into a request
 * held by value in a print body, and pass it to startRun. The base class follows the run through
 * run_: while it is set, OK is off and Cancel stops instead of closing, and runFinished puts both
 * back and shows the outcome. The forms are kept between openings, so FormShow reloads their lists
 * and done clears the help flags.
 */
#include "brontel/print/ReportDialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "brontel/app/Controls.h"
#include "brontel/app/THelpWin1.h"
#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "brontel/catalog/CatalogFiles.h"
#include "brontel/organizer/OrganizerLayout.h"
#include "brontel/print/PrintStart.h"
#include "brontel/print/Reports.h"
#include "platform/ui/Prompter.h"

namespace brontel {

// ---- shared ----

ReportDialog::ReportDialog(TabHost& host, QWidget* parent, const char* name, const QString& caption)
    : QDialog(parent), host_(host), state_(host.state()) {
  setObjectName(QString::fromLatin1(name));
  setWindowTitle(caption);
  new QVBoxLayout(this);
}

// Call it after the dialog's own controls are in the layout, since these rows are appended at the
// bottom, and before connecting OK or Help, whose pointers are null until then. The cast below
// holds because the constructor installed a QVBoxLayout.
void ReportDialog::addButtons(const QString& okHint, const QString& cancelHint, const QString& helpHint) {
  progress_ = makeNamed<QLabel>(this, "ProgressLbl");
  layout()->addWidget(progress_);
  auto* row = new QHBoxLayout;
  OKBtn_ = makeButton(this, "OKBtn", QStringLiteral("OK"), okHint);
  CancelBtn_ = makeButton(this, "CancelBtn", QStringLiteral("Cancel"), cancelHint);
  HelpBtn_ = makeButton(this, "HelpBtn", QStringLiteral("Help"), helpHint);
  OKBtn_->setDefault(true);
  row->addStretch(1);
  for (QPushButton* b : {OKBtn_, CancelBtn_, HelpBtn_}) row->addWidget(b);
  static_cast<QVBoxLayout*>(layout())->addLayout(row);
  connect(CancelBtn_, &QPushButton::clicked, this, &ReportDialog::CancelBtnClick);
}

// With a run under way this only asks it to stop and leaves the dialog open; runFinished later
// replaces "Stopping..." with the outcome. With none, reject closes the dialog by way of done.
void ReportDialog::CancelBtnClick() {
  if (run_) {
    run_->stop();
    progress_->setText(QStringLiteral("Stopping..."));
    return;
  }
  reject();
}

void ReportDialog::done(int result) {
  // Closing while a report runs stops it; the run ends the document on its own.
  if (run_) run_->stop();
  QDialog::done(result);
}

void ReportDialog::startRun(print::Body body) {
  if (run_) return;
  print::PrintRun* run = startPrint(this, std::move(body));
  // A cancelled printer choice leaves the dialog idle, as nothing has been changed yet.
  if (!run) return;
  run_ = run;
  RunControls{this, OKBtn_, CancelBtn_, progress_}.showRunning(run);
  // Both this connection and printStarted come before start, so neither the dialog nor a listener
  // can miss the end of a short run.
  connect(run, &print::PrintRun::finished, this, &ReportDialog::runFinished);
  emit printStarted(run);
  run->start();
}

void ReportDialog::runFinished(const print::Outcome& outcome) {
  // Cleared first because reportOutcome may hold a message open: by then isPrinting is already
  // false and Cancel closes again.
  run_ = nullptr;
  lastOutcome_ = outcome;
  RunControls{this, OKBtn_, CancelBtn_, progress_}.showIdle();
  progress_->setText(reportOutcome(this, windowTitle(), outcome));
  emit printFinished(outcome);
}

// ---- albums and play lists ----

TOrgnPrnt1::TOrgnPrnt1(TabHost& host, QWidget* parent)
    : ReportDialog(host, parent, "TOrgnPrnt1", QStringLiteral("Print Photo Albums and Play Lists")) {
  auto* group = makeNamed<QGroupBox>(this, "GroupBox1", QStringLiteral(" Print Photo Albums or Play Lists "));
  auto* column = new QVBoxLayout(group);
  RDOPTION1_ = makeNamed<QRadioButton>(group, "RDOPTION1", QStringLiteral("Print Photo Album and Play List Report"));
  RDOPTION2_ = makeNamed<QRadioButton>(group, "RDOPTION2", QStringLiteral("Print Pictures in a Photo Album"));
  RDOPTION1_->setChecked(true);
  column->addWidget(RDOPTION1_);
  column->addWidget(RDOPTION2_);
  Label1_ = makeNamed<QLabel>(group, "Label1", QStringLiteral("Photo Albums"));
  CMBALBUMS_ = makeNamed<QComboBox>(group, "CMBALBUMS");
  column->addWidget(Label1_);
  column->addWidget(CMBALBUMS_);
  // The first option is the default, but setChecked doesn't emit clicked, so the album box has to
  // be hidden here and not by RDOPTION1Click.
  Label1_->hide();
  CMBALBUMS_->hide();
  layout()->addWidget(group);
  addButtons(QStringLiteral("Print Report"), QStringLiteral("Close Window"), QStringLiteral("Help with Brontel Express"));
  connect(RDOPTION1_, &QRadioButton::clicked, this, &TOrgnPrnt1::RDOPTION1Click);
  connect(RDOPTION2_, &QRadioButton::clicked, this, &TOrgnPrnt1::RDOPTION2Click);
  connect(OKBtn_, &QPushButton::clicked, this, &TOrgnPrnt1::OKBtnClick);
  connect(HelpBtn_, &QPushButton::clicked, this, &TOrgnPrnt1::HelpBtnClick);
}

// Reloads the albums on each opening and selects the first; the report option keeps its last
// setting.
void TOrgnPrnt1::FormShow() {
  CMBALBUMS_->clear();
  CMBALBUMS_->addItems(host_.listChoices(TabHost::ListKind::Albums));
  if (CMBALBUMS_->count() > 0) CMBALBUMS_->setCurrentIndex(0);
}

void TOrgnPrnt1::RDOPTION1Click() {
  CMBALBUMS_->hide();
  Label1_->hide();
}

void TOrgnPrnt1::RDOPTION2Click() {
  CMBALBUMS_->show();
  Label1_->show();
}

// Everything the report needs is copied into the request here, so the body on the worker reads
// neither the widgets nor the shared state. An empty album box matters only for the picture
// report, and ends with a message before a printer is asked for.
void TOrgnPrnt1::OKBtnClick() {
  const double factor = state_.MULTPLYFONT;
  const QString root = state_.ROOTPATH + state_.FILE_DELIM;
  if (RDOPTION2_->isChecked()) {
    if (CMBALBUMS_->currentText().isEmpty()) {
      ui::information(this, windowTitle(), QStringLiteral("There is no photo album to print: choose one first."));
      return;
    }
    const AlbumPicturesRequest r{root + ORGANIZE_DTL_FILE, CMBALBUMS_->currentText(), factor};
    startRun([r](print::PrintJob& job, print::RunContext& c) { return printAlbumPictures(job, c, r); });
  } else {
    const AlbumReportRequest r{root + ORGANIZE_FILE, root + ORGANIZE_DTL_FILE, factor};
    startRun([r](print::PrintJob& job, print::RunContext& c) { return printAlbumsAndLists(job, c, r); });
  }
}

void TOrgnPrnt1::HelpBtnClick() {
  state_.FRMORGPRINT_FLG = true;
  host_.mnuHelpContClick();
}

// Accepting, rejecting and closing the window all pass through done, so the flag raised by
// HelpBtnClick is lowered however the dialog ends.
void TOrgnPrnt1::done(int result) {
  state_.FRMORGPRINT_FLG = false;
  ReportDialog::done(result);
}

// ---- catalogs ----

TCatlPrnt1::TCatlPrnt1(TabHost& host, QWidget* parent)
    : ReportDialog(host, parent, "TCatlPrnt1", QStringLiteral("Print Catalogs")) {
  layout()->addWidget(new QLabel(QStringLiteral("Select Catalog"), this));
  CMBREPORT_ = makeNamed<QComboBox>(this, "CMBREPORT");
  CMBREPORT_->setToolTip(QStringLiteral("Select Catalog to Print"));
  layout()->addWidget(CMBREPORT_);
  layout()->addWidget(new QLabel(QStringLiteral("Print Catalog in Order by Field"), this));
  CMBFIELD_ = makeNamed<QComboBox>(this, "CMBFIELD");
  CMBFIELD_->setToolTip(QStringLiteral("Sort List by Field"));
  CMBFIELD_->addItems(catalogPrintOrderNames());
  CMBFIELD_->setCurrentIndex(0);
  layout()->addWidget(CMBFIELD_);
  addButtons(QStringLiteral("Print Catalog Information"), QStringLiteral("Close Catalog Print Window"),
             QStringLiteral("Help with Catalog Print Window"));
  connect(OKBtn_, &QPushButton::clicked, this, &TCatlPrnt1::OKBtnClick);
  connect(HelpBtn_, &QPushButton::clicked, this, &TCatlPrnt1::HelpBtnClick);
}

void TCatlPrnt1::FormShow() { LoadCatalogNames(); }

void TCatlPrnt1::LoadCatalogNames() {
  const QStringList names = printableCatalogs(state_.CATALOG_FPATH);
  if (!names.isEmpty()) {
    CMBREPORT_->clear();
    CMBREPORT_->addItems(names);
    CMBREPORT_->setCurrentIndex(0);
  }
  // OKBtnClick looks up the sort order in this list, so it has to be filled before the user can
  // press OK.
  FIELD_TYPE_ARR = catalogPrintOrders();
}

void TCatlPrnt1::OKBtnClick() {
  const QString name = CMBREPORT_->currentText();
  if (name.isEmpty()) {
    ui::information(this, windowTitle(), QStringLiteral("There is no catalog to print: build one first."));
    return;
  }
  const QString folder = state_.CATALOG_FPATH;
  // The listing reads copies of its own: the Catalog tab's open catalog and CATALOG_PATH stay as
  // they are.
  CatalogListingRequest r;
  // Folder and name are joined with nothing between them, so CATALOG_FPATH has to end in a
  // separator, unlike ROOTPATH, to which TOrgnPrnt1 adds one.
  r.headerPath = folder + name + CATALOG_EXT;
  r.detailPath = folder + name + CATALOG_DETAIL_SUFFIX;
  // Index 3, "File Size", gives "FileSize;FileName". An index outside the list, such as -1 for no
  // selection, falls back to the order by file name.
  r.order = FIELD_TYPE_ARR.value(CMBFIELD_->currentIndex(), catalogPrintOrders().first());
  r.title = QStringLiteral("Brontel Catalog List for ") + name;
  r.factor = state_.MULTPLYFONT;
  startRun([r](print::PrintJob& job, print::RunContext& c) { return printCatalogListing(job, c, r); });
}

void TCatlPrnt1::HelpBtnClick() {
  state_.FRMCATPRINT_FLG = true;
  host_.mnuHelpContClick();
}

void TCatlPrnt1::done(int result) {
  state_.FRMCATPRINT_FLG = false;
  ReportDialog::done(result);
}

}  // namespace brontel
