// The Print Files dialog's OK: the print of the active page, handed to a worker.
#include <QComboBox>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "brontel/app/SharedState.h"
#include "brontel/app/TabHost.h"
#include "platform/finder/FolderWalk.h"
#include "brontel/print/PrintStart.h"
#include "brontel/print/TPrintFle1.h"
#include "platform/db/Table.h"
#include "platform/ui/Prompter.h"

namespace brontel {

namespace {
const QString TITLE = QStringLiteral("Print Files");
}

// Gathers everything the table print needs into one value, so that the worker never has to read a
// widget.
TablePrint TPrintFle1::tableRequest() {
  // No field chosen: every field is printed, and the list shows it.
  if (ListBox2_->count() == 0)
    for (int i = 0; i < ListBox1_->count(); ++i) ListBox2_->addItem(ListBox1_->item(i)->text());
  TablePrint r;
  r.title = QStringLiteral("Print - ") + Edit4_->text();
  r.path = Edit4_->text();
  r.params = tableParams_;
  r.table = table_ ? table_->name() : QString();
  // All fields in table order, then the chosen ones in the order they were picked: for a table A,
  // B, C with C and then A picked, fieldNames is A, B, C and chosen is C, A.
  for (int i = 0; i < ListBox1_->count(); ++i) r.fieldNames << ListBox1_->item(i)->text();
  for (int i = 0; i < ListBox2_->count(); ++i) r.chosen << ListBox2_->item(i)->text();
  r.factor = MULTPLYFONT;
  return r;
}

ListingRequest TPrintFle1::listingRequest() {
  ListingRequest r;
  r.singleFile = RDFILE_->isChecked();
  r.selectedFile = SELECTED_FILE;
  // This is -1 when there are no file types to choose from.
  r.filterIndex = CMBFILTER_->currentIndex();
  r.title = QStringLiteral("Print - ") + (r.singleFile ? SELECTED_FILE : CMBFILTER_->currentText());
  // The cast picks just the file type part of the shared state, so the request holds that and none
  // of the rest.
  r.tables = static_cast<const FileTypeTables&>(state_);
  r.root = state_.WKDRV + QStringLiteral("/");
  // Clamped while still 64 bits wide, so a huge count cannot wrap when it is narrowed to int; zero
  // or less becomes 1.
  r.limit = static_cast<int>(std::clamp<qint64>(state_.TOTFINDARR, 1, finder::FolderWalk::kSlots));
  finder::FolderWalk& shared = host_.FIND_ARR();
  // The folder list is copied into the request, so the run does not depend on the shared one,
  // which can be refilled later.
  if (host_.folderListBuilt() && shared.count() > 0) {
    r.reuse = true;
    for (int i = 0; i < shared.count(); ++i) r.folders << shared.at(i);
  }
  r.workFile = state_.ROOTPATH + state_.FILE_DELIM + QStringLiteral("PrntFile.Txt");
  // The listing prints with the program's font factor, not the dialog's spin box.
  r.factor = state_.MULTPLYFONT;
  return r;
}

// Each case copies what its page shows into a request, and the job captures that by value. The
// dialog can be edited or shown for another file during the print without changing the running
// job.
void TPrintFle1::OKBtnClick() {
  if (run_) return;
  switch (activePage()) {
    case Pictures: {
      PicturePrint r;
      r.title = Edit1_->text();
      r.description = Edit2_->text();
      r.picture = picture_;
      // In panel coordinates, so it means something only together with the panel size sent next to
      // it.
      r.preview = Image1_->geometry();
      r.panel = Panel1_->size();
      r.factor = MULTPLYFONT;
      startRun([r](print::PrintJob& job, print::RunContext& c) { return printPicturePage(job, c, r); },
               QStringLiteral("picture"));
      break;
    }
    case TextDocuments: {
      TextPrint r;
      r.title = QStringLiteral("Print - ") + Edit3_->text();
      const QString text = Memo1_->toPlainText();
      // Splitting an empty text would give one empty line; this way an empty memo gives no lines
      // at all.
      if (!text.isEmpty()) r.lines = text.split(u'\n');
      r.factor = MULTPLYFONT;
      startRun([r](print::PrintJob& job, print::RunContext& c) { return printTextLines(job, c, r); },
               QStringLiteral("text"));
      break;
    }
    case Database: {
      if (Edit4_->text().isEmpty() || !table_) {
        ui::information(this, TITLE, QStringLiteral("There is no table to print."));
        return;
      }
      const TablePrint r = tableRequest();
      startRun([r](print::PrintJob& job, print::RunContext& c) { return printTableRecords(job, c, r); },
               QStringLiteral("table"));
      break;
    }
    case FolderSearch: {
      const ListingRequest r = listingRequest();
      // Shared between the job and the dialog, so the worker's pointer stays valid even if
      // listing_ is replaced or the dialog is gone.
      auto result = std::make_shared<ListingResult>();
      listing_ = result;
      startRun([r, result](print::PrintJob& job, print::RunContext& c) {
        return printFolderListing(job, c, r, result.get());
      }, QStringLiteral("listing"));
      break;
    }
  }
}

void TPrintFle1::startRun(print::Body body, const QString& what) {
  print::PrintRun* run = startPrint(this, std::move(body));
  if (!run) {
    // No run came about, so the result stored just before is dropped and lastListing gives the
    // empty one.
    if (what == QLatin1String("listing")) listing_.reset();
    return;
  }
  run_ = run;
  RunControls{this, OKBtn_, CancelBtn_, progress_}.showRunning(run);
  // Connected before start, so that even a run that ends at once is not missed.
  connect(run, &print::PrintRun::finished, this, &TPrintFle1::runFinished);
  emit printStarted(run);
  run->start();
}

void TPrintFle1::runFinished(const print::Outcome& outcome) {
  // Cleared first, so that isPrinting is already false for whoever handles printFinished.
  run_ = nullptr;
  lastOutcome_ = outcome;
  RunControls{this, OKBtn_, CancelBtn_, progress_}.showIdle();
  if (listing_ && listing_->walked) {
    // Only a complete, uncancelled walk becomes the shared folder list that later listings reuse.
    bool& built = host_.folderListBuilt();
    // The reference changes the main window's own flag. It is true again only after every folder
    // is stored, so a partial walk is not reused.
    built = false;
    if (listing_->complete) {
      finder::FolderWalk& shared = host_.FIND_ARR();
      shared.clear();
      for (const QString& folder : listing_->folders) shared.store(folder);
      built = true;
    }
  }
  QString text = reportOutcome(this, TITLE, outcome);
  if (outcome.status == print::Outcome::Status::Printed && !outcome.message.isEmpty()) {
    ui::information(this, TITLE, outcome.message);
    text += QStringLiteral(". ") + outcome.message;
  }
  progress_->setText(text);
  // Sent last, when the outcome, the buttons and the progress text are all up to date.
  emit printFinished(outcome);
}

}  // namespace brontel
