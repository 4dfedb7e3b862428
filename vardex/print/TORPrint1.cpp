/*
 * Turns each OK into a print job and prints the jobs strictly one after another from a modeless
 * dialog. OKBtn1Click copies the organizer tree into a request, obtains a printer and hands a new
 * run to enqueue. startNext starts the head of queue_, and that run's finished signal leads to
 * jobEnded, which takes the head off and calls startNext again. The head of queue_ therefore
 * stands for the running job, and a non-empty queue is what Cancel and closing treat as work under
 * way. Showing the dialog recolours it and refills the album list.
 */
#include "vardex/print/TORPrint1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/ui/Guard.h"
#include "platform/ui/Prompter.h"
#include "vardex/app/AppTitle.h"
#include "vardex/app/Globals.h"
#include "vardex/app/PushButton.h"
#include "vardex/app/FrameHost.h"
#include "vardex/app/ToolWindows.h"
#include "vardex/organizer/MainOrganizer.h"
#include "vardex/organizer/OrganizePage.h"
#include "vardex/print/OrganizerPrint.h"
#include "vardex/print/PrinterSetting.h"
#include "vardex/settings/GradientPanel.h"
#include "vardex/settings/SchemeColoring.h"

namespace vardex::reports {

namespace {

QRadioButton* radio(QWidget* parent, const char* name, const QString& caption) {
  auto* r = new QRadioButton(caption, parent);
  // The name is the same string InitColors lists in its colouring table, so the two have to stay
  // in step.
  r->setObjectName(QString::fromLatin1(name));
  r->setToolTip(caption);
  // Each radio unticks the other itself, under the dialog's guard.
  r->setAutoExclusive(false);
  return r;
}

QLabel* label(QWidget* parent, const char* name, const QString& caption) {
  auto* l = new QLabel(caption, parent);
  l->setObjectName(QString::fromLatin1(name));
  return l;
}

}  // namespace

// RDOPTION2 starts ticked and CMBALBUMS enabled, the same state RDOPTION2Click produces. The radio
// buttons are connected through clicked, which setChecked does not emit, so ticking them from code
// does not run the handlers.
TORPrint1::TORPrint1(FrameHost& host, QWidget* parent) : QDialog(parent, Qt::Window), host_(host) {
  setObjectName(QStringLiteral("TORPrint1"));
  setWindowTitle(QStringLiteral("Print Photo Albums and Play Lists"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  Frame1 = new GradientPanel(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setCaption(windowTitle());
  layout->addWidget(Frame1);
  Label1 = new GradientPanel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setCaption(QStringLiteral("Print Photo Album and Play Lists or Print Pictures in a Photo Album"));
  layout->addWidget(Label1);
  RDOPTION1 = radio(this, "RDOPTION1", QStringLiteral("Print Photo Album and Play List Report"));
  Label2 = label(this, "Label2", QStringLiteral(" - OR - "));
  RDOPTION2 = radio(this, "RDOPTION2", QStringLiteral("Print Pictures in a Photo Album"));
  RDOPTION2->setChecked(true);
  Label3 = label(this, "Label3", QStringLiteral("Select Photo Album to Print:"));
  CMBALBUMS = new QComboBox(this);
  CMBALBUMS->setObjectName(QStringLiteral("CMBALBUMS"));
  CMBALBUMS->setToolTip(QStringLiteral("Select Photo Album to Print"));
  for (QWidget* w : {static_cast<QWidget*>(RDOPTION1), static_cast<QWidget*>(Label2),
                     static_cast<QWidget*>(RDOPTION2), static_cast<QWidget*>(Label3), static_cast<QWidget*>(CMBALBUMS)})
    layout->addWidget(w);
  StatusLbl = label(this, "StatusLbl", QString());
  layout->addWidget(StatusLbl);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  OKBtn1 = addPushButton(this, buttons, "OKBtn1", QStringLiteral("OK"), QStringLiteral("Print Photo Album or Play Lists"));
  CancelBtn = addPushButton(this, buttons, "CancelBtn", QStringLiteral("Cancel"),
                            QStringLiteral("Close Print Photo Album or Play List Window"));
  HelpBtn = addPushButton(this, buttons, "HelpBtn", QStringLiteral("Help"),
                          QStringLiteral("Help with Print Photo Album or Play List Window"));
  OKBtn1->setDefault(true);
  layout->addLayout(buttons);
  resize(480, 300);
  connect(RDOPTION1, &QRadioButton::clicked, this, &TORPrint1::RDOPTION1Click);
  connect(RDOPTION2, &QRadioButton::clicked, this, &TORPrint1::RDOPTION2Click);
  connect(OKBtn1, &QPushButton::clicked, this, [this] { ui::guarded(this, [this] { OKBtn1Click(); }); });
  connect(CancelBtn, &QPushButton::clicked, this, &TORPrint1::CancelBtnClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TORPrint1::HelpBtnClick);
}

// The jobs are deleted in the body, while StatusLbl and the members still exist, rather than by
// the base class's child cleanup, which comes after the members are gone. A QPointer whose job is
// already deleted gives null, and deleting null does nothing.
TORPrint1::~TORPrint1() {
  // Each run's destructor stops its thread and waits for it; waiting ones never started.
  for (const QPointer<::print::PrintRun>& job : queue_) delete job.data();
}

void TORPrint1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TORPrint1::closeEvent(QCloseEvent* event) {
  // Nobody could press Stop on a hidden window.
  stopAll();
  QDialog::closeEvent(event);
}

void TORPrint1::InitColors() {
  using colors::Kind;
  // Static, so the table is built at the first call and reused at later showings.
  static const colors::WindowColoring table{
      colors::Row::SelectWindow,
      true,
      {{Kind::HeaderPanel, {"Frame1"}},
       {Kind::SmoothLabel, {"Label1"}},
       {Kind::PlainLabel, {"Label2", "Label3", "StatusLbl"}},
       {Kind::Choice, {"RDOPTION1", "RDOPTION2"}},
       {Kind::GlowButton, {"OKBtn1", "CancelBtn", "HelpBtn"}}},
      {"Label1", "Label2", "Label3", "CMBALBUMS", "RDOPTION1", "RDOPTION2", "OKBtn1", "CancelBtn", "HelpBtn"}};
  colors::applySchemeColoring(this, table, Globals1);
  // The album box takes the list colour as its fill and keeps its own type colour.
  QPalette palette = CMBALBUMS->palette();
  // Has to follow applySchemeColoring, because it starts from the palette in force after that call
  // and replaces just the two fill roles. CMBALBUMS has no kind in the table above, only a place
  // in its last list.
  const QColor fill = schemeOf(Globals1).color(ColorScheme::LISTBOX_CLR);
  palette.setColor(QPalette::Base, fill);
  palette.setColor(QPalette::Button, fill);
  CMBALBUMS->setPalette(palette);
}

void TORPrint1::FormShow() {
  InitColors();
  LoadPhotoAlbums();
  guard_ = false;
}

// Refills the box from the live tree and selects the first album, so an earlier choice is not
// kept. The reports:: prefix is needed because this method hides the free function of the same
// name. With no albums the box has no current text.
void TORPrint1::LoadPhotoAlbums() {
  CMBALBUMS->clear();
  CMBALBUMS->addItems(reports::LoadPhotoAlbums(organizer::mainOrganizer(host_).tree));
  if (CMBALBUMS->count() > 0) CMBALBUMS->setCurrentIndex(0);
}

// With auto-exclusion off, a click on a ticked radio button unticks it, so the handler ticks its
// own button again as well as clearing the other. The album box goes off because this report
// covers no single album.
void TORPrint1::RDOPTION1Click() {
  if (guard_) return;
  guard_ = true;
  RDOPTION1->setChecked(true);
  RDOPTION2->setChecked(false);
  CMBALBUMS->setEnabled(false);
  guard_ = false;
}

void TORPrint1::RDOPTION2Click() {
  if (guard_) return;
  guard_ = true;
  RDOPTION2->setChecked(true);
  RDOPTION1->setChecked(false);
  // The picture job takes its album from this box, so it has to be usable again.
  CMBALBUMS->setEnabled(true);
  guard_ = false;
}

// OK is off while the request is put together, so a further click cannot start another one
// meanwhile. A run is created only when printerFor returns a printer; otherwise nothing is queued
// and OK comes back on.
void TORPrint1::OKBtn1Click() {
  OKBtn1->setEnabled(false);
  // The tree is copied now: what the user changes while the job waits or prints is not printed.
  OrganizerPrintRequest request;
  request.tree = organizer::mainOrganizer(host_).tree;
  // Only the boldness and the family of the title font travel with the request; its size does not.
  const QFont title = host_.organizerTitleFont();
  request.bold = title.bold();
  request.family = title.family();
  request.beforeRow = rowHook;
  if (RDOPTION1->isChecked()) {
    if (auto printer = printerSetting().printerFor(this, kOrganizerReportTitle))
      enqueue(new OrgnPrnt1(std::move(printer), std::move(request), this));
  } else if (RDOPTION2->isChecked()) {
    request.album = CMBALBUMS->currentText();
    if (auto printer = printerSetting().printerFor(this, albumPicturesTitle(request.album)))
      enqueue(new OrgnPrntAlb(std::move(printer), std::move(request), this));
  }
  OKBtn1->setEnabled(true);
}

int TORPrint1::jobsQueued() const {
  int n = 0;
  // A job deleted elsewhere leaves a null entry in queue_, so this count can be lower than
  // queue_.size().
  for (const QPointer<::print::PrintRun>& job : queue_) n += job ? 1 : 0;
  return n;
}

void TORPrint1::enqueue(::print::PrintRun* job) {
  // Both signals are connected before the job can start, so no progress text and no ending is
  // missed.
  connect(job, &::print::PrintRun::progress, StatusLbl, &QLabel::setText);
  connect(job, &::print::PrintRun::finished, this,
          [this](const ::print::Outcome& outcome) { ui::guarded(this, [&] { jobEnded(outcome); }); });
  queue_ << job;
  // A lone job starts at once. With one running and one waiting, a third OK makes the size 3 and
  // the label reads "2 print jobs waiting".
  if (queue_.size() == 1) startNext();
  else StatusLbl->setText(QStringLiteral("%1 print jobs waiting").arg(queue_.size() - 1));
}

// Drops null entries from the head first, so a deleted job cannot block those behind it. An empty
// queue is the single place where the dialog returns to its idle look.
void TORPrint1::startNext() {
  while (!queue_.isEmpty() && !queue_.first()) queue_.removeFirst();
  if (queue_.isEmpty()) {
    setRunning(false);
    return;
  }
  setRunning(true);
  StatusLbl->setText(QStringLiteral("Printing..."));
  queue_.first()->start();
}

void TORPrint1::jobEnded(const ::print::Outcome& outcome) {
  if (queue_.isEmpty()) return;
  ::print::PrintRun* done = queue_.takeFirst();
  // This runs inside the job's own finished signal, so the job must outlive the call; deleteLater
  // removes it once control is back in the event loop.
  if (done) done->deleteLater();
  // This text stays only after the last job: with another one waiting, startNext replaces it with
  // "Printing...".
  StatusLbl->setText(::print::describe(outcome));
  if (outcome.status == ::print::Outcome::Status::Failed)
    ui::warning(this, applicationTitle(),
                outcome.message.isEmpty() ? QStringLiteral("The print failed.") : outcome.message);
  emit printFinished(outcome);
  startNext();
}

// Takes waiting jobs from the tail so that the running one keeps its place at the head. With three
// queued, two are deleted and the first is told to stop; its entry remains until jobEnded removes
// it, and startNext then finds the queue empty.
void TORPrint1::stopAll() {
  if (queue_.isEmpty()) return;
  // Those waiting never started: they go without printing anything.
  while (queue_.size() > 1) delete queue_.takeLast().data();
  if (queue_.first()) queue_.first()->stop();
  StatusLbl->setText(QStringLiteral("Stopping..."));
}

// Changes only the look. OK stays enabled, so more jobs can be queued during a run, and whether
// one is running is read from queue_.
void TORPrint1::setRunning(bool running) {
  CancelBtn->setText(running ? QStringLiteral("Stop") : QStringLiteral("Cancel"));
  if (running) setCursor(Qt::BusyCursor);
  else unsetCursor();
}

// During a run the button only stops the jobs and the window stays open to show how they ended; a
// press with nothing queued hides it.
void TORPrint1::CancelBtnClick() {
  if (!queue_.isEmpty()) {
    stopAll();
    return;
  }
  hide();
}

void TORPrint1::HelpBtnClick() { host_.ShowHelpPage(QStringLiteral("Printing Photo Albums and Play Lists.htm")); }

void installOrganizerPrint(FrameHost& host) {
  // The frame widget is the parent, so the dialog is destroyed with it at the latest.
  host.tools().replace(&TToolWindows::ORPrint1, new TORPrint1(host, host.frameWidget()));
}

}  // namespace vardex::reports
