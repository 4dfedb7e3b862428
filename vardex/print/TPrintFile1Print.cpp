// OK: each page's print, run on a worker from copies of what the page shows (a web page through
// the browser's own asynchronous print); while one runs OK is off and Cancel stops it.
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>

#include "common/paths.h"
#include "platform/db/Table.h"
#include "platform/print/PrintRun.h"
#include "platform/ui/Prompter.h"
#include "platform/webview/WebBrowser.h"
#include "vardex/app/Globals.h"
#include "vardex/print/FilePrints.h"
#include "vardex/print/LocationReport.h"
#include "vardex/print/PrinterSetting.h"
#include "vardex/print/TPrintFile1.h"

namespace vardex {

using print::Outcome;

// A page prints only when it is the current one and its own ready flag is set; otherwise the click
// does nothing.
void TPrintFile1::OKBtn1Click() {
  // One print at a time: OK is off while one runs, and a call made anyway is refused.
  if (run_ || webPrinting_) return;
  QWidget* page = PageControl1->currentWidget();
  if (PICTREADY_FLG && page == TabSheet1) PrintPicture();
  else if (DOCREADY_FLG && page == TabSheet2) PrintDocument();
  else if (DBREADY_FLG && page == TabSheet3) PrintDatabase();
  else if (SYSREADY_FLG && page == TabSheet4) PrintSystem();
}

// Without a printer it returns before any state or button changes, so callers have nothing to
// undo. The run is a child of the dialog, and run_ only watches it.
bool TPrintFile1::startRun(const QString& title, print::Body body, bool report) {
  std::unique_ptr<QPrinter> printer = printerSetting().printerFor(this, title);
  if (!printer) return false;
  auto* run = new print::PrintRun(std::move(printer), std::move(body), this);
  run_ = run;
  reportRunning_ = report;
  OKBtn1->setEnabled(false);
  CancelBtn->setText(QStringLiteral("Stop"));
  // Connected before start() so that the end of a very short print is not missed.
  connect(run, &print::PrintRun::finished, this, [this, run](const Outcome& outcome) {
    // The run is still emitting this signal, so it may not be deleted on the spot.
    run->deleteLater();
    runEnded(outcome);
  });
  run->start();
  return true;
}

// The state and buttons are reset before any message box or signal, because a message box runs its
// own event loop and a slot on printFinished may want to start the next print.
void TPrintFile1::runEnded(const Outcome& outcome) {
  run_ = nullptr;
  reportRunning_ = false;
  OKBtn1->setEnabled(true);
  CancelBtn->setText(QStringLiteral("Cancel"));
  if (locationRun_) {
    locationRun_ = false;
    // The location report hides the dialog at its end; a stopped one gives it back instead.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    if (outcome.status == Outcome::Status::Stopped) showNormal();
    else hide();
  }
  if (outcome.status == Outcome::Status::Failed)
    ui::warning(this, windowTitle(), outcome.message.isEmpty() ? QStringLiteral("The print failed.") : outcome.message);
  else if (outcome.status == Outcome::Status::Empty)
    ui::information(this, windowTitle(), outcome.message);
  emit printFinished(outcome);
}

// Only asks the run to stop. The buttons change back when its finished signal reaches runEnded.
void TPrintFile1::stopRun() {
  if (run_) run_->stop();
}

void TPrintFile1::CancelBtnClick() {
  if (run_) {
    stopRun();
    return;
  }
  close();
}

void TPrintFile1::closeEvent(QCloseEvent* event) {
  // Closing ends a print under way at once: its thread is stopped and joined, nothing printed.
  if (print::PrintRun* run = run_.data()) {
    // The connection to finished goes with the deleted run, so runEnded is called by hand to reset
    // the state and report the stop.
    run->stop();
    delete run;
    runEnded({Outcome::Status::Stopped, {}});
  }
  FormClose();
  event->accept();
}

// The ready flag falls together with the tables it vouches for. A database print works from its
// own request and does not need them.
void TPrintFile1::FormClose() {
  // The next showing opens the file again for whatever PRINT_PATH names then.
  closeTables();
  DBREADY_FLG = false;
}

// Text and look come from the preview labels, the point sizes from the entry fields. pointSizeF()
// is -1 for a font sized in pixels, and 10 points are used then.
void TPrintFile1::PrintPicture() {
  printfile::PicturePrint request;
  request.path = imagePath_;
  request.picture = printfile::pictureOnPage(preview_);
  request.title = Label1->text().trimmed();
  request.titlePoints = Text1->font().pointSizeF() > 0 ? Text1->font().pointSizeF() : 10;
  request.description = Label2->text().trimmed();
  request.descriptionPoints = Memo1->font().pointSizeF() > 0 ? Memo1->font().pointSizeF() : 10;
  request.descriptionTop = printfile::descriptionTopOnPage(preview_);
  const auto look = [](const QLabel* label, bool colour) {
    printfile::TextLook l;
    l.bold = label->font().bold();
    l.italic = label->font().italic();
    if (colour) l.color = label->palette().color(QPalette::WindowText);
    return l;
  };
  request.headerLook = look(Label10, false);
  request.titleLook = look(Label1, true);
  request.descriptionLook = look(Label2, true);
  // The request is captured by value, since this method returns while the worker is still
  // printing.
  startRun(request.title, [request](print::PrintJob& job, print::RunContext& context) {
    return printfile::printPicturePage(job, context, request);
  }, false);
}

void TPrintFile1::PrintDocument() {
  const QString path = Globals1.PRINT_PATH;
  if (WEBDOC_FLG && WebBrowser1) {
    std::unique_ptr<QPrinter> printer = printerSetting().printerFor(this, path);
    if (!printer) return;
    // The browser prints asynchronously, so the printer has to live on in a member after this
    // method returns. run_ stays null on this path; webPrinting_ is what makes OKBtn1Click refuse
    // another print.
    webPrinter_ = std::move(printer);
    webPrinting_ = true;
    OKBtn1->setEnabled(false);
    WebBrowser1->print(webPrinter_.get());
    return;
  }
  printfile::TextPrint request;
  request.title = path;
  // Empty lines are kept by split, so blank lines of the text keep their place on paper.
  request.lines = RichEdit1->toPlainText().split(u'\n');
  startRun(path, [request](print::PrintJob& job, print::RunContext& context) {
    return printfile::printTextLines(job, context, request);
  }, false);
}

void TPrintFile1::PrintDatabase() {
  if (ListBox1->count() == 0 || !gridTable_) return;
  // No chosen field means the whole table: ListBox2 is filled just as by the button, so the page
  // shows what is printed.
  if (ListBox2->count() == 0) AddAllBtnClick();
  const printfile::DatabaseRequest request = databaseRequest();
  startRun(QStringLiteral("Database Report for - ") + request.printPath,
           [request](print::PrintJob& job, print::RunContext& context) {
             // Built inside the body, so it is created and destroyed where the print runs and
             // touches only the copied request.
             printfile::PrintData worker(request);
             return worker.Execute(job, context);
           },
           true);
}

void TPrintFile1::PrintSystem() {
  printfile::LocationPrint request;
  request.list.singleFile = RDPRINTSELECT1->isChecked();
  request.list.fileName = common::fileNameOf(Label7->text());
  const QString typed = CMBLOCTFLTR->currentText();
  // Gives -1 when the text matches no row. A typed " *.txt " then becomes the mask "*.txt".
  const int row = CMBLOCTFLTR->findText(typed, Qt::MatchExactly);
  // A row of the filter table gives its masks; anything typed is the mask itself.
  request.list.mask = row >= 0 ? filetypes::maskOfRow(row) : typed.trimmed();
  request.list.root = locationRoot ? locationRoot() : QStringLiteral("/");
  request.list.workFile = common::joinPath(Globals1.ROOTPATH, QStringLiteral("PrntFile.Txt"));
  request.heading = Label5->text();
  request.filterText = typed;
  auto* worker = new printfile::SortPrint(request);
  // With the dialog as receiver, Qt queues the call to the window's thread when the signal comes
  // from another one, so the combo box is not touched from the worker.
  connect(worker, &printfile::SortPrint::listBuilt, this, [this](const QString& first) {
    CMBLOCTFLTR->setEditText(first);
  });
  const bool started = startRun(request.heading, [worker](print::PrintJob& job, print::RunContext& context) {
    return worker->Execute(job, context);
  }, true);
  if (!started) {
    // No run exists to own the worker, so it is deleted here.
    delete worker;
    return;
  }
  // From here the run owns the worker, and both ways a run is deleted free it as well. QObject
  // deletes children after the derived destructor has finished, so the worker outlasts PrintRun's
  // own clean-up.
  worker->setParent(run_.data());
  // Tells runEnded to hide or restore the window that is minimized here.
  locationRun_ = true;
  showMinimized();
}

}  // namespace vardex
